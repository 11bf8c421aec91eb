// Reading weapon files.
//
// One file can describe a ranged weapon (it has "attacks", or spawns something), a close-combat
// weapon ("closecombat": true), or both; the two records are built from it independently. A
// member of the wrong JSON type where the format gives no fallback refuses the weapon (reported,
// nothing cached) rather than guessing a value.
#include "staticmodel/WeaponSpecManager.h"

#include "staticmodel/DefinitionCacheImpl.h"
#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <algorithm>
#include <cmath>

namespace staticmodel {

namespace {

// Strengths at or below this count as zero when the ranges are worked out, so a list entry of 0
// does not make a range usable.
constexpr float kEffective = 0.0001f;

// A missing member or one that is not an array gives an empty list, and elements that are not
// strings are skipped. Positions in the result can therefore differ from those in the file.
SoundList readSounds(const rapidjson::Value& object, const char* key)
{
    SoundList sounds;
    auto it = object.FindMember(key);
    if (it != object.MemberEnd() && it->value.IsArray())
        for (const auto& element : it->value.GetArray())
            if (element.IsString())
                sounds.push_back(vdl::utils::StringPool::intern(element.GetString()));
    return sounds;
}

// A boolean member; any other JSON type keeps `fallback`.
bool lenientBool(const rapidjson::Value& object, const char* key, bool fallback)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsBool() ? it->value.GetBool() : fallback;
}

// Only the JSON literal true counts: 1, "true" and a missing member all give false, without
// refusing the weapon.
bool trueOnly(const rapidjson::Value& object, const char* key)
{
    auto it = object.FindMember(key);
    return it != object.MemberEnd() && it->value.IsTrue();
}

// The fallback is for an absent member. One that is present goes to requireNumber, so a wrong type
// is not replaced by the fallback.
float optionalNumber(const rapidjson::Value& object, const char* key, float fallback)
{
    return object.HasMember(key) ? requireNumber(object, key) : fallback;
}

// An absent key and an unknown name both give the enumerator with value 0. The second assignment
// makes that hold whatever a failed lookup left in `value`. An unknown name passes without a
// message here, unlike "shock" in readClose.
template <typename Enum, std::size_t N>
Enum optionalName(const rapidjson::Value& object, const char* key, const NameTable<Enum, N>& names)
{
    Enum value = static_cast<Enum>(0);
    if (object.HasMember(key) && !names.find(requireString(object, key), value))
        value = static_cast<Enum>(0);
    return value;
}

// Element i is the strength at range i + 1. A missing or non-array member gives an empty list, but
// one element that is not a number throws and so refuses the whole weapon.
std::vector<float> readStrengths(const rapidjson::Value& profile, const char* key)
{
    std::vector<float> strengths;
    auto it = profile.FindMember(key);
    if (it == profile.MemberEnd() || !it->value.IsArray())
        return strengths;
    for (const auto& element : it->value.GetArray()) {
        if (!element.IsNumber())
            throw InvalidDefinition(std::string("an element of '") + key + "' is not a number", &element);
        strengths.push_back(requireNumberWithin(element, key, vdl::utils::ranges::kStrength));
    }
    return strengths;
}

// Builds one attack from its two strength lists. The steps depend on each other: the plain list
// sets the ranges first, the armoured list may then widen them, and the guaranteed-hit defaults
// use the result. For example, byrange [0, 0, 3] with byrangevsarmoured [0, 5] gives minimumRange
// 3, then 2, maximumRange 3 and armouredRangeCount 2.
RangedAttackProfile readProfile(const rapidjson::Value& element)
{
    requireObject(element, "an attack");
    RangedAttackProfile profile;
    profile.byRange = readStrengths(element, "byrange");
    // Tells whether minimumRange has been taken from a list yet. When no strength in either list
    // exceeds the threshold, minimumRange and effective keep the defaults of the type.
    bool minimumSet = false;
    for (std::size_t i = 0; i < profile.byRange.size(); ++i) {
        if (profile.byRange[i] > kEffective) {
            if (!minimumSet) {
                profile.minimumRange = static_cast<int32_t>(i + 1);
                minimumSet = true;
            }
            profile.effective = true;
        }
    }
    // The length of the list counts, not the last usable entry: [4, 4, 0] gives 3.
    profile.maximumRange = static_cast<int32_t>(profile.byRange.size());
    profile.byRangeVsArmoured = readStrengths(element, "byrangevsarmoured");
    for (std::size_t i = 0; i < profile.byRangeVsArmoured.size(); ++i) {
        if (profile.byRangeVsArmoured[i] > kEffective) {
            const auto position = static_cast<int32_t>(i + 1);
            // An armoured entry replaces the minimum only when it is nearer, or when the plain
            // list had no usable entry. The first usable position is the nearest, so later ones in
            // this list change nothing.
            if (!minimumSet || position < profile.minimumRange) {
                profile.minimumRange = position;
                minimumSet = true;
            }
            profile.effective = true;
        }
    }
    profile.maximumRange = std::max(profile.maximumRange, static_cast<int32_t>(profile.byRangeVsArmoured.size()));
    profile.armouredRangeCount = static_cast<int32_t>(profile.byRangeVsArmoured.size());
    profile.vsCharging = optionalNumber(element, "vscharging", 0.0f);
    // Has to follow both lists, because the default is the final maximumRange. The armoured value
    // in turn defaults to this one: with maximumRange 4 and neither key both are 4, and with
    // "guaranteedhitrange" 2 alone both are 2.
    profile.guaranteedHitRange = optionalIntWithin(element, "guaranteedhitrange", profile.maximumRange, vdl::utils::ranges::kHexDistance);
    profile.guaranteedHitRangeVsArmoured = optionalIntWithin(element, "guaranteedhitrangevsarmoured", profile.guaranteedHitRange, vdl::utils::ranges::kHexDistance);
    return profile;
}

// The whole ranged record; null when it has no valid ranged part. Structural faults throw.
std::unique_ptr<RangedWeaponSpec> readRanged(const rapidjson::Value& file, const std::string& name, bool display)
{
    requireObject(file, "the weapon file");
    auto spec = std::make_unique<RangedWeaponSpec>();
    spec->name = name;
    spec->spawning = lenientBool(file, "spawning", false);
    // A spawning weapon skips this block entirely, so its profiles stay empty and its ranges keep
    // the defaults of the type. It still needs a projectile to be accepted below.
    if (!spec->spawning) {
        auto attacks = file.FindMember("attacks");
        if (attacks == file.MemberEnd()) {
            // A name containing "melee" is expected to have no attacks, so only the message is
            // dropped; the result is null either way.
            if (!display && name.find("melee") == std::string::npos)
                logger_log(LOGGER_DEBUG, "RangedWeapon '%s': missing key 'attacks'", name.c_str());
            return nullptr;
        }
        if (!attacks->value.IsArray()) {
            if (!display)
                logger_log(LOGGER_DEBUG, "RangedWeapon '%s': key 'attacks' is not an array", name.c_str());
            return nullptr;
        }
        // Start values that the first profile replaces, being the largest and smallest int32_t.
        // The smallest is written as a subtraction because 2147483648 does not fit an int literal.
        // An empty array leaves them in place, but that spec is marked invalid and is not
        // returned.
        spec->minimumRange = 2147483647;
        spec->maximumRange = -2147483647 - 1;
        for (const auto& element : attacks->value.GetArray()) {
            RangedAttackProfile profile = readProfile(element);
            // An attack without "formation" is stored under index 0. A later attack with the same
            // index replaces the earlier profile.
            const int32_t formation = optionalInt(element, "formation", 0);
            spec->minimumRange = std::min(spec->minimumRange, profile.minimumRange);
            spec->maximumRange = std::max(spec->maximumRange, profile.maximumRange);
            spec->hasEffectiveAttack = spec->hasEffectiveAttack || profile.effective;
            spec->profiles[formation] = std::move(profile);
        }
        // Marks the spec instead of returning, so the rest of the file is still read and a
        // structural fault further down is still reported. The last line then turns the mark into
        // null.
        if (spec->profiles.empty()) {
            spec->valid = false;
            if (!display)
                logger_log(LOGGER_DEBUG, "RangedWeapon '%s': key 'attacks' is empty", name.c_str());
        }
    }

    spec->projectile = optionalString(file, "projectile", "");
    spec->displayName = optionalString(file, "displayname", "");
    // Covers a missing key and an empty string alike, so a ranged record has its file name to show
    // at least. The close-combat record gets no such substitute.
    if (spec->displayName.empty())
        spec->displayName = name;
    spec->helpIcon = optionalString(file, "helpicon", "");
    spec->buttonImage = optionalString(file, "buttonimage", "");
    spec->sharedAmmo = optionalString(file, "shared-ammo", "");
    spec->shootSounds = readSounds(file, "soundshoot");
    spec->hitSoftSounds = readSounds(file, "soundhitsoft");
    spec->hitArmouredSounds = readSounds(file, "soundhitarmoured");
    spec->airbomb = lenientBool(file, "airbomb", false);
    if (file.HasMember("muzzle-flash-name"))
        spec->muzzleFlashName = vdl::utils::StringPool::intern(requireString(file, "muzzle-flash-name"));
    spec->muzzleFlashEmitterScale = optionalNumber(file, "muzzle-flash-emitter-scale", 1.0f);
    spec->muzzleFlashReleaseFrame = optionalInt(file, "muzzle-flash-release-frame", 0);
    spec->indirectFire = optionalName(file, "indirectfire", indirectFireModeNames);
    spec->rateOfFire = optionalIntWithin(file, "rateoffire", 1, vdl::utils::ranges::kAttackCount);
    // Defaults to 1 on its own and does not follow "rateoffire": a file with only "rateoffire" 3
    // gives 3 standing and 1 moving.
    spec->movingRateOfFire = optionalIntWithin(file, "movingrateoffire", 1, vdl::utils::ranges::kAttackCount);
    spec->armourPiercing = optionalIntWithin(file, "armourpiercing", 0, vdl::utils::ranges::kStrength);
    spec->rending = optionalBool(file, "rending", false);
    spec->ordnance = optionalBool(file, "ordnance", false);
    spec->primary = optionalBool(file, "primary", false);
    spec->blast = optionalName(file, "blast", blastTypeNames);
    spec->heavyBeam = optionalBool(file, "heavybeam", false);
    spec->hitSoftAnimation = optionalString(file, "animhitsoft", "");
    spec->hitArmouredAnimation = optionalString(file, "animhitarmoured", "");
    spec->projectileSpeed = optionalNumber(file, "projectilespeed", 30.0f);
    spec->guided = optionalBool(file, "guided", false);
    spec->highAngle = optionalBool(file, "highangle", false);
    spec->postAttackBlueprint = optionalString(file, "post-attack-blueprint", "");
    spec->hitInstantly = optionalBool(file, "hitinstantly", false);
    // The two ammunition flags are looked at only when the file sets a level; without
    // "maxammolevel" they keep the defaults of the type even if the file has them.
    if (file.HasMember("maxammolevel")) {
        spec->maxAmmoLevel = requireInt(file, "maxammolevel");
        spec->noAmmoRecovery = trueOnly(file, "no-ammo-recovery");
        spec->noFireWithoutAmmo = trueOnly(file, "no-fire-without-ammo");
    }
    if (file.HasMember("antiaircrafteffectiveness")) {
        spec->antiAircraftEffectiveness = requireInt(file, "antiaircrafteffectiveness");
        // The range is read only for an effectiveness of 1 or more, while the four target flags
        // below are read for any value, 0 included. Unless the file says otherwise, crewed types
        // can be hit and drones cannot.
        if (spec->antiAircraftEffectiveness >= 1)
            spec->antiAircraftRange = optionalIntWithin(file, "antiaircraftrange", 0, vdl::utils::ranges::kHexDistance);
        spec->hitsFixedWing = lenientBool(file, "antiaircraft-fixedwing", true);
        spec->hitsRotorcraft = lenientBool(file, "antiaircraft-rotorcraft", true);
        spec->hitsDroneFixedWing = lenientBool(file, "antiaircraft-drone-fixedwing", false);
        spec->hitsDroneRotorcraft = lenientBool(file, "antiaircraft-drone-rotorcraft", false);
    }
    spec->noRangeModifiers = trueOnly(file, "norangemodifiers");
    spec->heat = trueOnly(file, "heat");
    spec->tandem = trueOnly(file, "tandem");
    spec->topAttack = trueOnly(file, "top-attack");
    spec->smart = trueOnly(file, "smart");
    spec->targetAirOnly = trueOnly(file, "target-air-only");
    spec->loiteringMunition = trueOnly(file, "loitering-munition");
    spec->antiAircraftNonPhasingOnly = lenientBool(file, "antiaircraft-nonphasing-only", false);

    // An empty "projectile" is refused just like a missing one, and this holds for spawning
    // weapons too.
    if (spec->projectile.empty()) {
        logger_log(LOGGER_DEBUG, "RangedWeaponSpec '%s': missing key 'projectile'", name.c_str());
        spec->valid = false;
    }
    // The explicit move is needed: a conditional expression is not moved from implicitly, and
    // unique_ptr cannot be copied. An invalid spec is destroyed here.
    return spec->valid ? std::move(spec) : nullptr;
}

// Reads the close-combat record without looking at "attacks". The "closecombat" flag is tested
// last, so a structural fault in a member read before it is reported even for a weapon that is not
// for close combat. Such a weapon otherwise gives null without a message.
std::unique_ptr<WeaponSpec> readClose(const rapidjson::Value& file, const std::string& name)
{
    requireObject(file, "the weapon file");
    auto spec = std::make_unique<WeaponSpec>();
    spec->name = name;
    spec->buttonImage = optionalString(file, "buttonimage", "");
    spec->displayName = optionalString(file, "displayname", "");
    spec->shootSounds = readSounds(file, "soundshoot");
    spec->hitSoftSounds = readSounds(file, "soundhitsoft");
    spec->hitArmouredSounds = readSounds(file, "soundhitarmoured");
    // The file holds a number here, not a boolean, and only 1 switches it on; 0 and 2 both give
    // false.
    spec->minefield = optionalInt(file, "minefield", 0) == 1;
    if (auto strength = file.FindMember("strength"); strength != file.MemberEnd()) {
        const auto& value = strength->value;
        if (value.IsNumber()) {
            // Fractions are rounded to the nearest integer, and under the default rounding mode
            // halves go to the even one: 2.5 becomes 2 and 3.5 becomes 4.
            spec->strength = static_cast<int32_t>(
                std::nearbyint(requireNumberWithin(value, "strength", vdl::utils::ranges::kStrength)));
        } else if (value.IsString() && std::string(value.GetString()) == "user") {
            // The text "user" stores 1 together with the flag, so code reading strength has to
            // check userStrength first. Other texts and types leave the default strength and do
            // not refuse the weapon.
            spec->strength = 1;
            spec->userStrength = true;
        }
    }
    spec->hitSoftAnimation = optionalString(file, "animhitsoft", "");
    spec->hitArmouredAnimation = optionalString(file, "animhitarmoured", "");
    spec->helpIcon = optionalString(file, "helpicon", "");
    if (file.HasMember("shock")) {
        const std::string shock = requireString(file, "shock");
        // An unknown name costs the weapon only its shock effect: it is reported, the value is set
        // back to None and reading goes on.
        if (!shockTypeNames.find(shock, spec->shock)) {
            logger_log(LOGGER_WARNING, "Weapon '%s': Invalid shock type '%s'", name.c_str(), shock.c_str());
            spec->shock = ShockType::None;
        }
    }
    if (auto list = file.FindMember("unavailableformations"); list != file.MemberEnd() && list->value.IsArray()) {
        for (const auto& element : list->value.GetArray()) {
            // A member that is not an array is ignored, but a bad element inside an array refuses
            // the weapon. A number written as 2.0 is not an integer to RapidJSON and is refused as
            // well.
            if (!element.IsInt())
                throw InvalidDefinition("an element of 'unavailableformations' is not an integer", &element);
            spec->unavailableFormations.push_back(element.GetInt());
        }
    }
    spec->rateOfFire = optionalIntWithin(file, "rateoffire", 1, vdl::utils::ranges::kAttackCount);
    spec->armourPiercing = optionalIntWithin(file, "armourpiercing", 0, vdl::utils::ranges::kStrength);
    spec->closeCombat = optionalBool(file, "closecombat", false);
    return spec->closeCombat ? std::move(spec) : nullptr;
}

// Runs a reader, turning a structural fault into a report and a refusal.
template <typename Record, typename Read>
std::unique_ptr<Record> guarded(const std::string& name, Read&& read)
{
    // Only InvalidDefinition is handled; other exceptions pass through to the caller. The null
    // returned here looks the same as that of a weapon lacking the wanted part, so the log is what
    // tells them apart.
    try {
        return read();
    } catch (const InvalidDefinition& fault) {
        logger_log(LOGGER_WARNING, "WeaponSpecManager: Invalid data in weapon '%s': %s", name.c_str(), fault.what());
        return nullptr;
    }
}

} // namespace

// Values without a case of their own, including any added to the enum later, give 0.
int blastRadius(BlastType blast)
{
    switch (blast) {
    case BlastType::Large:
        return 1;
    case BlastType::Massive:
        return 2;
    case BlastType::Apocalyptic:
        return 3;
    default:
        return 0;
    }
}

// Ranges start at 1: with the list [5, 3], range 1 gives 5, range 2 gives 3 and range 3 gives 0.
// The test for less than 1 comes first so that a negative range is not cast to a huge index. An
// empty armoured list gives 0 and does not fall back to the plain one.
float RangedAttackProfile::strengthAtRange(int32_t range, bool againstArmoured) const
{
    const std::vector<float>& list = againstArmoured ? byRangeVsArmoured : byRange;
    if (range < 1 || static_cast<std::size_t>(range) > list.size())
        return 0.0f;
    return list[static_cast<std::size_t>(range) - 1];
}

// Prefers formation 0, otherwise takes the lowest index: profiles for 3 and 1 give that of 1. Null
// means there are no profiles at all, as with a spawning weapon.
const RangedAttackProfile* RangedWeaponSpec::defaultRangedProfile() const
{
    if (const RangedAttackProfile* zero = rangedProfileFor(0))
        return zero;
    // The lowest formation index, so the choice never depends on the hash map's order.
    const RangedAttackProfile* best = nullptr;
    int32_t bestFormation = 0;
    for (const auto& [formation, profile] : profiles) {
        if (!best || formation < bestFormation) {
            best = &profile;
            bestFormation = formation;
        }
    }
    return best;
}

// An exact lookup without a substitute. The pointer leads into the spec's own map, so it lasts no
// longer than the spec.
const RangedAttackProfile* RangedWeaponSpec::rangedProfileFor(int32_t formation) const
{
    auto it = profiles.find(formation);
    return it == profiles.end() ? nullptr : &it->second;
}

// An empty list leaves every formation available.
bool WeaponSpec::isFormationAvailable(int32_t formation) const
{
    return std::find(unavailableFormations.begin(), unavailableFormations.end(), formation) == unavailableFormations.end();
}

// Both caches read the same directory but hold different records, so a file refused by one reader
// can still give a record through the other.
WeaponSpecManager::WeaponSpecManager() : m_ranged("data/weapons/", "WeaponSpecManager"), m_close("data/weapons/", "WeaponSpecManager")
{
}

const RangedWeaponSpec* WeaponSpecManager::get(const std::string& name)
{
    return loadRanged(name, Mode::Normal);
}

const RangedWeaponSpec* WeaponSpecManager::getForDisplay(const std::string& name)
{
    return loadRanged(name, Mode::Display);
}

// "none" is stopped before the cache, so no file of that name is looked for. Both modes share one
// cache and get the same record; the mode only decides which messages appear if this request makes
// the reader run.
const RangedWeaponSpec* WeaponSpecManager::loadRanged(const std::string& name, Mode mode)
{
    if (name == "none")
        return nullptr;
    return m_ranged.get(name, [mode](const rapidjson::Document& document, const std::string& weapon) {
        return guarded<RangedWeaponSpec>(weapon, [&] { return readRanged(document, weapon, mode == Mode::Display); });
    });
}

const WeaponSpec* WeaponSpecManager::load(const std::string& name)
{
    if (name == "none")
        return nullptr;
    return m_close.get(name, [](const rapidjson::Document& document, const std::string& weapon) {
        return guarded<WeaponSpec>(weapon, [&] { return readClose(document, weapon); });
    });
}

// Lists by file name without opening anything, so a listed weapon may still be refused by get or
// load.
std::vector<std::string> WeaponSpecManager::listWeapons() const
{
    std::vector<std::string> names;
    for (const auto& entry : vdl::utils::listDirectory(vdl::utils::getExecutableDirectory() + "data/weapons/")) {
        // ".json" has five characters, so a length of at least 6 ensures a name remains: "a.json"
        // gives "a". Names starting with a dot are left out.
        if (!entry.isFolder && entry.name.size() >= 6 && entry.name.front() != '.' && vdl::utils::endsWith(entry.name, ".json"))
            names.push_back(entry.name.substr(0, entry.name.size() - 5));
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace staticmodel
