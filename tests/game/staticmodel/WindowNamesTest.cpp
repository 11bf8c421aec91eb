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
#include <regex>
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

TEST(WindowNamesTest, TheProgramNamesNoWindowOutsideTheTable)
{
    const std::regex literal(R"re(\b(showWindow|showWindowClosingOthers|closeWindow|switchWindow|showWindowUnlessLoaded|windowExists)\([^;)"\\]*")re");
    for (const char* folder : {"game", "app"})
        for (const auto& entry : fs::recursive_directory_iterator(root() / folder)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
                continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_FALSE(std::regex_search(text, literal)) << entry.path() << " opens a window by a name of its own";
        }
}

} // namespace windownamestest
