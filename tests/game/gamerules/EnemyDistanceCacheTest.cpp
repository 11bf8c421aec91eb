/*
 * Checks how EnemyDistanceCache answers, for one side, how far a hex lies from the nearest enemy.
 * Each test puts units on a row of ten hexes, builds a cache over the live entities and the map,
 * and asks by hex index. The row is one hex high, so a distance is just the difference of two
 * indices. The first query for a hex reads the entities as they stand and later ones repeat that
 * answer, so the order of changes and queries decides what a test proves.
 */
#include "gamerules/EnemyDistanceCache.h"

#include "components/HitPointsComponent.h"
#include "components/SideComponent.h"
#include "game/logic/BattleFixture.h"
#include "support/Sides.h"

#include <gtest/gtest.h>

#include <limits>

namespace enemy_distance_cache_test {

using vdl::test::kBlue;
using vdl::test::kRed;
// The answer when no enemy counts, and also for an index off the map.
constexpr int32_t kNone = std::numeric_limits<int32_t>::max();

// A 10 x 1 strip with the two side entities; enemies are put on it by the tests.
struct Strip : vdl::test::Battle {
    Strip() : Battle(10, 1) {}

    void enemyAt(state::EntityID id, int hex)
    {
        unitAt(id, hex, kRed);
        // The cache passes over units without hit points, so an enemy must have this component to
        // be counted.
        add<components::HitPointsComponent>(id).c = 5;
    }
    void moveTo(state::EntityID id, int hex)
    {
        const staticmodel::Hex* cell = world->hexAt(hex);
        // Only the position component is written; the cache is told nothing of the move.
        entities.getComponent<components::PositionComponent>(id)->position =
            ax::Vec3{cell->centre().x, cell->centre().y, cell->z()};
    }
    components::SideComponent& blueSide()
    {
        auto& side = add<components::SideComponent>(kBlue);
        // One flag for each of the ten hexes, all unseen; a test sets those it needs.
        side.hexVisibility.assign(10, false);
        return side;
    }
};

TEST(EnemyDistanceCacheTest, NearestCountedEnemy)
{
    Strip strip;
    strip.enemyAt(10, 2);
    strip.enemyAt(11, 8);
    strip.unitAt(12, 5, kRed); // no HitPoints: not a fighting unit
    strip.enemyAt(13, 0);
    // Were unit 13 still counted, hex 0 would answer 0 and not 2.
    strip.entities.getComponent<components::AllegianceComponent>(13)->side = kBlue; // own side
    ai::EnemyDistanceCache cache(strip.entities, *strip.world, kBlue, true);
    struct Case {
        int hex;
        int32_t distance;
    };
    // Only the enemies on 2 and 8 count: hex 5 is 3 from both, hex 6 is 4 from one and 2 from the
    // other. Unit 12 would make hex 5 answer 0.
    for (const Case& c : {Case{0, 2}, Case{2, 0}, Case{4, 2}, Case{5, 3}, Case{6, 2}, Case{9, 1}}) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(cache.getNearestEnemyDistance(c.hex), c.distance);
    }
    EXPECT_EQ(cache.getNearestEnemyDistance(-1), kNone);
    EXPECT_EQ(cache.getNearestEnemyDistance(10), kNone);
}

TEST(EnemyDistanceCacheTest, NoEnemyGivesTheLargestInt)
{
    Strip strip;
    strip.enemyAt(10, 2);
    strip.entities.getComponent<components::AllegianceComponent>(10)->side = kBlue;
    ai::EnemyDistanceCache cache(strip.entities, *strip.world, kBlue, true);
    for (int hex = 0; hex < 10; ++hex) {
        EXPECT_EQ(cache.getNearestEnemyDistance(hex), kNone);
    }
}

TEST(EnemyDistanceCacheTest, SeenEnemiesOnlyWhenUnseenDoNotCount)
{
    Strip strip;
    strip.enemyAt(10, 2);
    strip.enemyAt(11, 8);
    {
        // Without a Side component for the side nothing counts as seen.
        ai::EnemyDistanceCache cache(strip.entities, *strip.world, kBlue, false);
        EXPECT_EQ(cache.getNearestEnemyDistance(5), kNone);
    }
    // With only hex 8 seen, hex 2 answers 8 - 2 = 6, although an unseen enemy stands on hex 2
    // itself.
    strip.blueSide().hexVisibility[8] = true;
    ai::EnemyDistanceCache seen(strip.entities, *strip.world, kBlue, false);
    EXPECT_EQ(seen.getNearestEnemyDistance(2), 6);
    ai::EnemyDistanceCache all(strip.entities, *strip.world, kBlue, true);
    EXPECT_EQ(all.getNearestEnemyDistance(2), 0);
}

TEST(EnemyDistanceCacheTest, SecondQueryReturnsTheCachedValue)
{
    Strip strip;
    strip.enemyAt(10, 2);
    ai::EnemyDistanceCache cache(strip.entities, *strip.world, kBlue, true);
    EXPECT_EQ(cache.getNearestEnemyDistance(6), 4);
    // With its only enemy gone, a fresh count would give kNone, so the second 4 can only be the
    // kept answer.
    strip.entities.destroyEntity(10, 0);
    EXPECT_EQ(cache.getNearestEnemyDistance(6), 4);
}

// A hex the cache has not answered yet is worked out from the entities as they stand when it is
// asked, whatever happened since the cache was made or last asked.
TEST(EnemyDistanceCacheTest, AFirstQueryAnswersFromTheEntitiesAsTheyAreNow)
{
    struct Case {
        const char* change;
        void (*apply)(Strip&);
        int32_t atHex9; // the first query for hex 9, after the change
    };
    // Seen from hex 9, the enemy moved to 7 is 2 away, and the newcomer on 8 is 1 away, nearer
    // than the first enemy at 7.
    const Case cases[] = {
        {"the enemy moved from 2 to 7", [](Strip& s) { s.moveTo(10, 7); }, 2},
        {"the enemy was destroyed", [](Strip& s) { s.entities.destroyEntity(10, 0); }, kNone},
        {"a second enemy came to 8", [](Strip& s) { s.enemyAt(11, 8); }, 1},
        {"the enemy lost its HitPoints", [](Strip& s) {
             s.entities.removeComponent(10, components::ComponentType::HitPoints);
         }, kNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        Strip strip;
        strip.enemyAt(10, 2);
        ai::EnemyDistanceCache cache(strip.entities, *strip.world, kBlue, true);
        // Asked before the change, so that anything gathered for this query and wrongly reused for
        // hex 9 would show.
        EXPECT_EQ(cache.getNearestEnemyDistance(4), 2);
        c.apply(strip);
        EXPECT_EQ(cache.getNearestEnemyDistance(9), c.atHex9);
        EXPECT_EQ(cache.getNearestEnemyDistance(4), 2) << "a hex answered before keeps its answer";
    }
}

} // namespace enemy_distance_cache_test
