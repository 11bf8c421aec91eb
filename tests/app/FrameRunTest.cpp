/*
 * Checks how a command line becomes a FrameRunOptions, and what a run or a launch built from such
 * options leaves behind. The parsing cases are tables: a row goes through parseFrameRunOptions,
 * and either the options or the refusal's message is compared. The run cases fill the options by
 * hand, call runFrames with an AppDelegate alive, then read the result, the shared director and
 * the files written. The last case launches through an AppController instead and drives the
 * process-wide application state. Director, screen and input queue belong to the process, so a
 * case that depends on the screen sets it itself.
 */
#include "FrameRun.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppController.h"
#include "AppDelegate.h"
#include "ProgramScene.h"
#include "core/session/Game.h"
#include "base/Director.h"
#include "base/Scene.h"
#include "support/TempFolder.h"
#include "platform/GLViewImpl.h"
#include "platform/linux/appstate/AppState.h"
#include "platform/linux/view/InputQueue.h"
#include "platform/linux/view/Screen.h"

using vdl::test::TempFolder;

namespace {

// Covers the defaults (120 frames, paced) and the forms of a frame count that are refused: zero,
// negative, trailing letters and no value at all.
TEST(FrameRunTest, ParsesTheCommandLine) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    uint32_t frames;
    ax::RunLoop::Pacing pacing;
  };
  // With both pacing flags on the line the later one holds, so "--headless --paced" ends up Paced.
  // The zeros and Paced in the refused rows are fillers that are not compared.
  const std::vector<Case> cases = {
      {{"vandrel"}, true, 120, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames", "7", "--headless"}, true, 7, ax::RunLoop::Pacing::Headless},
      {{"vandrel", "--headless", "--paced"}, true, 120, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames", "0"}, false, 0, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames", "12x"}, false, 0, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames", "-3"}, false, 0, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--frames"}, false, 0, ax::RunLoop::Pacing::Paced},
      {{"vandrel", "--fast"}, false, 0, ax::RunLoop::Pacing::Paced},
  };
  for (const Case& c : cases) {
    // Fresh options and message for each row, so a value or a refusal left by one row cannot make
    // the next one pass.
    FrameRunOptions options;
    std::string message;
    // The vector has no null entry after its last argument, unlike the argv of main, so the count
    // alone must stop the parser; the row that ends in a bare "--frames" depends on that.
    const bool ok = parseFrameRunOptions(static_cast<int>(c.args.size()), c.args.data(), options, message);
    EXPECT_EQ(ok, c.ok) << c.args.size() << " " << c.args.back();
    if (c.ok) {
      EXPECT_EQ(options.frames, c.frames);
      EXPECT_EQ(options.pacing, c.pacing);
    } else {
      EXPECT_FALSE(message.empty());
    }
  }
}

TEST(FrameRunTest, ParsesTheWindowSizeAndWhetherFramesWereGiven) {
  // framesGiven tells a frame count that was typed from the default. The 4096x1 row asks for 120,
  // the default itself, so only having seen the option can make the flag true.
  struct Case {
    std::vector<const char*> args;
    bool ok;
    int width;
    int height;
    bool framesGiven;
  };
  // Two limits apply, one to the side and one to the area. 4097x600 has few pixels but too long a
  // side; 4096x2161 has allowed sides but 8,851,456 pixels, just over the 8,847,360 of 4096x2160.
  // 2160x4096 passes, so the limits hold either way up.
  const std::vector<Case> cases = {
      {{"vandrel"}, true, 1024, 768, false},
      {{"vandrel", "--window-size", "800x600"}, true, 800, 600, false},
      {{"vandrel", "--window-size", "4096x1", "--frames", "120"}, true, 4096, 1, true},
      {{"vandrel", "--window-size", "2160x4096"}, true, 2160, 4096, false},
      {{"vandrel", "--window-size", "800"}, false, 0, 0, false},
      {{"vandrel", "--window-size", "800x"}, false, 0, 0, false},
      {{"vandrel", "--window-size", "0x600"}, false, 0, 0, false},
      {{"vandrel", "--window-size", "800x-600"}, false, 0, 0, false},
      {{"vandrel", "--window-size", "4097x600"}, false, 0, 0, false},
      {{"vandrel", "--window-size", "4096x2161"}, false, 0, 0, false},
      {{"vandrel", "--window-size", "7680x4320"}, false, 0, 0, false},
      {{"vandrel", "--window-size", "16384x16384"}, false, 0, 0, false},
      {{"vandrel", "--window-size"}, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    FrameRunOptions options;
    std::string message;
    const bool ok = parseFrameRunOptions(static_cast<int>(c.args.size()), c.args.data(), options, message);
    EXPECT_EQ(ok, c.ok) << c.args.back();
    if (c.ok) {
      EXPECT_EQ(options.windowWidth, c.width);
      EXPECT_EQ(options.windowHeight, c.height);
      EXPECT_EQ(options.framesGiven, c.framesGiven);
      EXPECT_FALSE(options.window) << "the program decides from its environment";
    } else {
      // A refusal has to name its option, also when the value is absent, so that a failure of some
      // other kind does not pass for a refused size.
      EXPECT_NE(message.find("--window-size needs"), std::string::npos) << message;
    }
  }
}

// One table for the screen, safe area, input and screenshot options, then one full line whose
// parsed values are read back.
TEST(FrameRunTest, ParsesScreenInputAndScreenshot) {
  TempFolder folder;
  // The paths are named strings declared ahead of the table because its rows keep only their
  // c_str() pointers, which must stay valid until the loop ends.
  const std::string inputFile = folder.write("input.txt", "# a tap\ntouch began 1 10 20\nwait 2\ntouch ended 1 10 20\n");
  const std::string badFile = folder.write("bad.txt", "touch began 1 10 20\ntouch lifted 1 10 20\n");
  const std::string missingFile = folder / "missing.txt";
  // A screenshot goes to a file, or through a link to one; nothing else is replaced by a picture.
  const std::string pipe = folder / "pipe.png";
  // Opening a pipe for writing normally waits for a reader, so the parser has to refuse this path
  // without hanging on it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string device = folder / "device.png";
  // The name looks like a picture but leads to a device, so the kind of file must be judged at the
  // link's end, not at the link.
  std::filesystem::create_symlink("/dev/full", device);
  const std::string link = folder / "link.png";
  // The target is relative to the link's folder and does not exist yet; a link to a file still to
  // be made is accepted.
  std::filesystem::create_symlink("target.png", link);
  struct Case {
    std::vector<const char*> args;
    const char* says;  // null when the line parses
  };
  const std::vector<Case> cases = {
      {{"vandrel", "--screen", "2436x1125@3", "--safe-area", "0,44,21,44.5"}, nullptr},
      {{"vandrel", "--input", "text hello world", "--input", "key return", "--input-file", inputFile.c_str()}, nullptr},
      {{"vandrel", "--screenshot", "frame.png"}, nullptr},
      {{"vandrel", "--screen", "2048x1536"}, "--screen needs"},
      {{"vandrel", "--screen", "0x1536@2"}, "--screen needs"},
      {{"vandrel", "--screen", "2048x1536@-1"}, "--screen needs"},
      {{"vandrel", "--safe-area", "0,44,21"}, "--safe-area needs"},
      {{"vandrel", "--safe-area", "0,44,21,44,1"}, "--safe-area needs"},
      {{"vandrel", "--safe-area", "0,-44,21,44"}, "--safe-area needs"},
      {{"vandrel", "--safe-area", "nan,44,21,44"}, "--safe-area needs"},
      {{"vandrel", "--safe-area", "0,inf,21,44"}, "--safe-area needs"},
      {{"vandrel", "--safe-area", "0,44,4097,44"}, "--safe-area needs"},
      {{"vandrel", "--safe-area", "0,44,21,1e308"}, "--safe-area needs"},
      {{"vandrel", "--input", "swipe 1 2"}, "unknown input"},
      {{"vandrel", "--input-file", badFile.c_str()}, "unknown touch phase 'lifted'"},
      {{"vandrel", "--input-file", missingFile.c_str()}, "cannot read the input file"},
      {{"vandrel", "--screenshot"}, "--screenshot needs the path of a PNG file"},
      {{"vandrel", "--frames"}, "--frames needs a whole number above 0"},
      {{"vandrel", "--screen", "100000x100000@1"}, "--screen needs"},
      // At most a cinema 4K screen either way up (its buffers fit the memory the program may take);
      // more pixels, or a longer side, no: an 8K screen neither.
      {{"vandrel", "--screen", "4096x2160@2"}, nullptr},
      {{"vandrel", "--screen", "2160x4096@8"}, nullptr},
      {{"vandrel", "--screen", "3840x2304@1"}, nullptr},
      {{"vandrel", "--screen", "4096x2161@1"}, "--screen needs"},
      {{"vandrel", "--screen", "4097x100@1"}, "--screen needs"},
      {{"vandrel", "--screen", "7680x4320@2"}, "--screen needs"},
      {{"vandrel", "--screen", "16384x16384@8"}, "--screen needs"},
      {{"vandrel", "--screen", "2048x1536@inf"}, "--screen needs"},
      {{"vandrel", "--screen", "2048x1536@nan"}, "--screen needs"},
      // The scale makes the screen in points: within 1 to 4096 points a side.
      {{"vandrel", "--screen", "1024x768@1e-300"}, "--screen needs"},
      {{"vandrel", "--screen", "1024x768@0.0001"}, "--screen needs"},
      {{"vandrel", "--screen", "1x1@8"}, "--screen needs"},
      {{"vandrel", "--screen", "4096x768@0.5"}, "--screen needs"},
      {{"vandrel", "--screen", "1024x768@0.5"}, nullptr},
      {{"vandrel", "--screen", "8x8@8"}, nullptr},
      {{"vandrel", "--input-file", "/dev/zero"}, "line 1 of the input file '/dev/zero' is longer than 4096 characters"},
      {{"vandrel", "--input-file", folder.path().c_str()}, "is a folder"},
      {{"vandrel", "--screenshot", link.c_str()}, nullptr},
      {{"vandrel", "--screenshot", pipe.c_str()}, "--screenshot cannot write '"},
      {{"vandrel", "--screenshot", pipe.c_str()}, "': it is not a regular file"},
      {{"vandrel", "--screenshot", device.c_str()}, "': it is not a regular file"},
      {{"vandrel", "--screenshot", "/dev/null"}, "--screenshot cannot write '/dev/null': it is not a regular file"},
      {{"vandrel", "--screenshot", folder.path().c_str()}, "': it is a folder"},
  };
  for (const Case& c : cases) {
    FrameRunOptions options;
    std::string message;
    const bool ok = parseFrameRunOptions(static_cast<int>(c.args.size()), c.args.data(), options, message);
    EXPECT_EQ(ok, c.says == nullptr) << c.args[1] << " " << c.args.back() << ": " << message;
    if (c.says != nullptr) {
      EXPECT_NE(message.find(c.says), std::string::npos) << message;
    }
  }
  FrameRunOptions options;
  std::string message;
  const char* const args[] = {"vandrel", "--screen", "2436x1125@3", "--safe-area", "0,44,21,44.5", "--input",
                              "text hi", "--input-file", inputFile.c_str(), "--screenshot", "frame.png"};
  // The 11 is the number of entries in args and has to change with them.
  ASSERT_TRUE(parseFrameRunOptions(11, args, options, message)) << message;
  EXPECT_EQ(options.screen.pixelWidth, 2436);
  EXPECT_EQ(options.screen.pixelHeight, 1125);
  EXPECT_EQ(options.screen.scale, 3.0);
  // The left inset is the second number and the right the fourth; 44 and 44.5 differ so that a
  // swap of the two would show.
  EXPECT_EQ(options.screen.safeAreaInsets.left, 44.0);
  EXPECT_EQ(options.screen.safeAreaInsets.right, 44.5);
  // Input keeps the order of the command line, the --input text ahead of the file's lines. The
  // file's comment line is kept here as well, so parsing does not drop it.
  EXPECT_EQ(options.inputLines,
            (std::vector<std::string>{"text hi", "# a tap", "touch began 1 10 20", "wait 2", "touch ended 1 10 20"}));
  EXPECT_EQ(options.screenshotPath, "frame.png");
}

TEST(FrameRunTest, RunOnAGivenScreenWritesTheLastFrameAsPng) {
  // The compiled layouts, found as the program finds them beside itself: without a start menu the run
  // ends with exit 1.
  programscene::LayoutSearchPath layouts;
  TempFolder folder;
  AppDelegate application;
  FrameRunOptions options;
  // Three frames leave room for the touch, the one-frame wait and the release; the empty queue
  // below shows that the script was used up within the run.
  options.frames = 3;
  options.pacing = ax::RunLoop::Pacing::Headless;
  options.screen = ax::Screen::Options{1024, 768, 1.0, {}};
  options.inputLines = {"touch began 1 10 20", "wait 1", "touch ended 1 10 20"};
  options.screenshotPath = folder / "frame.png";
  const FrameRunResult result = runFrames(options);
  EXPECT_EQ(result.status, 0);
  ax::Director* director = ax::Director::getInstance();
  ASSERT_NE(director->getOpenGLView(), nullptr);
  EXPECT_EQ(director->getOpenGLView()->getFrameSize().width, 1024.0f);
  EXPECT_EQ(director->getOpenGLView()->getFrameSize().height, 768.0f);
  EXPECT_TRUE(ax::InputQueue::getMain().isEmpty());  // delivered over the frames
  std::ifstream png(options.screenshotPath, std::ios::binary);
  // Zeroed first, so if the file is missing or short the comparison fails on known bytes. A PNG
  // starts with a byte that is not text, followed by the letters PNG, hence the offset of one.
  char signature[8] = {};
  png.read(signature, 8);
  EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST(FrameRunTest, StartUpPathRunsTheRequestedFramesHeadless) {
  // The compiled layouts, found as the program finds them beside itself: without a start menu the run
  // ends with exit 1.
  programscene::LayoutSearchPath layouts;
  AppDelegate application;
  FrameRunOptions options;
  // Differs from the default of 120, so the count in the result shows that the option reached the
  // loop.
  options.frames = 25;
  options.pacing = ax::RunLoop::Pacing::Headless;
  const FrameRunResult result = runFrames(options);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.frames, 25u);
  EXPECT_GT(result.averageFrameMilliseconds(), 0.0);
  ax::Director* director = ax::Director::getInstance();
  ASSERT_NE(director->getRunningScene(), nullptr);
  EXPECT_EQ(director->getWinSize().width, 1024.0f);
  EXPECT_EQ(director->getProjection(), ax::Director::Projection::_2D);
  // Headless frames still advance by a sixtieth of a second, whatever time they really took.
  EXPECT_NEAR(director->getDeltaTime(), 1.0f / 60.0f, 1e-5f);
  // The launch composed the game and said what it chose.
  ASSERT_NE(application.game(), nullptr);
  EXPECT_TRUE(application.game()->isBuilt());
  const std::vector<std::string>& lines = application.startupLines();
  for (const char* prefix : {"iOS: pre-existing view ", "mem=", "largeWindow="}) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // test for a prefix.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }))
        << prefix;
  }
  // Sent after runFrames has returned, so the delegate must take a memory warning outside a run
  // too.
  application.handleMemoryWarning();
  // The run ends as the application terminates: the windows go, the game stays with the delegate.
  EXPECT_EQ(application.windows(), nullptr);
}

TEST(AppControllerTest, LaunchesAndForwardsBackgroundAndForeground) {
  // The screen is the process's: say which one this launch is on rather than find what a case
  // before it left.
  ASSERT_TRUE(ax::Screen::getMain().configure({2048, 1536, 2.0, {}}));
  AppDelegate application;
  AppController controller(application);
  ASSERT_EQ(controller.didFinishLaunching(ax::Size(800, 600)), 0);
  ax::Director* director = ax::Director::getInstance();
  ASSERT_NE(director->getOpenGLView(), nullptr);
  // 800 points wide on a screen of 2 pixels a point.
  EXPECT_EQ(director->getOpenGLView()->getFrameSize().width, 1600.0f);
  EXPECT_EQ(ax::GLViewImpl::getPixelFormat(), ax::GLViewImpl::PixelFormat::RGBA8);
  EXPECT_EQ(ax::GLViewImpl::getDepthFormat(), 0x88F0u);
  EXPECT_TRUE(director->isValid());
  // From here the test calls nothing on the controller: the changes go in through the shared
  // AppState and are read off the director, which is invalid only between enterBackground and the
  // next becomeActive.
  ax::AppState::getInstance().becomeActive();
  ax::AppState::getInstance().enterBackground();
  EXPECT_FALSE(director->isValid());
  ax::AppState::getInstance().becomeActive();
  EXPECT_TRUE(director->isValid());
}

}  // namespace
