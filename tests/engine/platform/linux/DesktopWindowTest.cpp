// ax::DesktopWindow where no window can be made: it says why and leaves nothing behind, so the
// program goes on drawing off screen. (The window itself is tested under Xvfb with the program.)
#include "platform/linux/window/DesktopWindow.h"

#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/linux/metal/Metal.h"
#include "platform/linux/pasteboard/Pasteboard.h"
#include "support/ScopedEnvironment.h"

namespace desktop_window_test {

TEST(DesktopWindowTest, NoWindowWithoutADesktopOrAnOpenGLDriverAndNothingLeftBehind) {
  struct Case {
    const char* driver;  // SDL's video driver; "dummy" has no OpenGL
    const char* display;
    ax::DesktopWindow::Options options;
    const char* reason;
  };
  const Case cases[] = {
      {"dummy", ":0", {}, "no window: OpenGL support"},
      {"x11", "", {}, "no video"},
      {"dummy", ":0", {0, 768, "Vandrel"}, "the window size is empty"},
  };
  for (const Case& c : cases) {
    vdl::test::ScopedEnvironment environment("SDL_VIDEODRIVER", c.driver);
    environment.set("DISPLAY", c.display);
    environment.unset("WAYLAND_DISPLAY");
    std::string error;
    const auto window = ax::DesktopWindow::open(c.options, error);
    EXPECT_EQ(window, nullptr) << c.driver;
    EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.driver << ": " << error;
    EXPECT_EQ(ax::DesktopWindow::getOpen(), nullptr);
    EXPECT_EQ(ax::mtl::getWindowOutput(), nullptr);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << c.driver;
  }
}

}  // namespace desktop_window_test
