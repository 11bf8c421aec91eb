// Child processes for the tests that run programs beside them: start one with its environment
// and one descriptor piped back, read what it writes until a text shows, wait for its end; an X
// authority cookie, and an X server of the test's own (Xvfb on a free display, told through
// -displayfd) for the tests that open real windows.
#pragma once

#include "support/TempFolder.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace vdl::test {

using ChildClock = std::chrono::steady_clock;

// A started process, with the read end of a pipe from one of its descriptors.
struct Started {
    pid_t pid = -1;
    int read = -1;
    std::string text;    // what was read so far
    bool ended = false;  // the pipe's end was read: the child is exiting
};

// Starts `argv` with `environment` added to this process's own (names given there replace ours);
// `pipeTo` is the child's descriptor that writes into the pipe, and standard output goes to `outPath`.
inline Started start(std::vector<std::string> argv, const std::vector<std::string>& environment, int pipeTo,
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
inline bool readUntil(Started& child, const std::string& text, std::chrono::seconds limit)
{
    const auto deadline = ChildClock::now() + limit;
    while (child.text.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ChildClock::now()).count();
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
inline int finish(Started& child, std::chrono::seconds limit)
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

inline int runToEnd(const std::vector<std::string>& argv, const std::vector<std::string>& environment, std::string& err,
    const std::string& outPath)
{
    Started child = start(argv, environment, 2, outPath);
    const int status = child.pid > 0 ? finish(child, std::chrono::seconds(240)) : -1;
    err = child.text;
    return status;
}

// An authority file whose one cookie matches any display of this machine, so the server can be
// given it before it has chosen its display number.
inline std::string writeCookie(const TempFolder& folder)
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


// An X server of the test's own, stopped when this goes: `display` (":N") is empty when it did not
// start; `authority` is the cookie file clients need.
class XServer {
public:
    XServer(const TempFolder& folder, const std::string& screen)
    {
        authority = writeCookie(folder);
        m_server = start({"Xvfb", "-displayfd", "3", "-auth", authority, "-screen", "0", screen, "-nolisten", "tcp"},
            {}, 3, folder / "xvfb.out");
        if (m_server.pid > 0 && readUntil(m_server, "\n", std::chrono::seconds(60)))
            display = ":" + m_server.text.substr(0, m_server.text.find('\n'));
    }
    ~XServer()
    {
        if (m_server.pid > 0) {
            ::kill(m_server.pid, SIGTERM);
            finish(m_server, std::chrono::seconds(30));
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool started() const { return m_server.pid > 0; }
    // What the server said when it gave no display number.
    const std::string& output() const { return m_server.text; }

    std::string display;
    std::string authority;

private:
    Started m_server;
};

} // namespace vdl::test
