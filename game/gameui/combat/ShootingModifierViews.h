// The shooting odds views, one per rules family, and the panel maker the era factories ask for
// them. The attacker's view shows the shots as tally marks, the chance per shot as a bar, a
// summary beside the panel and its modifier column; the defender's view shows only its column.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/combat/ModifierView.h"
#include "gameui/combat/OddsPanel.h"
#include "gameui/combat/ShootingModifiersColumns.h"

#include <memory>
#include <string>
#include <utility>

// What the era factories pass through to the panel maker: the layout panel and what the view
// reads.
struct combat::ShootingModifierViewSetup {
    ax::Node* root;
    art::Frames& frames;
    bool attacker;
    const logic::EntityInfo& entityInfo;
    const state::EntityManager& entities;
    const staticmodel::Mod& mod;
};

namespace gameui {

// What the two families' views share: the column of the family and its filling.
template <typename Column>
class ShootingViewOf : public ViewColumn<Column>, public ShootingModifierView {
protected:
    // The column is made from `columnArgs`; the attacker's view finds its first tally.
    template <typename... ColumnArgs>
    ShootingViewOf(ax::Node* root, art::Frames& frames, bool attacker, ColumnArgs&&... columnArgs)
        : ViewColumn<Column>(std::forward<ColumnArgs>(columnArgs)...)
        , ShootingModifierView(root, frames, attacker, this->m_column)
    {
        if (attacker)
            m_panel.findFirstTally("spriteAttacksTally0");
    }
    // Fills the view from `combat`, a copy of its family's evaluation: the column, then the
    // target's panel sized to the column, or the shooter's tallies of `count`, its bar of `chance`
    // and `summary`.
    template <typename Combat>
    void fill(const Combat& combat, bool textsOnLeft, int count, float chance, const std::string& summary)
    {
        m_panel.begin(textsOnLeft);
        this->m_column.update(combat, textsOnLeft);
        if (m_attacker)
            m_panel.showOdds(this->m_column, "textAttackerSummary", count, chance, summary);
        else
            m_panel.showColumnOnly(this->m_column);
    }
};

class NapoleonicShootingModifierView final : public ShootingViewOf<NapoleonicShootingModifiersColumn> {
public:
    NapoleonicShootingModifierView(ax::Node* root, art::Frames& frames, bool attacker,
        const logic::EntityInfo& entityInfo, const state::EntityManager& entities, const staticmodel::Mod& mod);

    void show(const orders::Order& order, const combat::RangedCombat& combat, const staticmodel::World* world,
        bool textsOnLeft) override;
};

class TankShootingModifierView final : public ShootingViewOf<TankShootingModifiersColumn> {
public:
    TankShootingModifierView(ax::Node* root, art::Frames& frames, bool attacker);

    void show(const orders::Order& order, const combat::RangedCombat& combat, const staticmodel::World* world,
        bool textsOnLeft) override;
};

// Makes the views of either family for the era factories.
class ShootingModifierViewMaker final : public combat::ShootingModifierViews {
public:
    std::unique_ptr<combat::ShootingModifierView> createTankView(
        const combat::ShootingModifierViewSetup& setup) override;
    std::unique_ptr<combat::ShootingModifierView> createNapoleonicView(
        const combat::ShootingModifierViewSetup& setup) override;
};

// The era's shooting view from `factory` (whose panel maker must make this layer's views).
std::unique_ptr<ShootingModifierView> createShootingModifierView(combat::EraFactory& factory,
    const combat::ShootingModifierViewSetup& setup);

} // namespace gameui
