// Every window the program opens by name has its layout in the sample mod, and the program names
// those windows only through the one table (a name written at the call would escape this check).
#include "StaticModelFixtures.h"

#include "staticmodel/WindowNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cctype>
#include <string>

namespace windownamestest {

namespace fs = std::filesystem;

// The repository's root, where the program's resources are.
fs::path root() { return fs::path(std::getenv("VANDREL_RESOURCE_DIR")); }

TEST(WindowNamesTest, EveryWindowOpenedByNameHasALayoutInTheSampleMod)
{
    vdl::test::ModFixture fixture;
    for (const std::string& name : staticmodel::windowsOpenedByName(fixture.mod))
        EXPECT_TRUE(fs::is_regular_file(root() / "data/ui" / (name + ".lyd"))) << "no layout for the window '" << name << "'";
}

TEST(WindowNamesTest, TheBattleWindowsAreAmongThem)
{
    vdl::test::ModFixture fixture;
    const std::vector<std::string> names = staticmodel::windowsOpenedByName(fixture.mod);
    for (const char* name : {"confirm-end-turn", "confirm-resign", "turn-ended-external-launcher", "objectives",
             "unit-info", "main-menu", "main-menu-multiplayer", "score-screen-defeat"})
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
}

// Whether `text` calls one of the window manager's operations with a quoted name in its arguments
// (a quote before the call's first ";", ")" or backslash).
bool namesAWindowItself(const std::string& text)
{
    for (const std::string call : {"showWindow(", "showWindowClosingOthers(", "closeWindow(", "switchWindow(",
             "showWindowUnlessLoaded(", "windowExists("})
        for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
            if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
                continue;
            const size_t stop = text.find_first_of(";)\"\\", at + call.size());
            if (stop != std::string::npos && text[stop] == '"')
                return true;
        }
    return false;
}

TEST(WindowNamesTest, TheProgramNamesNoWindowOutsideTheTable)
{
    EXPECT_TRUE(namesAWindowItself("m_windows.showWindow(\"about\");"));
    EXPECT_TRUE(namesAWindowItself("shell.showWindow(network ? \"multiplayer\" : kStartMenu);"));
    EXPECT_FALSE(namesAWindowItself("m_windows.showWindow(staticmodel::window::kAbout);"));
    EXPECT_FALSE(namesAWindowItself("runText(std::string(\"showWindow(\\\"\") + kObjectives + \"\\\");\");"));
    for (const char* folder : {"game", "app"})
        for (const auto& entry : fs::recursive_directory_iterator(root() / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_FALSE(namesAWindowItself(text)) << entry.path() << " opens a window by a name of its own";
        }
}

} // namespace windownamestest
