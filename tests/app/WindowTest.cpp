// The program in a real window: an X server of its own (Xvfb on a free display, with a cookie),
// `vandrel` opening its window there, a click from xdotool reaching the engine as touch 0, the
// window closed as a desktop closes it, and the picture it showed against the headless one.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

TEST(WindowTest, TheProgramOpensAWindowTakesAClickAsTouchZeroAndShowsWhatHeadlessDraws)
{
    TempFolder folder;
    std::filesystem::create_directories(folder.file("home"));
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

    const std::vector<std::string> desktop{"DISPLAY=" + display, "XAUTHORITY=" + authority, "WAYLAND_DISPLAY=",
        "VANDREL_DOCUMENTS_DIR=" + folder.file("home"),
        // SDL's session-bus connection and the GL driver it unloads are not the program's to report.
        "LSAN_OPTIONS=detect_leaks=0"};
    const std::string windowShot = folder / "window.png";
    Started program = start({VANDREL_PROGRAM, "--verbose", "--render-check", "--window-size", "640x480", "--screenshot",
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
    ASSERT_TRUE(readUntil(program, "Window: opened 640x480", std::chrono::seconds(120))) << program.text;
    // A click while the application is still launching may not reach the window yet.
    ASSERT_TRUE(readUntil(program, "Window: running the frames", std::chrono::seconds(120))) << program.text;

    // The window's centre is the design area's: 1024 x 768 units in a 640 x 480 window. A click
    // the X server delivers before the new window takes pointer events is lost (no window manager
    // here to settle it), so an unanswered click is given again, a few times.
    bool touched = false;
    for (int attempt = 0; attempt < 8 && !touched; ++attempt) {
        std::string clickErr;
        ASSERT_EQ(runToEnd({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Vandrel$", "mousemove",
                               "--window", "%1", "320", "240", "click", "1"},
                      desktop, clickErr, folder / "xdotool.out"),
            0)
            << clickErr;
        touched = readUntil(program, "Window: touch 0 began at (512, 384)", std::chrono::seconds(15));
    }
    EXPECT_TRUE(touched) << program.text;

    // A desktop asks a program to close (SDL hears the termination signal as that request).
    ::kill(program.pid, SIGTERM);
    EXPECT_EQ(finish(program, std::chrono::seconds(120)), 0) << program.text;
    programFinished = true;
    const std::string out = TempFolder::read(folder / "program.out");
    EXPECT_NE(out.find("frames (window)"), std::string::npos) << out;

    // The headless program draws the same picture into the same size.
    const std::string headlessShot = folder / "headless.png";
    std::string headlessErr;
    ASSERT_EQ(runToEnd({VANDREL_PROGRAM, "--headless", "--frames", "3", "--render-check", "--screen", "640x480@1",
                           "--screenshot", headlessShot},
                  {"VANDREL_DOCUMENTS_DIR=" + folder.file("home"), "DISPLAY=", "WAYLAND_DISPLAY="}, headlessErr,
                  folder / "headless.out"),
        0)
        << headlessErr;
    Picture shown;
    Picture drawn;
    ASSERT_TRUE(readPicture(windowShot, shown));
    ASSERT_TRUE(readPicture(headlessShot, drawn));
    ASSERT_EQ(shown.width, 640u);
    ASSERT_EQ(shown.height, 480u);
    ASSERT_EQ(drawn.width, shown.width);
    ASSERT_EQ(drawn.height, shown.height);
    size_t differing = 0;
    for (size_t i = 0; i < shown.rgba.size(); ++i)
        differing += std::abs(int{shown.rgba[i]} - int{drawn.rgba[i]}) > 2 ? 1 : 0;
    EXPECT_LE(differing, shown.rgba.size() / 1000) << "bytes differing by more than 2";
    // Not a blank picture: the check scene has its four shapes.
    size_t notBackground = 0;
    for (size_t i = 0; i < shown.rgba.size(); i += 4)
        notBackground += std::equal(&shown.rgba[i], &shown.rgba[i] + 3, &shown.rgba[0]) ? 0 : 1;
    EXPECT_GT(notBackground, shown.rgba.size() / 4 / 10);
}

}  // namespace window_test
