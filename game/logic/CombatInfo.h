// Combat questions about the units of the running battle: the weapons a unit fires (its own and
// those of the passengers it carries), ammunition, defence flags, leaders, observers and air defence.
//
// A unit fights with its own weapons and with the weapons of the entities it carries: every weapon
// query looks first at the entity's own RangedWeapon and then at those of its passengers (the
// ChildLinks children whose link has the "p" flag). Ammunition is counted in the carrier's Inventory.
#pragma once

#include "components/Forward.h"
#include "gamerules/MovementQueries.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace logic {

class BehaviourQueries;
class EntityInfo;
class PositionInfo;

// An entity and its RangedWeapon component (the rules write the weapons' fired flags).
using WeaponHolder = std::pair<uint32_t, components::RangedWeaponComponent*>;

// One weapon of a unit or of one of its passengers.
struct WeaponRef {
    uint32_t entity = 0xFFFFFFFFu;
    components::RangedWeaponComponent* component = nullptr;
    int32_t index = 0;
    bool disabled = false; // the entity carries a "WeaponDestroyed" buff

    const staticmodel::RangedWeaponSpec* spec() const;
    bool hasFired() const;
};

// A ranged weapon of one of the forms a unit can morph into (or of its current form).
struct FormWeapon {
    int32_t formation = 0;
    const components::RangedWeaponComponent* weapons = nullptr;
    uint32_t id = 0xFFFFFFFFu;
    const components::Blueprint* blueprint = nullptr; // null for the current form
};

class CombatInfo final : public gamerules::WeaponQueries {
public:
    CombatInfo(const state::EntityManager& entities, components::BlueprintManager& blueprints,
        const staticmodel::Mod& mod, PositionInfo& positions);
    // Weapon questions only: without blueprints, mod and positions the questions that need them
    // answer their neutral value.
    explicit CombatInfo(const state::EntityManager& entities);

    // ---- Lifecycle ----
    // The entity queries (first call only).
    void setEntityInfo(EntityInfo& entityInfo);
    // The behaviour-tree questions (whether a tree takes a Face order).
    void setBehaviourQueries(const BehaviourQueries& behaviours) { m_behaviours = &behaviours; }
    // The scenario's World, or null when it closes.
    void setWorld(const staticmodel::World* world) { m_world = world; }

    // ---- Weapon collection (own weapons first, then the passengers', in link order) ----
    components::RangedWeaponComponent* getRangedWeaponComponent(uint32_t id) const;
    void getRangedWeaponHolders(uint32_t id, std::vector<WeaponHolder>& out) const;
    // As getRangedWeaponHolders, leaving out holders that carry "WeaponDestroyed".
    void getRangedWeapons(uint32_t id, std::vector<WeaponHolder>& out) const;
    int32_t getRangedWeaponCount(uint32_t id) const;
    // 1 + the highest weapon group; 0 when no weapon has a group.
    int32_t getWeaponGroupCount(uint32_t id) const;
    void getWeaponsInGroup(uint32_t id, std::vector<WeaponRef>& out, int32_t group) const;
    // The entity's own weapons, or with `passengersOnly` those of its passengers only.
    void listRangedWeapons(uint32_t id, std::vector<WeaponRef>& out, bool passengersOnly) const;
    // The group of the first weapon with that specification (own, passengers', parent's); 0 when none.
    int32_t getWeaponGroup(uint32_t id, const staticmodel::RangedWeaponSpec* spec) const;
    const staticmodel::RangedWeaponSpec* getFirstRangedWeaponSpec(uint32_t id) const;
    // The holders the entity would have in the form of `blueprint`.
    void getBlueprintRangedWeaponHolders(uint32_t id, const components::Blueprint& blueprint,
        std::vector<WeaponHolder>& out) const;
    const components::RangedWeaponComponent* getBlueprintRangedWeaponComponent(uint32_t id,
        const components::Blueprint& blueprint) const;
    // The ranged weapons over every form the unit can morph into (or its current form).
    void getRangedWeaponsByForm(uint32_t id, std::vector<FormWeapon>& out) const;

    // ---- Weapon facts ----
    bool hasWeaponFlagged(uint32_t id) const;
    bool hasCloseAttacked(uint32_t id) const;
    bool hasEffectiveRangedAttack(uint32_t id) const;
    bool hasAirbombWeapon(uint32_t id) const;
    bool hasActiveRangedWeapon(uint32_t id) const;
    bool hasAntiAircraftWeapon(uint32_t id) const;
    bool hasFireableRangedWeapon(uint32_t id) const;
    bool hasUsableIndirectFireWeapon(uint32_t id) const;
    bool isMinefield(uint32_t id) const override;
    bool canTakeFaceOrder(uint32_t id) const;
    // Whether one of the entity's own ranged weapons fires indirectly (any mode but None).
    bool hasIndirectFireWeapon(uint32_t id) const;

    // ---- Defence flags ----
    bool isFlankSensitiveToRangedFire(uint32_t id) const;
    bool isFlankSensitiveInCloseCombat(uint32_t id) const;
    bool hasRangedFacingFlag(uint32_t id) const;
    bool hasCloseFacingFlag(uint32_t id) const;

    // ---- Ammunition ----
    // Whether some ammunition-using weapon was looked at; `outOfAmmo` and `cannotFire` as found.
    bool checkAmmunition(uint32_t id, bool& outOfAmmo, bool& cannotFire) const;
    bool checkInventoryForWeapon(uint32_t id, const staticmodel::RangedWeaponSpec* spec, bool& outOfAmmo,
        bool& cannotFire) const;

    // ---- Leaders, observers, air defence ----
    // The friendly leader with the best quality minus distance (at least 1) from `hex` (or the
    // entity's own hex); false when none.
    bool findBestLeaderInRange(uint32_t id, const staticmodel::Hex* hex, int32_t& distance, int32_t& leaderQuality) const;
    // Whether an observer of the side has line of sight to the hex.
    bool canSideObserveHex(uint32_t side, int32_t hexIndex) const;
    bool sideHasElectronicWarfare(uint32_t side) const;

private:
    // The passengers of the entity (ChildLinks links with "p" and an entity), in link order.
    void passengers(uint32_t id, std::vector<uint32_t>& out) const;
    bool weaponDestroyed(uint32_t id) const;
    // Whether any weapon of the entity or its passengers satisfies `test`.
    template <typename Test>
    bool anyWeapon(uint32_t id, bool skipDestroyed, Test test) const;
    bool fireableWeapon(uint32_t id, bool indirectOnly) const;

    const state::EntityManager& m_entities;
    components::BlueprintManager* m_blueprints = nullptr;
    const staticmodel::Mod* m_mod = nullptr;
    PositionInfo* m_positions = nullptr;
    const staticmodel::World* m_world = nullptr;
    EntityInfo* m_entityInfo = nullptr;
    const BehaviourQueries* m_behaviours = nullptr;
};

} // namespace logic
