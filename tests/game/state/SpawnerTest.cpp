/*
 * Loads small states built on the fixture's own blueprints and checks how the spawner fills child
 * slots after a load. A blueprint's ChildLinks lists the slots and its children map names a
 * blueprint for each slot index; the load must create an entity for every permanent slot still
 * lacking one and link parent and child both ways. The tests cover inherited slots, identifiers
 * already stored in a slot, a repeated pass, and slots the blueprint cannot fill.
 */
#include "state/Spawner.h"

#include "GameStateHarness.h"
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "game/utils/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace state;
using components::ComponentType;

namespace {

// Blueprints of carriers with permanent child slots, and a scenario folder, all of this test's own.
class SpawnerTest : public ::testing::Test {
protected:
    // The harness member is already built when this body runs, so the files only have to exist by
    // the first load.
    SpawnerTest()
    {
        std::filesystem::create_directories(root.file("data/blueprints"));
        // Entity 4 is deliberately the wrong parent: a spawned crew must have this value
        // overwritten with its real parent's identifier.
        blueprint("crew", R"({"components":{"ParentLink":4}})");
        // Slots are permanent unless "p" is false. All three have a child blueprint, so the third
        // stays empty because of its flag and not for want of a name.
        blueprint("carrier", R"({"components":{"ChildLinks":{"l":[{},{},{"p":false}]}},"children":{"0":"crew","1":"crew","2":"crew"}})");
        // Two slots, but children for 0, 3 and 1: index 3 lies past the end, and slot 1 is
        // permanent with an empty blueprint name. Only slot 0 can be filled.
        blueprint("short-carrier", R"({"components":{"ChildLinks":{"l":[{},{}]}},"children":{"0":"crew","3":"crew","1":""}})");
        blueprint("derived-carrier", R"({"components":{"blueprint":"carrier"}})");
        // The slot already holds identifier 70 although no entity 70 is listed, as when a child
        // has to be made again under its old number.
        blueprint("numbered-carrier", R"({"components":{"ChildLinks":{"l":[{"e":70}]}},"children":{"0":"crew"}})");
        std::ofstream(root.file("world.json")) << vdl::test::worldText(4, 4);
    }
    void blueprint(const std::string& name, const std::string& text)
    {
        // The stream is a temporary, so the file is flushed and closed at the end of the
        // statement.
        std::ofstream(root.file("data/blueprints/" + name + ".json")) << text;
    }
    // `entities` is a list fragment of identifiers and objects. A comma always follows it, so it
    // must not be empty.
    bool load(const std::string& entities, StateLoadMode mode = StateLoadMode::ScenarioStart)
    {
        return game.loadText("{\"originalstate\":\"" + root.file("state.json") + "\",\"world\":\"world.json\",\"entities\":[" +
            entities + "," + vdl::test::kRequiredEntities + "]}", mode);
    }
    // Dereferences without a check, so call it only for entities that have ChildLinks.
    const components::ChildLinksComponent& links(EntityID id) const
    {
        return *game.entities.getComponent<components::ChildLinksComponent>(id);
    }

    // Both folders must be declared before `game`, which takes their paths when it is constructed.
    vdl::test::TempFolder root;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path(), root.path()};
};

TEST_F(SpawnerTest, LoadingCreatesTheMissingPermanentChildren)
{
    // Entity 5 gets its slots from the blueprint directly and entity 6 only by inheritance; both
    // must end up with children.
    ASSERT_TRUE(load(R"(5,{"blueprint":"carrier","Position":[2,1,0]},6,{"blueprint":"derived-carrier"})")) << game.lastError;
    for (EntityID parent : {EntityID{5}, EntityID{6}}) {
        SCOPED_TRACE(parent);
        const auto& slots = links(parent).links;
        ASSERT_EQ(slots.size(), 3u);
        for (size_t i = 0; i < 2; ++i) {
            const EntityID child = slots[i].entity;
            ASSERT_TRUE(game.entities.exists(child));
            // New children take identifiers from the normal range and so cannot collide with low
            // ones such as 5 and 6 in the document.
            EXPECT_GE(child, kFirstNormalId);
            EXPECT_EQ(game.entities.getComponent<components::ParentLinkComponent>(child)->parent, parent)
                << "the child names its parent, whatever its blueprint said";
            EXPECT_EQ(game.entities.getBlueprint(child)->name(), "crew");
        }
        EXPECT_EQ(slots[2].entity, kNoEntity) << "a slot that is not permanent stays empty";
    }
    // A second pass finds every permanent child in place.
    const size_t holders = game.entities.componentsOfType(ComponentType::ParentLink).size();
    // The count of ParentLink holders would grow if this pass spawned anything again.
    game.spawner.postLoad(SpawnType::SavedGame, *game.builder.world());
    EXPECT_EQ(game.entities.componentsOfType(ComponentType::ParentLink).size(), holders);
}

TEST_F(SpawnerTest, ChildrenKeepTheirSavedIdentifiers)
{
    ASSERT_TRUE(load(R"(5,{"blueprint":"numbered-carrier"})", StateLoadMode::SavedGame));
    EXPECT_EQ(links(5).links[0].entity, 70u);
    EXPECT_EQ(game.entities.getComponent<components::ParentLinkComponent>(70)->parent, 5u);
}

TEST_F(SpawnerTest, SlotsTheBlueprintCannotFillAreReported)
{
    vdl::test::LogCapture log;
    // Slots that cannot be filled are logged but do not fail the load, and slot 0 still gets its
    // child.
    ASSERT_TRUE(load(R"(5,{"blueprint":"short-carrier"})"));
    EXPECT_TRUE(log.contains("Entity 5: Blueprint 'short-carrier' expects childLink index 3, but only have 2"));
    EXPECT_TRUE(log.contains("Entity 5 (blueprint 'short-carrier'): Child link index 1 is marked as permanent, but there is no child blueprint name to spawn!"));
    EXPECT_TRUE(game.entities.exists(links(5).links[0].entity));
    EXPECT_EQ(links(5).links[1].entity, kNoEntity);
}

} // namespace
