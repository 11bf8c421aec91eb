// The fog over the sample art: blocks on a flat map, edge tiles shaped by the hidden neighbours,
// the map edge counting as seen, single tiles only where hills make the fog stand at heights.
#include "gameui/overlays/FogOverlay.h"
#include "art/MapLayout.h"

#include "2d/Sprite.h"
#include "game/gameui/overlays/OverlayFixture.h"
#include "art/ArtInfo.h"
#include "art/FrameAnimationManager.h"
#include "game/components/ComponentCases.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace fog_overlay_test {

using namespace gameui_test;

// A mod whose hill height is 0: no height mode.
struct FlatMod {
    FlatMod() : text(flatText()), fixture(text.path()) {}
    static std::string flatText()
    {
        std::string t = components::test::minimalModText("1", "Napoleonic");
        return t.replace(t.find("\"hillheight\": 0.5"), 17, "\"hillheight\": 0");
    }
    vdl::test::ModText text;
    vdl::test::ModFixture fixture;
};

size_t countOf(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<size_t>(std::count(names.begin(), names.end(), name));
}

// The names of the tiles drawn inside the map's hexes (not on the ring around it).
std::vector<std::string> tilesInMap(const gameui::FogOverlay& fog, const staticmodel::World& world, ax::Vec2 spacing)
{
    std::vector<std::string> names;
    const auto& sprites = fog.flatTiles().shown();
    const auto& all = fog.shownTileNames();
    for (size_t i = 0; i < sprites.size() && i < all.size(); ++i)
        for (int32_t h = 0; h < world.hexCount(); ++h)
            if (sprites[i]->getPosition() == art::layerPosition(spacing, world.hexAt(h)->centre()))
                names.push_back(all[i]);
    return names;
}

struct Fog {
    explicit Fog(const staticmodel::Mod* mod = nullptr, int cols = 8, int rows = 8,
        const std::map<int, std::string>& hexes = {})
        : o(cols, rows, hexes), animations(artInfo),
          fog(*o.layer, mod != nullptr ? *mod : o.mod(), o.shaders, o.frames, animations)
    {
        fog.setWorld(o.battle.world.get());
    }
    std::vector<bool> allVisible(bool value) const
    {
        return std::vector<bool>(static_cast<size_t>(o.battle.world->hexCount()), value);
    }
    Overlays o;
    art::ArtInfo artInfo;
    art::FrameAnimationManager animations;
    gameui::FogOverlay fog;
};

TEST(FogOverlayTest, AHiddenEightByEightFlatAreaTakesFourLargeBlocks)
{
    FlatMod flat;
    Fog f(&flat.fixture.mod);
    ASSERT_TRUE(f.fog.usable());
    ASSERT_FALSE(f.fog.heightMode());
    f.fog.showVisibility(f.allVisible(false));
    const auto& names = f.fog.shownTileNames();
    EXPECT_EQ(countOf(names, "core-ingame-alpha-fow/fow63-16.png"), 4u);
    EXPECT_EQ(countOf(names, "core-ingame-alpha-fow/fow63-04.png"), 0u);
    // The single tiles are the ring of 2 x 10 + 2 x 10 border cells, none inside the map.
    EXPECT_EQ(countOf(names, "core-ingame-alpha-fow/fow63.png"), 40u);
    EXPECT_TRUE(tilesInMap(f.fog, *f.o.battle.world, flat.fixture.mod.getPointsPerMapUnit()).empty());
}

TEST(FogOverlayTest, BlocksThenSmallerBlocksThenSingleTilesCoverWhatIsHidden)
{
    FlatMod flat;
    Fog f(&flat.fixture.mod, 6, 6);
    std::vector<bool> visible = f.allVisible(false);
    visible[35] = true; // the top right corner is seen: one 2 x 2 block of the 3 x 3 is broken
    f.fog.showVisibility(visible);
    const auto& names = f.fog.shownTileNames();
    EXPECT_EQ(countOf(names, "core-ingame-alpha-fow/fow63-16.png"), 1u);
    EXPECT_EQ(countOf(names, "core-ingame-alpha-fow/fow63-04.png"), 4u) << "the 2 x 2 blocks beside it, not the one with the seen hex";
}

TEST(FogOverlayTest, EdgeTilesFollowTheHiddenNeighbourAndTheMapEdgeCountsAsSeen)
{
    FlatMod flat;
    Fog f(&flat.fixture.mod);
    std::vector<bool> visible = f.allVisible(true);
    visible[27] = false; // column 3, row 3
    f.fog.showVisibility(visible);
    std::vector<std::string> inMap = tilesInMap(f.fog, *f.o.battle.world, flat.fixture.mod.getPointsPerMapUnit());
    std::sort(inMap.begin(), inMap.end());
    // Each neighbour misses the weight of its side towards hex 27; the hidden hex is a whole tile.
    std::vector<std::string> expected;
    for (const int mask : {59, 55, 47, 31, 62, 61, 63})
        expected.push_back(gameui::numberedFrameName("core-ingame-alpha-fow/fow", mask));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(inMap, expected);
}

TEST(FogOverlayTest, HillsStandEveryTileAtItsHeightWithoutBlocks)
{
    Fog f(nullptr, 8, 8, {{27, R"({"e":1})"}});
    ASSERT_TRUE(f.fog.heightMode()) << "the sample mod has hills and a tilted view";
    f.fog.showVisibility(f.allVisible(false));
    const auto& names = f.fog.shownTileNames();
    EXPECT_EQ(countOf(names, "core-ingame-alpha-fow/fow63-16.png"), 0u);
    EXPECT_EQ(countOf(names, "core-ingame-alpha-fow/fow63-04.png"), 0u);
    EXPECT_EQ(countOf(names, "core-ingame-alpha-fow/fow63.png"), 64u + 40u);
    EXPECT_EQ(f.fog.heightTiles().shown().size(), 1u) << "the hill above its neighbours";
}

TEST(FogOverlayTest, WithoutTheHeightTextureNothingIsDrawnAfterOneWarning)
{
    Overlays o(4, 4);
    std::vector<std::string> paths = ax::FileUtils::getInstance()->getGivenSearchPaths();
    const std::vector<std::string> saved = paths;
    paths.erase(paths.begin()); // the sample art
    ax::FileUtils::getInstance()->setSearchPaths(paths);
    vdl::test::LogCapture log;
    art::ArtInfo info;
    art::FrameAnimationManager animations(info);
    gameui::FogOverlay fog(*o.layer, o.mod(), o.shaders, o.frames, animations);
    fog.setWorld(o.battle.world.get());
    fog.showVisibility(std::vector<bool>(16, false));
    ax::FileUtils::getInstance()->setSearchPaths(saved);
    EXPECT_FALSE(fog.usable());
    EXPECT_TRUE(fog.shownTileNames().empty());
    EXPECT_EQ(log.count("warning: FogOverlay: missing texture 'core-ingame-alpha-height.png'; the fog is not drawn"), 1u);
}

} // namespace fog_overlay_test
