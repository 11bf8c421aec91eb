// Every name of art, sheet, font and window that the sample mod's data gives, or that the program
// composes from it, is there in what the build makes and the repository holds: a missing one fails
// here instead of being logged in a player's game.
//
// Where names are looked for: files under the repository's root, the generated sample art
// (sample-art/sd), the art descriptions (art/sd) and the generated fonts (fonts/ of the build);
// frames in the sprite sheets (".plist") of those folders.
#include "core/Config.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/WindowNames.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace samplenames {

namespace fs = std::filesystem;

const std::string kRoot = std::string(VANDREL_TEST_SOURCE_DATA) + "../../";
const std::string kData = kRoot + "data/";
const std::vector<std::string> kSheetFolders = {std::string(VANDREL_SAMPLE_ART) + "sd/", kRoot + "art/sd/"};
const std::vector<std::string> kFileFolders = {kRoot, VANDREL_BUILD_DIR, std::string(VANDREL_SAMPLE_ART) + "sd/",
    VANDREL_SAMPLE_ART, kRoot + "art/sd/"};
const std::string kFonts = std::string(VANDREL_BUILD_DIR) + "fonts/";

std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

rapidjson::Document readJson(const fs::path& path)
{
    rapidjson::Document document;
    document.Parse(readText(path).c_str());
    EXPECT_FALSE(document.HasParseError()) << path;
    return document;
}

// The sheets of the art folders: their path below the folder (as the program names them) and
// their frames.
class Sheets {
public:
    Sheets()
    {
        for (const std::string& folder : kSheetFolders) {
            if (!fs::is_directory(folder))
                continue;
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                if (entry.path().extension() != ".plist")
                    continue;
                pugi::xml_document plist;
                if (!plist.load_file(entry.path().c_str()))
                    continue;
                const pugi::xml_node top = plist.child("plist").child("dict");
                std::set<std::string>& frames = m_frames[fs::relative(entry.path(), folder).generic_string()];
                for (pugi::xml_node key = top.child("key"); key; key = key.next_sibling("key")) {
                    if (std::string_view(key.text().get()) != "frames")
                        continue;
                    for (pugi::xml_node frame = key.next_sibling("dict").child("key"); frame;
                         frame = frame.next_sibling("key"))
                        frames.insert(frame.text().get());
                }
            }
        }
    }
    bool hasSheet(const std::string& sheet) const { return m_frames.count(sheet) != 0; }
    bool sheetHolds(const std::string& sheet, const std::string& frame) const
    {
        const auto found = m_frames.find(sheet);
        return found != m_frames.end() && found->second.count(frame) != 0;
    }
    // A frame "folder/name.png" as the screens load it: from the sheet "folder/folder.plist"; a
    // frame without a folder from any sheet.
    bool holdsFrame(const std::string& frame) const
    {
        const size_t slash = frame.find('/');
        if (slash != std::string::npos) {
            const std::string folder = frame.substr(0, slash);
            return sheetHolds(folder + "/" + folder + ".plist", frame) || sheetHolds(folder + ".plist", frame);
        }
        for (const auto& [sheet, frames] : m_frames)
            if (frames.count(frame) != 0)
                return true;
        return false;
    }

    bool anySheetHolds(const std::string& frame) const
    {
        return std::any_of(m_frames.begin(), m_frames.end(), [&](const auto& sheet) { return sheet.second.count(frame) != 0; });
    }

private:
    std::map<std::string, std::set<std::string>> m_frames;
};

const Sheets& sheets()
{
    static const Sheets all;
    return all;
}

bool fileExists(const std::string& path)
{
    for (const std::string& folder : kFileFolders)
        if (fs::is_regular_file(folder + path))
            return true;
    return false;
}

std::vector<fs::path> layoutSources()
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(kData))
        if (entry.path().extension() == ".lyd")
            found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

bool layoutExists(const std::string& window) { return fs::is_regular_file(kData + "ui/" + window + ".lyd"); }

void visit(pugi::xml_node node, const std::function<void(pugi::xml_node)>& each)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        each(child);
        visit(child, each);
    }
}

TEST(SampleNamesTest, EveryFileAndFrameALayoutNamesIsThere)
{
    for (const fs::path& source : layoutSources()) {
        SCOPED_TRACE(source.filename().string());
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(source.c_str()));
        visit(document, [&](pugi::xml_node element) {
            const std::string path = element.attribute("Path").value();
            if (path.empty())
                return;
            if (std::string_view(element.name()) == "Include") {
                EXPECT_TRUE(fs::is_regular_file(source.parent_path() / path)) << "included file " << path;
                return;
            }
            const std::string type = element.attribute("Type").value();
            if (path.ends_with(".lyd")) {
                // A nested layout is named by its path under the windows' folder.
                EXPECT_TRUE(layoutExists(path.substr(0, path.size() - 4))) << "nested layout " << path;
            } else if (type == "PlistSubImage") {
                const std::string plist = element.attribute("Plist").value();
                EXPECT_TRUE(sheets().hasSheet(plist)) << "sheet " << plist;
                EXPECT_TRUE(sheets().sheetHolds(plist, path)) << "frame " << path << " in " << plist;
            } else {
                EXPECT_TRUE(fileExists(path)) << element.name() << " " << path;
            }
        });
    }
}

TEST(SampleNamesTest, EveryWindowALayoutOpensHasALayout)
{
    const std::regex opens(R"re((showWindow|switchWindow|showWindowClosingOthers)\("([^"]+)"\))re");
    for (const fs::path& source : layoutSources()) {
        SCOPED_TRACE(source.filename().string());
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(source.c_str()));
        visit(document, [&](pugi::xml_node element) {
            const std::string script = element.attribute("UserData").value();
            for (auto it = std::sregex_iterator(script.begin(), script.end(), opens); it != std::sregex_iterator(); ++it)
                EXPECT_TRUE(layoutExists((*it)[2].str())) << element.attribute("Name").value() << " opens " << (*it)[2];
        });
    }
}

TEST(SampleNamesTest, TheModsFontsWindowsAndPreviewsAreThere)
{
    const rapidjson::Document mod = readJson(kData + "mod.json");
    ASSERT_TRUE(mod.IsObject());
    for (const char* font : {"generaluifont", "hitpointsfont"})
        EXPECT_TRUE(fs::is_regular_file(kFonts + mod[font].GetString())) << font << " " << mod[font].GetString();
    const std::string designation = mod["statslayout"]["designationfont"].GetString();
    EXPECT_TRUE(fs::is_regular_file(kFonts + designation)) << "designationfont " << designation;
    EXPECT_TRUE(layoutExists(mod["mainMenuWindow"].GetString()));
    for (const char* sheet : {"overlayButtonsTexture", "sideFlagsTexture"}) {
        const std::string name = mod[sheet].GetString();
        EXPECT_TRUE(sheets().hasSheet(name + "/" + name + ".plist") || sheets().hasSheet(name + ".plist")) << sheet;
    }
    const auto previews = [](const rapidjson::Value& scenarios) {
        for (const auto& scenario : scenarios.GetArray()) {
            if (scenario.HasMember("preview")) {
                EXPECT_TRUE(sheets().holdsFrame(std::string(scenario["preview"].GetString()) + ".png"))
                    << "preview " << scenario["preview"].GetString();
            }
        }
    };
    for (const auto& campaign : mod["campaigns"].GetArray()) {
        for (const char* window : {"window", "nextWindow", "victoryWindow"})
            EXPECT_TRUE(layoutExists(campaign[window].GetString())) << window << " " << campaign[window].GetString();
        previews(campaign["scenarios"]);
    }
    for (const auto& pack : mod["scenariopacks"].GetArray())
        previews(pack["scenarios"]);
    // Frame animations: the frames of a folder.
    for (const char* animations : {"fogOfWarAnimations", "fogOfWarAnimationsFar"}) {
        if (!mod.HasMember(animations))
            continue;
        for (const auto& name : mod[animations].GetArray()) {
            const std::string folder = name.GetString();
            EXPECT_TRUE(sheets().holdsFrame(folder + "/00.png")) << animations << " " << folder;
        }
    }
}

// The army builder's maps: a map of a scenario kind shows the preview its pack lists, else the
// pack's generated one named after the map's folder.
TEST(SampleNamesTest, EveryMapOfTheArmyBuilderHasItsPreview)
{
    const rapidjson::Document kinds = readJson(kData + "data-packs/scenario-types.json");
    for (const auto& pack : fs::directory_iterator(kData + "data-packs")) {
        if (!pack.is_directory())
            continue;
        const std::string id = pack.path().filename().string();
        const rapidjson::Document description = readJson(pack.path() / "data-pack.json");
        std::map<std::string, std::string> listed;
        for (const auto& [kind, entries] : description["scenarios"].GetObject())
            for (const auto& entry : entries.GetArray())
                listed[std::string(kind.GetString()) + "/" + entry["scenario"].GetString()] = entry["preview"].GetString();
        for (const auto& kind : kinds["scenario-types"].GetArray()) {
            const fs::path folder = pack.path() / "scenarios" / kind["dir"].GetString();
            if (!fs::is_directory(folder))
                continue;
            for (const auto& map : fs::directory_iterator(folder)) {
                const std::string key = std::string(kind["dir"].GetString()) + "/" + map.path().filename().string();
                const auto found = listed.find(key);
                const std::string frame = found != listed.end()
                    ? found->second + ".png"
                    : "map-preview-random-map-" + id + "/" + map.path().filename().string() + ".png";
                EXPECT_TRUE(sheets().holdsFrame(frame)) << key << ": " << frame;
            }
        }
    }
}

// The pictures the screens compose from each side's code and from the battle's states, and the
// plain button faces of the screens built in code.
TEST(SampleNamesTest, TheFramesNamedAfterSidesAndStatesAreThere)
{
    for (const char* face : {"Default/Button_Normal.png", "Default/Button_Press.png", "Default/Button_Disable.png"})
        EXPECT_TRUE(fileExists(face)) << face;
    // The sheets the battle's panels load, by the frames they are loaded for.
    for (const char* sheet : {"core-ingame-4444/core-ingame-4444.plist", "counters/counters.plist",
             "core-ingame/core-ingame.plist", "help/help.plist"})
        EXPECT_TRUE(sheets().hasSheet(sheet) || sheets().hasSheet(fs::path(sheet).filename().string())) << sheet;
    std::vector<std::string> frames = {"core-ingame/button-reinforcement.png",
        "core-ingame/button-reinforcement-pressed.png", "core-start-4444/map-icon-unlocked.png"};
    for (const char* time : {"dawn", "day", "dusk", "night"})
        frames.push_back(std::string("core-ingame/icon-") + time + ".png");
    for (const char* state : {"blank", "attained", "failed", "info"})
        frames.push_back(std::string("core-ingame/objective-") + state + ".png");
    for (const auto& file : fs::directory_iterator(kData + "sides")) {
        const rapidjson::Document side = readJson(file.path());
        const std::string code = side["code"].GetString();
        for (const char* outcome : {"victory", "defeat", "draw"})
            frames.push_back(std::string("score-screen-background-") + outcome + "-" + code + "/background.png");
        for (const char* form : {"core-start-4444/panel-player-{}.png", "core-start-4444/panel-enemy-{}.png",
                 "core-start-4444/button-play-as-{}.png", "core-start-4444/radio-button-{}.png",
                 "core-start-4444/radio-button-{}-selected.png", "core-ingame/flag-{}.png"})
            frames.push_back(std::regex_replace(std::string(form), std::regex("\\{\\}"), code));
    }
    for (const std::string& frame : frames)
        EXPECT_TRUE(sheets().holdsFrame(frame)) << frame;
}

// The windows a layout's buttons open, by the window holding the button. A button its window's
// controller hides at once is no way anywhere: the settings windows hide those to the screen size,
// mouse and key windows.
std::map<std::string, std::set<std::string>> windowsButtonsOpen()
{
    const std::regex opens(R"re((showWindow|switchWindow|showWindowClosingOthers)\("([^"]+)"\))re");
    const std::set<std::string> hiddenBySettings = {"screenResolutionButton", "mouseButton", "keyboardButton"};
    std::map<std::string, std::set<std::string>> leads;
    for (const fs::path& source : layoutSources()) {
        const std::string window = source.stem().string();
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(source.c_str())) << source;
        visit(document, [&](pugi::xml_node element) {
            if ((window == "settings" || window == "settings-general") &&
                hiddenBySettings.count(element.attribute("Name").value()) != 0)
                return;
            const std::string script = element.attribute("UserData").value();
            for (auto it = std::sregex_iterator(script.begin(), script.end(), opens); it != std::sregex_iterator(); ++it)
                leads[window].insert((*it)[2].str());
        });
    }
    return leads;
}

// The screens a player looks for outside a battle's flow are behind a button of the start menu, of
// the battle's menu or of the campaign choice: the manual and the key settings among them, and the
// campaign map with each campaign's progress and score. And every window of the sample mod is
// reached: from the start menu through buttons, or opened by the program by name and from there
// through buttons, but for the few named here with the reason.
TEST(SampleNamesTest, TheMenusLeadToTheReadingAndSettingsScreens)
{
    const std::map<std::string, std::set<std::string>> leads = windowsButtonsOpen();
    std::set<std::string> reached;
    for (const char* menu : {"start-menu", "main-menu", "choose-campaign"}) {
        ASSERT_EQ(leads.count(menu), 1u) << menu << " opens nothing";
        reached.insert(leads.at(menu).begin(), leads.at(menu).end());
    }
    for (const char* window :
        {"documentation", "settings-keyboard", "settings", "about", "chart-ranged-weapons", "campaign-selection-map"}) {
        EXPECT_EQ(reached.count(window), 1u) << window << " is opened from no menu";
        // And each has a button that closes it again.
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file((kData + "ui/" + window + ".lyd").c_str())) << window;
        bool closes = false;
        visit(document, [&](pugi::xml_node element) {
            closes = closes || (std::string_view(element.attribute("Style").value()) == "button" &&
                                   std::string_view(element.attribute("UserData").value()) == "closeCurrentWindow();");
        });
        EXPECT_TRUE(closes) << window << " has no close button";
    }

    const struct {
        const char* window;
        const char* why;
    } unreached[] = {
        {"test-scenario", "the testers' screen: opened from the command console (showWindow), never by a player"},
        {"screen-res", "the settings windows hide its button (their controller's rule); opened from the command console"},
        {"settings-mouse", "the settings windows hide its button; opened from the command console"},
    };
    vdl::test::TempFolder settingsFolder;
    core::Config config(settingsFolder.path());
    staticmodel::SideSpecList sides;
    const staticmodel::Mod mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f);
    std::vector<std::string> toVisit = staticmodel::windowsOpenedByName(mod);
    toVisit.push_back("start-menu");
    std::set<std::string> reachedAtAll;
    while (!toVisit.empty()) {
        const std::string window = toVisit.back();
        toVisit.pop_back();
        if (!reachedAtAll.insert(window).second)
            continue;
        if (const auto found = leads.find(window); found != leads.end())
            toVisit.insert(toVisit.end(), found->second.begin(), found->second.end());
    }
    std::set<std::string> excepted;
    for (const auto& exception : unreached) {
        excepted.insert(exception.window);
        EXPECT_TRUE(layoutExists(exception.window)) << exception.window << " is no window of the sample mod";
        for (const auto& [window, opened] : leads)
            EXPECT_EQ(opened.count(exception.window), 0u)
                << window << " opens " << exception.window << ", no longer an exception (" << exception.why << ")";
    }
    for (const fs::path& source : layoutSources()) {
        const std::string window = source.stem().string();
        if (source.parent_path() == fs::path(kData + "ui") && excepted.count(window) == 0)
            EXPECT_EQ(reachedAtAll.count(window), 1u) << window << " is reached from no menu and not opened by the program";
    }
}

// The event log names the side that rolls its action points by the nation its points entity
// gives ("The Allies roll 2 AP ..."): each sample battle's points entity names its side's nation,
// and a nation's collective name reads after "The".
TEST(SampleNamesTest, EachSidesActionPointsNameTheirNation)
{
    std::map<std::string, std::string> nameOfCode;
    for (const auto& file : fs::directory_iterator(kData + "sides")) {
        const rapidjson::Document side = readJson(file.path());
        nameOfCode[side["code"].GetString()] = side["displayName"].GetString();
        const std::string collective = side["collective"].GetString();
        EXPECT_NE(collective.rfind("the ", 0), 0u) << side["code"].GetString() << ": " << collective;
    }
    for (const char* scenario : {"standard/quatre-bras", "standard/ligny", "meeting-engagement/crossroads"}) {
        SCOPED_TRACE(scenario);
        const rapidjson::Document state = readJson(kData + "data-packs/core/scenarios/" + scenario + "/state.json");
        std::map<unsigned, std::string> codeOfSide;
        std::map<unsigned, std::string> pointsNation;
        unsigned nextId = 0;
        for (const auto& entry : state["entities"].GetArray()) {
            if (entry.IsUint()) {
                nextId = entry.GetUint();
                continue;
            }
            if (entry.HasMember("Side"))
                codeOfSide[nextId] = entry["Side"]["code"].GetString();
            if (entry.HasMember("ActionPoints")) {
                const auto& allegiance = entry["Allegiance"];
                pointsNation[allegiance["s"].GetUint()] = allegiance.HasMember("n") ? allegiance["n"].GetString() : "";
            }
        }
        ASSERT_EQ(codeOfSide.size(), 2u);
        for (const auto& [side, code] : codeOfSide)
            EXPECT_EQ(pointsNation[side], nameOfCode[code]) << "side " << side;
    }
}

// The icons of the mod's modifier tables, in the folders the combat panels compose them in: a
// ranged modifier's beside the ranged odds, a close one's beside the melee odds.
TEST(SampleNamesTest, EveryModifierIconOfTheModIsThere)
{
    const rapidjson::Document mod = readJson(kData + "mod.json");
    ASSERT_TRUE(mod.IsObject());
    const struct {
        const char* table;
        const char* folder;
    } tables[] = {{"napoleonicrangedmodifiers", "core-ingame-4444-hdonly/status-ranged-"},
        {"napoleonicclosemodifiers", "core-ingame-4444-hdonly/modifier-"}};
    for (const auto& table : tables) {
        ASSERT_TRUE(mod.HasMember(table.table)) << table.table;
        for (const auto& [name, modifier] : mod[table.table].GetObject()) {
            if (!modifier.IsObject() || !modifier.HasMember("icon"))
                continue;
            const std::string frame = std::string(table.folder) + modifier["icon"].GetString() + ".png";
            EXPECT_TRUE(sheets().anySheetHolds(frame)) << table.table << " " << name.GetString() << ": " << frame;
        }
    }
}

} // namespace samplenames
