/*
 * Lets units of the side that is not phasing shoot at enemy aircraft as these change hexes.
 * Loading and ActionCompleted fill a table from each eligible outer unit to the entity carrying
 * its weapon; ChangeHexes walks that table, tests range, aircraft kind and sight, and passes each
 * match on to be resolved. Resolving turns the turret, fires the effect events, spends ammunition,
 * rolls, logs and removes a beaten aircraft. Phasing side and ammunition count as they stood at
 * the last rebuild, while position and sight are tested afresh for each move. Moves are ignored
 * until scenarioLoaded has supplied a world.
 */
#include "systems/AntiAircraftSystem.h"

#include "behaviours/BehaviourTree.h"
#include "components/AllegianceComponent.h"
#include "components/BehaviourTreeComponent.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/SelectableComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/BattleLogSink.h"
#include "gamerules/Die.h"
#include "combat/EventReport.h"
#include "logic/PositionInfo.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SymbolLayout.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/Airborne.h"

#include <cmath>
#include <fmt/format.h>

namespace systems {

using components::ComponentType;
using components::componentBit;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// Whether the weapon may fire at all: a weapon that needs ammunition and has none is ruled out.
bool inventoryAllows(const state::EntityManager& entities, uint32_t entity, const staticmodel::RangedWeaponSpec& weapon)
{
    // A weapon with neither an ammunition limit of its own nor a shared pool needs no stock, so
    // the inventory is not consulted.
    if (weapon.maxAmmoLevel <= 0 && weapon.sharedAmmo.empty())
        return true;
    const auto* inventory = entities.getComponent<components::InventoryComponent>(entity);
    // Weapons that draw on a shared pool are counted under the pool's name, others under their
    // own. resolveAntiAircraftFire builds the same key, and the two must stay alike.
    const std::string& key = weapon.sharedAmmo.empty() ? weapon.name : weapon.sharedAmmo;
    const bool outOfAmmo = inventory == nullptr || inventory->a.count(key) == 0 || inventory->a.find(key)->second <= 0;
    // An empty stock forbids fire only when the weapon says so through noFireWithoutAmmo.
    // Otherwise the unit stays eligible and resolveAntiAircraftFire makes it pass a second roll. A
    // unit with no inventory component at all is never held back.
    return !(outOfAmmo && inventory != nullptr && weapon.noFireWithoutAmmo);
}

// Picks the one of the weapon's four permissions that fits the aircraft: fixed wing or rotorcraft,
// each with a separate flag for drones.
bool hitsKind(const staticmodel::RangedWeaponSpec& weapon, bool fixedWing, bool drone)
{
    if (fixedWing)
        return drone ? weapon.hitsDroneFixedWing : weapon.hitsFixedWing;
    return drone ? weapon.hitsDroneRotorcraft : weapon.hitsRotorcraft;
}

} // namespace

// An empty sightLine is allowed and means that sight is never tested. The event manager and the
// other references must outlive this object, since the destructor still uses the event manager.
AntiAircraftSystem::AntiAircraftSystem(scripting::EventManager& events, state::EntityManager& entities,
    logic::PositionInfo& positions, gamerules::Die& die, gamerules::BattleLogSink& battleLog, const staticmodel::Mod& mod,
    SightLine sightLine)
    : m_events(events)
    , m_entities(entities)
    , m_positions(positions)
    , m_die(die)
    , m_battleLog(battleLog)
    , m_mod(mod)
    , m_sightLine(std::move(sightLine))
{
    m_events.subscribe(EventTypeId::ChangeHexes, this,
        [this](uint32_t entity, int32_t oldHex, int32_t newHex) { onAircraftChangedHex(entity, oldHex, newHex); });
    m_events.subscribe(EventTypeId::ActionCompleted, this, [this] { rebuildAntiAircraftUnits(); });
}

AntiAircraftSystem::~AntiAircraftSystem()
{
    // Both handlers capture this, so they have to be gone before the object is.
    m_events.unsubscribe(EventTypeId::ChangeHexes, this);
    m_events.unsubscribe(EventTypeId::ActionCompleted, this);
}

void AntiAircraftSystem::scenarioLoaded(const staticmodel::World& world)
{
    // Only the address is kept, so the world must stay alive until scenarioClosed.
    m_world = &world;
    rebuildAntiAircraftUnits();
}

void AntiAircraftSystem::scenarioClosed()
{
    // The null world makes onAircraftChangedHex return at once, so moves reported between
    // scenarios do nothing.
    m_world = nullptr;
    m_units.clear();
}

// Climbs one level, from a permanently attached child such as a turret to its parent. An entity
// without a parent, or whose link is not permanent, stands for itself.
uint32_t AntiAircraftSystem::outerEntity(uint32_t entity) const
{
    const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(entity);
    if (parent == nullptr)
        return entity;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent->parent);
    if (links == nullptr)
        return entity;
    for (const components::ChildLink& link : links->links) {
        if (link.entity == entity && link.permanent)
            return parent->parent;
    }
    return entity;
}

// Falls back to the entity number, so a report line never has an empty name.
std::string AntiAircraftSystem::displayName(uint32_t entity) const
{
    const auto* selectable = m_entities.getComponent<components::SelectableComponent>(entity);
    return selectable != nullptr && !selectable->name.empty() ? selectable->name : std::to_string(entity);
}

// Starts from an empty table each time, and leaves it empty when there is no turn counter to tell
// which side is phasing.
void AntiAircraftSystem::rebuildAntiAircraftUnits()
{
    m_units.clear();
    const auto* counter = state::turnCounter(m_entities);
    if (counter == nullptr)
        return;
    const uint32_t phasing = counter->phasingSide;
    for (uint32_t shooter : m_entities.holdersInIdOrder(ComponentType::RangedWeapon)) {
        const uint32_t outer = outerEntity(shooter);
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(outer);
        // Side and position are read from the outer entity, so a turret needs neither component of
        // its own.
        if (allegiance == nullptr || m_entities.getComponent<components::PositionComponent>(outer) == nullptr
            || allegiance->side == phasing)
            continue;
        int32_t range = 0;
        int32_t effectiveness = 0;
        for (const components::RangedWeaponLink& link : m_entities.getComponent<components::RangedWeaponComponent>(shooter)->links) {
            if (link.weapon == nullptr || !inventoryAllows(m_entities, outer, *link.weapon))
                continue;
            effectiveness = std::max(effectiveness, link.weapon->antiAircraftEffectiveness);
            // Range counts only from weapons with some effectiveness. With one weapon of range 8
            // and effectiveness 0 and another of range 3 and effectiveness 40, the result is 3 and
            // 40.
            if (link.weapon->antiAircraftEffectiveness >= 1)
                range = std::max(range, link.weapon->antiAircraftRange);
        }
        // The range only decides whether the unit is listed and is not stored. There is one entry
        // per outer entity, so if several of its children qualify, the last in id order is the one
        // that fires.
        if (range > 0 && effectiveness > 0 && m_positions.getHexIndex(outer) >= 0)
            m_units[outer] = shooter;
    }
}

// The old hex plays no part, which is why the end-turn action can also call this for aircraft that
// did not move.
void AntiAircraftSystem::onAircraftChangedHex(uint32_t aircraft, int32_t, int32_t newHex)
{
    if (m_world == nullptr)
        return;
    const uint64_t needed = componentBit(ComponentType::Position) | componentBit(ComponentType::Allegiance)
        | componentBit(ComponentType::HitPoints);
    const uint64_t defences = componentBit(ComponentType::TankDefence) | componentBit(ComponentType::SpaceDefence);
    // The aircraft needs all of the first set of components but just one of the two defences, and
    // it must be airborne at this moment.
    if (!m_entities.hasComponents(aircraft, needed) || !m_entities.hasAnyComponent(aircraft, defences)
        || !isAboveGround(m_entities, *m_world, aircraft))
        return;
    const auto* counter = state::turnCounter(m_entities);
    const uint32_t side = m_entities.getComponent<components::AllegianceComponent>(aircraft)->side;
    // The table holds only units of the sides not phasing, so an aircraft of any other side than
    // the phasing one must not be matched against it.
    if (counter == nullptr || counter->phasingSide != side)
        return;
    const staticmodel::Hex* target = m_world->hexAt(newHex);
    if (target == nullptr)
        return;
    const int32_t level = m_mod.heightToHillLevel(m_entities.getComponent<components::PositionComponent>(aircraft)->position.z);
    const auto* tree = m_entities.getComponent<components::BehaviourTreeComponent>(aircraft);
    // Fixed wing is inferred from behaviour: a tree with a BombingRun node. An aircraft without a
    // tree counts as a rotorcraft.
    const bool fixedWing = tree != nullptr && tree->tree != nullptr && behaviours::treeOf(*tree)->hasNodeType(behaviours::NodeType::BombingRun);
    const auto* space = m_entities.getComponent<components::SpaceDefenceComponent>(aircraft);
    const bool drone = space != nullptr && space->d;

    const auto units = m_units; // a kill may rebuild nothing, but removal must not disturb the walk
    for (const auto& [outer, shooter] : units) {
        auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(shooter);
        const int32_t from = m_positions.getHexIndex(outer);
        // The aircraft is looked up again for each unit because an earlier one in this walk may
        // have destroyed it; the remaining units then hold their fire. Units that already fired at
        // it, or have no hex now, are passed over too.
        if (weapons == nullptr || weapons->at.count(aircraft) != 0 || from < 0 || !m_entities.exists(aircraft))
            continue;
        const int32_t d = m_world->hexAt(from)->distanceTo(*target);
        int32_t maxRange = 0;
        bool flagged = false;
        for (const components::RangedWeaponLink& link : weapons->links) {
            if (link.weapon == nullptr)
                continue;
            maxRange = std::max(maxRange, link.weapon->antiAircraftRange);
            flagged = flagged || hitsKind(*link.weapon, fixedWing, drone);
        }
        if (maxRange < d || !flagged)
            continue;
        // Sight runs from the ground height of the firing unit's hex to the hill level matching
        // the aircraft's altitude, not to the ground of the hex it entered.
        if (m_sightLine && !m_sightLine(from, m_world->hexAt(from)->height(), newHex, level))
            continue;
        const auto* allegiance = m_entities.getComponent<components::AllegianceComponent>(outer);
        resolveAntiAircraftFire(outer, shooter, aircraft, *weapons, fixedWing, drone,
            allegiance != nullptr ? static_cast<int32_t>(allegiance->side) : -1);
    }
}

void AntiAircraftSystem::resolveAntiAircraftFire(uint32_t outer, uint32_t shooter, uint32_t aircraft,
    components::RangedWeaponComponent& weapons, bool fixedWing, bool drone, int32_t side)
{
    // A copy, so the Hit event further down reports the position the aircraft had when the shot
    // began.
    const ax::Vec3 aircraftAt = m_entities.getComponent<components::PositionComponent>(aircraft)->position;
    // A turret turns towards the aircraft.
    if (shooter != outer) {
        const auto* outerFacing = m_entities.getComponent<components::FacingComponent>(outer);
        auto* links = m_entities.getComponent<components::ChildLinksComponent>(outer);
        const ax::Vec3& from = m_entities.getComponent<components::PositionComponent>(outer)->position;
        const ax::Vec2 towards{aircraftAt.x - from.x, aircraftAt.y - from.y};
        // The length test skips an aircraft directly overhead, where there is no direction to
        // normalise.
        if (outerFacing != nullptr && links != nullptr && towards.length() > 0.0f) {
            const ax::Vec2 dir = towards.getNormalized();
            // The link stores the turret's direction relative to the outer unit, with the unit's
            // own facing mapped to (0, 1). If the unit faces (1, 0) and the aircraft lies towards
            // (0, 1), the angle is a half turn and the link gets (-1, 0). The turret's own
            // FacingComponent takes the unrotated direction instead.
            const float relative = std::atan2(dir.y, dir.x) - (std::atan2(outerFacing->direction.y, outerFacing->direction.x) - 1.5707964f);
            for (components::ChildLink& link : links->links) {
                if (link.entity == shooter)
                    link.f = {std::cos(relative), std::sin(relative)};
            }
            if (auto* facing = m_entities.getComponent<components::FacingComponent>(shooter))
                facing->direction = dir;
            if (auto* draw = m_entities.getComponent<components::ModelDrawComponent>(shooter))
                draw->changed = true;
        }
    }
    // The weapon named in reports: the first ranged weapon of the unit or its members.
    std::string weaponName;
    // The outer entity is searched first and the shooter only if that gives no name. This name
    // goes into the effect events; the combat report uses the weapon chosen for the roll.
    for (uint32_t holder : {outer, shooter}) {
        const auto* list = m_entities.getComponent<components::RangedWeaponComponent>(holder);
        for (size_t i = 0; weaponName.empty() && list != nullptr && i < list->links.size(); ++i) {
            if (list->links[i].weapon != nullptr)
                weaponName = list->links[i].weapon->name;
        }
    }
    const auto flash = [&](uint32_t firer) {
        m_events.fire(EventData::make(EventTypeId::StartMuzzleFlash, firer, aircraft, weaponName, int32_t{0}, int32_t{0}, int32_t{0}));
        m_events.fire(EventData::make(EventTypeId::Fire, firer, aircraft, uint32_t{0}, weaponName));
    };
    // A shooter with a model of its own flashes once. Otherwise each formation figure marked for
    // ranged combat flashes, taking figure i to be child link i and stopping at the shorter list.
    if (m_entities.getComponent<components::ModelDrawComponent>(shooter) != nullptr) {
        flash(shooter);
    } else if (const auto* links = m_entities.getComponent<components::ChildLinksComponent>(outer);
               links != nullptr && links->formation != nullptr) {
        for (size_t i = 0; i < links->links.size() && i < links->formation->figures.size(); ++i) {
            if (links->formation->figures[i].rangedCombat)
                flash(links->links[i].entity);
        }
    }

    const staticmodel::RangedWeaponSpec* chosen = nullptr;
    for (const components::RangedWeaponLink& link : weapons.links) {
        // The strict comparison keeps the first of equally effective weapons.
        if (link.weapon != nullptr && hitsKind(*link.weapon, fixedWing, drone)
            && (chosen == nullptr || link.weapon->antiAircraftEffectiveness > chosen->antiAircraftEffectiveness))
            chosen = link.weapon;
    }
    const int32_t p = chosen != nullptr ? chosen->antiAircraftEffectiveness : 0;

    // Stays true for weapons that need no stock and for units without an inventory; only a missing
    // or zero entry clears it.
    bool hasAmmunition = true;
    if (chosen != nullptr && (chosen->maxAmmoLevel > 0 || !chosen->sharedAmmo.empty())) {
        if (auto* inventory = m_entities.getComponent<components::InventoryComponent>(outer)) {
            const std::string key = chosen->sharedAmmo.empty() ? chosen->name : chosen->sharedAmmo;
            const auto it = inventory->a.find(key);
            if (it == inventory->a.end() || it->second == 0) {
                hasAmmunition = false;
            } else if (it->second > 0) {
                const int32_t old = it->second;
                it->second = old - 1;
                // Both events carry the level before the shot. Going from 5 to 4 fires
                // AmmoLevelChange with 5, and going from 1 to 0 fires AmmoStatusChange with 1.
                m_events.fire(EventData::make(it->second != 0 ? EventTypeId::AmmoLevelChange : EventTypeId::AmmoStatusChange,
                    outer, static_cast<uint32_t>(old), key));
            }
        }
    }

    replay::RandomValuesRecord record;
    const int32_t roll = static_cast<int32_t>(m_die.next() % 100u);
    // The roll runs from 0 to 99, so an effectiveness of 30 succeeds on 0 to 29, exactly 30 in
    // 100, and 0 never succeeds.
    bool success = roll < p;
    record.purpose = replay::RandomValuePurpose::AntiAircraft;
    record.rangeMin = 0.0f;
    record.rangeMax = 99.0f;
    record.threshold = static_cast<float>(p);
    record.rollingSide = side;
    record.higherAdvantagesRollingSide = false;
    record.addRandomValue(success ? "succeed" : "fail", static_cast<float>(roll));
    m_battleLog.logRandomValues(record);
    record.reset();
    // Firing without ammunition halves the chance: an effectiveness of 30 comes down to 15 in 100.
    // The second roll is drawn and logged only after a first success.
    if (success && !hasAmmunition) {
        const int32_t second = static_cast<int32_t>(m_die.next() % 2u);
        success = second == 0;
        record.purpose = replay::RandomValuePurpose::AntiAircraftDespiteLowAmmo;
        record.threshold = 0.0f;
        record.rollingSide = side;
        record.higherAdvantagesRollingSide = false;
        record.addRandomValue(success ? "succeed" : "fail", static_cast<float>(second));
        m_battleLog.logRandomValues(record);
        record.reset();
    }

    if (chosen != nullptr) {
        const std::string attacker = displayName(outer);
        const std::string verb = success ? "destroys" : "misses";
        combat::EventReport report;
        // When weapon and unit share a display name, the weapon is left out to avoid naming it
        // twice.
        report.addLine(chosen->displayName == attacker
                ? fmt::format("{} {} {}", attacker, verb, displayName(aircraft))
                : fmt::format("{} {} {} with {}", attacker, verb, displayName(aircraft), chosen->displayName));
        m_events.fireCombatEvent(report);
    }

    if (success) {
        auto* hitPoints = m_entities.getComponent<components::HitPointsComponent>(aircraft);
        // Read before the points are zeroed, because the Hit event reports the loss as a negative
        // number: 3 points left gives -3.
        const int32_t before = hitPoints != nullptr ? static_cast<int32_t>(hitPoints->c) : 1;
        if (hitPoints != nullptr)
            hitPoints->c = 0;
        m_events.fire(EventData::make(EventTypeId::Hit, outer, aircraft, std::string(), int32_t{0}, uint32_t{0}, uint32_t{0},
            aircraftAt.x, aircraftAt.y, aircraftAt.z + 0.001f, uint32_t{1}, -before));
        // Comes after the Hit event, which is thus fired while the aircraft still exists.
        components::ChildLinksComponent::destroyWithChildren(
            aircraft, outer, m_entities, m_events, components::ChildLinksComponent::LeadersSurvive::No);
    }
    // Recorded for a miss as well, so the test in onAircraftChangedHex keeps this shooter from
    // firing at the same aircraft again in the next hex.
    weapons.at.insert(aircraft);
    // Firing costs the outer unit its Cautious buff whether or not the shot succeeds.
    if (auto* buffs = m_entities.getComponent<components::BuffComponent>(outer))
        buffs->removeBuff(staticmodel::BuffType::Cautious, outer, m_events);
}

} // namespace systems
