// The map's static art: which frames each hex gets from the tile set, the woods' trees among the
// units, samples for the terrain panel, and what happens where the art lacks a frame.
#include "staticview/WorldRepresentationBuilder.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrame.h"
#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "art/Frames.h"
#include "art/ModelResourceManager.h"
#include "base/AutoreleasePool.h"
#include "base/Node.h"
#include "base/PoolManager.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "renderer/Texture2D.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "utils/Files.h"

#include <gtest/gtest.h>

namespace staticviewtest {
namespace {

using Handle = vdl::utils::StringPool::Handle;

// A null handle becomes "(none)", so a missing frame shows up as a readable mismatch instead of a
// std::string built from a null pointer.
std::string text(Handle handle) { return handle ? vdl::utils::StringPool::c_str(handle) : "(none)"; }

// Holds what a builder needs for one test: the two parent nodes, the art index, the frame cache
// and one small texture. Tests fill the index with addArt before they call build, because the
// builder looks its frame names up there.
class WorldRepresentationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        terrain = ax::Node::create();
        units = ax::Node::create();
        // Nodes from create() belong to the autorelease pool. The extra reference keeps both
        // parents alive until TearDown, whenever the pool is cleared.
        terrain->retain();
        units->retain();
        // Four by one pixels at four bytes each make the 16 bytes that initWithData is given
        // below.
        const uint8_t pixels[16] = {};
        texture = new ax::Texture2D();
        texture->initWithData(pixels, sizeof(pixels), ax::backend::PixelFormat::RGBA8, ax::backend::PixelFormat::RGBA8, 4, 1);
    }
    void TearDown() override
    {
        // The sprite frame cache is one instance for the whole process. Frames left in it would
        // reach the next test and break the one that expects names without textures.
        ax::SpriteFrameCache::getInstance()->removeSpriteFrames();
        terrain->release();
        units->release();
        // Objects made with create() still have a pending release in the pool, and no main loop
        // runs here to carry it out. Clearing the pool also ends the frames' hold on the texture
        // before the fixture gives up its own.
        ax::PoolManager::getInstance()->getCurrentPool()->clear();
        texture->release();
    }
    // Lists `names` (in the tile sheet) in the art index; with `loaded` their textures too.
    void addArt(const std::vector<std::string>& names, bool loaded)
    {
        for (const std::string& name : names) {
            const std::string full = "core-ingame-5551-green/" + name;
            // The index and the sprite frame cache are filled separately. A name listed only here
            // can be chosen for a hex, but there is no sprite frame to place for it.
            info.addFrameNames({full});
            if (loaded)
                ax::SpriteFrameCache::getInstance()->addSpriteFrame(
                    ax::SpriteFrame::createWithTexture(texture, ax::Rect(0.0f, 0.0f, 1.0f, 1.0f)), full);
        }
    }
    // Each call uses a fresh builder that ends with the call, while the representation it returns
    // lives on. All builds share the same parent nodes, so the sprites of two representations lie
    // side by side under them.
    std::unique_ptr<staticview::WorldRepresentation> build(const staticmodel::World& world)
    {
        staticview::WorldRepresentationBuilder builder(fixture.modFixture.mod, *terrain, *units, frames, info,
            animations, false, fixture.modFixture.config);
        return builder.build(world, "test");
    }

    vdl::test::WorldFixture fixture;
    // Must stay above `animations`, which is constructed from it; members are initialised in the
    // order they are declared.
    art::ArtInfo info;
    art::FrameAnimationManager animations{info};
    art::Frames frames{*ax::SpriteFrameCache::getInstance(), 1.0f, 1.0f};
    // Null until SetUp. These are plain pointers whose references are taken and given back by
    // hand.
    ax::Node* terrain = nullptr;
    ax::Node* units = nullptr;
    ax::Texture2D* texture = nullptr;
};

TEST_F(WorldRepresentationTest, HexesTakeTheirTileSetFramesAndWoodsTheirTrees)
{
    // There is no frame for dense woods in this list, and the checks below on hex 5 and the single
    // warning depend on that.
    addArt({"open01.png", "open02.png", "open03.png", "water01.png", "lightwoods01.png", "lightwoods02.png",
               "tree01.png", "tree02.png"},
        true);
    // Row 0: open, water, light woods (variant 1), open; row 1: open, dense woods, open, open.
    const auto world = fixture.build(vdl::test::worldText(4, 2,
        R"({},{"t":2},{"t2":1,"t2v":1},{},{},{"t2":2},{},{})"));
    ASSERT_NE(world, nullptr);
    // Capturing starts after the map is made, so the warning count below covers the building of
    // the representation alone.
    vdl::test::LogCapture log;
    auto representation = build(*world);
    ASSERT_EQ(representation->hexCount(), 8);

    // Hexes are numbered row by row, so with four columns hex 5 is row 1, column 1. The list
    // leaves out the water (1) and the two woods (2 and 5). Which of the three open frames a hex
    // gets is left open.
    for (int32_t index : {0, 3, 4, 6, 7}) {
        const std::string ground = text(representation->hex(index)->groundFrame);
        EXPECT_TRUE(ground == "core-ingame-5551-green/open01.png" || ground == "core-ingame-5551-green/open02.png" ||
            ground == "core-ingame-5551-green/open03.png") << index << ": " << ground;
        ASSERT_NE(representation->groundSprite(index), nullptr);
        EXPECT_EQ(representation->groundSprite(index)->getParent(), terrain);
    }
    EXPECT_EQ(text(representation->hex(1)->groundFrame), "core-ingame-5551-green/water01.png");
    // Frame numbers start at 1 and variants at 0, so variant 1 takes lightwoods02. In the same way
    // the dense woods, with no variant given, ask for densewoods01.
    EXPECT_EQ(text(representation->hex(2)->secondFrame), "core-ingame-5551-green/lightwoods02.png");
    EXPECT_EQ(representation->hex(5)->secondFrame, nullptr); // dense woods: no tile in the set
    EXPECT_TRUE(log.has("warning: WorldRepresentationBuilder: no frame 'core-ingame-5551-green/densewoods01.png', left out"));
    // One missing frame gives one warning; the seven other hexes must add none.
    EXPECT_EQ(log.warnings(), 1);

    // Trees: light woods variant 1 and dense woods variant 0, counted by the mod's "num-trees".
    const auto& mod = fixture.modFixture.mod;
    // The expected number is read from the mod rather than written here, so it follows the data.
    // The dense woods count too: a hex keeps its trees even when its own tile is missing.
    const size_t expectedTrees =
        static_cast<size_t>(mod.secondaryHexTerrains().get(staticmodel::SecondaryHexTerrainType::LightWoods)->treeCount(1) +
            mod.secondaryHexTerrains().get(staticmodel::SecondaryHexTerrainType::DenseWoods)->treeCount(0));
    EXPECT_EQ(units->getChildrenCount(), expectedTrees);
    // Medium woods are not on this map, yet their list must be filled as well: the tree lists
    // exist for each kind, whatever the map holds.
    for (auto woods : {staticview::WorldRepresentation::Woods::Light, staticview::WorldRepresentation::Woods::Medium,
             staticview::WorldRepresentation::Woods::Dense}) {
        const auto& trees = representation->trees(woods);
        ASSERT_FALSE(trees.empty());
        for (const staticview::TreeSprite& tree : trees) {
            // An offset under half a unit in length keeps each tree near the point it is measured
            // from.
            EXPECT_LT(tree.offset.length(), 0.5f);
            EXPECT_TRUE(text(tree.frame) == "core-ingame-5551-green/tree01.png" ||
                text(tree.frame) == "core-ingame-5551-green/tree02.png");
        }
    }

    EXPECT_EQ(representation->terrainSample(2)->frame, representation->hex(2)->groundFrame);
    EXPECT_EQ(representation->terrainSample(2)->secondFrame, representation->hex(2)->secondFrame);
    // Valid indices for eight hexes run from 0 to 7. The values just outside, -1 and 8, must give
    // null and not read past the ends.
    EXPECT_EQ(representation->terrainSample(-1), nullptr);
    EXPECT_EQ(representation->terrainSample(8), nullptr);
    EXPECT_EQ(representation->hex(8), nullptr);
    EXPECT_EQ(text(representation->defaultTerrainSample().frame), "core-ingame-5551-green/open01.png");
    EXPECT_FALSE(representation->isPrerendered());

    // The same map gives the same frames; the representation takes its sprites with it.
    auto again = build(*world);
    // The handles themselves are compared, not their text. Since three open frames are available,
    // a choice that varied from build to build would show here.
    for (int32_t index = 0; index < 8; ++index)
        EXPECT_EQ(again->hex(index)->groundFrame, representation->hex(index)->groundFrame) << index;
    // Both representations have their sprites under `terrain` now, in equal numbers, so destroying
    // one must leave exactly half.
    const size_t terrainChildren = terrain->getChildrenCount();
    representation.reset();
    EXPECT_EQ(terrain->getChildrenCount(), terrainChildren / 2);
    again.reset();
    EXPECT_EQ(terrain->getChildrenCount(), 0u);
    EXPECT_EQ(units->getChildrenCount(), 0u);
}

// A view of part of the map shows the art placed within it and hides the rest; the whole map again
// shows everything.
TEST_F(WorldRepresentationTest, AViewShowsOnlyTheArtWithinIt)
{
    // With a single frame and no woods each hex has one sprite, which is why six hexes give
    // exactly six.
    addArt({"open01.png"}, true);
    const auto world = fixture.build(vdl::test::worldText(6, 1, R"({},{},{},{},{},{})"));
    ASSERT_NE(world, nullptr);
    auto representation = build(*world);
    ASSERT_EQ(representation->sprites().size(), 6u);
    // The positions are read from the placed sprites, so the test needs no knowledge of how hexes
    // are spaced.
    const ax::Vec2 third = representation->groundSprite(2)->getPosition();
    const ax::Vec2 fourth = representation->groundSprite(3)->getPosition();
    // From just before the third hex's centre to just past the fourth's.
    representation->showOnly(ax::Rect(third.x - 0.5f, third.y - 0.5f, fourth.x - third.x + 1.0f, 1.0f));
    // Indices start at 0, so the third and fourth hexes are 2 and 3. Both sides of the view are
    // checked, as hexes 0, 1, 4 and 5 must be hidden.
    for (int32_t index = 0; index < 6; ++index)
        EXPECT_EQ(representation->groundSprite(index)->isVisible(), index == 2 || index == 3) << index;
    representation->showAll();
    for (int32_t index = 0; index < 6; ++index)
        EXPECT_TRUE(representation->groundSprite(index)->isVisible()) << index;
}

TEST_F(WorldRepresentationTest, WithoutTexturesTheFramesAreNamedAndNothingIsPlaced)
{
    // The names go into the index without sprite frames, and water is not named at all. This gives
    // two kinds of lack: hex 0 has names but no sprites, hex 1 has no ground name either.
    addArt({"open01.png", "tree01.png", "lightwoods01.png"}, false);
    const auto world = fixture.build(vdl::test::worldText(2, 1, R"({"t2":1},{"t":2})"));
    ASSERT_NE(world, nullptr);
    vdl::test::LogCapture log;
    auto representation = build(*world);
    EXPECT_EQ(text(representation->hex(0)->groundFrame), "core-ingame-5551-green/open01.png");
    EXPECT_EQ(text(representation->hex(0)->secondFrame), "core-ingame-5551-green/lightwoods01.png");
    EXPECT_EQ(representation->hex(1)->groundFrame, nullptr); // no water in the set
    EXPECT_TRUE(log.has("warning: WorldRepresentationBuilder: no frame 'core-ingame-5551-green/water01.png', left out"));
    // The frame name is known, so the missing sprite comes from the missing texture alone, and no
    // warning is checked for it.
    EXPECT_EQ(representation->groundSprite(0), nullptr);
    EXPECT_TRUE(representation->sprites().empty());
    EXPECT_EQ(terrain->getChildrenCount(), 0u);
    // The light woods on hex 0 have a tree frame named in the index, but without its texture no
    // tree is placed among the units.
    EXPECT_EQ(units->getChildrenCount(), 0u);
}

TEST_F(WorldRepresentationTest, RequiredResourcesNameTheTileSheet)
{
    const auto world = fixture.build(vdl::test::worldText(1, 1));
    ASSERT_NE(world, nullptr);
    staticview::WorldRepresentationBuilder builder(fixture.modFixture.mod, *terrain, *units, frames, info, animations,
        false, fixture.modFixture.config);
    // The set starts with an entry of its own to show that the call adds to the names and does not
    // replace them.
    std::set<std::string> names{"hud"};
    // Neither build() nor any listed art is needed first: the sheets can be asked for before
    // anything is loaded.
    builder.addRequiredResources(names, *world, "test");
    EXPECT_EQ(names, (std::set<std::string>{"core-ingame-5551-green", "hud"}));
}

} // namespace
} // namespace staticviewtest

namespace staticviewtest {
namespace {

// The generated sample art holds a frame for everything the sample battle's map and units show.
TEST_F(WorldRepresentationTest, TheSampleArtCoversTheSampleBattle)
{
    const std::string art = VANDREL_SAMPLE_ART;
    // Started before the sheets are read, so the final check for no warnings covers reading them
    // as well as building the map.
    vdl::test::LogCapture log;
    // The sheets must be in the index before build(), which takes its frame names from there. A
    // sheet that can't be added ends the test at once.
    for (const char* sheet : {"core-ingame-5551-green", "static-items", "infantry", "cavalry", "artillery", "general", "tank"})
        ASSERT_TRUE(info.addSheet(art + "sd/" + sheet + ".plist")) << sheet;
    // This local hides the helper function text() for the rest of the test. The path starts at the
    // executable's directory, so the data must lie beside the test program.
    const std::string text = vdl::utils::readTextFile(vdl::utils::getExecutableDirectory() +
        "data/data-packs/core/scenarios/standard/quatre-bras/world.json");
    const auto world = fixture.build(text, "world.json");
    ASSERT_NE(world, nullptr);
    auto representation = build(*world);
    for (int32_t index = 0; index < world->hexCount(); ++index)
        ASSERT_NE(representation->hex(index)->groundFrame, nullptr) << index;
    int items = 0;
    // Each comparison adds 0 or 1, so this counts the hexes that show a static item. The 5 belongs
    // to this map and changes with it.
    for (int32_t index = 0; index < world->hexCount(); ++index)
        items += representation->hex(index)->staticItemFrame != nullptr;
    EXPECT_EQ(items, 5);
    std::set<std::string> sheets;
    staticview::WorldRepresentationBuilder(fixture.modFixture.mod, *terrain, *units, frames, info, animations, false,
        fixture.modFixture.config).addRequiredResources(sheets, *world, "quatre-bras");
    // The unit sheets are in the index too, but the map does not ask for them; only the sheets its
    // hexes draw from are named.
    EXPECT_EQ(sheets, (std::set<std::string>{"core-ingame-5551-green", "static-items"}));
    EXPECT_EQ(log.warnings(), 0) << ::testing::PrintToString(log.lines());

    // Works through `animations`, and so on the index filled at the top of the test.
    art::ModelResourceManager models(animations);
    for (const char* name : {"infantry", "cavalry", "artillery", "general", "tank"}) {
        staticmodel::ModelSpec spec;
        spec.name = name;
        const art::FrameAnimation* standing = models.getResources(spec)->getStandingFrames();
        ASSERT_NE(standing, nullptr) << name;
        EXPECT_EQ(standing->getFrameCount(), 6u) << name;
    }
}

} // namespace
} // namespace staticviewtest
