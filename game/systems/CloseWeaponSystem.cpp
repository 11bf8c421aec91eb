/*
 * Each step drains two tables owned by the behaviour tree system: the announcements first, each
 * raising an event, then the attack requests, each settled and followed by the removal of units
 * that ran out. A request passes from update to either the minefield dice or closeCombat, which
 * picks a resolver by the defence component the target carries. Whether the mod uses action points
 * decides which component a defender must have and whether lost morale also removes it. Components
 * are looked up afresh for each request, since an earlier one may have destroyed either unit.
 */
#include "systems/CloseWeaponSystem.h"

#include "behaviours/RequestTables.h"
#include "components/AllegianceComponent.h"
#include "components/AncientDefenceComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/CloseWeaponComponent.h"
#include "components/HitPointsComponent.h"
#include "components/MobilityComponent.h"
#include "components/MoralePointsComponent.h"
#include "components/NapoleonicDefenceComponent.h"
#include "components/PositionComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/StaticDrawComponent.h"
#include "gamerules/Die.h"
#include "combat/AncientCloseCombat.h"
#include "combat/CombatContext.h"
#include "combat/NapoleonicCloseCombat.h"
#include "combat/SpaceCloseCombat.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SymbolLayout.h"
#include "staticmodel/WeaponSpec.h"
#include "systems/BehaviourTreeSystem.h"
#include "utils/Log.h"

namespace systems {

using components::ChildLinksComponent;
using scripting::EventData;
using scripting::EventTypeId;

// The references are kept, not copied, so everything passed in must outlive the system.
CloseWeaponSystem::CloseWeaponSystem(state::EntityManager& entities, BehaviourTreeSystem& behaviourTrees,
    scripting::EventManager& events, const staticmodel::Mod& mod, logic::CombatInfo& combat, logic::PositionInfo& positions,
    const core::PlayerRoster& players, state::TurnRecords& records, gamerules::Die& die,
    gamerules::BattleLogSink* battleLog)
    : m_entities(entities)
    , m_behaviourTrees(behaviourTrees)
    , m_events(events)
    , m_mod(mod)
    , m_combat(combat)
    , m_positions(positions)
    , m_players(players)
    , m_records(records)
    , m_die(die)
    , m_battleLog(battleLog)
{
}

// All announcements are handled before the first request is resolved, so an attack resolved in
// this step cannot remove a unit whose announcement is still waiting. Both tables are emptied
// after their loop, which keeps an entry from being carried out again in the next step.
void CloseWeaponSystem::update(bool, float)
{
    behaviours::RequestTables& tables = m_behaviourTrees.requests();
    for (const behaviours::CloseAttackRequest& notice : tables.closeAttackNotices) {
        if (m_entities.getComponent<components::PositionComponent>(notice.attacker) == nullptr)
            continue;
        const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(notice.attacker);
        // Minefields are not announced, and neither is an attack on a defender without hit points.
        if (close != nullptr && close->weapon != nullptr && !close->weapon->minefield
            && m_entities.getComponent<components::HitPointsComponent>(notice.defender) != nullptr)
            m_events.fire(EventData::make(EventTypeId::PreFire, notice.attacker, notice.defender, close->weapon->name, int32_t{0}, int32_t{1}));
    }
    tables.closeAttackNotices.clear();

    for (const behaviours::CloseAttackRequest& request : tables.closeAttackRequests) {
        if (m_entities.getComponent<components::PositionComponent>(request.attacker) == nullptr)
            continue;
        const auto* mobility = m_entities.getComponent<components::MobilityComponent>(request.attacker);
        const bool moved = mobility != nullptr && mobility->moved != components::MovedThisTurn::No;
        const auto* close = m_entities.getComponent<components::CloseWeaponComponent>(request.attacker);
        const staticmodel::WeaponSpec* weapon = close != nullptr ? close->weapon : nullptr;
        // Without action points the defender needs hit points, which minefieldAttack relies on
        // because it reads them unchecked. With action points it needs morale points instead, and
        // a minefield weapon gets no separate treatment.
        if (!m_mod.usesActionPoints()) {
            if (m_entities.getComponent<components::HitPointsComponent>(request.defender) == nullptr)
                continue;
            if (weapon != nullptr && weapon->minefield)
                minefieldAttack(request.attacker, request.defender, *weapon);
            else
                closeCombat(request.attacker, request.defender, weapon, moved);
            removeTheFallen(request.attacker, request.defender, false);
        } else if (m_entities.getComponent<components::MoralePointsComponent>(request.defender) != nullptr) {
            // Only the component is required here; its weapon may still be null, and closeCombat
            // copes with that. The check for fallen units runs even when no combat took place.
            if (close != nullptr)
                closeCombat(request.attacker, request.defender, weapon, moved);
            removeTheFallen(request.attacker, request.defender, true);
        }
    }
    tables.closeAttackRequests.clear();
}

void CloseWeaponSystem::removeTheFallen(uint32_t attacker, uint32_t defender, bool moraleCounts)
{
    // A unit is lost when its strength runs out, as one shot to none is (with action points when its
    // morale does too): left on the map with none, it would still be selected and act, and share its
    // hex with the winner advancing into it.
    const auto* strength = m_entities.getComponent<components::HitPointsComponent>(defender);
    const auto* morale = m_entities.getComponent<components::MoralePointsComponent>(defender);
    // A missing component does not count as run out: a defender with morale but no hit points
    // falls only through morale, and only when moraleCounts is set.
    if ((strength != nullptr && strength->c < 1) || (moraleCounts && morale != nullptr && morale->c < 1))
        ChildLinksComponent::destroyWithChildren(defender, attacker, m_entities, m_events, ChildLinksComponent::LeadersSurvive::No);
    // Looked up only after the defender is dealt with, so both units can be lost in the same
    // combat, each naming the other as its destroyer.
    const auto* attackerStrength = m_entities.getComponent<components::HitPointsComponent>(attacker);
    if (attackerStrength != nullptr && attackerStrength->c < 1)
        ChildLinksComponent::destroyWithChildren(attacker, defender, m_entities, m_events, ChildLinksComponent::LeadersSurvive::No);
}

void CloseWeaponSystem::closeCombat(uint32_t attacker, uint32_t target, const staticmodel::WeaponSpec* weapon, bool moved)
{
    // Built anew for each combat, so it carries the world and rule services set at that moment;
    // any of these may be null.
    combat::CombatContext context{m_mod, m_entities, m_positions, m_combat, m_world};
    context.records = &m_records;
    context.entityInfo = m_entityInfo;
    context.behaviours = m_behaviours;
    context.morale = m_morale;
    const combat::ResolutionServices services{m_events, m_die, &m_players, m_battleLog};
    bool flank = false;
    // The first matching component decides. A null weapon rules out the space resolver but is
    // passed on to the other two, and a target with none of the three components is not fought at
    // all.
    if (m_entities.getComponent<components::NapoleonicDefenceComponent>(target) != nullptr)
        combat::NapoleonicCloseCombat::resolve(attacker, target, weapon, context, services, flank);
    else if (m_entities.getComponent<components::SpaceDefenceComponent>(target) != nullptr && weapon != nullptr)
        combat::SpaceCloseCombat::resolve(attacker, target, weapon, moved, false, context, services);
    else if (m_entities.getComponent<components::AncientDefenceComponent>(target) != nullptr)
        combat::AncientCloseCombat::resolve(attacker, target, weapon, context, services, moved, flank);
    // The attacker loses Cautious by attacking, even if no resolver matched. The buffs are fetched
    // after the combat because it may have changed the attacker's components.
    if (auto* buffs = m_entities.getComponent<components::BuffComponent>(attacker);
        buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::Cautious))
        buffs->removeBuff(staticmodel::BuffType::Cautious, attacker, m_events);
}

// The victim must have hit points and the minefield a position, as both are used unchecked; update
// tests for them before calling.
void CloseWeaponSystem::minefieldAttack(uint32_t minefield, uint32_t victim, const staticmodel::WeaponSpec& weapon)
{
    auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(victim);
    const auto* space = m_entities.getComponent<components::SpaceDefenceComponent>(victim);
    const int32_t strength = static_cast<int32_t>(hitPoints->c);
    // With strength 4, a victim without uhp faces four dice, and rolls of 2, 5, 6 and 3 cost it 2,
    // leaving 2. With uhp it faces one die and loses 1 at most.
    const int32_t attacks = space != nullptr && space->uhp ? 1 : strength;
    int32_t losses = 0;
    for (int32_t i = 0; i < attacks; ++i)
        losses += m_die.rollD6() >= 5 ? 1 : 0;
    logger_log(LOGGER_INFO, "Minefield %d causing a strength loss of %d to %d (%d attacks)", minefield, losses, victim, attacks);
    // The floor matters for a uhp victim already at 0: it still faces one die, and a loss would
    // otherwise wrap to a huge unsigned value.
    hitPoints->c = static_cast<uint32_t>(std::max(0, strength - losses));
    const auto* mine = m_entities.getComponent<components::AllegianceComponent>(minefield);
    const auto* prey = m_entities.getComponent<components::AllegianceComponent>(victim);
    if (mine != nullptr && prey != nullptr && mine->side != prey->side) {
        // A minefield that attacks the other side loses its allegiance. Later attacks then find
        // none and skip this block.
        m_entities.removeComponent(minefield, components::ComponentType::Allegiance);
        if (auto* draw = m_entities.getComponent<components::StaticDrawComponent>(minefield))
            draw->changed = true;
    }
    const ax::Vec3 at = m_entities.getComponent<components::PositionComponent>(minefield)->position;
    // The last value is the change in strength, zero or negative: going from 4 to 2 sends -2.
    m_events.fire(EventData::make(EventTypeId::Hit, minefield, victim, weapon.name, int32_t{2}, uint32_t{0}, uint32_t{0}, at.x, at.y,
        at.z, uint32_t{1}, static_cast<int32_t>(hitPoints->c) - strength));
}

} // namespace systems
