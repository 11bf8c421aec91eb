// The odds views shown before an attack is confirmed: one panel of the map overlay beside each of
// the two units, filled from the rules' evaluation of the attack. The close-combat view and the
// two shooting views (one per rules family) share this base; the combat analysis owns them.
#pragma once

#include "combat/ShootingModifierView.h"
#include "gameui/common/Forward.h"
#include "gameui/combat/OddsPanel.h"

#include <utility>

namespace gameui {

class ModifierColumn;

// What every odds view is: its panel, its side and its modifier column. Only the column's kind
// and the filling differ between the views, so the rest is answered here once.
class ModifierView {
public:
    ModifierView(const ModifierView&) = delete;
    ModifierView& operator=(const ModifierView&) = delete;

    // The layout panel the view fills.
    ax::Node* getRoot() const { return m_panel.root(); }
    bool isAttacker() const { return m_attacker; }
    void hide() { m_panel.hide(); }
    // Shows or hides the summary, the column's detail texts and their boxes.
    void setTextVisible(bool visible) { m_panel.setTextVisible(visible, m_modifiers); }
    // The width the view's texts outside its panel need; 0 before they were first written.
    float getContentWidth() const { return m_panel.contentWidth(m_modifiers); }

    const OddsPanel& panel() const { return m_panel; }

protected:
    // `column` is the view's own, built before this base (see ViewColumn).
    ModifierView(ax::Node* root, art::Frames& frames, bool attacker, ModifierColumn& column)
        : m_attacker(attacker), m_panel(root, frames), m_modifiers(column)
    {
    }
    ~ModifierView() = default;

    bool m_attacker;
    OddsPanel m_panel;

private:
    ModifierColumn& m_modifiers; // the derived view's column
};

// A view's column, held in a base listed before ModifierView: the column is built first, as the
// views always built it, and is whole when the base is handed it.
template <typename Column>
class ViewColumn {
public:
    const Column& column() const { return m_column; }

protected:
    template <typename... ColumnArgs>
    explicit ViewColumn(ColumnArgs&&... columnArgs) : m_column(std::forward<ColumnArgs>(columnArgs)...)
    {
    }
    ~ViewColumn() = default;

    Column m_column;
};

// A ranged-combat odds view. It is also the rules' opaque panel, so the era factory can hand one
// out without the rules knowing what it draws.
class ShootingModifierView : public ModifierView, public combat::ShootingModifierView {
public:
    ~ShootingModifierView() override = default;
    // Fills the view from `combat`, an evaluation of the view's own rules family (another family's
    // shows nothing), and makes it visible. The order and the world are not read.
    virtual void show(const orders::Order& order, const combat::RangedCombat& combat,
        const staticmodel::World* world, bool textsOnLeft) = 0;

protected:
    using ModifierView::ModifierView;
};

} // namespace gameui
