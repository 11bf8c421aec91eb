// Reads the sample mod's weapons (data/weapons/): "musket" and "rifle" are ranged weapons.
#include "components/DraftEntity.h"
#include "components/RangedWeaponComponentFactory.h"
#include "game/components/ComponentCases.h"
#include "support/LogCapture.h"
#include "state/EntityManager.h"
#include "staticmodel/WeaponSpecManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

struct RangedWeaponTest : ::testing::Test {
    staticmodel::WeaponSpecManager weapons;
    RangedWeaponComponentFactory factory{&weapons, nullptr};

    std::unique_ptr<RangedWeaponComponent> readWeapon(const char* json)
    {
        auto weapon = readAs<RangedWeaponComponent>(factory, json);
        EXPECT_TRUE(weapon) << json << ": " << read(factory, json).error;
        return weapon;
    }
};

TEST_F(RangedWeaponTest, ACompactObjectIsOneLinkWithDefaults)
{
    auto weapon = readWeapon(R"({"w": "musket"})");
    ASSERT_TRUE(weapon);
    ASSERT_EQ(weapon->links.size(), 1u);
    const RangedWeaponLink& link = weapon->links[0];
    EXPECT_EQ(link.weapon, weapons.get("musket"));
    EXPECT_EQ(link.moveRateMultiplier, 1.0f);
    EXPECT_EQ(link.arc, 6.2831855f);
    EXPECT_EQ(link.muzzles, std::vector<int32_t>{0});
    EXPECT_FALSE(link.fired);
    EXPECT_EQ(weapon->gc, 1);
    EXPECT_EQ(weapon->ta, -1);
    EXPECT_EQ(write(factory, *weapon), R"({"w":"musket","f":false,"masm":1.0,"g":0})");
}

TEST_F(RangedWeaponTest, AListGivesOneLinkPerObject)
{
    auto weapon = readWeapon(R"({"l": [{"w": "musket"}, {"w": "rifle", "m": [2, 3]}], "bs": 2})");
    ASSERT_TRUE(weapon);
    ASSERT_EQ(weapon->links.size(), 2u);
    EXPECT_EQ(weapon->links[0].muzzles, std::vector<int32_t>{0});
    EXPECT_EQ(weapon->links[1].muzzles, (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(weapon->links[1].weapon, weapons.get("rifle"));
    EXPECT_EQ(weapon->ballisticSkill, 2);
    EXPECT_EQ(write(factory, *weapon),
        R"({"l":[{"w":"musket","f":false,"masm":1.0,"g":0},{"w":"rifle","f":false,"masm":1.0,"m":[2,3],"g":0}],"bs":2})");
}

TEST_F(RangedWeaponTest, LinkKeysBesideTheListAreDefaultsOfTheFirstLinkObject)
{
    auto weapon = readWeapon(R"({"masm": 0.5, "l": [{"w": "musket"}, {"w": "musket"}]})");
    ASSERT_TRUE(weapon);
    ASSERT_EQ(weapon->links.size(), 2u);
    EXPECT_EQ(weapon->links[0].moveRateMultiplier, 0.5f);
    EXPECT_EQ(weapon->links[1].moveRateMultiplier, 1.0f);

    // Muzzles given in the component's object belong to the compact link too.
    auto muzzles = readWeapon(R"({"m": [1, 2.5, 3.5], "w": "musket"})");
    ASSERT_TRUE(muzzles);
    EXPECT_EQ(muzzles->links[0].muzzles, (std::vector<int32_t>{1, 2, 4}));
}

TEST_F(RangedWeaponTest, ReadsEachKeyByItsRule)
{
    struct Case {
        const char* json;
        std::function<bool(const RangedWeaponComponent&)> check;
    };
    const std::vector<Case> cases = {
        {R"({"w": "musket", "tg": false})", [](const auto& w) { return w.gc == 2; }},
        {R"({"w": "musket", "tg": true})", [](const auto& w) { return w.gc == 2; }},
        {R"({"w": "musket", "at": [5, 3, 5]})", [](const auto& w) { return w.at == std::set<uint32_t>{3, 5}; }},
        {R"({"w": "musket", "at": [-1]})", [](const auto& w) { return w.at == std::set<uint32_t>{0}; }},
        {R"({"w": "musket", "at": [2.5, 3.5]})", [](const auto& w) { return w.at == std::set<uint32_t>{2, 4}; }},
        {R"({"w": "musket", "o": 1.2})", [](const auto& w) { return w.links[0].o; }},
        {R"({"w": "musket", "o": 1.6})", [](const auto& w) { return !w.links[0].o; }},
        {R"({"w": "musket", "o": true})", [](const auto& w) { return w.links[0].o; }},
        {R"({"w": "musket", "s": true})", [](const auto& w) { return w.links[0].s == 1; }},
        {R"({"w": "musket", "s": 2.5})", [](const auto& w) { return w.links[0].s == 2; }},
        {R"({"w": "musket", "g": -1.7})", [](const auto& w) { return w.links[0].g == -1; }},
        {R"({"w": "musket", "gc": 2.5, "ta": 3.5, "rf": -2.5})",
            [](const auto& w) { return w.gc == 2 && w.ta == 4 && w.links[0].rf == -2; }},
        {R"({"w": "musket", "bs": 1.5, "li": 0.5})", [](const auto& w) { return w.ballisticSkill == 2 && w.links[0].li == 0; }},
        {R"({"w": "musket", "as": 4.8, "has": 1})", [](const auto& w) { return w.links[0].arc == 4.8f && w.arc == 1.0f; }},
        {R"({"w": "musket", "f": true, "swf": true, "ogpt": true, "fawog": true, "flt": true})",
            [](const auto& w) { return w.links[0].fired && w.links[0].swf && w.ogpt && w.fawog && w.firedLastTurn; }},
        {R"({"l": [{"w": "musket", "bs": 4}]})", [](const auto& w) { return w.ballisticSkill == 4 && w.links.size() == 1; }},
    };
    for (const Case& c : cases) {
        auto weapon = readWeapon(c.json);
        ASSERT_TRUE(weapon);
        EXPECT_TRUE(c.check(*weapon)) << c.json;
        auto back = roundTrip(factory, *weapon);
        ASSERT_TRUE(back) << c.json << " wrote " << write(factory, *weapon);
        EXPECT_TRUE(back->equals(*weapon)) << c.json << " wrote " << write(factory, *weapon);
    }
}

TEST_F(RangedWeaponTest, WritesTheReadOnlyKeyAsItsEffectAndSetsInOrder)
{
    auto weapon = readWeapon(R"({"w": "musket", "tg": false, "at": [5, 3, 5]})");
    ASSERT_TRUE(weapon);
    EXPECT_EQ(write(factory, *weapon), R"({"w":"musket","f":false,"masm":1.0,"g":0,"gc":2,"at":[3,5]})");
}

TEST_F(RangedWeaponTest, RefusesUnknownKeysMissingWeaponsAndMisplacedValues)
{
    expectRefused(factory, {
        {R"({"zz": 1})", "RangedWeapon: Unrecognised key zz"},
        {R"({"l": [{"W": "musket"}]})", "RangedWeapon: Unrecognised key W"},
        {R"({"w": "none"})", "RangedWeapon: Could not load ranged weapon spec: none"},
        {R"({"w": "bayonet-melee"})", "RangedWeapon: Could not load ranged weapon spec: bayonet-melee"},
        // A string under another key stops the read rather than shifting later values to other keys.
        {R"({"bs": "masm", "w": "musket"})", "RangedWeapon: Did not expect string at this point masm"},
        {R"({"m": ["a"]})", "RangedWeapon: Did not expect string at this point a"},
        {R"({"f": 1})", "RangedWeapon: Did not expect 1 for 'f'"},
        {R"({"bs": true})", "RangedWeapon: Did not expect true for 'bs'"},
        {R"({"m": 3})", "RangedWeapon: Did not expect 3 for 'm'"},
        {R"({"bs": [1]})", nullptr},
        {R"({"m": [1, [2]]})", nullptr},
        {R"({"l": [{"l": []}]})", nullptr},
        {R"({"l": [[]]})", nullptr},
        {R"({"at": [{}]})", "RangedWeapon: Did not expect StartObject here."},
        {R"({"bs": {}})", "RangedWeapon: Did not expect StartObject here."},
        {R"({"bs": null})", "RangedWeapon: Did not expect Null here."},
        {"[]", "RangedWeapon: Did not expect StartArray here."},
        {"3", "RangedWeapon: Did not expect Uint here."},
        // Factors and indices the combat rules convert and count with, past what they can mean.
        {R"({"w": "musket", "masm": 3e38})", "RangedWeapon: Number 3e+38 is out of range for 'masm' (0 to 1000)"},
        {R"({"w": "musket", "masm": -0.5})", "RangedWeapon: Number -0.5 is out of range for 'masm' (0 to 1000)"},
        {R"({"l": [{"w": "musket", "g": 2147483647}]})", "RangedWeapon: Number 2147483647 is out of range for 'g' (-1000 to 1000)"},
        {R"({"w": "musket", "bs": -2147483648})", "RangedWeapon: Number -2147483648 is out of range for 'bs' (-1000 to 1000)"},
    });
    // Nothing of a refused read carries over into the next one.
    auto weapon = readWeapon(R"({"w": "musket"})");
    ASSERT_TRUE(weapon);
    EXPECT_EQ(weapon->links.size(), 1u);
    EXPECT_EQ(weapon->links[0].muzzles, std::vector<int32_t>{0});
}

TEST_F(RangedWeaponTest, EveryValueRoundTripsAndCountsForEquality)
{
    RangedWeaponComponent base;
    base.links.resize(1);
    base.links[0].weapon = weapons.get("musket");
    base.links[0].muzzles = {0};
    ASSERT_NE(base.links[0].weapon, nullptr);
    expectChangesKept<RangedWeaponComponent>(factory, base, {
        [this](auto& w) { w.links[0].weapon = weapons.get("rifle"); },
        [](auto& w) { w.links[0].fired = true; },
        [](auto& w) { w.links[0].moveRateMultiplier = 0.25f; },
        [](auto& w) { w.links[0].rd = 1.0e-9f; },
        [](auto& w) { w.links[0].sfo = -1.0e-9f; },
        [](auto& w) { w.links[0].arc = 4.8f; },
        [](auto& w) { w.links[0].arc = 7.0f; },
        [](auto& w) { w.links[0].muzzles = {0, 1}; },
        [](auto& w) { w.links[0].muzzles = {-3}; },
        [](auto& w) { w.links[0].swf = true; },
        [](auto& w) { w.links[0].g = -2; },
        [](auto& w) { w.links[0].rf = -1; },
        [](auto& w) { w.links[0].s = -4; },
        [](auto& w) { w.links[0].o = true; },
        [](auto& w) { w.links[0].li = -1; },
        [](auto& w) { w.ballisticSkill = -3; },
        [](auto& w) { w.arc = 5.0f; },
        [](auto& w) { w.gc = 0; },
        [](auto& w) { w.gc = -5; },
        [](auto& w) { w.ogpt = true; },
        [](auto& w) { w.at = {0, 4294967295u}; },
        [](auto& w) { w.fawog = true; },
        [](auto& w) { w.ta = -7; },
        [](auto& w) { w.firedLastTurn = true; },
        [this](auto& w) {
            w.links.push_back(w.links[0]);
            w.links[1].weapon = weapons.get("rifle");
            w.links[1].moveRateMultiplier = 3.0f;
        },
        [](auto& w) { w.links.push_back(w.links[0]); w.links.push_back(w.links[0]); w.links[2].muzzles = {5}; },
    });
}

TEST_F(RangedWeaponTest, ValidateOneWantsAWeaponInEveryLink)
{
    DraftEntity draft;
    vdl::test::LogCapture log;
    auto empty = readWeapon("{}");
    ASSERT_TRUE(empty);
    ASSERT_EQ(empty->links.size(), 1u);
    EXPECT_FALSE(factory.validateOne(*empty, draft, "in spawnable entity 'x'"));
    EXPECT_TRUE(log.contains("ranged weapon component with missing weapon in spawnable entity 'x'"));

    RangedWeaponComponent noLinks;
    EXPECT_FALSE(factory.validateOne(noLinks, draft, "in blueprint 'y'"));
    EXPECT_TRUE(log.contains("ranged weapon component with no links in blueprint 'y'"));

    auto good = readWeapon(R"({"l": [{"w": "musket"}, {"w": "rifle"}]})");
    ASSERT_TRUE(good);
    const int warnings = log.warnings();
    EXPECT_TRUE(factory.validateOne(*good, draft, ""));
    EXPECT_EQ(log.warnings(), warnings);
}

TEST(RangedWeaponValidateAllTest, ChecksEveryHolderAndTheModernPostMoveRateOfFire)
{
    vdl::test::ResourceFolder resources;
    resources.write("data/weapons/gun.json", R"({"projectile": "shell", "attacks": [{"byrange": [1]}], "rateoffire": 3})");
    vdl::test::ModText modern(minimalModText("1", "Modern"));
    vdl::test::ModFixture modernMod(modern.path());
    vdl::test::ModText ww2(minimalModText("1", "WW2"));
    vdl::test::ModFixture ww2Mod(ww2.path());
    ASSERT_TRUE(modernMod.mod.isBuilt());
    ASSERT_TRUE(ww2Mod.mod.isBuilt());
    staticmodel::WeaponSpecManager weapons;
    ASSERT_NE(weapons.get("gun"), nullptr);

    const auto link = [&](float masm) {
        RangedWeaponLink link;
        link.weapon = weapons.get("gun");
        link.moveRateMultiplier = masm;
        link.muzzles = {0};
        return link;
    };
    const auto weaponWith = [](std::vector<RangedWeaponLink> links) {
        auto weapon = std::make_unique<RangedWeaponComponent>();
        weapon->links = std::move(links);
        return weapon;
    };

    {
        state::EntityManager entities;
        entities.addComponent(weaponWith({link(0.5f)}), 7);
        entities.addComponent(weaponWith({link(1.0f), link(2.0f / 3.0f)}), 8);
        vdl::test::LogCapture log;
        RangedWeaponComponentFactory factory(&weapons, &modernMod.mod);
        // Only a warning: the load goes on.
        EXPECT_TRUE(factory.validateAll(entities));
        EXPECT_TRUE(log.contains("Post-move rate of fire (3 * 0.500000 = 1.500000) is not a round number for entity "
                                 "'7', weapon 'gun'. (Will be rounded up.)"));
        EXPECT_EQ(log.warnings(), 1); // 1 x 3 and 2/3 x 3 are whole

        RangedWeaponComponentFactory ww2Factory(&weapons, &ww2Mod.mod);
        EXPECT_TRUE(ww2Factory.validateAll(entities));
        EXPECT_EQ(log.warnings(), 1);
    }
    {
        state::EntityManager entities;
        entities.addComponent(weaponWith({}), 3);
        RangedWeaponLink missing = link(1.0f);
        missing.weapon = nullptr;
        entities.addComponent(weaponWith({link(1.0f), missing, missing}), 4);
        entities.addComponent(weaponWith({link(1.0f)}), 5);
        vdl::test::LogCapture log;
        RangedWeaponComponentFactory factory(&weapons, &modernMod.mod);
        EXPECT_FALSE(factory.validateAll(entities));
        EXPECT_TRUE(log.contains("ranged weapon component with no links for entity 3"));
        EXPECT_TRUE(log.contains("ranged weapon component with missing weapon for entity 4"));
        EXPECT_EQ(log.warnings(), 3);
    }
}

} // namespace
