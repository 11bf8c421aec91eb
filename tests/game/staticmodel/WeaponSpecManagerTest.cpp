/*
 * Checks how a weapon file becomes a ranged record, asked for with get(), or a close-combat
 * record, asked for with load(); a file that does not yield the asked kind gives null. Two tests
 * use the sample weapons, and the others write their own files into a ResourceFolder, which has to
 * exist before the manager resolves a name. Files are read on request, so a LogCapture made before
 * the first lookup sees the complaints. A successful record is cached, a failed one is not.
 */
#include "StaticModelFixtures.h"

#include "staticmodel/WeaponSpecManager.h"

#include <gtest/gtest.h>

using staticmodel::WeaponSpecManager;
using vdl::test::LogCapture;
using vdl::test::ResourceFolder;

TEST(WeaponSpecManagerTest, SampleWeaponsAreRangedCloseOrNeither)
{
    WeaponSpecManager weapons;
    const auto* musket = weapons.get("musket");
    ASSERT_TRUE(musket);
    EXPECT_EQ(musket->getDisplayName(), "Musket");
    EXPECT_EQ(musket->maximumRange, 2);
    EXPECT_EQ(musket->minimumRange, 1);
    EXPECT_EQ(musket->profiles.size(), 4u);
    // The argument is a formation, not a range; vsCharging is the profile's value against a
    // charger.
    EXPECT_FLOAT_EQ(musket->rangedProfileFor(2)->vsCharging, 6.0f);
    EXPECT_EQ(musket->getMaxAmmoLevel(), 3);
    EXPECT_EQ(weapons.get("musket"), musket); // cached
    EXPECT_EQ(weapons.load("musket"), nullptr); // not for close combat
    const auto* howitzer = weapons.get("howitzer");
    ASSERT_TRUE(howitzer);
    EXPECT_EQ(howitzer->getIndirectFireMode(), staticmodel::IndirectFireMode::OverUnits);
    EXPECT_EQ(howitzer->minimumRange, 2);
    EXPECT_EQ(howitzer->blast, staticmodel::BlastType::Small);
    const auto* lance = weapons.load("lance-melee");
    ASSERT_TRUE(lance);
    EXPECT_EQ(lance->getShockType(), staticmodel::ShockType::Heavy);
    EXPECT_EQ(lance->getStrength(), 2);
    const auto* bayonet = weapons.load("bayonet-melee");
    ASSERT_TRUE(bayonet);
    EXPECT_FALSE(bayonet->isFormationAvailable(2));
    EXPECT_TRUE(bayonet->isFormationAvailable(0));
    EXPECT_TRUE(weapons.load("gun-crew-melee")->isUserStrength());
    EXPECT_EQ(weapons.get("none"), nullptr);
    EXPECT_EQ(weapons.load("none"), nullptr);
    const auto names = weapons.listWeapons();
    // A lower bound, so that adding a sample weapon does not break the test.
    EXPECT_GE(names.size(), 6u);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // Every sample weapon is one or the other (or both).
    for (const auto& name : names)
        EXPECT_TRUE(weapons.get(name) || weapons.load(name)) << name;
}

// A charged unit fires at its charger with the profile's closing-fire value whatever the distance,
// so a sample profile that fires at range 1 without one would leave its unit silent when charged
// (the weapons chart shows that value in its first column).
TEST(WeaponSpecManagerTest, EverySampleProfileThatFiresAtRangeOneFiresAtAChargerToo)
{
    WeaponSpecManager weapons;
    for (const auto& name : weapons.listWeapons()) {
        // Null for a weapon that has just a close-combat record; it has no profiles to check.
        const auto* weapon = weapons.get(name);
        if (weapon == nullptr)
            continue;
        for (const auto& [formation, profile] : weapon->profiles) {
            // The small threshold stands in for zero, since the strengths are floats.
            if (profile.strengthAtRange(1, false) > 0.0001f)
                EXPECT_GT(profile.vsCharging, 0.0001f) << name << ", formation " << formation;
        }
    }
}

TEST(WeaponSpecManagerTest, AttackProfilesComputeTheirRanges)
{
    ResourceFolder resources;
    // Element i of byrange is the strength at range i + 1, so [0,0.5,1] is silent at range 1, has
    // 0.5 at range 2 and 1 at range 3.
    resources.write("data/weapons/gun.json", R"({"projectile":"shot","attacks":[{"byrange":[0,0.5,1]}]})");
    // An entry without a formation belongs to formation 0, so the first two share a key and the
    // three entries leave two profiles.
    resources.write("data/weapons/twice.json", R"({"projectile":"shot","attacks":[{"byrange":[1]},{"byrange":[2,2],"formation":0},
        {"formation":3,"byrange":[0,0,0,1],"byrangevsarmoured":[0,2],"guaranteedhitrange":1}]})");
    WeaponSpecManager weapons;
    const auto* gun = weapons.get("gun");
    ASSERT_TRUE(gun);
    const auto* profile = gun->defaultRangedProfile();
    ASSERT_TRUE(profile);
    // Range 1 has strength 0 and does not count, which makes 2 the minimum.
    EXPECT_EQ(profile->minimumRange, 2);
    EXPECT_EQ(profile->maximumRange, 3);
    // Without a guaranteedhitrange key both guaranteed ranges take the profile's maximum range,
    // here 3.
    EXPECT_EQ(profile->guaranteedHitRange, 3);
    EXPECT_EQ(profile->guaranteedHitRangeVsArmoured, 3);
    EXPECT_TRUE(gun->hasEffectiveAttack);
    EXPECT_FLOAT_EQ(profile->strengthAtRange(2, false), 0.5f);
    // Ranges off either end of the list, 4 and 0 here, give no strength instead of the nearest
    // entry's.
    EXPECT_FLOAT_EQ(profile->strengthAtRange(4, false), 0.0f);
    EXPECT_FLOAT_EQ(profile->strengthAtRange(0, false), 0.0f);
    // The file gives neither a display name nor a projectile speed, so the file's name and a speed
    // of 30 are used.
    EXPECT_EQ(gun->getDisplayName(), "gun");
    EXPECT_FLOAT_EQ(gun->getProjectileSpeed(), 30.0f);

    const auto* twice = weapons.get("twice");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->profiles.size(), 2u);
    EXPECT_EQ(twice->rangedProfileFor(0)->maximumRange, 2); // the second replaced the first
    const auto* armoured = twice->rangedProfileFor(3);
    // The span covers both lists: byrange first hits at 4 and byrangevsarmoured at 2, so the
    // profile runs from 2 to 4.
    EXPECT_EQ(armoured->minimumRange, 2);
    EXPECT_EQ(armoured->maximumRange, 4);
    EXPECT_EQ(armoured->armouredRangeCount, 2);
    // The given guaranteedhitrange of 1 carries over to armoured targets, which have no value of
    // their own here.
    EXPECT_EQ(armoured->guaranteedHitRangeVsArmoured, 1);
    // The weapon's span joins those of its profiles: 1 to 2 for formation 0 and 2 to 4 for
    // formation 3 make 1 to 4.
    EXPECT_EQ(twice->minimumRange, 1);
    EXPECT_EQ(twice->maximumRange, 4);
}

TEST(WeaponSpecManagerTest, ReadsEachKeyWithItsRule)
{
    ResourceFolder resources;
    resources.write("data/weapons/tank-melee.json", R"({"closecombat":true,"strength":2.5,"shock":"Crushing"})");
    resources.write("data/weapons/spawner.json", R"({"projectile":"mine","spawning":true})");
    resources.write("data/weapons/aa.json", R"({"projectile":"flak","attacks":[{"byrange":[1]}],
        "antiaircrafteffectiveness":0,"antiaircraftrange":5,"heat":1,"tandem":true,"maxammolevel":2,
        "no-ammo-recovery":true,"indirectfire":"Sideways","blast":"Massive","soundshoot":["a",3,"b"]})");
    resources.write("data/weapons/noprojectile.json", R"({"attacks":[{"byrange":[1]}]})");
    resources.write("data/weapons/empty.json", R"({"projectile":"x","attacks":[]})");
    resources.write("data/weapons/broken.json", R"({"projectile":"x","attacks":[{"byrange":[1,"far"]}]})");
    resources.write("data/weapons/pistol.json", R"({"projectile":"x","attacks":[{"byrange":[1]}],"rending":"yes"})");
    LogCapture log;
    WeaponSpecManager weapons;

    EXPECT_EQ(weapons.get("tank-melee"), nullptr);
    EXPECT_FALSE(log.contains("tank-melee")); // a melee weapon without attacks is not news
    const auto* melee = weapons.load("tank-melee");
    ASSERT_TRUE(melee);
    EXPECT_EQ(melee->getStrength(), 2); // 2.5 rounds to even
    // An unknown shock type is logged and becomes None; the weapon itself is still usable.
    EXPECT_EQ(melee->getShockType(), staticmodel::ShockType::None);
    EXPECT_TRUE(log.contains("Weapon 'tank-melee': Invalid shock type 'Crushing'"));

    // A spawning weapon may leave out its attacks. It then has a ranged record but no profile, so
    // callers have to expect a null default profile.
    const auto* spawner = weapons.get("spawner");
    ASSERT_TRUE(spawner);
    EXPECT_TRUE(spawner->isSpawning());
    EXPECT_EQ(spawner->defaultRangedProfile(), nullptr);

    const auto* aa = weapons.get("aa");
    ASSERT_TRUE(aa);
    EXPECT_TRUE(aa->hitsFixedWing);
    EXPECT_TRUE(aa->hitsRotorcraft);
    EXPECT_FALSE(aa->hitsDroneFixedWing);
    EXPECT_EQ(aa->antiAircraftRange, 0); // read only for an effectiveness of 1 or more
    EXPECT_FALSE(aa->heat);              // true only when literally true
    EXPECT_TRUE(aa->tandem);
    EXPECT_TRUE(aa->noAmmoRecovery);
    EXPECT_EQ(aa->getIndirectFireMode(), staticmodel::IndirectFireMode::None);
    EXPECT_EQ(staticmodel::blastRadius(aa->blast), 2);
    // The 3 is not a string and is left out, leaving "a" and "b". A wrong element in byrange is
    // treated more strictly: it refuses the whole weapon, as 'broken' shows below.
    EXPECT_EQ(aa->shootSounds.size(), 2u);

    EXPECT_EQ(weapons.get("noprojectile"), nullptr);
    EXPECT_EQ(weapons.get("empty"), nullptr);
    EXPECT_EQ(weapons.get("broken"), nullptr);
    EXPECT_TRUE(log.contains("WeaponSpecManager: Invalid data in weapon 'broken': an element of 'byrange' is not a number"));
    // How strict the reading is depends on the key: 'rending' with a text refuses the weapon,
    // while 'heat' with a 1 above just reads as false.
    EXPECT_EQ(weapons.get("pistol"), nullptr);
    EXPECT_TRUE(log.contains("'rending' is not a boolean"));
    // Here the name is refused, not the file's contents: it would lead out of data/weapons.
    EXPECT_EQ(weapons.get("../mod"), nullptr);
    EXPECT_TRUE(log.contains("WeaponSpecManager: invalid name '../mod'"));
}

// Factors the combat rules convert to dice and ranges, beyond what the field can mean, refuse the
// weapon naming the field.
TEST(WeaponSpecManagerTest, NumbersOutOfTheirFieldsRangeRefuseTheWeapon)
{
    // The values sit at the edges of the number types: 2147483647 is the largest 32-bit int, 4e9
    // lies beyond it, and 1e39 is more than a float can hold (about 3.4e38). The messages are
    // matched as parts, so some cases leave out the limits.
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"projectile":"x","attacks":[{"byrange":[2147483647,2147483647]}]})", "'byrange' is out of range (0 to 1000)"},
        {R"({"projectile":"x","attacks":[{"byrange":[1e39]}]})", "'byrange' is out of range"},
        {R"({"projectile":"x","attacks":[{"byrange":[-1]}]})", "'byrange' is out of range"},
        {R"({"projectile":"x","attacks":[{"byrange":[1],"byrangevsarmoured":[4e9]}]})", "'byrangevsarmoured' is out of range"},
        {R"({"projectile":"x","attacks":[{"byrange":[1],"guaranteedhitrange":2147483647}]})",
            "'guaranteedhitrange' is out of range (-1 to 10000)"},
        {R"({"projectile":"x","attacks":[{"byrange":[1]}],"rateoffire":2147483647})", "'rateoffire' is out of range"},
        {R"({"projectile":"x","attacks":[{"byrange":[1]}],"movingrateoffire":-2147483648})", "'movingrateoffire' is out of range"},
        {R"({"projectile":"x","attacks":[{"byrange":[1],"vscharging":1e39}]})", "'vscharging' is out of range"},
        {R"({"closecombat":true,"strength":1e10})", "'strength' is out of range (0 to 1000)"},
        {R"({"closecombat":true,"strength":2147483647})", "'strength' is out of range"},
    };
    for (const auto& c : cases) {
        // Folder, log and manager are new for each case, so that neither a message nor a record of
        // an earlier case can satisfy this one. The file has to be written before the lookups.
        ResourceFolder resources;
        resources.write("data/weapons/hostile.json", c.text);
        LogCapture log;
        WeaponSpecManager weapons;
        EXPECT_EQ(weapons.get("hostile"), nullptr) << c.text;  // the ranged record
        EXPECT_EQ(weapons.load("hostile"), nullptr) << c.text; // the close-combat one
        EXPECT_TRUE(log.contains("Invalid data in weapon 'hostile': ")) << c.text;
        // The last log line is added to help with a failure; back() on an empty list would be
        // undefined, hence the test.
        EXPECT_TRUE(log.contains(c.message)) << c.text << ": " << (log.lines().empty() ? "" : log.lines().back());
    }
}

TEST(WeaponSpecManagerTest, FailedReadsAreTriedAgain)
{
    ResourceFolder resources;
    resources.write("data/weapons/later.json", R"({"closecombat":false})");
    WeaponSpecManager weapons;
    // The file reads well but is not for close combat, and this null must not be remembered.
    EXPECT_EQ(weapons.load("later"), nullptr);
    resources.write("data/weapons/later.json", R"({"closecombat":true})");
    // The same manager sees the rewritten file, so a failed lookup reads again, whereas a
    // successful one returns its cached record.
    EXPECT_NE(weapons.load("later"), nullptr);
}
