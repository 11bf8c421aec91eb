// The battle input handler on a running 1024 x 768 view with the sample mod's geometry (tiles 48
// pixels wide: zoom steps of 1/24) and a real camera handler, no map lent it unless a case says so
// (so nothing is clamped): zoom levels, long presses, the moved flag, drags a window takes, zoom
// snapping and limits, the wheel with and without Shift, the right mouse button as a tap, and what
// a load in progress switches off; pans are read off the map camera. The interface clock is the
// test's own.
#include "gameui/input/InputHandler.h"

#include "game/gameui/input/InputFakes.h"
#include "base/EventMouse.h"
#include "base/Touch.h"
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "game/logic/BattleFixture.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/input/PerformanceMonitor.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace input_handler_test {

using namespace gameui_test;

// Neighbouring levels differ by the factor 1.25, whose inverse is 0.8, so the levels run out from
// 1 both ways: six steps down end at 0.8^6 = 0.2621 and six up at 1.25^6 = 3.8147.
TEST(InputHandlerZoomLevelsTest, ThirteenLevelsForA2048By1536ViewportOf100PixelHexes)
{
    const std::vector<float> levels = gameui::buildZoomLevels({2048.0f, 1536.0f}, {86.6025f, 75.0f});
    ASSERT_EQ(levels.size(), 13u);
    for (int k = 0; k < 13; ++k) {
        // Index 6 is zoom 1: k = 5 gives 0.8^1 = 0.8, k = 6 gives 1.25^0 = 1 and k = 7 gives 1.25.
        // The tolerance is relative because the levels span more than a factor of ten.
        const float expected = k < 6 ? std::pow(0.8f, 6 - k) : std::pow(1.25f, k - 6);
        EXPECT_NEAR(levels[static_cast<size_t>(k)], expected, expected * 1e-5f) << k;
    }
    EXPECT_NEAR(levels.front(), 0.2621f, 1e-4f);
    EXPECT_NEAR(levels.back(), 3.8147f, 1e-4f);
}

// The two cases reach the caps from opposite sides, 1 + 12 and 12 + 1 levels. Whatever the
// viewport, 0.8 and 1 must both be present, so a player can zoom at least one step out and back.
TEST(InputHandlerZoomLevelsTest, AtMostTwelveLevelsEachSideAndAlwaysOneAndFourFifths)
{
    struct Case {
        ax::Vec2 viewport;
        ax::Vec2 spacing;
        size_t below;
        size_t atOrAbove;
    };
    const Case cases[] = {
        {{2048.0f, 1536.0f}, {1.0f, 1.0f}, 1, 12},     // tiny hexes: the zoom-in cap, no zooming out
        {{64.0f, 64.0f}, {86.6025f, 75.0f}, 12, 1},    // a view smaller than a hex: the zoom-out cap
    };
    for (const Case& c : cases) {
        const std::vector<float> levels = gameui::buildZoomLevels(c.viewport, c.spacing);
        EXPECT_EQ(levels.size(), c.below + c.atOrAbove);
        // The count of levels below 1 doubles as the index of zoom 1, so the entry just before it
        // must be 0.8. With one level below, that is levels[0] = 0.8 and levels[1] = 1.
        EXPECT_FLOAT_EQ(levels[c.below - 1], 0.8f);
        EXPECT_FLOAT_EQ(levels[c.below], 1.0f);
        EXPECT_TRUE(std::is_sorted(levels.begin(), levels.end()));
    }
}

// Builds the handler with its collaborators and feeds it touches and mouse events directly,
// without the event dispatcher. What the handler does is then read from `screen`, from the map
// camera's position and from its own getters. The order of the members matters: each is built from
// ones declared above it, and they are destroyed in reverse, so the director in `view` outlives
// them all.
struct Handler {
    Handler() : view(1024.0f, 768.0f), config(settings.path()), monitor(config)
    {
        root = ax::Node::create();
        // A created node is autoreleased, and the scene holds it only while it is a child. This
        // reference keeps it alive when a case calls removeFromParent, since the handler still
        // refers to it.
        root->retain();
        handler = std::make_unique<gameui::InputHandler>(*root, screen, camera, *view.camera, *root, config,
            battle.worlds.modFixture.mod, false, monitor);
        // The camera handler and the input handler refer to each other, so this half of the link
        // can be made only once the input handler exists.
        camera.setInputHandler(handler.get());
        view.scene->addChild(root); // enters the running scene: active
    }
    ~Handler()
    {
        // Taken down in the reverse order of the setup: first the camera handler lets go of its
        // pointer, then the handler goes, and only then the node that the handler was given by
        // reference.
        camera.setInputHandler(nullptr);
        handler.reset();
        root->release();
    }
    // Where the map camera stands (zoomed pixels times its scale: pixels at zoom 1).
    ax::Vec2 mapCamera() const { return view.camera->getPosition(); }
    // A touch at view point (x, y) as the map camera sees it.
    void touch(void (gameui::InputHandler::*phase)(ax::Touch*, ax::Event*), float x, float y)
    {
        // A new Touch takes its first point as its start and previous point too, so nothing links
        // one phase to the next but what the handler itself remembers. The visiting camera is set
        // just for the call and cleared again, so no later code sees it.
        ax::Touch t;
        t.setTouchInfo(1, x, y);
        ax::Camera::setVisitingCamera(view.camera);
        (handler.get()->*phase)(&t, nullptr);
        ax::Camera::setVisitingCamera(nullptr);
    }
    void begin(float x, float y)
    {
        ax::Touch t;
        t.setTouchInfo(1, x, y);
        ax::Camera::setVisitingCamera(view.camera);
        handler->onTouchBegan(&t, nullptr);
        ax::Camera::setVisitingCamera(nullptr);
    }
    // Sends one mouse event to the handler method for its type. Button 0 is the left and 1 the
    // right; `scroll` matters only for the wheel. Any type other than down, up and move ends up in
    // onMouseScroll.
    void mouse(ax::EventMouse::MouseEventType type, int button, float x, float y, ax::Vec2 scroll = {})
    {
        ax::EventMouse event(type);
        event.setMouseButton(button);
        event.setCursorPosition(x, y);
        event.setScrollData(scroll.x, scroll.y);
        switch (type) {
        case ax::EventMouse::MouseEventType::MOUSE_DOWN: handler->onMouseDown(&event); break;
        case ax::EventMouse::MouseEventType::MOUSE_UP: handler->onMouseUp(&event); break;
        case ax::EventMouse::MouseEventType::MOUSE_MOVE: handler->onMouseMove(&event); break;
        default: handler->onMouseScroll(&event); break;
        }
    }

    // A roster without a local player, which is enough to build the camera handler.
    struct NoPlayer final : core::PlayerRoster {
        uint32_t getLocalPlayer() const override { return kNoPlayer; }
    };

    RunningView view;
    // A 30 x 20 map, lent the camera handler only by the cases that ask for its limits.
    vdl::test::Battle battle{30, 20};
    // The folder must stand before `config`, which is built from its path, and `config` before
    // `monitor`, which takes it.
    vdl::test::TempFolder settings;
    core::Config config;
    vdl::utils::PerformanceMonitor monitor;
    RecordingScreen screen;
    NoPlayer players;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory factory{queries};
    scripting::CommandManager commands{factory};
    gameui::CameraHandler camera{battle.worlds.modFixture.mod, battle.entities, players, {}, commands};
    // Starts at 10000 and counts milliseconds: a case adds 500 to let half a second pass. Time
    // stands still otherwise, so held times come out exact.
    ManualClock clock;
    ax::Node* root = nullptr;
    std::unique_ptr<gameui::InputHandler> handler;
};

TEST(InputHandlerTest, ActiveOnStageAndEachFrameStepsAndUpdates)
{
    Handler h;
    EXPECT_TRUE(h.handler->isActive());
    EXPECT_FLOAT_EQ(h.handler->getZoom(), 1.0f) << "1024 / 10 / 48 capped at 1";
    h.handler->update(0.016f);
    // The recorded flag is whether the handler was active at that step. After the node leaves the
    // scene the simulation is still stepped, now with false, while the in-game UI is no longer
    // updated.
    EXPECT_EQ(h.screen.steps, (std::vector<bool>{true}));
    EXPECT_EQ(h.screen.updates, 1);
    h.screen.load = 1;
    h.handler->update(0.016f);
    EXPECT_EQ(h.screen.steps.size(), 1u) << "a load in progress skips the steps";
    EXPECT_EQ(h.screen.updates, 1);
    h.root->removeFromParent();
    EXPECT_FALSE(h.handler->isActive());
    h.screen.load = 0;
    h.handler->update(0.016f);
    EXPECT_EQ(h.screen.steps, (std::vector<bool>{true, false}));
    EXPECT_EQ(h.screen.updates, 1) << "inactive: no in-game UI update";
}

// The press begins at 10000, so the frame at 10500 has held it exactly 500 ms and reports nothing,
// and the one at 10501 reports a tap held 0.501 s. No touch event is needed for it, and the later
// release must not report the same press again.
TEST(InputHandlerTest, ALongPressFiresDuringTheFrameAndItsEndReportsNothing)
{
    Handler h;
    h.begin(200.0f, 300.0f);
    h.clock.now += 500;
    h.handler->update(0.016f);
    EXPECT_TRUE(h.screen.taps.empty()) << "0.5 s is not yet a long press";
    h.clock.now += 1;
    h.handler->update(0.016f);
    ASSERT_EQ(h.screen.taps.size(), 1u);
    EXPECT_FALSE(h.screen.taps[0].moved);
    EXPECT_FALSE(h.screen.taps[0].mouse);
    EXPECT_NEAR(h.screen.taps[0].held, 0.501f, 1e-6f);
    h.touch(&gameui::InputHandler::onTouchEnded, 200.0f, 300.0f);
    EXPECT_EQ(h.screen.taps.size(), 1u);
}

TEST(InputHandlerTest, TheMovedFlagNeedsMoreThanSixteenUnitsAndStays)
{
    struct Case {
        float dx;
        bool moved;
    };
    // Each case gets its own fixture, so neither the camera nor the moved flag carries over. The
    // limit itself, 16, does not count as moved.
    for (const Case& c : {Case{16.0f, false}, Case{16.01f, true}}) {
        SCOPED_TRACE(c.dx);
        Handler h;
        const ax::Vec2 start = h.mapCamera();
        h.begin(100.0f, 100.0f);
        h.touch(&gameui::InputHandler::onTouchMoved, 100.0f + c.dx, 100.0f);
        EXPECT_EQ(h.handler->touchMoved(), c.moved);
        // The camera goes the opposite way to the finger and by whole pixels: both 16 and 16.01
        // shift it by 16. It pans below the threshold too; the flag only decides how the tap is
        // reported.
        EXPECT_EQ(h.mapCamera(), start - ax::Vec2(std::rint(c.dx), 0.0f)) << "the map follows the finger";
        h.touch(&gameui::InputHandler::onTouchMoved, 100.0f, 100.0f); // back to the start
        EXPECT_EQ(h.mapCamera(), start) << "and back with it";
        h.clock.now += 100;
        h.touch(&gameui::InputHandler::onTouchEnded, 100.0f, 100.0f);
        ASSERT_EQ(h.screen.taps.size(), 1u);
        // The finger ends where it began, so comparing the two ends would say it never moved. The
        // flag must have been kept from the middle of the drag.
        EXPECT_EQ(h.screen.taps[0].moved, c.moved);
        EXPECT_NEAR(h.screen.taps[0].held, 0.1f, 1e-6f);
    }
}

TEST(InputHandlerTest, ADragAWindowTakesLeavesTheLastTouchWhereItWas)
{
    Handler h;
    const ax::Vec2 camera = h.mapCamera();
    h.begin(100.0f, 100.0f);
    const ax::Vec2 start = h.handler->lastTouch();
    // The windows are offered a drag through the same mouseScrolled call as the wheel, and a true
    // answer means they took it.
    h.screen.consume = true;
    h.touch(&gameui::InputHandler::onTouchMoved, 130.0f, 100.0f);
    EXPECT_EQ(h.handler->lastTouch(), start);
    EXPECT_EQ(h.mapCamera(), camera) << "the window took the drag";
    h.screen.consume = false;
    // Had the refused location at 130 been stored, this move would pan by only 20.
    h.touch(&gameui::InputHandler::onTouchMoved, 150.0f, 100.0f);
    // The whole 50 units since the last accepted location pan the camera (zoom 1, one pixel a unit).
    EXPECT_EQ(h.mapCamera(), camera - ax::Vec2(50.0f, 0.0f));
}

TEST(InputHandlerTest, ZoomsSnapToLevelsWithinOnePercentAndStopAtTheEndsAndTheMinimum)
{
    Handler h;
    const std::vector<float>& levels = h.handler->zoomLevels();
    // With the map lent, the camera handler's minimum: the zoom at which the map fills the view.
    h.camera.setGrid(&h.battle.world->grid());
    const float minimum = h.camera.minimumZoom({1024.0f, 768.0f});
    h.camera.setGrid(nullptr);
    // The minimum has to lie between the lowest level and 1. Otherwise the case with the map could
    // not tell the minimum from the lowest level, or zoom 1 would itself be out of bounds.
    ASSERT_GT(minimum, levels.front());
    ASSERT_LT(minimum, 1.0f);
    struct Case {
        const char* what;
        float factor;
        bool map;       // the camera handler has the map, and so a minimum
        float expected; // before the 1/24 quantisation
    };
    const Case cases[] = {
        {"within 1 % of 1.25", 1.2549f, false, 1.25f},
        {"past the top", 1000.0f, false, levels.back()},
        {"past the bottom", 0.0001f, false, levels.front()},
        {"never below the minimum", 0.0001f, true, minimum},
        {"a factor of 0 clamps to the bottom", 0.0f, false, levels.front()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Back to zoom 1, so that a case's factor is also the zoom it asks for. The count of
        // notifications is read after this, so one sent by the reset would not be mistaken for the
        // change under test.
        h.handler->resetZoom();
        h.camera.setGrid(c.map ? &h.battle.world->grid() : nullptr);
        const int zooms = h.screen.zooms;
        h.handler->changeZoom(c.factor);
        // The limits and the snapping come first and the rounding down to 1/24 last: 1.25 x 24 =
        // 30 stays 1.25, while 0.8 x 24 = 19.2 would become 19/24 = 0.7917.
        EXPECT_FLOAT_EQ(h.handler->getZoom(), std::floor(c.expected * 24.0f) / 24.0f);
        EXPECT_EQ(h.screen.zooms, zooms + 1);
        // The factor of 0 is the one to watch here: it must not leave an infinite or undefined
        // camera position behind.
        EXPECT_TRUE(std::isfinite(h.view.camera->getPositionX()));
    }
    h.camera.setGrid(nullptr);
    h.handler->resetZoom();
    vdl::test::LogCapture log;
    // These three are refused, each with one warning and the zoom left at 1. A factor of 0 given
    // to changeZoom is different: it is accepted and clamped, as the table above shows.
    h.handler->changeZoom(NAN);
    h.handler->setZoom(0.0f);
    h.handler->setZoom(-2.0f);
    EXPECT_FLOAT_EQ(h.handler->getZoom(), 1.0f);
    EXPECT_EQ(log.warnings(), 3);
}

TEST(InputHandlerTest, TheWheelZoomsOrPansByTheSettingAndShift)
{
    struct Case {
        bool wheelZooms;
        bool shift;
        bool zooms;
    };
    // Shift swaps whatever the setting says, so the wheel zooms when exactly one of the two is
    // true.
    for (const Case& c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false},
             Case{false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "wheel zoom " << c.wheelZooms << ", shift " << c.shift);
        Handler h;
        // The settings change after the handler was built and must still apply to the next wheel
        // event.
        h.config.setBool("mouse-wheel-zoom", c.wheelZooms);
        h.config.setFloat("scroll-sensitivity-x", 2.0f);
        h.config.setFloat("scroll-sensitivity-y", 10.0f);
        if (c.shift)
            h.screen.down.insert(ax::EventKeyboard::KeyCode::KEY_SHIFT);
        const ax::Vec2 camera = h.mapCamera();
        // The raw scroll (3, 5) times the sensitivities (2, 10) gives (6, 50). The windows are
        // offered it first, whether it would zoom or pan.
        h.mouse(ax::EventMouse::MouseEventType::MOUSE_SCROLL, 0, 500.0f, 400.0f, {3.0f, 5.0f});
        ASSERT_EQ(h.screen.scrolls.size(), 1u);
        EXPECT_EQ(h.screen.scrolls[0], ax::Vec2(6.0f, 50.0f)) << "scaled by the sensitivities";
        if (c.zooms) {
            // Only the vertical amount zooms: 1 - 0.01 x 50 = 0.5, which is 12/24 and so survives
            // the rounding unchanged.
            EXPECT_FLOAT_EQ(h.handler->getZoom(), std::floor(0.5f * 24.0f) / 24.0f) << "1 - 0.01 x 50";
        } else {
            EXPECT_FLOAT_EQ(h.handler->getZoom(), 1.0f);
            EXPECT_EQ(h.mapCamera(), camera - ax::Vec2(6.0f, 50.0f)) << "panned by the scaled amounts";
        }
    }
}

TEST(InputHandlerTest, TheWheelHonoursInversionAndAWindowThatTakesIt)
{
    Handler h;
    h.config.setBool("invert-scroll-x", true);
    h.config.setBool("invert-scroll-y", true);
    h.config.setFloat("scroll-sensitivity-x", 1.0f);
    h.config.setFloat("scroll-sensitivity-y", 1.0f);
    h.screen.consume = true;
    const ax::Vec2 camera = h.mapCamera();
    h.mouse(ax::EventMouse::MouseEventType::MOUSE_SCROLL, 0, 10.0f, 10.0f, {3.0f, 5.0f});
    EXPECT_EQ(h.screen.scrolls.at(0), ax::Vec2(-3.0f, -5.0f));
    EXPECT_FLOAT_EQ(h.handler->getZoom(), 1.0f);
    EXPECT_EQ(h.mapCamera(), camera) << "the window took the wheel";
    // Any load state other than 0 blocks the wheel, and it does so before the windows are asked,
    // so the count of scrolls stays at 1.
    h.screen.load = 2;
    h.mouse(ax::EventMouse::MouseEventType::MOUSE_SCROLL, 0, 10.0f, 10.0f, {3.0f, 5.0f});
    EXPECT_EQ(h.screen.scrolls.size(), 1u) << "ignored while loading";
}

TEST(InputHandlerTest, TheRightButtonClicksAsATapWithTheMouseFlagAndTheLeftIsNotOurs)
{
    Handler h;
    h.mouse(ax::EventMouse::MouseEventType::MOUSE_DOWN, 0, 300.0f, 200.0f);
    h.mouse(ax::EventMouse::MouseEventType::MOUSE_UP, 0, 300.0f, 200.0f);
    EXPECT_TRUE(h.screen.taps.empty());
    h.mouse(ax::EventMouse::MouseEventType::MOUSE_DOWN, 1, 300.0f, 200.0f);
    h.clock.now += 40;
    h.mouse(ax::EventMouse::MouseEventType::MOUSE_UP, 1, 300.0f, 200.0f);
    // The press and release 40 ms apart make one tap held 0.04 s, and the left button's pair
    // before it has added none.
    ASSERT_EQ(h.screen.taps.size(), 1u);
    EXPECT_TRUE(h.screen.taps[0].mouse);
    EXPECT_FALSE(h.screen.taps[0].moved);
    EXPECT_NEAR(h.screen.taps[0].held, 0.04f, 1e-6f);
    // Without a button held, movement hovers.
    h.mouse(ax::EventMouse::MouseEventType::MOUSE_MOVE, 0, 300.0f, 200.0f);
    // One movement is reported twice, as a mouse move and as a hover. The earlier presses and
    // releases count as neither.
    EXPECT_EQ(h.screen.moved.size(), 1u);
    EXPECT_EQ(h.screen.hovers.size(), 1u);
}

TEST(InputHandlerTest, APinchZoomsTheActiveMapAndOtherwiseGoesToTheWindows)
{
    Handler h;
    // At the origin, a zoom that forgot to correct the camera could still seem to keep the middle
    // in place.
    h.handler->setCameraPosition({300.0f, 200.0f}); // away from the map's origin
    const ax::Vec2 middle{512.0f, 384.0f};
    const ax::Vec2 centre = h.handler->screenToMap(middle);
    // Two fingers moving apart on the view, away from its middle, reach the handler through the
    // pinch recogniser.
    ax::Multitouch fingers;
    fingers.setDelegate(h.handler.get());
    fingers.touches(ax::TouchPhase::Began, {ax::NativeTouch{1, 100.0, 200.0, 0.0, 0.0}, ax::NativeTouch{2, 300.0, 200.0, 0.0, 0.0}});
    // Only the second finger moves, taking the distance from 200 to 250, a scale of 250 / 200 =
    // 1.25.
    fingers.touches(ax::TouchPhase::Moved, {ax::NativeTouch{2, 350.0, 200.0, 0.0, 0.0}});
    EXPECT_FLOAT_EQ(h.handler->getZoom(), 1.25f);
    const ax::Vec2 kept = h.handler->screenToMap(middle);
    EXPECT_NEAR(kept.x, centre.x, 1.0f) << "a pinch keeps the view's middle where it was";
    EXPECT_NEAR(kept.y, centre.y, 1.0f);
    // Off the stage the handler is inactive, so the next pinch is passed to the screen with its
    // scale and the zoom stays 1.25.
    h.root->removeFromParent();
    h.handler->pinch({512.0f, 384.0f}, 0.8f);
    EXPECT_EQ(h.screen.gestures, (std::vector<float>{0.8f}));
    EXPECT_FLOAT_EQ(h.handler->getZoom(), 1.25f);
}

TEST(InputHandlerTest, ScreenAndMapConversionsAreInverse)
{
    Handler h;
    h.handler->setCameraPosition({300.4f, -120.6f});
    // Rounded to the nearest whole number, not cut off: -120.6 becomes -121.
    EXPECT_EQ(h.view.camera->getPosition(), ax::Vec2(300.0f, -121.0f));
    // At zoom 1 a conversion that left out the scale would still pass.
    h.handler->changeZoom(1.25f);
    for (const ax::Vec2 p : {ax::Vec2(0.0f, 0.0f), ax::Vec2(512.0f, 384.0f), ax::Vec2(1000.0f, 20.0f)}) {
        const ax::Vec2 back = h.handler->mapToScreen(h.handler->screenToMap(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
        const ax::Vec2 size = h.handler->mapSizeToScreen(h.handler->screenSizeToMap(p));
        EXPECT_NEAR(size.x, p.x, 1e-3f);
        EXPECT_NEAR(size.y, p.y, 1e-3f);
    }
}

} // namespace input_handler_test
