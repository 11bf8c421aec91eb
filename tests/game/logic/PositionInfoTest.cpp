/*
 * Tests how the position index turns a Position into a hex and keeps a list of entities for each
 * hex, on small maps of a given width and height. Queries take a component mask and answer in
 * ascending order of identifier. The lists are built when first needed; afterwards destroyed
 * entities are taken out one by one, while a Position changed in place requires markDirty().
 * Detaching the World empties them.
 */
#include "logic/PositionInfo.h"

#include "BattleFixture.h"
#include "game/staticmodel/HexSamplePoints.h"
#include "components/BehaviourTreeComponent.h"
#include "components/ObstructionComponent.h"
#include "components/ParentLinkComponent.h"

#include <gtest/gtest.h>

using components::ComponentType;
using components::componentBit;

namespace {

// An entity must have both components to match; one of the two is not enough.
const uint64_t kUnits = componentBit(ComponentType::Allegiance) | componentBit(ComponentType::BehaviourTree);

// The answer -1 covers several cases alike: a point outside the map, an entity without a Position,
// an unknown identifier, and a store with no World, even though entity 1 still has its Position
// then.
TEST(PositionInfoTest, HexIndexOfAnEntity)
{
    vdl::test::Battle battle(4, 3);
    battle.placeAt(1, 6);
    battle.add<components::PositionComponent>(2).position = ax::Vec3{-5.0f, 1.0f, 0.0f}; // west of the map
    battle.add<components::ParentLinkComponent>(3);                                      // no Position

    EXPECT_EQ(battle.positions.getHexIndex(1), 6);
    EXPECT_EQ(battle.positions.getHexIndex(2), -1);
    EXPECT_EQ(battle.positions.getHexIndex(3), -1);
    EXPECT_EQ(battle.positions.getHexIndex(99), -1);
    battle.entities.detachWorld();
    EXPECT_EQ(battle.positions.getHexIndex(1), -1) << "no World, no hex";
}

TEST(PositionInfoTest, AnEntitysHexIsTheHexTheWorldFindsUnderItsPoint)
{
    // A tap finds its hex through the World and the order it gives reads the unit's hex here: on
    // the sides of hexes too, the two must be the same hex.
    vdl::test::Battle battle(9, 7);
    auto& position = battle.add<components::PositionComponent>(1);
    // The Position is rewritten in place with no markDirty(), so getHexIndex has to work from the
    // current value and not from the lists. Points outside the map must give no hex on both ways.
    for (const ax::Vec2 p : vdl::test::hexSamplePoints(9, 7)) {
        position.position = ax::Vec3{p.x, p.y, 0.0f};
        const staticmodel::Hex* hex = battle.world->hexAtPoint(p);
        ASSERT_EQ(battle.positions.getHexIndex(1), hex != nullptr ? hex->index() : -1) << p.x << ", " << p.y;
    }
}

TEST(PositionInfoTest, ListsTheEntitiesOfAHexWithTheMaskInIdentifierOrder)
{
    vdl::test::Battle battle(4, 3);
    // Made in an order that is neither ascending nor descending.
    for (state::EntityID id : {40u, 7u, 300u, 12u})
        battle.unitAt(id, 5, 1);
    for (state::EntityID id : {300u, 7u, 40u})
        battle.add<components::BehaviourTreeComponent>(id);
    battle.unitAt(8, 6, 1);
    battle.add<components::BehaviourTreeComponent>(8);

    // The 99 already in the vector shows that results are appended, not assigned. Entity 12 lacks
    // a BehaviourTree and drops out of the first query; entity 8 has the full mask but stands in
    // the next hex.
    std::vector<uint32_t> found{99};
    battle.positions.findEntitiesInHex(5, kUnits, found);
    EXPECT_EQ(found, (std::vector<uint32_t>{99, 7, 40, 300})) << "appended, ascending, only full masks";
    found.clear();
    battle.positions.findEntitiesInHex(5, componentBit(ComponentType::Position), found);
    EXPECT_EQ(found, (std::vector<uint32_t>{7, 12, 40, 300}));

    // A map of 4 by 3 has the indices 0 to 11, so 12 is the first one past the end. Mask 0
    // excludes nobody, so only the index can make these answers empty.
    for (int hex : {-1, 12, 1000}) {
        found.clear();
        battle.positions.findEntitiesInHex(hex, 0, found);
        EXPECT_TRUE(found.empty()) << hex;
        EXPECT_FALSE(battle.positions.anyEntityInHexWithComponents(hex, 0)) << hex;
    }
    EXPECT_TRUE(battle.positions.anyEntityInHexWithComponents(5, kUnits));
    EXPECT_FALSE(battle.positions.anyEntityInHexWithComponents(4, 0));
    EXPECT_FALSE(battle.positions.anyEntityInHexWithComponents(5, kUnits | componentBit(ComponentType::Cover)));
}

TEST(PositionInfoTest, FollowsTheStoreThroughTheDirtyFlag)
{
    vdl::test::Battle battle(4, 3);
    battle.unitAt(1, 2, 1);
    battle.unitAt(2, 2, 1);
    EXPECT_TRUE(battle.positions.anyEntityInHexWithComponents(2, 0));
    // The question before this one built the lists, and building them clears the flag.
    EXPECT_FALSE(battle.positions.isDirty());

    battle.entities.destroyEntity(1, 0);
    EXPECT_FALSE(battle.positions.isDirty()) << "a destroyed entity leaves its list without a rebuild";
    std::vector<uint32_t> found;
    battle.positions.findEntitiesInHex(2, 0, found);
    EXPECT_EQ(found, std::vector<uint32_t>{2});

    // Moving an entity by its Position value: the mover marks the index.
    battle.entities.getComponent<components::PositionComponent>(2)->position =
        ax::Vec3{battle.world->hexAt(9)->centre().x, battle.world->hexAt(9)->centre().y, 0.0f};
    battle.positions.markDirty();
    EXPECT_FALSE(battle.positions.anyEntityInHexWithComponents(2, 0));
    EXPECT_TRUE(battle.positions.anyEntityInHexWithComponents(9, 0));

    battle.entities.detachWorld();
    EXPECT_EQ(battle.positions.world(), nullptr);
    EXPECT_FALSE(battle.positions.anyEntityInHexWithComponents(9, 0)) << "the lists go with the World";
    // Attaching the World again is enough to bring the lists back; the test does not mark the
    // index itself.
    battle.entities.attachWorld(*battle.world);
    EXPECT_TRUE(battle.positions.anyEntityInHexWithComponents(9, 0));
}

// Every hex's list, in order.
std::vector<std::vector<uint32_t>> allLists(vdl::test::Battle& battle)
{
    std::vector<std::vector<uint32_t>> lists(static_cast<size_t>(battle.world->hexCount()));
    // Mask 0 asks for no component, so comparing two results covers every listed entity and its
    // place in the order.
    for (int32_t hex = 0; hex < battle.world->hexCount(); ++hex)
        battle.positions.findEntitiesInHex(hex, 0, lists[static_cast<size_t>(hex)]);
    return lists;
}

// Destroying an entity edits the existing lists, whereas markDirty() makes the index start afresh.
// Each case compares the two results on a battle of its own, including removals that should change
// nothing, such as an unknown identifier or a second removal.
TEST(PositionInfoTest, DestroyingEntitiesLeavesTheListsARebuildWouldMake)
{
    struct Case {
        const char* name;
        std::vector<state::EntityID> destroyed;
    };
    const Case cases[] = {
        {"one of a stack", {5}},
        {"a whole stack, highest first", {9, 5, 3}},
        {"an obstruction listed in several hexes", {20}},
        {"off the map, without a Position, unknown", {30, 31, 99}},
        {"the same entity twice", {3, 3}},
        {"every entity", {3, 5, 9, 11, 20, 30, 31}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vdl::test::Battle battle(6, 5);
        for (state::EntityID id : {9u, 3u, 5u})
            battle.placeAt(id, 7);
        battle.placeAt(11, 8);
        battle.placeAt(20, 14);
        battle.add<components::ObstructionComponent>(20).occupiedSides = 0b000111;
        battle.add<components::PositionComponent>(30).position = ax::Vec3{-5.0f, 1.0f, 0.0f};
        battle.add<components::ParentLinkComponent>(31);
        // This question forces the lists to be built now. Without it they might first be made
        // after the removals, and the comparison would set one rebuild against another.
        EXPECT_TRUE(battle.positions.isEntityInHex(7, 9)) << "built before the removals";
        for (state::EntityID id : c.destroyed)
            battle.entities.destroyEntity(id, 0);
        // Must be read before markDirty(), or the edited lists would be lost.
        const auto kept = allLists(battle);
        battle.positions.markDirty();
        EXPECT_EQ(kept, allLists(battle));
        for (state::EntityID id : c.destroyed)
            EXPECT_FALSE(battle.positions.isEntityInHex(7, id) || battle.positions.isEntityInHex(14, id)) << id;
    }
}

} // namespace
