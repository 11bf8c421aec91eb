// The close-combat odds view: one panel of the map overlay beside the attacker or the defender of
// a proposed melee or charge, showing that side's attacks as tally marks, its chance of success
// per attack as a bar, a two-line summary beside the panel and the modifier column above.
#pragma once

#include "gameui/combat/CloseCombatModifiersColumn.h"
#include "gameui/common/Forward.h"
#include "gameui/combat/ModifierView.h"

namespace gameui {

class CloseCombatModifierView final : public ViewColumn<CloseCombatModifiersColumn>, public ModifierView {
public:
    // `root` is the layout panel ("panelAttackerClose" or "panelDefenderClose"), hidden here.
    CloseCombatModifierView(ax::Node* root, art::Frames& frames, bool attacker, const staticmodel::TroopList& troopList,
        const staticmodel::Mod& mod);

    // Fills the view from `combat` and shows it; the order and the world are not read.
    void show(const orders::Order& order, const combat::CloseCombat& combat, const staticmodel::World* world,
        bool textsOnLeft);
};

// The summary of an odds view in the Napoleonic manner: "1 attack, with" or "%i attacks, each
// with", a line break and "%.0f%% chance of success", each format translated first.
std::string attacksSummary(int count, float chance);

} // namespace gameui
