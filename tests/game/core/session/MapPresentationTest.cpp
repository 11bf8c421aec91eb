// The map's drawing in the composition: the sheets a scenario needs reach the art index whether or
// not the run draws, the loaded world gets its representation (and gives it up when it closes), and
// a sheet nobody can find is logged once and left out.
#include "core/session/Game.h"

#include "3d/MeshRenderer.h"
#include "platform/FileUtils.h"
#include "staticmodel/World.h"
#include "support/LogCapture.h"
#include "support/ScopedEnvironment.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core::map_presentation_test {

// Builds complete Games without a display and looks at what their presentation holds: the art
// index, the world's representation, animation lengths and the tree of layers. The fixture keeps
// settings, log and documents in a temporary folder. Search paths belong to the FileUtils
// singleton, so they are saved at construction and restored at the end, or they would leak into
// later tests. Tests that need art call useSampleArt() before they build the Game, then start() to
// load the sample battle.
const char* const kSampleBattle = "data/data-packs/core/scenarios/standard/quatre-bras/state.json";

class MapPresentationTest : public ::testing::Test {
protected:
    MapPresentationTest()
        : documents("VANDREL_DOCUMENTS_DIR", folder.file("Documents/"))
        , savedPaths(ax::FileUtils::getInstance()->getGivenSearchPaths())
    {
        options.settingsFolder = folder.path();
        options.logFilePath = folder.file("gamelog.json");
    }
    ~MapPresentationTest() override { ax::FileUtils::getInstance()->setSearchPaths(savedPaths); }

    // The generated sample art first on the search paths.
    void useSampleArt()
    {
        // The macro's value must end in a slash, as "sd/" is simply appended. The saved paths
        // follow, so other files are still found, and a second call does not stack the sample
        // folder twice.
        std::vector<std::string> paths{std::string(VANDREL_SAMPLE_ART) + "sd/"};
        paths.insert(paths.end(), savedPaths.begin(), savedPaths.end());
        ax::FileUtils::getInstance()->setSearchPaths(paths);
    }
    void start(Game& game)
    {
        // The callback writes to this local, so the start has to finish before startGame()
        // returns.
        bool started = false;
        game.session().startGame(kSampleBattle, "", state::StartOptions(), [&](bool ok) { started = ok; });
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(started);
    }

    vdl::test::TempFolder folder;
    vdl::test::ScopedEnvironment documents;
    std::vector<std::string> savedPaths;
    GameOptions options;
};

TEST_F(MapPresentationTest, AHeadlessRunReadsTheScenariosSheetsIntoTheArtIndex)
{
    useSampleArt();
    Game game(options);
    ASSERT_TRUE(game.isBuilt());
    EXPECT_FALSE(game.presentation().drawing());
    EXPECT_EQ(game.presentation().scene(), nullptr) << "no map scene without a display";
    // Capture begins after the Game is built, so the warnings counted below are those of loading
    // the scenario.
    vdl::test::LogCapture log;
    start(game);
    const art::ArtInfo& info = game.presentation().artInfo();
    // The terrain tile set, the static items, and the counters of the unit symbols the battle shows.
    for (const char* frame : {"core-ingame-5551-green/open01.png", "infantry/stand/00.png", "cavalry/stand/05.png",
             "artillery/stand/00.png", "general/stand/00.png"})
        EXPECT_TRUE(info.hasFrame(frame)) << frame;
    EXPECT_FALSE(info.hasFrame("tank/stand/00.png")) << "no unit of the battle shows a tank";
    EXPECT_EQ(log.warnings(), 0) << ::testing::PrintToString(log.lines());

    staticview::WorldRepresentation* representation = game.presentation().worldRepresentation();
    ASSERT_NE(representation, nullptr);
    EXPECT_EQ(representation->hexCount(), game.session().world()->hexCount());
    // The frame for a hex's ground is chosen even when no sprite will show it, so the headless run
    // goes through the same choice of art.
    EXPECT_NE(representation->hex(0)->groundFrame, nullptr);
    EXPECT_EQ(representation->groundSprite(0), nullptr) << "a headless run makes no sprites";
    EXPECT_EQ(game.presentation().layer(1).getChildrenCount(), 0u);

    game.session().closeScenario();
    // Asked for again, since the pointer taken above must not be used once the scenario is closed.
    EXPECT_EQ(game.presentation().worldRepresentation(), nullptr);
}

TEST_F(MapPresentationTest, AHeadlessRunTimesAnimationsFromTheSheetsFrameNames)
{
    useSampleArt();
    Game headless(options);
    start(headless);
    // The key is the part shared by the frame names: "infantry/stand/00.png" belongs to
    // "infantry/stand/".
    const art::FrameAnimation* standing = headless.presentation().animations().get("infantry/stand/");
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->getFrameCount(), 6u);
    // The length follows from the number of frames: 6 / 30 = 0.2.
    EXPECT_FLOAT_EQ(headless.presentation().animations().duration("infantry/stand/"), 6.0f / 30.0f);
}

TEST_F(MapPresentationTest, AMissingSheetIsLoggedOnceAndLeftOut)
{
    Game game(options);
    vdl::test::LogCapture log;
    // The same name comes twice in one call and again in the next, three requests for one log
    // line, so the memory of missing sheets outlasts a call.
    game.presentation().loadSheets({"no-such-sheet", "no-such-sheet", "../escape", "/etc/passwd"});
    game.presentation().loadSheets({"no-such-sheet"});
    EXPECT_EQ(log.count("warning: MapPresentation: no sheet 'no-such-sheet', its art left out"), 1u)
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(log.warnings(), 1) << "names leading out of the art folders are not looked for";
    EXPECT_EQ(game.presentation().artInfo().frameCount(), 0u);
}

TEST_F(MapPresentationTest, TheLayersHangUnderTheMapRootInOrder)
{
    Game game(options);
    MapPresentation& presentation = game.presentation();
    // Asserted, not just expected, because the at() calls below rely on the children being there.
    ASSERT_EQ(presentation.mapRoot().getChildrenCount(), static_cast<size_t>(MapPresentation::kLayerCount));
    // Depth does not simply rise with the layer's number: 6 and 10 share 200, and 12 at 230 stands
    // higher than 13 at 220.
    struct Case {
        int layer;
        float z;
    } cases[] = {{1, 0.0f}, {3, 0.0f}, {4, 100.0f}, {6, 200.0f}, {10, 200.0f}, {11, 220.0f}, {12, 230.0f}, {13, 220.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(presentation.layer(c.layer).getParent(), &presentation.mapRoot()) << c.layer;
        EXPECT_FLOAT_EQ(presentation.layer(c.layer).getPositionZ(), c.z) << c.layer;
    }
    // Layers are numbered from 1 and children from 0, so layer n is child n - 1.
    EXPECT_EQ(presentation.mapRoot().getChildren().at(0), &presentation.layer(1));
    EXPECT_EQ(presentation.mapRoot().getChildren().at(12), &presentation.layer(13));
}

TEST_F(MapPresentationTest, TheMapRootHangsInAnEmpty3DContainer)
{
    Game game(options);
    MapPresentation& presentation = game.presentation();
    ax::MeshRenderer& container = presentation.container();
    EXPECT_EQ(presentation.mapRoot().getParent(), &container);
    EXPECT_EQ(container.getChildrenCount(), 1u);
    // With no mesh of its own, the container draws nothing and serves only as the parent of the
    // map root.
    EXPECT_EQ(container.getMeshCount(), 0u);
    // Where it stands the map root keeps its coordinates: the container adds no transform.
    EXPECT_EQ(container.getNodeToParentTransform(), ax::Mat4::IDENTITY);
}

} // namespace core::map_presentation_test
