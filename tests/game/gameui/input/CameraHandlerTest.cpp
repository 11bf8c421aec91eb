// The camera handler over a small battle's state, with the input handler on a running 1024 x 768
// view (zoom 1, the sample mod's spacing): clamping on a map narrower than the view, the viewing
// side's fallback, the eased 40-frame scroll and its jump when the viewer changes, the keyboard
// pan's cap, and the zoom commands' refusal of bad values.
#include "gameui/input/CameraHandler.h"

#include "game/gameui/input/CameraFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace camera_handler_test {

using namespace gameui_test;

// With only 3 columns the usual limits cross, so the lower one is greater than the upper one, and
// the clamp must still give a steady answer between them.
TEST(CameraHandlerTest, AMapNarrowerThanTheViewHoldsTheCentreBetweenTheLimits)
{
    Cameras c(3, 40);
    ASSERT_TRUE(c.battle.world);
    const ax::Vec2 spacing = gameui::usableHexSpacing(c.battle.worlds.modFixture.mod);
    const float viewX = 1024.0f / spacing.x;
    // The limit lies half a view inside the map's corner, less a border of 1.5 map units that may
    // show beyond the edge.
    const ax::Vec2 lo{c.battle.world->grid().minCorner().x + viewX * 0.5f - 1.5f, 0.0f};
    const ax::Vec2 hi{c.battle.world->grid().maxCorner().x - viewX * 0.5f + 1.5f, 0.0f};
    ASSERT_GT(lo.x, hi.x) << "the view is wider than the map and its borders";
    struct Case {
        float x;
        float expected;
    };
    // A centre outside the crossed limits goes to the nearer one: 100 comes down to lo, the larger
    // value, and -100 comes up to hi, the smaller. A centre of 1 already lies between them and
    // stays.
    for (const Case& k : {Case{100.0f, lo.x}, Case{-100.0f, hi.x}, Case{1.0f, 1.0f}}) {
        // clampPosition works in zoomed pixels, so map units are multiplied by the hex spacing on
        // the way in and divided by it again for the check.
        ax::Vec2 pos{k.x * spacing.x, 20.0f * spacing.y};
        c.camera.clampPosition(pos, {1024.0f, 768.0f});
        EXPECT_NEAR(pos.x / spacing.x, k.expected, 1e-3f) << k.x;
        EXPECT_NEAR(pos.y / spacing.y, 20.0f, 1e-3f) << "the tall axis keeps a centre inside";
    }
    ax::Vec2 unchanged{1e6f, 1e6f};
    c.camera.setGrid(nullptr);
    c.camera.clampPosition(unchanged, {1024.0f, 768.0f});
    EXPECT_EQ(unchanged, ax::Vec2(1e6f, 1e6f)) << "no map, no clamp";
}

TEST(CameraHandlerTest, WithoutALocalPlayerTheViewFollowsThePhasingSideButNothingIsStored)
{
    Cameras c;
    c.setCentre(1, {9.0f, 7.0f});
    c.battle.entities.getComponent<components::TurnCounterComponent>(1)->phasingSide = 1;
    // With no local player the viewing side is taken from the turn counter's phasingSide, set to 1
    // just above, so the view reads side 1's centre.
    c.roster.local = core::PlayerRoster::kNoPlayer;
    EXPECT_EQ(c.camera.viewingSide(), 1u);
    EXPECT_EQ(c.camera.currentPosition(), ax::Vec2(9.0f, 7.0f));
    const ax::Vec2 spacing = gameui::usableHexSpacing(c.battle.worlds.modFixture.mod);
    // The converted centre is returned even when no camera receives it: 3 spacings of pixels come
    // back as 3 map units, while both sides' centres stay put and the listener is not called.
    const ax::Vec2 stored = c.camera.storePosition({3.0f * spacing.x, 4.0f * spacing.y});
    EXPECT_NEAR(stored.x, 3.0f, 1e-4f);
    EXPECT_EQ(c.centre(0), ax::Vec2(5.0f, 5.0f));
    EXPECT_EQ(c.centre(1), ax::Vec2(9.0f, 7.0f));
    EXPECT_TRUE(c.listener.empty());
    c.roster.local = 0;
    c.camera.storePosition({3.0f * spacing.x, 4.0f * spacing.y});
    EXPECT_NEAR(c.centre(0).x, 3.0f, 1e-4f);
    ASSERT_FALSE(c.listener.empty());
    EXPECT_FLOAT_EQ(c.listener.back().z, 6.0f);
}

TEST(CameraHandlerTest, AScrollTakesFortyEasedFramesAndPlacesTheMapCamera)
{
    Cameras c(60, 40); // large enough for the whole scroll to stay inside the clamp
    c.setCentre(0, {20.0f, 15.0f});
    // Starting the scroll only sets it up; each update() then moves the centre by one step, so the
    // loop below drives all 40.
    c.camera.startPan(0, {35.0f, 25.0f});
    EXPECT_TRUE(c.camera.isPanning());
    std::vector<float> xs;
    for (int frame = 1; frame <= 40; ++frame) {
        // Checked before the update, so the scroll must still be running ahead of the 40th call
        // and be over only after it.
        EXPECT_TRUE(c.camera.isPanning()) << frame;
        c.camera.update();
        xs.push_back(c.centre(0).x);
    }
    EXPECT_FALSE(c.camera.isPanning());
    EXPECT_NEAR(c.centre(0).x, 35.0f, 1e-4f);
    EXPECT_NEAR(c.centre(0).y, 25.0f, 1e-4f);
    // Eased: the first and last steps are the smallest.
    EXPECT_LT(xs[0] - 20.0f, xs[20] - xs[19]);
    // The whole way is 15 map units, an average of 0.375 a frame; the step from xs[19] to xs[20]
    // is in the middle, where the easing is quickest.
    EXPECT_LT(xs[39] - xs[38], xs[20] - xs[19]);
    const ax::Vec2 spacing = gameui::usableHexSpacing(c.battle.worlds.modFixture.mod);
    // The map camera stands on whole pixels, hence the rint and the half-pixel tolerance.
    EXPECT_NEAR(c.view.camera->getPositionX(), std::rint(35.0f * spacing.x), 0.5f);
}

TEST(CameraHandlerTest, AScrollWhoseSideStopsViewingJumpsToItsTarget)
{
    Cameras c;
    c.camera.startPan(1, {12.0f, 9.0f}); // side 1 scrolls while side 0 views
    // The local player is side 0, so nobody watches side 1's scroll, and a single update puts its
    // centre on the target instead of easing for 40 frames.
    c.camera.update();
    EXPECT_FALSE(c.camera.isPanning());
    EXPECT_EQ(c.centre(1), ax::Vec2(12.0f, 9.0f));
    EXPECT_EQ(c.centre(0), ax::Vec2(5.0f, 5.0f));
}

TEST(CameraHandlerTest, TheKeyboardPanEasesToItsCapAndTheUpKeyWinsOverDown)
{
    Cameras c(60, 40);
    c.setCentre(0, {20.0f, 15.0f});
    // Side 1 starts at the same centre, so the last check can show that the pan left it alone.
    c.setCentre(1, {20.0f, 15.0f});
    c.keys.held = {gameui::PanAction::Up, gameui::PanAction::Down, gameui::PanAction::Right};
    // Each update closes half the gap to the wanted speed, so after 30 frames what is left of 0.3
    // is too small for a float comparison to notice.
    for (int frame = 0; frame < 30; ++frame)
        c.camera.update();
    EXPECT_FLOAT_EQ(c.camera.panVelocity().y, 0.3f);
    EXPECT_FLOAT_EQ(c.camera.panVelocity().x, 0.3f);
    c.keys.held = {gameui::PanAction::Left};
    c.camera.update();
    // Going from full right to full left passes through rest: 0.3 + (-0.6) * 0.5 = 0. The vertical
    // speed has no key held any more and falls from 0.3 to 0.15.
    EXPECT_FLOAT_EQ(c.camera.panVelocity().x, 0.3f + (-0.3f - 0.3f) * 0.5f);
    EXPECT_FLOAT_EQ(c.camera.panVelocity().y, 0.15f) << "released: halved";
    const ax::Vec2 before = c.centre(0);
    // The horizontal speed is 0 by now, so the movement seen after this update comes from the
    // vertical speed still dying away.
    c.keys.held.clear();
    c.camera.update();
    EXPECT_NE(c.centre(0), before) << "a slowing pan still moves";
    EXPECT_EQ(c.centre(1), ax::Vec2(20.0f, 15.0f)) << "only the viewer's camera";
}

TEST(CameraHandlerTest, TheZoomCommandsRefuseValuesThatAreNotPositive)
{
    Cameras c;
    vdl::test::LogCapture log;
    for (const char* text : {"setZoom(0);", "setZoom(-1);", "changeZoom(0);", "changeZoom(-0.5);"}) {
        EXPECT_EQ(c.run(text), "") << text;
        EXPECT_FLOAT_EQ(c.input->getZoom(), 1.0f) << text;
    }
    // One warning for each refused command. The refusal is logged and not raised as a script
    // error, which is why run() returned an empty string every time.
    EXPECT_EQ(log.warnings(), 4);
    EXPECT_EQ(c.run("zoomIn();"), "");
    EXPECT_FLOAT_EQ(c.input->getZoom(), 1.25f);
    EXPECT_EQ(c.run("zoomOut();"), "");
    EXPECT_FLOAT_EQ(c.input->getZoom(), 1.0f);
    EXPECT_EQ(c.run("setZoom(0.8);"), "");
    // A zoom is rounded down to a whole number of 24ths: 0.8 * 24 = 19.2 becomes 19, giving 19 /
    // 24, about 0.792.
    EXPECT_FLOAT_EQ(c.input->getZoom(), std::floor(0.8f * 24.0f) / 24.0f);
}

TEST(CameraHandlerTest, VisibilityAndFittingFollowTheViewersCentre)
{
    Cameras c;
    const ax::Vec2 view = c.camera.viewSizeInMapUnits();
    // A point exactly half a view from the centre still counts as visible; 0.01 map units further
    // it does not.
    EXPECT_TRUE(c.camera.isPointVisible({5.0f + view.x * 0.5f, 5.0f}));
    EXPECT_FALSE(c.camera.isPointVisible({5.0f + view.x * 0.5f + 0.01f, 5.0f}));
    // With no points to fit, the answer is the viewer's present centre.
    EXPECT_EQ(c.camera.fitPointsInView({}, 1.0f), ax::Vec2(5.0f, 5.0f));
    const ax::Vec2 fitted = c.camera.fitPointsInView({{5.0f + view.x, 5.0f}}, 1.0f);
    // The centre moves only as far as it must: the point has to end up within half a view less the
    // margin of 1 and a border of 1.5, so the result is 5 + half a view + 2.5.
    EXPECT_NEAR(fitted.x, 5.0f + view.x - (view.x * 0.5f - 1.0f - 1.5f), 1e-3f);
}

TEST(CameraHandlerTest, AUnitShownMovesItsSidesCameraThereClampedAndTheViewersOnScreen)
{
    constexpr state::EntityID kUnit = 7;
    const struct {
        const char* name;
        uint32_t side;
        // A hex index counts along the rows of the 60-column map, so 20 * 60 + 30 = 1230 is column
        // 30 of row 20, near the middle, and 0 is a corner.
        int hex;     // -1: the unit has no position
        bool moves;  // the side's camera goes to the unit and every camera is clamped
    } cases[] = {
        {"the viewer's camera, inside the clamp", 0, 20 * 60 + 30, true},
        {"another side's camera: the view is placed on the viewer's", 1, 20 * 60 + 30, true},
        {"a unit in the map's corner: held inside the clamp", 0, 0, true},
        {"a unit without a position", 0, -1, false},
        {"a side without a camera", 2, 20 * 60 + 30, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Cameras c(60, 40);
        const ax::Vec2 spacing = gameui::usableHexSpacing(c.battle.worlds.modFixture.mod);
        // A centre in map units as the clamp leaves it.
        const auto clamped = [&](ax::Vec2 centre) {
            ax::Vec2 zoomed{centre.x * spacing.x, centre.y * spacing.y};
            c.camera.clampPosition(zoomed, {1024.0f, 768.0f});
            return ax::Vec2(zoomed.x / spacing.x, zoomed.y / spacing.y);
        };
        ax::Vec2 unit;
        // For the row with -1 the unit is never placed, so showUnit is given an id that has no
        // position to go to.
        if (k.hex >= 0) {
            const ax::Vec3 at = c.battle.entities.getComponent<components::PositionComponent>(
                c.battle.placeAt(kUnit, k.hex))->position;
            unit = {at.x, at.y};
        }
        // Read before showUnit, so the rows where nothing moves can be compared with the untouched
        // map camera.
        const ax::Vec2 mapCamera{c.view.camera->getPositionX(), c.view.camera->getPositionY()};
        c.camera.showUnit(k.side, kUnit);
        if (!k.moves) {
            EXPECT_EQ(c.centre(0), ax::Vec2(5.0f, 5.0f));
            EXPECT_EQ(c.centre(1), ax::Vec2(5.0f, 5.0f));
            EXPECT_EQ(ax::Vec2(c.view.camera->getPositionX(), c.view.camera->getPositionY()), mapCamera);
            continue;
        }
        const ax::Vec2 expected = clamped(unit);
        // This guards the cases themselves: if the clamp left the corner unchanged, that row would
        // pass without testing anything.
        EXPECT_EQ(expected == unit, k.hex != 0) << "the corner is outside the clamp, the middle inside";
        EXPECT_NEAR(c.centre(k.side).x, expected.x, 1e-4f);
        EXPECT_NEAR(c.centre(k.side).y, expected.y, 1e-4f);
        // Only sides 0 and 1 get this far, as the row with side 2 has already left through the
        // continue, so 1 - side is a valid camera.
        const ax::Vec2 other = c.centre(1 - k.side);
        EXPECT_NEAR(other.x, clamped({5.0f, 5.0f}).x, 1e-4f) << "every camera is clamped";
        EXPECT_NEAR(other.y, clamped({5.0f, 5.0f}).y, 1e-4f);
        // The map is placed on side 0's centre even when side 1's camera was the one sent to the
        // unit.
        EXPECT_NEAR(c.view.camera->getPositionX(), std::rint(c.centre(0).x * spacing.x), 0.5f) << "the map shows the viewer's";
        EXPECT_NEAR(c.view.camera->getPositionY(), std::rint(c.centre(0).y * spacing.y), 0.5f);
    }
}

} // namespace camera_handler_test
