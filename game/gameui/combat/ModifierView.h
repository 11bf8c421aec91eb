// The odds views shown before an attack is confirmed: one panel of the map overlay beside each of
// the two units, filled from the rules' evaluation of the attack. The close-combat view and the
// two shooting views (one per rules family) share this base; the combat analysis owns them.
#pragma once

#include "combat/ShootingModifierView.h"
#include "gameui/Forward.h"

namespace gameui {

class ModifierView {
public:
    // The layout panel the view fills.
    virtual ax::Node* getRoot() const = 0;
    virtual bool isAttacker() const = 0;
    // The width the view's texts outside its panel need; 0 before they were first written.
    virtual float getContentWidth() const = 0;

protected:
    ~ModifierView() = default;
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
    virtual void hide() = 0;
    // Shows or hides the summary, the column's detail texts and their boxes.
    virtual void setTextVisible(bool visible) = 0;
};

} // namespace gameui
