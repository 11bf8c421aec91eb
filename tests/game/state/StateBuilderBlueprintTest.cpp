// Entities and spawnable templates built from blueprints while a state is read.
#include "state/StateBuilder.h"

#include "GameStateHarness.h"
#include "components/Blueprint.h"
#include "components/FacingComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/JsonWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using namespace state;
using components::ComponentType;

namespace {

// Puts two blueprint files and a 4 by 4 world on disk, then reads states against them. The guard
// blueprint names unit as its base, so whatever is built from guard reaches unit's components
// through two levels.
class StateBuilderBlueprintTest : public ::testing::Test {
protected:
    StateBuilderBlueprintTest()
    {
        // The harness member is already constructed when this body runs, so the files only have to
        // exist by the time load is called.
        std::filesystem::create_directories(root.file("data/blueprints"));
        blueprint("unit", R"({"components":{"Position":[1,2,3],"Facing":[0,1],"ParentLink":9}})");
        // Guard replaces only Facing. Built alone it would give Position 1,2,3 and ParentLink 9
        // from unit, with its own Facing 1,0.
        blueprint("guard", R"({"components":{"blueprint":"unit","Facing":[1,0]}})");
        std::ofstream(root.file("world.json")) << vdl::test::worldText(4, 4);
    }
    void blueprint(const std::string& name, const std::string& text)
    {
        std::ofstream(root.file("data/blueprints/" + name + ".json")) << text;
    }
    // The members text is spliced between two commas, so it must hold at least one member and no
    // comma at either end. A test that passes its own "entities" makes that key occur twice, and
    // both lists are read.
    bool load(const std::string& members)
    {
        return game.loadText("{\"originalstate\":\"" + root.file("state.json") + "\",\"world\":\"world.json\"," + members +
            ",\"entities\":[" + vdl::test::kRequiredEntities + "]}");
    }

    // Both folders are declared before the harness because its initialiser takes their paths;
    // members are built in this order and destroyed in reverse.
    vdl::test::TempFolder root;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path(), root.path()};
};

TEST_F(StateBuilderBlueprintTest, OwnComponentsReplaceTheBlueprintsAndTheRestIsCopied)
{
    ASSERT_TRUE(load(R"("entities":[5,{"blueprint":"guard","Position":[5,6,0]}])")) << game.lastError;
    const components::Blueprint* recorded = game.entities.getBlueprint(5);
    ASSERT_NE(recorded, nullptr);
    EXPECT_EQ(recorded->name(), "guard") << "the blueprint keeps the name it was asked by, though its parent was read meanwhile";
    EXPECT_EQ(game.blueprints.findBlueprint("guard"), recorded);
    EXPECT_EQ(game.entities.getComponent<components::PositionComponent>(5)->position, (ax::Vec3{5.0f, 6.0f, 0.0f}));
    EXPECT_EQ(game.entities.getComponent<components::FacingComponent>(5)->direction, (ax::Vec2{1.0f, 0.0f}));
    // Neither entity 5 nor guard sets ParentLink, so the 9 can only have come from unit.
    EXPECT_EQ(game.entities.getComponent<components::ParentLinkComponent>(5)->parent, 9u);
}

TEST_F(StateBuilderBlueprintTest, SpawnableTemplatesInheritFromBlueprintsAndEarlierTemplates)
{
    vdl::test::LogCapture log;
    // The second template names reserve as its base, so reserve has to come before it in the
    // object.
    ASSERT_TRUE(load(R"("spawnable":{"reserve":{"blueprint":"guard","ParentLink":4},"second":{"blueprint":"reserve","Position":[0,0,0]}})"))
        << game.lastError;
    const components::Blueprint* reserve = game.spawnables.find("reserve");
    ASSERT_NE(reserve, nullptr);
    EXPECT_FALSE(reserve->fromFile());
    EXPECT_EQ(reserve->parent(), game.blueprints.findBlueprint("guard"));
    EXPECT_EQ(reserve->component<components::ParentLinkComponent>()->parent, 4u);
    EXPECT_NE(reserve->component<components::PositionComponent>(), nullptr);
    EXPECT_TRUE(reserve->isInherited(ComponentType::Position));
    EXPECT_FALSE(reserve->isInherited(ComponentType::ParentLink));

    const components::Blueprint* second = game.spawnables.find("second");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->parent(), reserve);
    // The nearest base wins: 4 from reserve hides the 9 that unit would give.
    EXPECT_EQ(second->component<components::ParentLinkComponent>()->parent, 4u);

    // Only what a template adds to its base is written back.
    vdl::utils::JsonWriter writer;
    writer.startObject();
    game.spawnables.write(writer);
    writer.endObject();
    // The object closes right after ParentLink, which shows that the inherited Position and Facing
    // were left out.
    EXPECT_NE(writer.text().find("\"reserve\":{\"blueprint\":\"guard\",\"ParentLink\":4}"), std::string::npos) << writer.text();
}

} // namespace
