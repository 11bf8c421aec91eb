// The program in a real window: an X server of its own (Xvfb on a free display, with a cookie),
// `vandrel` opening its window there on the start menu, a click from xdotool on one of its buttons
// reaching the engine as touch 0 and opening that button's window, the window closed as a desktop
// closes it, and the picture it showed against the headless program's of the same window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/PictureCompare.h"
#include "support/TempFolder.h"

extern char** environ;

namespace window_test {

using vdl::test::TempFolder;
using Clock = std::chrono::steady_clock;

// A started process, with the read end of a pipe from one of its descriptors.
struct Started {
    pid_t pid = -1;
    int read = -1;
    std::string text;    // what was read so far
    bool ended = false;  // the pipe's end was read: the child is exiting
};

// Starts `argv` with `environment` added to this process's own (names given there replace ours);
// `pipeTo` is the child's descriptor that writes into the pipe, and standard output goes to `outPath`.
Started start(std::vector<std::string> argv, const std::vector<std::string>& environment, int pipeTo,
    const std::string& outPath)
{
    std::vector<std::string> variables = environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        bool replaced = false;
        for (const std::string& given : environment)
            replaced = replaced || given.compare(0, name.size() + 1, name + "=") == 0;
        if (!replaced)
            variables.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& text : variables)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<char*> args;
    for (std::string& word : argv)
        args.push_back(word.data());
    args.push_back(nullptr);

    Started started;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return started;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], pipeTo);
    if (pipeTo != 1)
        posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (posix_spawnp(&started.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        started.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    started.read = ends[0];
    return started;
}

// Reads until `text` has been seen or the pipe ends or the deadline passes; true when seen.
bool readUntil(Started& child, const std::string& text, std::chrono::seconds limit)
{
    const auto deadline = Clock::now() + limit;
    while (child.text.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd wait{child.read, POLLIN, 0};
        if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0)
            return false;
        char buffer[4096];
        const ssize_t got = ::read(child.read, buffer, sizeof buffer);
        if (got <= 0) {
            child.ended = got == 0;
            return false;
        }
        child.text.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

// Waits for the child's exit (its pipe's end first); kills it when the deadline passes. Its exit
// status, or -1 when it did not exit by itself.
int finish(Started& child, std::chrono::seconds limit)
{
    readUntil(child, std::string(1, '\0'), limit);  // to the pipe's end: text never holds a NUL
    int status = 0;
    // A child whose pipe ended is exiting (its descriptors close before it can be waited for).
    if (!child.ended || ::waitpid(child.pid, &status, 0) != child.pid) {
        ::kill(child.pid, SIGKILL);
        ::waitpid(child.pid, &status, 0);
        status = -1;
    }
    ::close(child.read);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment, std::string& err,
    const std::string& outPath)
{
    Started child = start(argv, environment, 2, outPath);
    const int status = child.pid > 0 ? finish(child, std::chrono::seconds(240)) : -1;
    err = child.text;
    return status;
}

// An authority file whose one cookie matches any display of this machine, so the server can be
// given it before it has chosen its display number.
std::string writeCookie(const TempFolder& folder)
{
    unsigned char cookie[16] = {};
    std::ifstream("/dev/urandom", std::ios::binary).read(reinterpret_cast<char*>(cookie), sizeof cookie);
    const std::string name = "MIT-MAGIC-COOKIE-1";
    std::string entry;
    const auto field = [&entry](const std::string& bytes) {
        entry += static_cast<char>(bytes.size() >> 8);
        entry += static_cast<char>(bytes.size() & 0xFF);
        entry += bytes;
    };
    entry += "\xFF\xFF";  // any address
    field("");            // the address
    field("");            // any display number
    field(name);
    field(std::string(reinterpret_cast<const char*>(cookie), sizeof cookie));
    const std::string path = folder / "Xauthority";
    std::ofstream(path, std::ios::binary) << entry;
    return path;
}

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
    const std::string authority = writeCookie(folder);
    // The server writes its display number into the pipe once it accepts clients.
    Started server = start({"Xvfb", "-displayfd", "3", "-auth", authority, "-screen", "0", "1024x768x24", "-nolisten",
                               "tcp"},
        {}, 3, folder / "xvfb.out");
    ASSERT_GT(server.pid, 0) << "Xvfb did not start (scripts/debian-packages.txt lists xvfb)";
    const bool ready = readUntil(server, "\n", std::chrono::seconds(60));
    const std::string display = ":" + server.text.substr(0, server.text.find('\n'));
    struct ServerStop {
        Started& server;
        ~ServerStop()
        {
            ::kill(server.pid, SIGTERM);
            finish(server, std::chrono::seconds(30));
        }
    } stop{server};
    ASSERT_TRUE(ready) << "no display number from Xvfb: " << server.text;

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
