/*
 * Fills one side's odds panel for a melee or charge: the attacker flag given at construction picks
 * both the layout's control names and which of the combat's figures are shown. The modifier column
 * is updated first and then passed on with the dice count, hit chance and summary text.
 */
#include "gameui/combat/CloseCombatModifierView.h"

#include "combat/CloseCombat.h"
#include "gameui/panels/PanelText.h"

namespace gameui {

// ViewColumn must stay the first base class, because ModifierView is constructed with the m_column
// it provides.
CloseCombatModifierView::CloseCombatModifierView(ax::Node* root, art::Frames& frames, bool attacker,
    const staticmodel::TroopList& troopList, const staticmodel::Mod& mod)
    : ViewColumn(root, frames, attacker, troopList, mod), ModifierView(root, frames, attacker, m_column)
{
    m_panel.findFirstTally(std::string("spriteClose") + (attacker ? "Attacker" : "Defender") + "AttacksTally0");
}

void CloseCombatModifierView::show(const orders::Order&, const combat::CloseCombat& combat,
    const staticmodel::World*, bool textsOnLeft)
{
    m_panel.begin(textsOnLeft);
    m_column.update(combat, textsOnLeft);
    const float chance = m_attacker ? combat.getAttackerHitChance() : combat.getDefenderHitChance();
    const int count = m_attacker ? combat.getAttackerDice() : combat.getDefenderDice();
    m_panel.showOdds(m_column, std::string("textClose") + (m_attacker ? "Attacker" : "Defender") + "Summary", count,
        chance, attacksSummary(count, chance));
}

std::string attacksSummary(int count, float chance)
{
    // The singular has its own text, so a count of 0 takes the plural. Untranslated, 3 attacks at
    // 0.5 read "3 attacks, each with" and "50% chance of success".
    std::string text = count == 1 ? vdl::utils::translate("1 attack, with")
                                  : formatPrintf(translatedPrintfFormat("%i attacks, each with"), count);
    return text + "\n" +
        formatPrintf(translatedPrintfFormat("%.0f%% chance of success"), static_cast<double>(chance * 100.0f));
}

} // namespace gameui
