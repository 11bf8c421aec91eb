// The battle map as a person meets it on screens of several sizes and scales and at several
// zooms: each unit's drawn counter is found through the drawn sprite itself (its picture's middle
// in the world, through the map camera, to the window's pixels) and a touch there reaches that
// unit's hex; a real tap there selects the unit; and the ground shows no background between
// tiles.
#include "BattleScreenFixture.h"
#include "DrawnPoints.h"

#include "2d/Sprite.h"
#include "art/MapLayout.h"
#include "base/Camera.h"
#include "base/Director.h"
#include "base/GLView.h"
#include "components/AllegianceComponent.h"
#include "gameui/input/InputHandler.h"
#include "menuui/WindowController.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "systems/PresentationSystems.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>

namespace battlemapchain {

using battlescreen::BattleScreenTest;

struct Display {
    int pixelWidth;
    int pixelHeight;
    double scale;
};

std::string displayName(const ::testing::TestParamInfo<Display>& info)
{
    std::ostringstream name;
    name << info.param.pixelWidth << "x" << info.param.pixelHeight << "at" << info.param.scale;
    return name.str();
}

class BattleMapChain : public BattleScreenTest, public ::testing::WithParamInterface<Display> {
protected:
    ax::Screen::Options screenOptions() const override
    {
        return {GetParam().pixelWidth, GetParam().pixelHeight, GetParam().scale, {}};
    }
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
    }

    ax::Camera& camera() { return application.windows()->battle().mapCamera(); }
    gameui::InputHandler& input() { return application.windows()->battle().input(); }
    static const ax::GLView& view() { return *ax::Director::getInstance()->getOpenGLView(); }

    ax::Vec2 drawnPixel(const ax::Sprite& sprite) { return drawnpoints::drawnPixel(sprite, &camera()); }
    // The hex a touch at a pixel of the frame reaches: the view's scale, the map camera's
    // inverse, then the map's layers to map units.
    int32_t touchedHex(ax::Vec2 pixel)
    {
        const ax::Vec2 design = view().toDesignUnits(pixel.x, pixel.y);
        const ax::Vec2 mapPoint = input().screenToMap(ax::Director::getInstance()->convertToGL(design));
        const staticmodel::Hex* hex = world().hexAtPoint(art::mapPosition(game().mod(), mapPoint));
        return hex != nullptr ? hex->index() : -1;
    }
    bool onScreen(ax::Vec2 pixel) const
    {
        return pixel.x > 0.0f && pixel.y > 0.0f && pixel.x < static_cast<float>(GetParam().pixelWidth) &&
               pixel.y < static_cast<float>(GetParam().pixelHeight);
    }
    // The units whose drawn counter shows on the screen.
    std::vector<std::pair<uint32_t, ax::Vec2>> drawnUnits()
    {
        std::vector<std::pair<uint32_t, ax::Vec2>> units;
        for (const uint32_t id : game().entities().holdersInIdOrder(components::ComponentType::Position)) {
            const ax::Sprite* sprite = game().symbols().spriteOf(id);
            if (sprite == nullptr || !sprite->isVisible() || sprite->getSpriteFrame() == nullptr || hexOf(id) < 0)
                continue;
            const ax::Vec2 pixel = drawnPixel(*sprite);
            if (onScreen(pixel))
                units.emplace_back(id, pixel);
        }
        return units;
    }
    void tapPixel(ax::Vec2 pixel)
    {
        const double scale = GetParam().scale;
        std::ostringstream down;
        std::ostringstream up;
        down << "touch began 1 " << pixel.x / scale << ' ' << pixel.y / scale;
        up << "touch ended 1 " << pixel.x / scale << ' ' << pixel.y / scale;
        std::string error;
        for (const std::string& line : {down.str(), std::string("wait 1"), up.str()})
            ASSERT_TRUE(ax::InputQueue::getMain().postLine(line, error)) << error;
        ASSERT_TRUE(runUntil([] { return ax::InputQueue::getMain().isEmpty(); }, 60));
        programscene::runFrames(1);
    }
};

TEST_P(BattleMapChain, EveryDrawnCounterIsWhereATouchReachesItsHex)
{
    for (const float zoom : {0.8f, 1.0f, 1.5625f}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        run("setZoom(" + std::to_string(zoom) + ");");
        programscene::runFrames(2);
        const auto units = drawnUnits();
        EXPECT_GE(units.size(), 4u) << "counters on the screen";
        for (const auto& [id, pixel] : units)
            EXPECT_EQ(touchedHex(pixel), hexOf(id)) << "unit " << id << " drawn at " << pixel.x << ", " << pixel.y;
    }
}

TEST_P(BattleMapChain, ATapOnADrawnCounterSelectsItsUnit)
{
    const uint32_t local = game().players().getLocalPlayer();
    const ax::Vec2 middle(GetParam().pixelWidth * 0.5f, GetParam().pixelHeight * 0.5f);
    int32_t nearest = -1;
    ax::Vec2 at;
    for (const auto& [id, pixel] : drawnUnits()) {
        const auto* side = game().entities().getComponent<components::AllegianceComponent>(id);
        if (side != nullptr && side->side == local && (nearest < 0 || pixel.distance(middle) < at.distance(middle))) {
            nearest = static_cast<int32_t>(id);
            at = pixel;
        }
    }
    ASSERT_GE(nearest, 0) << "a British counter on the screen";
    tapPixel(at);
    EXPECT_EQ(ui().selectedEntity(), nearest);
}

// The ground alone (the interface and the units hidden): inside the map, away from its edge,
// no pixel of the frame is the background the map is drawn on.
TEST_P(BattleMapChain, TheGroundJoinsWithNoBackgroundBetweenTiles)
{
    windows().controllerOf("map-overlay")->getRootNode()->setVisible(false);
    for (const int layer : {3, 6, 8, 11})
        game().presentation().layer(layer).setVisible(false);
    for (const float zoom : {0.8f, 1.0f, 1.5625f}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        run("setZoom(" + std::to_string(zoom) + ");");
        programscene::runFramesDrawingTheLast(2);
        // The map's inner rectangle: a hex in from its outer hexes' centres.
        const ax::Vec2 spacing = game().mod().getPointsPerMapUnit();
        const staticmodel::MapGrid& grid = world().grid();
        const ax::Vec2 low = art::layerPosition(spacing, grid.minCorner() + ax::Vec2(2.5f, 2.0f));
        const ax::Vec2 high = art::layerPosition(spacing, grid.maxCorner() - ax::Vec2(2.5f, 2.0f));
        const ax::Vec2 a = drawnpoints::framePixel(input().mapToScreen(low));
        const ax::Vec2 b = drawnpoints::framePixel(input().mapToScreen(high));
        const ax::Drawable& drawable = ax::Window::getMain().getRootView()->getDrawable();
        // Within the view's part of the frame (a design of another shape leaves bars beside it,
        // whose edges the viewport rounds to whole pixels).
        const ax::Rect& shown = view().getViewPortRect();
        const int left = std::max(static_cast<int>(shown.getMinX()) + 2, static_cast<int>(std::ceil(std::min(a.x, b.x))));
        const int right = std::min(static_cast<int>(shown.getMaxX()) - 2, static_cast<int>(std::max(a.x, b.x)));
        const int top = std::max(static_cast<int>(shown.getMinY()) + 2, static_cast<int>(std::ceil(std::min(a.y, b.y))));
        const int bottom = std::min(static_cast<int>(shown.getMaxY()) - 2, static_cast<int>(std::max(a.y, b.y)));
        ASSERT_GT(right - left, 100);
        ASSERT_GT(bottom - top, 100);
        int background = 0;
        int firstX = -1;
        int firstY = -1;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint32_t rgba = drawable.getPixel(x, y);
                const int sum = static_cast<int>((rgba >> 24) & 0xFF) + static_cast<int>((rgba >> 16) & 0xFF) +
                                static_cast<int>((rgba >> 8) & 0xFF);
                if (sum < 24) {
                    if (background++ == 0) {
                        firstX = x;
                        firstY = y;
                    }
                }
            }
        EXPECT_EQ(background, 0) << "background pixels between the tiles, the first at " << firstX << ", " << firstY
                                 << " in " << left << ".." << right << " x " << top << ".." << bottom;
        if (const char* keep = std::getenv("VANDREL_KEEP_PICTURES")) {
            std::string error;
            drawable.savePng(std::string(keep) + "/ground-" + std::to_string(GetParam().pixelWidth) + "-" +
                    std::to_string(zoom) + ".png",
                error);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, BattleMapChain,
    ::testing::Values(Display{800, 600, 1.0}, Display{1024, 768, 1.0}, Display{1920, 1080, 1.0},
        Display{1600, 1200, 2.0}, Display{2048, 1536, 2.0}, Display{3840, 2160, 2.0}),
    displayName);

} // namespace battlemapchain
