// The program itself, run as a user runs it: its exit status, its standard output and error, and
// what it leaves in the writable folder. Each run gets a copy of the sample data it may damage and
// a writable folder of its own.
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace program_test {

using vdl::test::TempFolder;
namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
    long peakMemoryKiB = 0; // the largest resident set the program had
};

std::string sourceFolder()
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    return root != nullptr ? root : "./";
}

// A resource folder with its own copy of data/ (art/ is shared, and so are the compiled layouts,
// the fonts and the sample art beside the program), and a writable folder.
class Installation {
public:
    Installation()
    {
        fs::copy(sourceFolder() + "/data", resources.file("data"), fs::copy_options::recursive);
        fs::create_directory_symlink(fs::absolute(sourceFolder() + "/art"), resources.file("art"));
        const fs::path beside = fs::path(VANDREL_PROGRAM).parent_path();
        for (const char* folder : {"layouts", "fonts", "sample-art"})
            if (fs::exists(beside / folder))
                fs::create_directory_symlink(fs::canonical(beside / folder), resources.file(folder));
    }
    // The compiled layouts as a copy of their own, to be damaged.
    std::string ownLayouts() const
    {
        const fs::path shared = fs::canonical(resources.file("layouts"));
        fs::remove(resources.file("layouts"));
        fs::copy(shared, resources.file("layouts"), fs::copy_options::recursive);
        return resources.file("layouts/ui/");
    }
    std::string data(const std::string& name) const { return resources.file("data/" + name); }
    std::string library() const { return home.file("Library/"); }
    bool inLibrary(const std::string& name) const { return fs::exists(library() + name); }
    std::vector<std::string> libraryFiles(const std::string& prefix) const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(library(), error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0)
                names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // Runs the program with `args` from the working folder `cwd` (the test's own when empty), with
    // `variables` before the test's own environment. Without a desktop (no DISPLAY or
    // WAYLAND_DISPLAY) unless `variables` gives those of one.
    ProgramRun run(const std::vector<std::string>& args, const std::string& cwd = std::string(),
        const std::vector<std::string>& variables = {}) const
    {
        return finish(start(args, cwd, variables));
    }

    // A run under way: the process and where its streams go.
    struct Started {
        pid_t child = 0;
        std::string outPath;
        std::string errPath;
    };

    // Starts the program as `run` does, without waiting for it; runs started together each get
    // streams of their own.
    Started start(const std::vector<std::string>& args, const std::string& cwd = std::string(),
        const std::vector<std::string>& variables = {}) const
    {
        std::vector<std::string> environment{"VANDREL_RESOURCE_DIR=" + resources.path(),
            "VANDREL_DOCUMENTS_DIR=" + home.path()};
        environment.insert(environment.end(), variables.begin(), variables.end());
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            if (text.rfind("VANDREL_RESOURCE_DIR=", 0) != 0 && text.rfind("VANDREL_DOCUMENTS_DIR=", 0) != 0 &&
                text.rfind("DISPLAY=", 0) != 0 && text.rfind("WAYLAND_DISPLAY=", 0) != 0)
                environment.push_back(text);
        }
        std::vector<char*> envp;
        for (std::string& text : environment)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        std::vector<std::string> words{VANDREL_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);

        Started started;
        const std::string number = std::to_string(m_started++);
        started.outPath = streams.file("out" + number);
        started.errPath = streams.file("err" + number);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, started.outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, started.errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!cwd.empty())
            posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        if (posix_spawn(&started.child, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            started.child = 0;
        posix_spawn_file_actions_destroy(&actions);
        return started;
    }

    static ProgramRun finish(const Started& started)
    {
        ProgramRun run;
        if (started.child != 0) {
            int status = 0;
            rusage usage{};
            if (::wait4(started.child, &status, 0, &usage) == started.child && WIFEXITED(status))
                run.status = WEXITSTATUS(status);
            run.peakMemoryKiB = usage.ru_maxrss;
        }
        run.out = TempFolder::read(started.outPath);
        run.err = TempFolder::read(started.errPath);
        return run;
    }

    TempFolder resources;
    TempFolder home;
    TempFolder streams;

private:
    mutable int m_started = 0;
};

size_t countOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of the program's own messages on standard error (the log's lines start with a date).
std::vector<std::string> programLines(const std::string& err)
{
    std::vector<std::string> lines;
    for (const std::string& line : linesOf(err))
        if (line.rfind("vandrel: ", 0) == 0)
            lines.push_back(line);
    return lines;
}

const std::string kQuatreBras = "data-packs/core/scenarios/standard/quatre-bras/";
const std::vector<std::string> kBattle{"--startlocal", "scenarios/quatre-bras", "--all-computer", "hard", "--seed", "1",
    "--max-steps", "120"};

void replaceFile(const std::string& path, const std::string& text)
{
    fs::remove_all(path);
    std::ofstream(path, std::ios::binary) << text;
}

std::string firstBytes(const std::string& path, size_t count)
{
    return TempFolder::read(path).substr(0, count);
}

// Switches the program refuses before doing anything: exit 2, the reason, the usage once.
TEST(ProgramTest, RefusesBadCommandLinesWithTheReasonAndTheUsageOnce)
{
    Installation installation;
    TempFolder scratch;
    const std::string existing = scratch.write("existing.png", "an earlier picture");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--input-file", "/dev/zero"}, "line 1 of the input file '/dev/zero' is longer than 4096 characters"},
        {{"--input-file", scratch.path()}, "is a folder"},
        {{"--screen", "100000x100000@1", "--screenshot", existing}, "--screen needs WIDTHxHEIGHT@SCALE"},
        {{"--screen", "2048x1536@inf"}, "--screen needs WIDTHxHEIGHT@SCALE"},
        {{"--frames"}, "--frames needs a whole number above 0"},
        {{"--fast"}, "unknown argument '--fast'"},
        {{"--seed", "4"}, "--seed applies only to a battle"},
        {{"--max-steps", "4", "--frames", "2"}, "--max-steps applies only to a battle"},
        {{"--startlocal", "scenarios/quatre-bras", "--frames", "5"}, "--frames applies to the frame loop, not to a battle"},
        {{"--startlocal", "scenarios/quatre-bras", "--screen", "640x480@1"}, "--screen in a battle sizes its --screenshot"},
        {{"--aar-endpoint", "http://example.org/aar/"}, "--aar-endpoint needs an https:// address with a host"},
        {{"--aar-endpoint", "https://"}, "--aar-endpoint needs an https:// address with a host"},
        {{"--aar-endpoint", "https://exa mple.org/"}, "--aar-endpoint needs an https:// address with a host"},
        {{"--service-address", "http://example.org/api/"}, "--service-address needs an https:// address with a host"},
        {{"--service-address", "https://"}, "--service-address needs an https:// address with a host"},
        {{"--service-address"}, "--service-address needs an https:// address with a host"},
        {{"--log-level", "loud"}, "--log-level needs trace, debug, info, warning, error or fatal"},
        {{"--window-size", "1024x0"}, "--window-size needs WIDTHxHEIGHT in points"},
        {{"--window-size", "20000x768"}, "--window-size needs WIDTHxHEIGHT in points"},
        {{"--startlocal", "scenarios/quatre-bras", "--window-size", "800x600"},
            "--window-size applies to the frame loop, not to a battle"},
        {{"--check-mod", "--seed", "1"}, "--check-mod checks the whole mod and takes no other switch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        const ProgramRun run = installation.run(c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_EQ(countOf(run.err, "usage: vandrel"), 1u) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(TempFolder::read(existing), "an earlier picture") << "a refused run leaves an existing picture alone";
}

// Damaged data never plays another battle: the start is refused with one line naming the file and
// why, and no score is kept.
TEST(ProgramTest, BrokenDataEndsTheRunWithOneLineNamingTheFile)
{
    const std::string blueprint = "blueprints/fr-line-infantry.json";
    struct Case {
        const char* what;
        std::function<void(const Installation&)> damage;
        std::vector<std::string> args;
        std::vector<const char*> says; // pieces of the one message line
    } cases[] = {
        {"a unit cut short", [&](const Installation& i) { replaceFile(i.data(blueprint), firstBytes(i.data(blueprint), 20)); },
            kBattle, {"cannot start", "data/blueprints/fr-line-infantry.json", "line 2"}},
        {"a unit of zeros", [&](const Installation& i) { replaceFile(i.data(blueprint), std::string(64, '\0')); }, kBattle,
            {"cannot start", "data/blueprints/fr-line-infantry.json"}},
        {"an empty unit", [&](const Installation& i) { replaceFile(i.data(blueprint), ""); }, kBattle,
            {"cannot start", "data/blueprints/fr-line-infantry.json"}},
        {"a folder for a unit",
            [&](const Installation& i) {
                fs::remove(i.data(blueprint));
                fs::create_directory(i.data(blueprint));
            },
            kBattle, {"cannot start", "data/blueprints/fr-line-infantry.json is a folder"}},
        {"a behaviour tree cut short",
            [](const Installation& i) {
                replaceFile(i.data("behaviours/infantry.json"), firstBytes(i.data("behaviours/infantry.json"), 50));
            },
            kBattle, {"cannot start", "data/behaviours/infantry.json"}},
        {"a behaviour tree whose branch lost its guard",
            [](const Installation& i) {
                std::string tree = TempFolder::read(i.data("behaviours/infantry.json"));
                const std::string guard = R"({
                        "type": "HaveOrder",
                        "order": "Rally"
                    },)";
                const size_t at = tree.find(guard);
                ASSERT_NE(at, std::string::npos);
                replaceFile(i.data("behaviours/infantry.json"), tree.erase(at, guard.size()));
            },
            kBattle, {"cannot start", "data/behaviours/infantry.json", "node 41 (/root/children/12/children/0)", "Rally"}},
        {"a weapon cut short",
            [](const Installation& i) { replaceFile(i.data("weapons/musket.json"), firstBytes(i.data("weapons/musket.json"), 30)); },
            kBattle, {"cannot start", "data/weapons/musket.json"}},
        {"a scenario script that does not parse",
            [](const Installation& i) {
                std::ofstream(i.data(kQuatreBras + "main.script"), std::ios::app)
                    << "\ntrigger(\"Broken\", StartTurn) {\n    conditions = { return 1 == 1 || 2 == 2; }\n}\n";
            },
            kBattle, {"cannot start", "Can't parse script: ", "quatre-bras/main.script: Line ", ", col "}},
        {"a script whose unknown escape comes before a syntax error",
            [](const Installation& i) {
                std::ofstream(i.data(kQuatreBras + "main.script"), std::ios::app)
                    << "\ntrigger(\"Hostile\", StartTurn) {\n    actions = {\n        log(\"\\q\");\n        log(\"x\" + );\n    }\n}\n";
            },
            kBattle, {"cannot start", "Can't parse script: ", "quatre-bras/main.script: Line "}},
        {"a map larger than the game plays",
            [](const Installation& i) {
                const std::string world = TempFolder::read(i.data(kQuatreBras + "world.json"));
                replaceFile(i.data(kQuatreBras + "world.json"),
                    std::regex_replace(world, std::regex("\"cols\": *30, *\"rows\": *20"), "\"cols\": 1000, \"rows\": 1000"));
            },
            kBattle, {"cannot start", "world.json", "the map of 1000 x 1000 hexes (1000000) is larger than the largest the game plays, 640000 hexes"}},
        {"an empty scenario script", [](const Installation& i) { replaceFile(i.data(kQuatreBras + "main.script"), ""); },
            kBattle, {"cannot start", "quatre-bras/state.json", "has no trigger that ends the battle"}},
        {"a world that leads out of data/ through a link",
            [](const Installation& i) {
                fs::copy_file(i.data(kQuatreBras + "world.json"), i.streams.file("world.json"));
                fs::remove(i.data(kQuatreBras + "world.json"));
                fs::create_symlink(i.streams.file("world.json"), i.data(kQuatreBras + "world.json"));
            },
            kBattle, {"cannot start", "world file 'world.json' leads outside the scenario folder"}},
        {"a scenario folder that leads out of data/ through a link",
            [](const Installation& i) {
                fs::copy(i.data(kQuatreBras), i.streams.file("outside"), fs::copy_options::recursive);
                fs::create_directory_symlink(i.streams.file("outside"), i.data("data-packs/core/scenarios/standard/outside"));
            },
            {"--startlocal", "data/data-packs/core/scenarios/standard/outside/state.json", "--all-computer", "hard"},
            {"cannot start", "leads outside data/"}},
        {"no mod file", [](const Installation& i) { fs::remove(i.data("mod.json")); }, kBattle,
            {"could not build the mod from data/mod.json", "mod.json"}},
        {"a mod file cut short", [](const Installation& i) { replaceFile(i.data("mod.json"), firstBytes(i.data("mod.json"), 40)); },
            kBattle, {"could not build the mod from data/mod.json", "mod.json"}},
        {"no mod file, frames", [](const Installation& i) { fs::remove(i.data("mod.json")); },
            {"--frames", "2", "--headless"}, {"could not build the mod from data/mod.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        c.damage(installation);
        const ProgramRun run = installation.run(c.args);
        EXPECT_EQ(run.status, 1) << run.err;
        const std::vector<std::string> lines = programLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        for (const char* piece : c.says)
            EXPECT_NE(lines[0].find(piece), std::string::npos) << piece << " in: " << lines[0];
        EXPECT_EQ(run.out, "");
        EXPECT_FALSE(installation.inLibrary("local-scores.json")) << "no score for a battle that was not played";
    }
}

// A start menu whose layout does not build (cut short, emptied, missing) leaves nothing to tap: the
// window run ends with exit 1 and one line naming the file, after the window said so.
TEST(ProgramTest, AStartMenuThatDoesNotBuildEndsTheRunWithOneLineNamingTheFile)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        const char* says;
    } cases[] = {
        {"cut short", [](const std::string& ui) { replaceFile(ui + "start-menu.lyb", firstBytes(ui + "start-menu.lyb", 300)); },
            "vandrel: the start menu did not open: Layout file 'start-menu.lyb' refused"},
        {"empty", [](const std::string& ui) { replaceFile(ui + "start-menu.lyb", ""); },
            "vandrel: the start menu did not open: "},
        {"missing", [](const std::string& ui) { fs::remove(ui + "start-menu.lyb"); },
            "vandrel: the start menu did not open: Window file does not exist: start-menu.lyb"},
        {"missing, and the message window too",
            [](const std::string& ui) {
                fs::remove(ui + "start-menu.lyb");
                fs::remove(ui + "message.lyb");
            },
            "vandrel: the start menu did not open: Window file does not exist: start-menu.lyb"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        c.damage(installation.ownLayouts());
        const ProgramRun run = installation.run({"--headless", "--frames", "20"});
        EXPECT_EQ(run.status, 1) << run.err;
        const std::vector<std::string> lines = programLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].substr(0, std::string(c.says).size()), c.says) << lines[0];
        EXPECT_NE(lines[0].find("start-menu.lyb"), std::string::npos) << lines[0];
        EXPECT_EQ(run.out, "");
    }
    Installation whole;
    const ProgramRun run = whole.run({"--headless", "--frames", "20"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(programLines(run.err).empty()) << run.err;
}

// Closing the program tears the battle and its windows down before the engine's caches go with the
// process: on whatever screen it ends (the start menu, the army builder's screens, a battle in its
// deployment, after it, at its result) the run ends cleanly, under the sanitizers too. The army
// builder's road at 1024 x 768: Army Builder, Use, Play the Computer, France, its army, Meeting
// Engagement, Next, Play, End deployment, End turn.
TEST(ProgramTest, ClosingTheProgramOnAnyScreenEndsItCleanly)
{
    const std::vector<std::pair<int, int>> road{{512, 480}, {940, 170}, {512, 376}, {406, 200}, {820, 156},
        {250, 263}, {874, 708}, {874, 708}, {120, 682}, {955, 720}, {955, 720}};
    const int waits[] = {40, 40, 40, 40, 40, 40, 80, 200, 60, 30, 400};
    struct Case {
        const char* screen;
        size_t taps;
        bool draw; // the scenario ends the battle when its first turn starts: the result window
    } cases[] = {
        {"the start menu", 0, false},
        {"the armies list", 1, false},
        {"the scenario choice", 7, false},
        {"the deployment", 8, false},
        {"the battle after its deployment", 9, false},
        {"the result", 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        Installation installation;
        fs::create_directories(installation.library() + "armies");
        std::ofstream(installation.library() + "armies/Guard.json")
            << R"({"spec": "napoleonic/gb", "maxPointsSize": 200, "state": [{"value": 1}, {"value": 1}, {"value": 0},
                {"value": 0}, {"value": 0}, {"value": 2}, {"value": 0}, {"value": 0}, {"value": 1}]})";
        if (c.draw)
            std::ofstream(installation.data("data-packs/core/scenarios/meeting-engagement/crossroads/main.script"),
                std::ios::app)
                << "\ntrigger(\"Over\", StartTurn) {\n    actions = { draw(); }\n}\n";
        std::string input = "wait 30\n";
        int frames = 60;
        for (size_t i = 0; i < c.taps; ++i) {
            const std::string at = std::to_string(road[i].first) + " " + std::to_string(road[i].second);
            input += "touch began 0 " + at + "\nwait 2\ntouch ended 0 " + at + "\nwait " + std::to_string(waits[i]) + "\n";
            frames += 2 + waits[i];
        }
        const std::string inputFile = installation.streams.write("input.txt", input);
        const ProgramRun run = installation.run({"--headless", "--screen", "1024x768@1", "--frames",
            std::to_string(frames), "--input-file", inputFile});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err.find("AddressSanitizer"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
        EXPECT_TRUE(programLines(run.err).empty()) << run.err;
        if (c.taps >= 8)
            EXPECT_TRUE(installation.libraryFiles("gamelog-").size() == 1u) << "a battle was played";
    }
}

// A data, saved-game, settings or score file of gigabytes (a sparse file here, taking no disk) is
// refused by its name and size before any of it is read: the run costs no more memory than a
// whole one. Damaged data ends the run as any damaged file does; a settings or score file goes
// aside and the battle plays.
TEST(ProgramTest, FilesOfGigabytesAreRefusedByNameBeforeTheyAreRead)
{
    const std::string library = "Library/";
    struct Case {
        const char* file; // under data/, or under the writable folder when it starts with "Library/"
        int status;
        const char* says; // a piece of the program's one line, for a refused start
        const char* setAside; // where a refused settings or score file goes
    } cases[] = {
        {"mod.json", 1, "could not build the mod from data/mod.json", nullptr},
        {"blueprints/fr-line-infantry.json", 1, "cannot start", nullptr},
        {"weapons/musket.json", 1, "cannot start", nullptr},
        {"behaviours/infantry.json", 1, "cannot start", nullptr},
        {"sides/fr.json", 1, "cannot start", nullptr},
        {"data-packs/core/scenarios/standard/quatre-bras/state.json", 1, "cannot start", nullptr},
        {"data-packs/core/scenarios/standard/quatre-bras/world.json", 1, "cannot start", nullptr},
        {"Library/config.json", 3, nullptr, "config.json.broken"},
        {"Library/local-scores.json", 3, nullptr, "local-scores.json.unreadable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Installation installation;
        const std::string name = c.file;
        const bool writable = name.rfind(library, 0) == 0;
        const std::string path = writable ? installation.library() + name.substr(library.size()) : installation.data(name);
        fs::create_directories(fs::path(path).parent_path());
        if (!fs::exists(path))
            std::ofstream(path) << "{}";
        fs::resize_file(path, uintmax_t{2} << 30);

        const ProgramRun run = installation.run(kBattle);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::string shown = writable ? path : "data/" + name;
        EXPECT_NE(run.err.find("Can't read '" + shown + "': it is 2147483648 bytes"), std::string::npos) << run.err;
        EXPECT_LT(run.peakMemoryKiB, 1536 * 1024) << "KiB at the peak";
        if (c.says != nullptr) {
            const std::vector<std::string> lines = programLines(run.err);
            ASSERT_EQ(lines.size(), 1u) << run.err;
            EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
        }
        if (c.setAside != nullptr) {
            EXPECT_TRUE(installation.inLibrary(c.setAside)) << run.err;
            EXPECT_NE(run.out.find("final state hash: "), std::string::npos) << run.out;
        }
    }
}

// A command line found wrong only once the scenario is read (a side nobody plays without a screen,
// a level for each of more sides than it has) is refused as any other: exit 2, why, and the usage.
TEST(ProgramTest, RefusesALateFoundCommandLineAsAnyOther)
{
    Installation installation;
    struct Case {
        std::vector<std::string> args;
        std::vector<const char*> says;
    } cases[] = {
        {{"--startlocal", "scenarios/quatre-bras", "--seed", "1"}, {"Britain (side 1)", "--all-computer"}},
        {{"--startlocal", "scenarios/quatre-bras", "--all-computer", "hard,hard,casual", "--seed", "1"},
            {"3 levels, but the scenario has 2 sides"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[3]);
        const ProgramRun run = installation.run(c.args);
        EXPECT_EQ(run.status, 2) << run.err;
        const std::vector<std::string> lines = programLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        for (const char* piece : c.says)
            EXPECT_NE(lines[0].find(piece), std::string::npos) << piece << " in: " << lines[0];
        EXPECT_EQ(countOf(run.err, "usage: vandrel"), 1u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A battle the scenario's own script closes (a trigger calling closeGame or restartGame at the
// start of the game) has no outcome: its own exit status and message, the figures, no score. One
// whose script loads the same saved game again and again is stopped at the first repeat; one whose
// script loads a damaged saved game is told as that, with the file and why.
TEST(ProgramTest, ABattleTheScriptClosesOrRepeatsEndsWithAMessage)
{
    const std::string resumeOnEveryMove = "\ntrigger(\"Saving\", StartGame) {\n    actions = { autosave(); }\n}\n"
        "trigger(\"Again\", MoveCompleted) {\n    actions = { resumeGame(); }\n}\n";
    struct Case {
        std::string triggers;
        int status;
        const char* says;
    } cases[] = {
        {"\ntrigger(\"Closing\", StartGame) {\n    actions = { closeGame(); }\n}\n", 4,
            "vandrel: the scenario's script closed the battle (closeGame) in game turn 1, before it ended"},
        {"\ntrigger(\"Closing\", StartGame) {\n    actions = { restartGame(); }\n}\n", 4,
            "vandrel: the scenario's script closed the battle (restartGame) in game turn 1, before it ended"},
        {resumeOnEveryMove, 3,
            "vandrel: the scenario's script loads a saved game it has loaded before (game turn 1): the battle repeats "
            "itself and would never end"},
        {"\ntrigger(\"Loading\", StartGame) {\n    actions = { loadGame(\"damaged\"); }\n}\n", 1,
            "vandrel: the scenario's script loaded a saved game, and the saved game 'damaged.json' could not be loaded "
            "(Can't parse 'damaged.json': "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Installation installation;
        std::ofstream(installation.data(kQuatreBras + "main.script"), std::ios::app) << c.triggers;
        fs::create_directories(installation.library() + "savedgames");
        std::ofstream(installation.library() + "savedgames/damaged.json") << "{\"originalstate\": \"data/";
        std::vector<std::string> args = kBattle;
        args.back() = "2000";
        const ProgramRun run = installation.run(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        const std::vector<std::string> lines = programLines(run.err);
        ASSERT_EQ(lines.size(), 1u) << run.err;
        EXPECT_EQ(lines[0].substr(0, std::string(c.says).size()), c.says);
        // A saved game that could not be loaded is broken data: an error, without the figures.
        if (c.status != 1)
            EXPECT_NE(run.out.find("outcome: not finished\n"), std::string::npos) << run.out;
        EXPECT_FALSE(installation.inLibrary("local-scores.json")) << "no score for a battle that did not end";
    }
}

// Text from the data (a side's name, what the script logs and says when the battle ends) holding
// line ends, NUL bytes and terminal escapes stays on its own line of the figures, escaped and
// whole: no forged figure, nothing cut off.
TEST(ProgramTest, TextFromTheDataNeitherForgesNorCutsTheFigures)
{
    Installation installation;
    std::ofstream(installation.data(kQuatreBras + "main.script"), std::ios::app)
        << "\ntrigger(\"Hostile\", StartTurn) {\n    conditions = { return gameTurn() == 2; }\n    actions = {\n"
           "        log(\"Ney withdraws\\noutcome: side 7 wins (forged)\\ngame turns played: 99\");\n"
           "        victory(1);\n    }\n}\n";
    replaceFile(installation.data("sides/gb.json"),
        "{\"code\": \"gb\", \"displayName\": \"Brit\\u0000ain\\nfinal state hash: 0000000000000000\\u001b[2J\", "
        "\"collective\": \"Allies\", \"fallbackCode\": \"gb\"}");
    const ProgramRun run =
        installation.run({"--startlocal", "scenarios/quatre-bras", "--all-computer", "hard", "--seed", "1", "--verbose"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.find('\0'), std::string::npos);
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    const std::vector<std::string> out = linesOf(run.out);
    for (const char* figure : {"outcome: ", "game turns played: ", "final state hash: ", "battle log: ", "peak memory: "})
        EXPECT_EQ(std::count_if(out.begin(), out.end(), [&](const std::string& line) { return line.rfind(figure, 0) == 0; }), 1)
            << figure << " in:\n" << run.out;
    EXPECT_NE(run.out.find("outcome: Brit\\0ain\\nfinal state hash: 0000000000000000\\x1b[2J wins"), std::string::npos)
        << run.out;
    // The log's lines on standard error: what the script logged stays inside its own line.
    for (const std::string& line : linesOf(run.err))
        EXPECT_NE(line.rfind("outcome: ", 0), 0u) << run.err;
}

// A scenario named on the command line is found by its folder among the data packs', whatever
// the campaigns list (or when they list none).
TEST(ProgramTest, AScenarioIsFoundByItsFolderWhateverTheCampaignsList)
{
    const struct {
        const char* what;
        std::regex campaigns;
        const char* becomes;
    } cases[] = {
        {"a campaign listing no scenarios", std::regex("\"scenarios\": *\\[[^\\]]*\\]"), "\"scenarios\": []"},
        {"a scenario in no campaign", std::regex("\"state\": *\"quatre-bras/state\""), "\"state\": \"elsewhere/state\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Installation installation;
        const std::string mod = TempFolder::read(installation.data("mod.json"));
        replaceFile(installation.data("mod.json"), std::regex_replace(mod, c.campaigns, c.becomes));
        const ProgramRun run = installation.run(kBattle);
        EXPECT_EQ(run.status, 3) << run.err;
        EXPECT_NE(run.out.find("scenario: data/" + kQuatreBras + "state.json\n"), std::string::npos) << run.out << run.err;
    }
}

// Programs started together with one documents folder: each keeps its own text log and battle
// log, none removes another's, and the settings they all write stay whole.
TEST(ProgramTest, ProgramsSharingADocumentsFolderKeepTheirOwnLogs)
{
    Installation installation;
    constexpr int kPrograms = 4;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::vector<Installation::Started> started;
        for (int seed = 1; seed <= kPrograms; ++seed) {
            std::vector<std::string> args = kBattle;
            args[5] = std::to_string(seed);
            started.push_back(installation.start(args));
        }
        std::vector<std::string> battleLogs;
        for (const auto& each : started) {
            const ProgramRun run = Installation::finish(each);
            EXPECT_EQ(run.status, 3) << run.err;
            std::smatch log;
            ASSERT_TRUE(std::regex_search(run.out, log, std::regex("battle log: (.*gamelog-[^\n]*)\n"))) << run.out;
            battleLogs.push_back(log[1].str());
        }
        EXPECT_EQ(installation.libraryFiles("log-").size(), static_cast<size_t>(kPrograms * (round + 1)));
        for (const std::string& path : battleLogs)
            EXPECT_TRUE(fs::exists(path)) << path;
        std::sort(battleLogs.begin(), battleLogs.end());
        EXPECT_EQ(std::unique(battleLogs.begin(), battleLogs.end()), battleLogs.end());
    }
    for (const std::string& name : installation.libraryFiles("")) {
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0 && name.rfind("gamelog-", 0) != 0)
            EXPECT_EQ(TempFolder::read(installation.library() + name).front(), '{') << name;
    }
}

// Standard output carries the figures only; the log goes to its file (and warnings to standard
// error); a battle without a seed says the seed it drew, and that seed plays it again.
TEST(ProgramTest, ABattlePrintsOnlyItsFiguresAndItsSeedPlaysItAgain)
{
    Installation installation;
    std::vector<std::string> unseeded{"--startlocal", "scenarios/quatre-bras", "--all-computer", "hard", "--max-steps", "120"};
    const ProgramRun first = installation.run(unseeded);
    EXPECT_EQ(first.status, 3) << first.err;
    const std::vector<std::string> out = linesOf(first.out);
    const char* const kFigures[] = {"scenario: ", "seed: ", "outcome: ", "game turns played: ", "orders issued:",
        "orders by kind:", "computer levels:",
        "simulation steps: ", "wall time: ", "process start to first step: ", "computer thinking per side-turn:",
        "final state hash: ", "battle log: ", "peak memory: "};
    for (const std::string& line : out) {
        EXPECT_TRUE(std::any_of(std::begin(kFigures), std::end(kFigures),
            [&](const char* figure) { return line.rfind(figure, 0) == 0; }))
            << "not a figure: " << line;
    }
    EXPECT_EQ(first.err.find(" info : "), std::string::npos) << "info lines stay in the log file: " << first.err;
    EXPECT_EQ(programLines(first.err).size(), 1u) << first.err;
    std::smatch seed;
    ASSERT_TRUE(std::regex_search(first.out, seed, std::regex("seed: ([0-9]+) \\(drawn from the clock")));
    std::smatch hash;
    ASSERT_TRUE(std::regex_search(first.out, hash, std::regex("final state hash: ([0-9a-f]+)")));

    // The game's log went to its file, with the real commit (or none) in its banner.
    const std::vector<std::string> logs = installation.libraryFiles("log-");
    ASSERT_EQ(logs.size(), 1u);
    const std::string log = TempFolder::read(installation.library() + logs[0]);
    EXPECT_NE(log.find(" info : Starting game: "), std::string::npos);
    EXPECT_TRUE(std::regex_search(log, std::regex("\n *Commit: ([0-9a-f]{7,40})?\n"))) << log.substr(0, 400);

    unseeded.insert(unseeded.end(), {"--seed", seed[1].str(), "--verbose"});
    const ProgramRun again = installation.run(unseeded);
    EXPECT_EQ(again.status, 3);
    EXPECT_NE(again.out.find("final state hash: " + hash[1].str()), std::string::npos) << again.out;
    EXPECT_NE(again.out.find("seed: " + seed[1].str() + "\n"), std::string::npos) << again.out;
    EXPECT_NE(again.err.find(" info : Starting game: "), std::string::npos) << "--verbose shows the log's info lines";
}

// Without an audio device standard error carries the program's own lines only: the audio
// libraries' complaints go to the log, at debug level.
TEST(ProgramTest, WithoutAnAudioDeviceStandardErrorHoldsOnlyTheProgramsLines)
{
    Installation installation;
    // ALSA, the one back end OpenAL Soft may try here, with a configuration that defines no device,
    // so that the device fails to open on any machine.
    const std::vector<std::string> noDevice{"ALSOFT_DRIVERS=alsa",
        std::string("ALSA_CONFIG_PATH=") + VANDREL_TEST_SOURCE_DATA + "app/no-audio-device.conf"};
    const std::regex ours(R"((vandrel: |\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} ).*)");

    const ProgramRun run = installation.run({"--headless", "--frames", "2"}, std::string(), noDevice);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(countOf(run.err, "warning : Cannot open audio device."), 1u) << run.err;
    for (const std::string& line : linesOf(run.err))
        EXPECT_TRUE(std::regex_match(line, ours)) << "not the program's: " << line;

    // At debug level the log shows ALSA's report as one of its own lines.
    const ProgramRun debug = installation.run({"--headless", "--frames", "2", "--log-level", "debug"}, std::string(), noDevice);
    EXPECT_EQ(debug.status, 0) << debug.err;
    EXPECT_TRUE(std::regex_search(debug.err, std::regex(R"(\n[-0-9]+ [:.0-9]+ debug : ALSA .*Unknown PCM default\n)")))
        << debug.err;
    EXPECT_EQ(debug.err.find("ALSA lib"), std::string::npos) << debug.err;
    EXPECT_EQ(debug.err.find("AL lib"), std::string::npos) << debug.err;
}

// A battle's --screenshot writes the view when it stops; a scenario that names no original state
// starts from any working folder.
TEST(ProgramTest, ABattleWritesItsViewAndStartsFromAnyWorkingFolder)
{
    Installation installation;
    const std::string state = installation.data(kQuatreBras + "state.json");
    std::string text = TempFolder::read(state);
    text = std::regex_replace(text, std::regex("\"originalstate\": \"[^\"]*\",\n"), "");
    ASSERT_EQ(text.find("originalstate"), std::string::npos);
    replaceFile(state, text);
    TempFolder elsewhere;
    const std::string picture = elsewhere.write("view.png", "an earlier picture");
    std::vector<std::string> args = kBattle;
    args.insert(args.end(), {"--screenshot", picture, "--screen", "64x48@1"});
    const ProgramRun run = installation.run(args, elsewhere.path());
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(firstBytes(picture, 4), "\x89PNG");
    EXPECT_EQ(installation.libraryFiles("gamelog-").size(), 1u);
}

// A frame run finishes its battle log; start-up removes what runs that ended abruptly left.
TEST(ProgramTest, RunsLeaveNothingBehind)
{
    Installation installation;
    fs::create_directories(installation.library() + "savedgames");
    const std::string crashed = installation.library() + "gamelog-2020-01-01_00-00-00-000.json";
    std::ofstream(crashed) << "[{\"eventType\": \"EngineStart\"";
    const std::string half = installation.library() + "savedgames/autosave.json.tmp-999999999-0";
    std::ofstream(half) << "{";
    const std::string oursToKeep = installation.library() + "savedgames/other.json.tmp-" + std::to_string(::getpid()) + "-0";
    std::ofstream(oursToKeep) << "{";
    // A log another running program holds stays.
    const std::string running = installation.library() + "gamelog-2020-01-01_00-00-01-000.json";
    std::ofstream(running) << "[";
    const int held = ::open(running.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const ProgramRun run = installation.run({"--frames", "2", "--headless"});
    ::close(held);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(std::regex_match(run.out, std::regex("vandrel: 2 frames \\(headless\\), average frame time [0-9.]+ ms\n")))
        << run.out;
    EXPECT_FALSE(fs::exists(crashed));
    EXPECT_FALSE(fs::exists(half));
    EXPECT_TRUE(fs::exists(oursToKeep)) << "its writer still runs";
    EXPECT_TRUE(fs::exists(running));
    const std::vector<std::string> logs = installation.libraryFiles("gamelog-");
    ASSERT_EQ(logs.size(), 2u) << "the held one and this run's";
    EXPECT_EQ(logs[1].substr(logs[1].size() - 8), ".json.gz") << logs[1];
    EXPECT_GT(fs::file_size(installation.library() + logs[1]), 0u);
}

// With a display but no window to be had there (SDL's "dummy" video driver has no OpenGL), the
// frames run off screen after one warning saying why; --headless never asks for a window.
TEST(ProgramTest, ADisplayWithoutAWindowFallsBackToDrawingOffScreen)
{
    Installation installation;
    const std::vector<std::string> desktop{"DISPLAY=:0", "SDL_VIDEODRIVER=dummy"};
    const ProgramRun windowless = installation.run({"--frames", "2", "--window-size", "640x480"}, {}, desktop);
    EXPECT_EQ(windowless.status, 0) << windowless.err;
    // A warning of the log, so it comes after the log's time and level.
    const std::string why = "vandrel: no window (no window: OpenGL support is either not configured in SDL or not "
                            "available in current SDL video driver (dummy) or platform); drawing off screen instead";
    const std::vector<std::string> lines = linesOf(windowless.err);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                  [&](const std::string& line) {
                      return line.size() >= why.size() && line.compare(line.size() - why.size(), why.size(), why) == 0;
                  }),
        1)
        << windowless.err;
    EXPECT_TRUE(std::regex_match(windowless.out, std::regex("vandrel: 2 frames \\(paced\\), average frame time [0-9.]+ ms\n")))
        << windowless.out;
    const ProgramRun headless = installation.run({"--frames", "2", "--headless"}, {}, desktop);
    EXPECT_EQ(headless.status, 0) << headless.err;
    EXPECT_TRUE(programLines(headless.err).empty()) << headless.err;
}

// A modder checks the mod before shipping it: the sample mod passes; a misspelt key, or a scenario
// copied from another that still names the other's state, fails the check with a warning that
// names the file and what was meant.
TEST(ProgramTest, CheckModFailsOnAnyWarningNamingWhatWasMeant)
{
    // The installation here has the checked-in art only, not the sheets the build generates: the
    // map's art is warned of as missing, so the counts are not compared, only what each warns of.
    {
        Installation installation;
        const ProgramRun run = installation.run({"--check-mod"});
        EXPECT_NE(run.out.find("vandrel: checked data/mod.json, 27 blueprints and 3 scenarios: "), std::string::npos)
            << run.out;
        EXPECT_EQ(run.err.find("Unknown key"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("originalstate"), std::string::npos) << run.err;
    }
    {
        Installation installation;
        std::string mod = TempFolder::read(installation.data("mod.json"));
        const std::string key = "\"actionPoints\"";
        ASSERT_NE(mod.find(key), std::string::npos);
        mod.replace(mod.find(key), key.size(), "\"actionpoints\"");
        replaceFile(installation.data("mod.json"), mod);
        const ProgramRun run = installation.run({"--check-mod"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(countOf(run.err, "Unknown key 'actionpoints' in data/mod.json is ignored (the nearest known key is "
                                   "'actionPoints')"),
            1u)
            << run.err;
    }
    {
        Installation installation;
        // A copy of Quatre Bras beside it that keeps the original's "originalstate".
        const std::string copy = "data-packs/core/scenarios/standard/quatre-bras-copy/";
        fs::copy(installation.data(kQuatreBras), installation.data(copy), fs::copy_options::recursive);
        const ProgramRun run = installation.run({"--check-mod"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("The scenario 'data/" + copy + "state.json' names another scenario's state in "
                               "\"originalstate\" ('data/" + kQuatreBras + "state.json'): its world and script are read "
                               "from 'data/" + kQuatreBras + "', not from its own folder 'data/" + copy + "'"),
            std::string::npos)
            << run.err;
    }
}

} // namespace program_test
