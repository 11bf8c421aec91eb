/*
 * Does the rolling, the chance arithmetic and the event sending shared by close combats on
 * twelve-sided dice. The to-hit numbers go in through setResult, setChances derives chances and
 * expected hits from them and the dice counts, and rollHits uses both to produce the hits that
 * fireEvents reports. Hit points are not changed here.
 */
#include "combat/TableCloseCombat.h"

#include "components/PositionComponent.h"
#include "gamerules/Die.h"
#include "combat/CombatContext.h"
#include "combat/CombatEvents.h"
#include "combat/CombatRules.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

namespace combat {

TableCloseCombat::Hits TableCloseCombat::rollHits(const CombatContext& context, const ResolutionServices& services) const
{
    gamerules::Die& die = services.die;
    const bool asRolled = rules::usesRolledHits(context);
    Hits hits;
    for (int32_t i = 0; i < attackerDice; ++i)
        hits.byAttacker += die.rollD12() >= attackerToHit ? 1 : 0;
    // The averaging takes the same die, so it must stay between the two sides' throws to keep the
    // dice order.
    if (!asRolled)
        hits.byAttacker = rules::averagedHits(expectedAttackerHits, hits.byAttacker, die);
    for (int32_t i = 0; i < defenderDice; ++i)
        hits.byDefender += die.rollD12() >= defenderToHit ? 1 : 0;
    if (!asRolled)
        hits.byDefender = rules::averagedHits(expectedDefenderHits, hits.byDefender, die);
    return hits;
}

// Stores the two numbers only; setChances must run afterwards, once the dice counts are set.
void TableCloseCombat::setResult(int32_t attackerResult, int32_t defenderResult)
{
    attackerToHit = attackerResult;
    defenderToHit = defenderResult;
}

void TableCloseCombat::setChances()
{
    // A number of 9 leaves four faces of twelve, about 0.33; 13 gives 0.
    attackerHitChance = static_cast<float>(13 - attackerToHit) / 12.0f;
    defenderHitChance = static_cast<float>(13 - defenderToHit) / 12.0f;
    expectedAttackerHits = static_cast<float>(attackerDice) * attackerHitChance;
    expectedDefenderHits = static_cast<float>(defenderDice) * defenderHitChance;
}

void TableCloseCombat::fireEvents(uint32_t attacker, uint32_t defender, const std::string& weapon, bool flank,
    const Hits& hits, const CombatContext& context, const ResolutionServices& services)
{
    const auto positionOf = [&](uint32_t id) {
        const auto* position = context.entities.getComponent<components::PositionComponent>(id);
        return position ? position->position : ax::Vec3{};
    };
    // Hits are sent as negative changes in hit points.
    events::fireHit(services.events, attacker, defender, weapon, events::kHitByAttacker, flank ? 1u : 0u, false,
        positionOf(defender), 1, -hits.byAttacker);
    events::fireHit(services.events, defender, attacker, weapon, events::kHitByDefender, 0u, false, positionOf(attacker),
        1, -hits.byDefender);
    const staticmodel::Hex* defenderHex = rules::hexOf(context, defender);
    // A defender off the map is reported with hex index -1.
    events::fireCloseCombat(services.events, defenderHex ? defenderHex->index() : -1, attacker, defender,
        hits.byDefender, hits.byAttacker, 0);
}

} // namespace combat
