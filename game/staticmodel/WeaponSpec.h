// Weapon definitions ("data/weapons/<name>.json"): the ranged record with its attack profiles per
// formation, and the close-combat record.
#pragma once

#include "staticmodel/NameTable.h"
#include "utils/StringPool.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace staticmodel {

enum class IndirectFireMode : int32_t { None, OverUnits, OverEverything };
// The names stand in the order of the enumerators, so a new mode has to be added to both in the
// same place and the count raised.
inline constexpr NameTable<IndirectFireMode, 3> indirectFireModeNames{
    "[Unknown IndirectFireMode]", {"None", "OverUnits", "OverEverything"}};

// None and Small both have radius 0, so the radius alone cannot tell whether a weapon has a blast;
// compare the type for that.
enum class BlastType : int32_t { None, Small, Large, Massive, Apocalyptic };
inline constexpr NameTable<BlastType, 5> blastTypeNames{
    "[Unknown BlastType]", {"None", "Small", "Large", "Massive", "Apocalyptic"}};
// Hexes a blast reaches: Large 1, Massive 2, Apocalyptic 3, else 0.
int blastRadius(BlastType blast);

// Carried by WeaponSpec only; the ranged record has no such field.
enum class ShockType : int32_t { None, Normal, Heavy };
inline constexpr NameTable<ShockType, 3> shockTypeNames{"[Unknown ShockType]", {"None", "Normal", "Heavy"}};

using SoundList = std::vector<vdl::utils::StringPool::Handle>;

// One attack profile of a ranged weapon: its strength by range (1-based) for one formation.
struct RangedAttackProfile {
    // Ranges count from 1 but the vector from 0, so the strength at range 3 is element 2. With
    // three elements, ranges 0 and 4 both give 0.
    std::vector<float> byRange;
    // A list of its own, so it may differ in length from byRange, and a range covered by one can
    // lie outside the other.
    std::vector<float> byRangeVsArmoured;
    float vsCharging = 0.0f;
    int32_t minimumRange = 0;
    int32_t maximumRange = 0;
    int32_t armouredRangeCount = 0;
    int32_t guaranteedHitRange = 0;
    int32_t guaranteedHitRangeVsArmoured = 0;
    bool effective = false;

    // The strength at `range` (1-based) from the list for the target's kind; 0 outside the list.
    float strengthAtRange(int32_t range, bool againstArmoured) const;
};

// A plain record with public fields and no checks of its own; the defaults apply to whatever is
// not filled in.
struct RangedWeaponSpec {
    std::string name;
    std::string projectile;
    std::string displayName;
    std::string helpIcon;
    std::string buttonImage;
    std::string sharedAmmo;
    SoundList shootSounds;
    SoundList hitSoftSounds;
    SoundList hitArmouredSounds;
    // Separate from the limits in each profile; nothing in this struct keeps the two in step.
    int32_t minimumRange = 0;
    int32_t maximumRange = 0;
    // The map has no defined iteration order, which is why the fallback in defaultRangedProfile is
    // tied to the lowest index: with profiles for 2 and 5 it picks 2. Returned profile pointers
    // refer into this map, so they end with the spec or with the removal of the entry.
    std::unordered_map<int32_t, RangedAttackProfile> profiles; // by formation index
    bool airbomb = false;
    // Null until a name is assigned, so check it before use.
    vdl::utils::StringPool::Handle muzzleFlashName = nullptr;
    float muzzleFlashEmitterScale = 1.0f;
    int32_t muzzleFlashReleaseFrame = 0;
    // Starts true, so a spec counts as valid unless something clears the flag.
    bool valid = true;
    IndirectFireMode indirectFire = IndirectFireMode::None;
    int32_t rateOfFire = 1;
    int32_t movingRateOfFire = 1;
    int32_t armourPiercing = 0;
    bool rending = false;
    bool ordnance = false;
    bool primary = false;
    bool spawning = false;
    BlastType blast = BlastType::None;
    bool heavyBeam = false;
    std::string hitSoftAnimation;
    std::string hitArmouredAnimation;
    float projectileSpeed = 30.0f;
    bool guided = false;
    bool highAngle = false;
    std::string postAttackBlueprint;
    bool hitInstantly = false;
    // The default -1 differs from a level of 0, and getMaxAmmoLevel passes it on unchanged, so
    // callers must be ready for a negative value.
    int32_t maxAmmoLevel = -1;
    bool noAmmoRecovery = false;
    bool noFireWithoutAmmo = false;
    bool hasEffectiveAttack = false;
    int32_t antiAircraftEffectiveness = 0;
    int32_t antiAircraftRange = 0;
    bool hitsFixedWing = false;
    bool hitsRotorcraft = false;
    bool hitsDroneFixedWing = false;
    bool hitsDroneRotorcraft = false;
    bool noRangeModifiers = false;
    bool heat = false;
    bool tandem = false;
    bool topAttack = false;
    bool smart = false;
    bool targetAirOnly = false;
    bool loiteringMunition = false;
    bool antiAircraftNonPhasingOnly = false;

    // The profile of formation 0, else the one with the lowest formation index, else null.
    const RangedAttackProfile* defaultRangedProfile() const;
    // The profile of exactly `formation`, or null.
    const RangedAttackProfile* rangedProfileFor(int32_t formation) const;
    // Returns a reference to the field, which must not be kept beyond the life of the spec.
    const std::string& getDisplayName() const { return displayName; }
    bool isAirbomb() const { return airbomb; }
    IndirectFireMode getIndirectFireMode() const { return indirectFire; }
    int32_t getArmourPiercing() const { return armourPiercing; }
    int32_t getMaxAmmoLevel() const { return maxAmmoLevel; }
    bool isSpawning() const { return spawning; }
    float getProjectileSpeed() const { return projectileSpeed; }
};

// Shares no base with RangedWeaponSpec although many fields have the same names, so a change to a
// common field has to be made in both. It has a single strength instead of profiles by range and
// formation.
struct WeaponSpec {
    std::string name;
    std::string buttonImage;
    std::string displayName;
    bool closeCombat = false;
    bool minefield = false;
    // getStrength() does not look at this flag, so a caller that cares about the difference must
    // also ask isUserStrength().
    bool userStrength = false;
    int32_t strength = 1;
    SoundList shootSounds;
    SoundList hitSoftSounds;
    SoundList hitArmouredSounds;
    std::string hitSoftAnimation;
    std::string hitArmouredAnimation;
    std::string helpIcon;
    ShockType shock = ShockType::None;
    // Lists exclusions, so an empty list leaves every formation available. With {2}, formation 2
    // is refused while 0 and 1 are allowed.
    std::vector<int32_t> unavailableFormations;
    int32_t rateOfFire = 1;
    int32_t armourPiercing = 0;

    // False when `formation` is one of the unavailable formations.
    bool isFormationAvailable(int32_t formation) const;
    // Returns a copy, which the caller may change without affecting the spec; isFormationAvailable
    // answers for a single formation without copying the list.
    std::vector<int32_t> getUnavailableFormations() const { return unavailableFormations; }
    int32_t getStrength() const { return strength; }
    bool isUserStrength() const { return userStrength; }
    ShockType getShockType() const { return shock; }
};

} // namespace staticmodel
