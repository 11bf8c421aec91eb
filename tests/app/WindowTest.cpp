// The program in a real window: an X server of its own (Xvfb on a free display, with a cookie),
// `vandrel` opening its window there on the start menu, a click from xdotool on one of its buttons
// reaching the engine as touch 0 and opening that button's window, the window closed as a desktop
// closes it, and the picture it showed against the headless program's of the same window.
#include <gtest/gtest.h>

#include <png.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/ChildProcess.h"
#include "support/PictureCompare.h"
#include "support/TempFolder.h"

namespace window_test {

using vdl::test::finish;
using vdl::test::readUntil;
using vdl::test::runToEnd;
using vdl::test::start;
using vdl::test::Started;
using vdl::test::TempFolder;

struct Picture {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    std::vector<png_byte> rgba;
};

bool readPicture(const std::string& path, Picture& picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
}

// Whether the log says the window's layout ("<name>.lyb", found on the search path) was loaded.
bool loadedWindow(const std::string& log, const std::string& name)
{
    const std::string ending = " " + name + ".lyb";
    for (size_t at = log.find("Loading window: "); at != std::string::npos; at = log.find("Loading window: ", at + 1)) {
        std::string line = log.substr(at, log.find('\n', at) - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.size() >= ending.size() && line.compare(line.size() - ending.size(), ending.size(), ending) == 0)
            return true;
    }
    return false;
}

TEST(WindowTest, AClickOnTheStartMenuOpensItsWindowAndTheWindowShowsWhatHeadlessDraws)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.file("home"));
    std::filesystem::create_directories(folder.file("headless-home"));
    const vdl::test::XServer server(folder, "1024x768x24");
    ASSERT_TRUE(server.started()) << "Xvfb did not start (scripts/debian-packages.txt lists xvfb)";
    ASSERT_FALSE(server.display.empty()) << "no display number from Xvfb: " << server.output();
    const std::string& display = server.display;
    const std::string& authority = server.authority;

    // The program finds its resources (the compiled layouts among them) beside itself, as it is run.
    const std::vector<std::string> desktop{"DISPLAY=" + display, "XAUTHORITY=" + authority, "WAYLAND_DISPLAY=",
        "VANDREL_DOCUMENTS_DIR=" + folder.file("home"), "VANDREL_RESOURCE_DIR=",
        // SDL's session-bus connection and the GL driver it unloads are not the program's to report.
        "LSAN_OPTIONS=detect_leaks=0"};
    const std::string windowShot = folder / "window.png";
    Started program = start({VANDREL_PROGRAM, "--log-level", "debug", "--window-size", "1024x768", "--screenshot",
                                windowShot},
        desktop, 2, folder / "program.out");
    ASSERT_GT(program.pid, 0);
    bool programFinished = false;
    struct ProgramStop {
        Started& program;
        bool& finished;
        ~ProgramStop()
        {
            if (!finished) {
                ::kill(program.pid, SIGKILL);
                finish(program, std::chrono::seconds(30));
            }
        }
    } programStop{program, programFinished};
    ASSERT_TRUE(readUntil(program, "Window: opened 1024x768", std::chrono::seconds(120))) << program.text;
    // A click while the application is still launching may not reach the window yet.
    ASSERT_TRUE(readUntil(program, "Window: running the frames", std::chrono::seconds(120))) << program.text;
    // The game's log and the engine's reach the stream each in its own order: wait for the line.
    readUntil(program, "start-menu.lyb", std::chrono::seconds(60));
    ASSERT_TRUE(loadedWindow(program.text, "start-menu")) << "the program opens on the start menu";

    // The start menu's "Settings" button: design point (512, 160) of the 1024 x 768 design area,
    // y upwards, which the window shows at scale 1. A click the X server delivers before the new
    // window takes pointer events is lost (no window manager here to settle it), so an unanswered
    // click is given again, a few times.
    const auto xdotool = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Vandrel$"});
        std::string err;
        const int status = runToEnd(words, desktop, err, folder / "xdotool.out");
        EXPECT_EQ(status, 0) << err;
        return status == 0;
    };
    bool touched = false;
    for (int attempt = 0; attempt < 8 && !touched; ++attempt) {
        ASSERT_TRUE(xdotool({"mousemove", "--window", "%1", "512", "608", "click", "1"}));
        touched = readUntil(program, "Window: touch 0 began at (512, 608)", std::chrono::seconds(15));
    }
    EXPECT_TRUE(touched) << program.text;
    EXPECT_TRUE(readUntil(program, "settings.lyb", std::chrono::seconds(60))) << program.text;
    EXPECT_TRUE(loadedWindow(program.text, "settings")) << program.text;
    // The pointer leaves the window's controls, so nothing is shown hovered in the picture.
    ASSERT_TRUE(xdotool({"mousemove", "--window", "%1", "1", "1"}));

    // A desktop asks a program to close (SDL hears the termination signal as that request).
    ::kill(program.pid, SIGTERM);
    EXPECT_EQ(finish(program, std::chrono::seconds(120)), 0) << program.text;
    programFinished = true;
    const std::string out = TempFolder::read(folder / "program.out");
    EXPECT_NE(out.find("frames (window)"), std::string::npos) << out;

    // The headless program, given the same tap, draws the same window into the same size.
    const std::string headlessShot = folder / "headless.png";
    std::string headlessErr;
    ASSERT_EQ(runToEnd({VANDREL_PROGRAM, "--headless", "--frames", "30", "--screen", "1024x768@1", "--input", "wait 3",
                           "--input", "touch began 0 512 608", "--input", "touch ended 0 512 608", "--screenshot",
                           headlessShot},
                  {"VANDREL_DOCUMENTS_DIR=" + folder.file("headless-home"), "VANDREL_RESOURCE_DIR=", "DISPLAY=",
                      "WAYLAND_DISPLAY="},
                  headlessErr, folder / "headless.out"),
        0)
        << headlessErr;
    Picture shown;
    ASSERT_TRUE(readPicture(windowShot, shown));
    EXPECT_EQ(shown.width, 1024u);
    EXPECT_EQ(shown.height, 768u);
    // The tolerance of the window pictures: one pixel in 500 may differ by more than 8 levels.
    const int off = vdl::test::pixelsOff(windowShot, headlessShot, 8);
    EXPECT_GE(off, 0) << "the pictures differ in size";
    EXPECT_LE(off, 1024 * 768 / 500) << off << " pixels differ";
    if (off < 0 || off > 1024 * 768 / 500) {
        const std::string failures = (std::filesystem::current_path() / "window-screenshots/").string();
        std::filesystem::create_directories(failures);
        std::filesystem::copy_file(windowShot, failures + "windowed-settings.png",
            std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(headlessShot, failures + "headless-settings.png",
            std::filesystem::copy_options::overwrite_existing);
        vdl::test::pixelsOff(windowShot, headlessShot, 8, failures + "windowed-settings-difference.png");
    }
}

}  // namespace window_test
