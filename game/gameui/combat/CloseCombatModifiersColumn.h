// The column of a close-combat odds view that explains its numbers: for the attacker first the
// troop-type match-up (or, with action points, the number of attacks and the minimum roll to
// hit), then one row per close-combat modifier of the side, last the side's modifier total.
#pragma once

#include "gameui/common/Forward.h"
#include "gameui/combat/ModifierColumn.h"

namespace gameui {

class CloseCombatModifiersColumn final : public ModifierColumn {
public:
    // Finds the column's controls under `root` (the total row's with a warning when missing).
    CloseCombatModifiersColumn(ax::Node* root, art::Frames& frames, bool attacker, const staticmodel::TroopList& troopList,
        const staticmodel::Mod& mod);

    // Rebuilds the rows from `combat`; nothing when the layout lacks the total row or, in the
    // attacker's column, a troop-type control.
    void update(const combat::CloseCombat& combat, bool textsOnLeft);

private:
    void appendAttackRows(const combat::CloseCombat& combat);

    const staticmodel::TroopList& m_troopList;
    const staticmodel::Mod& m_mod;
    ax::ui::Text* m_troopTypesText = nullptr;
    ax::ui::Text* m_troopTypesDetails = nullptr;
    ax::ui::Text* m_attackerTypeText = nullptr;
    ax::ui::Text* m_defenderTypeText = nullptr;
    ax::Sprite* m_attackerTypeBackground = nullptr;
    ax::Sprite* m_defenderTypeBackground = nullptr;
    ax::ui::Text* m_totalText = nullptr;
    ax::ui::Text* m_totalDetails = nullptr;
    ax::Sprite* m_totalIcon = nullptr;
    ax::ui::Text* m_strengthDetails = nullptr;
    ax::ui::Text* m_strengthText = nullptr;
    ax::Sprite* m_strengthIcon = nullptr;
    ax::ui::Text* m_minRollDetails = nullptr;
    ax::ui::Text* m_minRollText = nullptr;
    ax::Sprite* m_minRollIcon = nullptr;
};

} // namespace gameui
