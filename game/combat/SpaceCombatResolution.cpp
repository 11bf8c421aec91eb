// Resolution of Space ranged fire. Every die comes from the one game die in this order: the
// to-hit rolls (with their re-rolls) of every attack, then per hit the wound or penetration roll,
// then the saves, then the effect rolls, then the pick of a destroyed weapon, and last the blast
// draws of the units near the target in identifier order. Rolls that are made and then ignored
// are made all the same: the dice state is hashed with the game state.
#include "combat/SpaceCombat.h"

#include "components/AllegianceComponent.h"
#include "core/PlayerRoster.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SideComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "gamerules/Die.h"
#include "combat/CombatContext.h"
#include "combat/CombatEvents.h"
#include "combat/CombatRules.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <algorithm>

namespace combat {

namespace {

// 1 when a computer player on the Casual difficulty plays the target's side.
int32_t casualBonus(const CombatContext& context, const ResolutionServices& services, uint32_t target)
{
    // The side is looked up twice, first through the player list and then as an entity of its own
    // that carries the difficulty. A target without allegiance, a missing player list or a human
    // side gives 0. rollToHit adds the result to each to-hit roll, so it helps whoever fires at
    // the Casual player.
    const auto* allegiance = context.entities.getComponent<components::AllegianceComponent>(target);
    if (allegiance == nullptr || services.players == nullptr || !services.players->isAI(allegiance->side))
        return 0;
    const auto* side = context.entities.getComponent<components::SideComponent>(allegiance->side);
    return side != nullptr && side->aiDifficulty == components::AIDifficulty::Casual ? 1 : 0;
}

// Gives the entity an empty buff component when it has none, so even a mere hasBuff query through
// this function changes the entity. The component is fetched again after the add because ownership
// has passed to the entity manager.
components::BuffComponent& spaceBuffsOf(state::EntityManager& entities, uint32_t id)
{
    if (auto* buffs = entities.getComponent<components::BuffComponent>(id))
        return *buffs;
    entities.addComponent(std::make_unique<components::BuffComponent>(), id);
    return *entities.getComponent<components::BuffComponent>(id);
}

// Appends without looking for an entry of the same type; a caller that wants at most one must test
// hasBuff first.
void appendBuff(state::EntityManager& entities, uint32_t id, staticmodel::BuffType type)
{
    spaceBuffsOf(entities, id).buffs.push_back({type, 0});
}

} // namespace

// Evaluates the attack afresh from the attacker's current hex, then hands over to the armoured or
// the soft path, which roll the dice and write the hit points.
bool SpaceCombat::resolve(uint32_t attackerId, uint32_t innerId, uint32_t targetId, int32_t weaponIndex,
    const CombatContext& context, const ResolutionServices& services, const ax::Vec3& hitPosition,
    AttackSector& sector, bool& indirectFire, bool& missed, bool noSpread, std::vector<uint32_t>& furtherHits)
{
    const SpaceCombat combat(attackerId, innerId, targetId, weaponIndex, context);
    indirectFire = false;
    sector = combat.sector;
    // A target that lost its HitPoints since the attack was ordered is left untouched.
    if (context.entities.getComponent<components::HitPointsComponent>(targetId) == nullptr) {
        // Leaves before the first die, so an attack on such a target does not move the dice state.
        missed = true;
        return false;
    }
    const bool destroyed = combat.armouredTarget ? combat.resolveArmoured(context, services, missed)
                                                 : combat.resolveSoft(context, services, missed);
    // The blast spreads even when the direct attack missed or destroyed the target. spreadBlast
    // passes noSpread as true to its nested calls, which keeps a blast from setting off further
    // blasts.
    if (!noSpread && combat.weaponSpec != nullptr)
        combat.spreadBlast(context, services, hitPosition, furtherHits);
    return destroyed;
}

// Returns the number of hits. A skill of 1 or more needs 7 - skill, so skill 4 hits on 3 or more.
// Skill 0 needs a 6 and then a 5 or more, skill -1 needs two 6s, and anything lower cannot hit.
// The Casual bonus of 1 eases each of these numbers by one.
int32_t SpaceCombat::rollToHit(const CombatContext& context, const ResolutionServices& services) const
{
    if (attacks <= 0)
        return 0;
    const int32_t bonus = casualBonus(context, services, targetId);
    int32_t hits = 0;
    for (int32_t i = 0; i < attacks; ++i) {
        // Rolled before the skill is looked at, so a hopeless attack with skill -2 still uses its
        // roll.
        const RerolledRoll first = rollWithReroll(*rerollDistribution, services.die);
        if (skill >= 1) {
            hits += first.final + bonus >= 7 - skill ? 1 : 0;
        } else if (skill >= -1) {
            // The second roll is made only after the first succeeded, so the number of dice used
            // depends on the results.
            if (first.final + bonus <= 5)
                continue;
            const RerolledRoll second = rollWithReroll(*rerollDistribution, services.die);
            hits += second.final + bonus >= (skill == 0 ? 5 : 6) ? 1 : 0;
        }
    }
    return hits;
}

// Takes the attack from hits to wounds to saves to lost hit points. Each stage throws all its dice
// before the next begins, so merging the loops would give the same dice to different rolls.
bool SpaceCombat::resolveSoft(const CombatContext& context, const ResolutionServices& services, bool& missed) const
{
    if (context.entities.getComponent<components::RangedWeaponComponent>(innerId) == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u (inner %u) was asked to do a ranged attack, but lacks ranged weapon com",
            attackerId, innerId);
        return false;
    }
    gamerules::Die& die = services.die;
    const int32_t hits = rollToHit(context, services);
    missed = hits == 0;
    int32_t wounds = 0;
    for (int32_t i = 0; i < hits; ++i)
        wounds += die.rollD6() >= woundRoll ? 1 : 0;
    int32_t saved = 0;
    // A save outside 1 to 6 means no save, and then no dice are thrown for it.
    if (save >= 1 && save <= 6) {
        // A rolled 1 fails even against a save of 1, because the number needed is never below 2.
        const int32_t needed = std::max(save, 2);
        for (int32_t i = 0; i < wounds; ++i)
            saved += die.rollD6() >= needed ? 1 : 0;
    }
    int32_t losses = wounds - saved;
    // Applied after all rolls, so a guaranteed hit costs at least one hit point without altering
    // the dice used, even if every to-hit roll failed.
    if (guaranteed) {
        missed = false;
        losses = std::max(losses, 1);
    }
    auto& hitPoints = *context.entities.getComponent<components::HitPointsComponent>(targetId);
    // Worked out as a signed number so that excess losses cannot wrap round: 2 hit points less 5
    // losses gives -3, stored as 0 and reported as destroyed.
    const int32_t remaining = static_cast<int32_t>(hitPoints.c) - losses;
    hitPoints.c = static_cast<uint32_t>(std::max(remaining, 0));
    return remaining <= 0;
}

// Sorts the hits into glancing and penetrating, takes off the saved ones, turns the rest into
// losses and effects, and writes the hit points. Lasting buffs are given only to a target that
// survives.
bool SpaceCombat::resolveArmoured(const CombatContext& context, const ResolutionServices& services, bool& missed) const
{
    if (context.entities.getComponent<components::RangedWeaponComponent>(innerId) == nullptr) {
        logger_log(LOGGER_WARNING, "Entity %u (inner %u) was asked to do a ranged attack, but lacks ranged weapon com",
            attackerId, innerId);
        return false;
    }
    state::EntityManager& entities = context.entities;
    gamerules::Die& die = services.die;
    const int32_t armourPiercing = weaponSpec ? weaponSpec->armourPiercing : 0;
    // Added to every effect roll below: armour piercing 1 gives +2, 2 gives +1, and 3 or more
    // gives nothing.
    const int32_t bonus = armourPiercing < 3 ? 3 - armourPiercing : 0;

    const int32_t hits = rollToHit(context, services);
    missed = hits == 0;

    int32_t glancing = 0;
    int32_t penetrating = 0;
    for (int32_t i = 0; i < hits; ++i) {
        const int32_t d = die.rollD6();
        int32_t total = strength + d;
        // A rending 6 adds a three-sided die: strength 4 with a 6 and a 2 totals 12. It comes
        // before the ordnance case, so such a roll is not thrown again even if it falls short.
        if (d == 6 && weaponSpec->rending) {
            total = strength + 6 + die.rollD3();
        } else if ((weaponSpec->ordnance || weaponSpec->primary) && total < armour) {
            // The second throw replaces the first, even when it is lower. A total equal to the
            // armour is kept as a glancing hit.
            total = strength + die.rollD6();
        }
        glancing += total == armour ? 1 : 0;
        penetrating += total > armour ? 1 : 0;
    }

    int32_t glancingSaved = 0;
    int32_t penetratingSaved = 0;
    // A save above 6 throws no dice. Otherwise the glancing hits are saved first, then the
    // penetrating ones.
    if (save <= 6) {
        for (int32_t i = 0; i < glancing; ++i)
            glancingSaved += die.rollD6() >= save ? 1 : 0;
        for (int32_t i = 0; i < penetrating; ++i)
            penetratingSaved += die.rollD6() >= save ? 1 : 0;
    }
    const int32_t unsavedGlancing = glancing - glancingSaved;
    const int32_t unsavedPenetrating = penetrating - penetratingSaved;

    bool suppressed = false;
    bool crewStunned = false;
    bool weaponDestroyed = false;
    bool immobilised = false;
    bool exploded = false;
    int32_t losses = 0;
    if (context.mod.usesSuppressed()) {
        // The die stands to the left of the `||` so that it is thrown for every glancing hit; with
        // `suppressed` first, the throws after the first success would be skipped. Glancing hits
        // cost no hit points under this rule.
        for (int32_t i = 0; i < unsavedGlancing; ++i)
            suppressed = die.rollD6() + bonus >= 3 || suppressed;
        for (int32_t i = 0; i < unsavedPenetrating; ++i) {
            // With armour piercing 2 the bonus is 1, so a rolled 3 already costs a hit point and a
            // 2 only suppresses.
            if (die.rollD6() + bonus >= 4)
                ++losses;
            else
                suppressed = true;
        }
    } else {
        // Here every unsaved hit costs one hit point, and each penetrating one also rolls for an
        // effect.
        losses = unsavedGlancing + unsavedPenetrating;
        for (int32_t i = 0; i < unsavedPenetrating; ++i) {
            const int32_t r = die.rollD6() + bonus;
            // A super-heavy target shrugs off everything below 7. A 7 needs a bonus, so a weapon
            // with armour piercing 3 or more cannot cause an explosion.
            if (r < 4 || (r <= 6 && superHeavy))
                continue;
            crewStunned = crewStunned || r == 4;
            weaponDestroyed = weaponDestroyed || r == 5;
            immobilised = immobilised || r == 6;
            exploded = exploded || r >= 7;
        }
    }

    auto& hitPoints = *entities.getComponent<components::HitPointsComponent>(targetId);
    // Several explosions count once. A super-heavy target loses one extra die of hit points on top
    // of its losses; for others the losses become all the hit points they have.
    if (exploded)
        losses = superHeavy ? losses + die.rollD6() : static_cast<int32_t>(hitPoints.c);
    const auto* buffs = entities.getComponent<components::BuffComponent>(targetId);
    // Tests for the buff from an earlier attack, as this attack's own is added further down. A
    // target that already cannot move loses one more hit point instead.
    if (immobilised && buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::Immobilised))
        losses += 1;
    if (guaranteed) {
        missed = false;
        losses = std::max(losses, 1);
    }
    const int32_t remaining = static_cast<int32_t>(hitPoints.c) - losses;
    hitPoints.c = static_cast<uint32_t>(std::max(remaining, 0));
    // A destroyed target leaves here, so it gets no buffs and no die is drawn to pick a weapon.
    if (remaining <= 0)
        return true;

    if (weaponDestroyed) {
        // The target comes first, then its permanent children in link order. The draw below is an
        // index into this list, so another order would strike another weapon.
        std::vector<uint32_t> candidates;
        if (entities.getComponent<components::RangedWeaponComponent>(targetId) != nullptr)
            candidates.push_back(targetId);
        if (const auto* links = entities.getComponent<components::ChildLinksComponent>(targetId)) {
            for (const components::ChildLink& link : links->links) {
                if (link.permanent && link.entity != 0xFFFFFFFFu &&
                    entities.getComponent<components::RangedWeaponComponent>(link.entity) != nullptr)
                    candidates.push_back(link.entity);
            }
        }
        // An empty list would make the remainder below a division by zero; it also draws no die.
        if (!candidates.empty()) {
            const uint32_t struck = candidates[die.next() % candidates.size()];
            appendBuff(entities, struck, staticmodel::BuffType::WeaponDestroyed);
            events::fireBuffAdded(services.events, struck, attackerId, 1);
        }
    }
    // The event is fired only when the buff is new. The last argument of fireBuffAdded tells the
    // four buffs apart: 0 here, 1 for the weapon, 2 for the stunned crew and 4 for suppression.
    if (immobilised && entities.getComponent<components::MobilityComponent>(targetId) != nullptr &&
        !spaceBuffsOf(entities, targetId).hasBuff(staticmodel::BuffType::Immobilised)) {
        appendBuff(entities, targetId, staticmodel::BuffType::Immobilised);
        events::fireBuffAdded(services.events, targetId, attackerId, 0);
    }
    // No test for an existing entry here, so repeated stuns add up in the list.
    if (crewStunned) {
        appendBuff(entities, targetId, staticmodel::BuffType::CrewStunned);
        events::fireBuffAdded(services.events, targetId, attackerId, 2);
    }
    if (suppressed && !spaceBuffsOf(entities, targetId).hasBuff(staticmodel::BuffType::Suppressed)) {
        appendBuff(entities, targetId, staticmodel::BuffType::Suppressed);
        events::fireBuffAdded(services.events, targetId, attackerId, 4);
    }
    return false;
}

// Strikes enemies within the radius of the target's hex, each by chance and each with a complete
// attack of its own through resolve.
void SpaceCombat::spreadBlast(const CombatContext& context, const ResolutionServices& services,
    const ax::Vec3& hitPosition, std::vector<uint32_t>& furtherHits) const
{
    float chance = 0.0f;
    int32_t radius = 0;
    switch (weaponSpec->blast) {
    case staticmodel::BlastType::Large:
        chance = 0.33f;
        radius = 1;
        break;
    case staticmodel::BlastType::Massive:
        chance = 0.5f;
        radius = 1;
        break;
    case staticmodel::BlastType::Apocalyptic:
        chance = 0.66f;
        radius = 2;
        break;
    // Smaller blasts end here without drawing a die.
    default:
        return;
    }
    state::EntityManager& entities = context.entities;
    const auto* attackerSide = entities.getComponent<components::AllegianceComponent>(attackerId);
    const staticmodel::Hex* targetHex = rules::hexOf(context, targetId);
    if (attackerSide == nullptr || targetHex == nullptr)
        return;
    using components::ComponentType;
    using components::componentBit;
    // Holding these components is what lets the loop use the allegiance and position pointers
    // without a null test.
    const uint64_t needed = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance) |
        componentBit(ComponentType::HitPoints);
    // Identifier order, the same on every device, since each candidate in reach draws a die.
    for (uint32_t id : entities.holdersInIdOrder(ComponentType::SpaceDefence)) {
        if (id == targetId || !entities.hasComponents(id, needed))
            continue;
        if (entities.getComponent<components::AllegianceComponent>(id)->side == attackerSide->side)
            continue;
        const staticmodel::Hex* hex = rules::hexOf(context, id);
        if (hex == nullptr || hex->distanceTo(*targetHex) > radius)
            continue;
        // Drawn only for units that passed every test above; moving a test below this line would
        // change the dice used. With a chance of 0.33 a draw of 0.2 strikes and 0.5 does not.
        if (!(chance > static_cast<float>(services.die.uniform())))
            continue;
        const int32_t before = rules::hitPointsOf(context, id);
        AttackSector ignoredSector = AttackSector::Front;
        bool ignoredIndirect = false;
        bool ignoredMissed = false;
        std::vector<uint32_t> ignoredHits;
        resolve(attackerId, innerId, id, weaponIndex, context, services, hitPosition, ignoredSector, ignoredIndirect,
            ignoredMissed, true, ignoredHits);
        // Listed even if the nested attack missed with every roll.
        furtherHits.push_back(id);
        const auto* position = entities.getComponent<components::PositionComponent>(id);
        const int32_t after = rules::hitPointsOf(context, id);
        // The last figure is the change in hit points, so a fall from 3 to 1 is sent as -2.
        events::fireHit(services.events, attackerId, id, weaponSpec->name, 0, static_cast<uint32_t>(sector), false,
            ax::Vec3{position->position.x, position->position.y, hitPosition.z}, 1, after - before);
    }
}

} // namespace combat
