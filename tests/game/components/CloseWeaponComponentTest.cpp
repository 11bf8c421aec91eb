// Reads the sample mod's weapons (data/weapons/): "bayonet-melee" is for close combat, "musket" is not.
#include "components/CloseWeaponComponentFactory.h"
#include "game/components/ComponentCases.h"
#include "staticmodel/WeaponSpecManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

struct CloseWeaponTest : ::testing::Test {
    staticmodel::WeaponSpecManager weapons;
    // The factory is given the address of weapons, so weapons must stay declared first: members
    // are built in order and destroyed in reverse.
    CloseWeaponComponentFactory factory{&weapons};
};

TEST_F(CloseWeaponTest, WritesTheWeaponAndWhatDiffersFromTheDefaults)
{
    struct Case {
        const char* json;
        const char* written;
    };
    // Values equal to the defaults (st 1, at 1, ws 0, a false) drop out and leave w alone. The
    // written order is fixed: input given as at, a, w comes back as w, a, at.
    const std::vector<Case> cases = {
        {R"({"w": "bayonet-melee"})", R"({"w":"bayonet-melee"})"},
        {R"({"w": "bayonet-melee", "st": 1, "at": 1, "ws": 0, "a": false})", R"({"w":"bayonet-melee"})"},
        {R"({"w": "bayonet-melee", "st": 2})", R"({"w":"bayonet-melee","st":2})"},
        {R"({"at": 3, "a": true, "w": "bayonet-melee"})", R"({"w":"bayonet-melee","a":true,"at":3})"},
        // The skill is written too, so that it survives a save.
        {R"({"w": "bayonet-melee", "ws": 3})", R"({"w":"bayonet-melee","ws":3})"},
    };
    for (const Case& c : cases) {
        auto weapon = readAs<CloseWeaponComponent>(factory, c.json);
        // readAs gives only null on failure, so the message reads the text a second time to fetch
        // the error.
        ASSERT_TRUE(weapon) << c.json << ": " << read(factory, c.json).error;
        // Compares pointers, so loading the same name again must give the same spec object.
        EXPECT_EQ(weapon->weapon, weapons.load("bayonet-melee")) << c.json;
        EXPECT_EQ(write(factory, *weapon), c.written) << c.json;
        // Reading the shortened text must restore the defaults that were left out.
        auto back = roundTrip(factory, *weapon);
        ASSERT_TRUE(back) << c.json;
        EXPECT_TRUE(back->equals(*weapon)) << c.json;
    }
}

TEST_F(CloseWeaponTest, RefusesMissingWeaponsAndMisplacedValues)
{
    // Only the start of each message is compared, so a row may stop before the text ends. A weapon
    // that exists but is not for close combat gives the same message as an unknown name.
    expectRefused(factory, {
        {R"({"w": "none"})", "CloseWeapon: CloseWeaponComponent missing weapon none"},
        {R"({"w": "musket"})", "CloseWeapon: CloseWeaponComponent missing weapon musket"},
        {R"({"w": "no-such-weapon"})", "CloseWeapon: CloseWeaponComponent missing weapon no-such-weapon"},
        {R"({"x": 1})", "CloseWeapon: CloseWeaponComponent unrecognised key x"},
        {R"({"a": 1})", "CloseWeapon: Did not expect Uint here"},
        {R"({"ws": true})", "CloseWeapon: Did not expect bool here"},
        {R"({"at": -1})", "CloseWeapon: Did not expect Int here."},
        {R"({"st": 1.5})", "CloseWeapon: Did not expect Double here."},
        {R"({"st": null})", "CloseWeapon: Did not expect Null here."},
        {R"({"st": [1]})", "CloseWeapon: Did not expect StartArray here."},
        // A string under another key would otherwise shift the following values to the wrong keys.
        {R"({"st": "at", "w": "bayonet-melee"})", "CloseWeapon: CloseWeaponComponent did not expect string at"},
        // Past the signed range a count would be written back negative, and negatives do not read.
        {R"({"at": 2147483648})", "CloseWeapon: Value 2147483648 of 'at' is out of range"},
    });
}

TEST_F(CloseWeaponTest, EverySavedFieldCountsForEqualityAndRoundTrips)
{
    CloseWeaponComponent base;
    base.weapon = weapons.load("bayonet-melee");
    // Stop here if the sample weapon did not load, since the changes below are judged against a
    // base that has one.
    ASSERT_NE(base.weapon, nullptr);
    // Each change is made to its own copy of the base, so they do not add up. 2147483647 is the
    // largest signed 32-bit value and must survive, one below the count refused above. Zero
    // attacks differs from the default of 1, so it has to be written rather than dropped.
    expectChangesKept<CloseWeaponComponent>(factory, base, {
        [this](CloseWeaponComponent& c) { c.weapon = weapons.load("sabre-melee"); },
        [](CloseWeaponComponent& c) { c.a = true; },
        [](CloseWeaponComponent& c) { c.skill = 4; },
        [](CloseWeaponComponent& c) { c.strength = 2147483647; },
        [](CloseWeaponComponent& c) { c.attacks = 0; },
    });
}

} // namespace
