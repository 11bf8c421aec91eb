// Reads the sample mod's weapons (data/weapons/): "musket" is a ranged weapon.
#include "components/ProjectileComponentFactory.h"
#include "game/components/ComponentCases.h"
#include "staticmodel/WeaponSpecManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace components;
using namespace components::test;

namespace {

struct ProjectileTest : ::testing::Test {
    staticmodel::WeaponSpecManager weapons;
    ProjectileComponentFactory factory{&weapons};
};

TEST_F(ProjectileTest, ReadsAndWritesEveryKey)
{
    auto projectile = readAs<ProjectileComponent>(factory,
        R"({"a": 4294967294, "ia": 2, "t": 3, "w": "musket", "f": "smoke", "anim": 1, "s": true})");
    ASSERT_TRUE(projectile);
    EXPECT_EQ(projectile->attacker, 4294967294u);
    EXPECT_EQ(projectile->ia, 2u);
    EXPECT_EQ(projectile->target, 3u);
    EXPECT_EQ(projectile->weapon, weapons.get("musket"));
    ASSERT_NE(projectile->f, nullptr);
    EXPECT_STREQ(vdl::utils::StringPool::c_str(projectile->f), "smoke");
    EXPECT_TRUE(projectile->anim);
    EXPECT_TRUE(projectile->s);
    EXPECT_EQ(write(factory, *projectile), R"({"a":4294967294,"ia":2,"t":3,"w":"musket","f":"smoke","anim":true,"s":true})");

    auto back = roundTrip(factory, *projectile);
    ASSERT_TRUE(back);
    EXPECT_EQ(write(factory, *back), write(factory, *projectile));
}

TEST_F(ProjectileTest, LeavesOutAMissingWeaponAndAnEmptyText)
{
    struct Case {
        const char* json;
        const char* written;
    };
    const std::vector<Case> cases = {
        {R"({"w": "none"})", R"({"a":0,"ia":0,"t":0})"},
        {R"({"w": "bayonet-melee"})", R"({"a":0,"ia":0,"t":0})"},
        {R"({"f": ""})", R"({"a":0,"ia":0,"t":0})"},
        {R"({"anim": 2, "s": 0})", R"({"a":0,"ia":0,"t":0})"},
        {R"({"anim": false, "s": 1})", R"({"a":0,"ia":0,"t":0,"s":true})"},
    };
    for (const Case& c : cases) {
        auto projectile = readAs<ProjectileComponent>(factory, c.json);
        ASSERT_TRUE(projectile) << c.json << ": " << read(factory, c.json).error;
        EXPECT_EQ(write(factory, *projectile), c.written) << c.json;
    }
}

TEST_F(ProjectileTest, RefusesUnknownKeysAndMisplacedValues)
{
    expectRefused(factory, {
        {R"({"x": 1})", "Projectile: ProjectileComponent unrecognised key x"},
        {R"({"a": -1})", "Projectile: Did not expect Int here."},
        {R"({"t": 1.5})", "Projectile: Did not expect Double here."},
        {R"({"a": null})", "Projectile: Did not expect Null here."},
        {R"({"a": [1]})", "Projectile: Did not expect StartArray here."},
        {R"({"a": true})", "Projectile: Did not expect true for 'a'"},
        {R"({"f": 1})", "Projectile: Did not expect 1 for 'f'"},
        {R"({"t": "x"})", "Projectile: Did not expect 'x' for 't'"},
    });
}

TEST_F(ProjectileTest, IsNeverEqualButClonesEveryField)
{
    ProjectileComponent projectile;
    projectile.attacker = 7;
    projectile.launchValue = 12;
    projectile.launchData = 0x123456789ull;
    projectile.weapon = weapons.get("musket");
    projectile.f = vdl::utils::StringPool::intern("trail");
    EXPECT_FALSE(projectile.equals(projectile));
    auto copy = projectile.clone();
    EXPECT_FALSE(copy->equals(projectile));
    const auto& cloned = static_cast<const ProjectileComponent&>(*copy);
    EXPECT_EQ(cloned.attacker, 7u);
    EXPECT_EQ(cloned.launchValue, 12);
    EXPECT_EQ(cloned.launchData, 0x123456789ull);
    EXPECT_EQ(cloned.weapon, projectile.weapon);
    EXPECT_EQ(cloned.f, projectile.f);
}

} // namespace
