// The combat questions the rules ask about units (flank sensitivity, facing flags, leaders,
// weapons carried by a unit and its passengers), gathered in one place so that every rule asks
// them the same way.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace components {
class RangedWeaponComponent;
}
namespace staticmodel {
class Hex;
struct RangedWeaponSpec;
} // namespace staticmodel

namespace gamerules {

struct CombatContext;

namespace queries {

// One weapon of a weapon group: its holder (the unit or a passenger), the holder's component, its
// index there, and whether the holder carries WeaponDestroyed.
struct GroupWeapon {
    uint32_t entity = 0;
    components::RangedWeaponComponent* component = nullptr;
    int32_t index = 0;
    bool disabled = false;
    const staticmodel::RangedWeaponSpec* spec() const;
    bool hasFired() const;
};

bool isFlankSensitiveToRangedFire(const CombatContext& context, uint32_t id);
bool isFlankSensitiveInCloseCombat(const CombatContext& context, uint32_t id);
bool hasCloseFacingFlag(const CombatContext& context, uint32_t id);
// Some weapon of the unit or of a passenger fired this turn.
bool hasWeaponFlagged(const CombatContext& context, uint32_t id);
// Some weapon of the unit or of a passenger has an effective attack.
bool hasEffectiveRangedAttack(const CombatContext& context, uint32_t id);
// The best friendly leader measured from `hex` (the unit's own hex when null): the one with the
// greatest quality minus distance, at least 1; false and outs untouched when none.
bool findBestLeaderInRange(const CombatContext& context, uint32_t id, const staticmodel::Hex* hex,
    int32_t& distance, int32_t& leaderQuality);
// The unit's RangedWeapon, else its first passenger's; null when none.
components::RangedWeaponComponent* getRangedWeaponComponent(const CombatContext& context, uint32_t id);
// The unit's and its passengers' RangedWeapon components, own first (no buff test).
void getRangedWeaponHolders(const CombatContext& context, uint32_t id,
    std::vector<std::pair<uint32_t, components::RangedWeaponComponent*>>& out);
// Every weapon of `group`, own then passengers'.
void getWeaponsInGroup(const CombatContext& context, uint32_t id, std::vector<GroupWeapon>& out, int32_t group);
// Weapons over the unit and its passengers.
int32_t getRangedWeaponCount(const CombatContext& context, uint32_t id);
// Some entity of `side` with a positive electronic-warfare value stands on the map.
bool sideHasElectronicWarfare(const CombatContext& context, uint32_t side);

} // namespace queries
} // namespace gamerules
