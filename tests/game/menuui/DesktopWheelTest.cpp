// The desktop window's wheel and pointer moves, from synthetic SDL events on SDL's queue (events
// only: no video driver), through the window's translator and ax::DesktopInput to the engine's
// mouse events, and from there to the window manager and the topmost window.
#include "menuui/WindowMouseInput.h"

#include "platform/DesktopInput.h"
#include "platform/linux/window/InputTranslator.h"

#include "WindowScene.h"

#include <SDL.h>

#include <cmath>

namespace desktopwheeltest {

// A window controller that notes the wheel turns it is offered.
class WheelController : public wincontrollers::WindowController {
public:
    WheelController(ax::Node* root, std::vector<std::string>& seen)
        : m_root(root)
        , m_seen(seen)
    {
    }
    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override
    {
        m_seen.push_back("wheel at (" + std::to_string(std::lround(point.x)) + ", " +
                         std::to_string(std::lround(point.y)) + ") by " + std::to_string(scroll.y));
        return true;
    }

private:
    ax::Node* m_root;
    std::vector<std::string>& m_seen;
};

class DesktopWheelTest : public menuui::test::WindowScene {
protected:
    void SetUp() override
    {
        WindowScene::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ax::DesktopInput::getInstance().attachView(static_cast<ax::GLViewImpl*>(view));
        mouse = std::make_unique<menuui::WindowMouseInput>(*director->getEventDispatcher(), *windows, game->config());
        factory.make = [this](const std::string&, ax::Node* root) {
            return std::make_unique<WheelController>(root, seen);
        };
    }
    void TearDown() override
    {
        mouse.reset();
        ax::DesktopInput::getInstance().attachView(nullptr);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
        SDL_Quit();
        WindowScene::TearDown();
    }

    std::unique_ptr<menuui::WindowMouseInput> mouse;
    ax::InputTranslator translator;
    std::vector<std::string> seen;
};

// A notch of the wheel moves what it scrolls by the mouse settings' points, as on the map: at the
// default sensitivity of 40 points a notch, the console's lines and the lists move a line or more
// for a notch, not a fortieth of one.
TEST_F(DesktopWheelTest, TheWheelReachesTheWindowManagerAndTheTopmostWindowInPoints)
{
    struct Case {
        const char* sensitivity; // "scroll-sensitivity-y"; null keeps the default
        bool inverted;
        float scrolled;
    };
    const Case cases[] = {{nullptr, false, 80.0f}, {"10", false, 20.0f}, {"10", true, -20.0f}};
    writePlainWindow("list");
    windows->showWindow("list");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sensitivity != nullptr ? c.sensitivity : "default") + (c.inverted ? " inverted" : ""));
        if (c.sensitivity != nullptr)
            game->config().setString("scroll-sensitivity-y", c.sensitivity);
        game->config().setBool("invert-scroll-y", c.inverted);
        seen.clear();
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = 120;
        motion.motion.y = 20;
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.preciseY = -2.0f;
        for (SDL_Event event : {motion, wheel})
            ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        translator.drain(&ax::DesktopInput::getInstance());
        // The window's (120, 20) from the top is (120, 300) in the 480 x 320 design area, y upwards.
        EXPECT_EQ(seen, std::vector<std::string>{"wheel at (120, 300) by " + std::to_string(c.scrolled)});
    }
}

} // namespace desktopwheeltest
