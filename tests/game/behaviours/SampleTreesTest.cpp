// The sample mod's behaviour trees: every tree a blueprint or scenario names loads, and each unit's
// tree handles every kind of order the unit can be given.
#include "support/NodeServiceStandIns.h"
#include "game/staticmodel/StaticModelFixtures.h"
#include "support/LogCapture.h"

#include "behaviours/BehaviourTreeLibrary.h"
#include "orders/OrderType.h"
#include "utils/Files.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace behaviours {
namespace {

using orders::OrderType;

// Checks the sample mod's JSON against the trees that the library really loads. For blueprints,
// each file and its parents are flattened into a map of components, the map is turned into a set
// of order kinds, and the tree named in it is asked about each kind. For scenarios, the tree's
// name is picked out of the raw text with a regular expression. Paths are appended to this
// directory without a separator, so it has to end in one.
std::string root()
{
    return vdl::utils::getExecutableDirectory();
}

// A file that cannot be opened gives an empty string, not an error. The callers notice it later:
// the text does not parse to a JSON object, or the search in it finds nothing.
std::string readText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The components of a blueprint with those of its parents ("blueprint" names the parent).
std::map<std::string, std::string> blueprintComponents(const std::string& name)
{
    std::map<std::string, std::string> components;
    std::string next = name;
    // Walks from the blueprint up to its parents. The limit of 10 files also ends the walk if
    // blueprints name each other in a circle.
    for (int depth = 0; depth < 10 && !next.empty(); ++depth) {
        rapidjson::Document document;
        document.Parse(readText(root() + "data/blueprints/" + next + ".json").c_str());
        // An unreadable or malformed file ends the walk quietly, and whatever was gathered from
        // the files before it is still returned.
        if (!document.IsObject() || !document.HasMember("components"))
            break;
        // Cleared before the members are read, so a blueprint that names no parent leaves it empty
        // and ends the loop.
        next.clear();
        for (const auto& member : document["components"].GetObject()) {
            const std::string key = member.name.GetString();
            if (key == "blueprint") {
                next = member.value.GetString();
                continue;
            }
            // The file nearest to the unit wins, because children are read before parents. A
            // component is taken whole: a child's Quality hides its parent's entirely, fields are
            // not merged.
            if (components.count(key) != 0)
                continue;
            // Stays empty for components where only their presence matters. Quality becomes
            // "leader" for either a JSON true or a nonzero integer.
            std::string value;
            if (key == "BehaviourTree")
                value = member.value["t"].GetString();
            else if (key == "Quality" && member.value.HasMember("l"))
                value = member.value["l"].IsTrue() || (member.value["l"].IsInt() && member.value["l"].GetInt() != 0) ? "leader" : "";
            components[key] = value;
        }
    }
    return components;
}

// The kinds of order a unit with these components can be given.
std::set<OrderType> ordersFor(const std::map<std::string, std::string>& components)
{
    std::set<OrderType> kinds{OrderType::Face, OrderType::Deployment};
    auto has = [&](const char* key) { return components.count(key) != 0; };
    if (has("Mobility")) {
        kinds.insert(OrderType::Move);
        kinds.insert(OrderType::ForceMarchRoll);
    }
    if (has("RangedWeapon")) {
        kinds.insert(OrderType::RangedAttack);
        kinds.insert(OrderType::AttackHex);
    }
    if (has("CloseWeapon")) {
        kinds.insert(OrderType::Melee);
        kinds.insert(OrderType::Charge);
    }
    if (has("MoralePoints"))
        kinds.insert(OrderType::Rally);
    if (has("Morphable"))
        kinds.insert(OrderType::Morph);
    // The presence test must come first, since at() throws for a missing key.
    if (has("Quality") && components.at("Quality") == "leader") {
        kinds.insert(OrderType::Join);
        kinds.insert(OrderType::Unjoin);
    }
    return kinds;
}

std::vector<std::string> blueprintNames()
{
    std::vector<std::string> names;
    // Cuts off the 5 characters of ".json", because blueprintComponents adds the extension again.
    for (const auto& entry : vdl::utils::listDirectory(root() + "data/blueprints/"))
        if (!entry.isFolder && entry.name.ends_with(".json"))
            names.push_back(entry.name.substr(0, entry.name.size() - 5));
    return names;
}

TEST(SampleTrees, EveryUnitsTreeHandlesEveryOrderItCanBeGiven)
{
    const vdl::test::ModFixture modFixture; // its art warnings are not the trees'
    const vdl::test::DetachedNodeServices services{modFixture.mod};
    vdl::test::LogCapture log;
    // Created after the log capture, so that warnings raised while trees load are counted by the
    // check at the end.
    BehaviourTreeLibrary library{services.services()};
    size_t units = 0;
    for (const std::string& name : blueprintNames()) {
        const auto components = blueprintComponents(name);
        if (components.count("HitPoints") == 0)
            continue; // not a unit
        ++units;
        // Fatal, because the at() below would throw if the component were missing.
        ASSERT_EQ(components.count("BehaviourTree"), 1u) << name << " names no tree";
        const BehaviourTree* tree = library.getTree(components.at("BehaviourTree"));
        ASSERT_NE(tree, nullptr) << name;
        for (OrderType kind : ordersFor(components))
            EXPECT_TRUE(tree->handlesOrder(static_cast<int32_t>(kind)))
                << name << " (" << tree->name() << ") cannot carry out " << orders::orderTypeName(kind);
    }
    // Without a minimum, an empty or misplaced blueprint folder would leave the loop with nothing
    // to check and the test would pass.
    EXPECT_GE(units, 15u);
    EXPECT_EQ(log.warnings(), 0) << (log.lines().empty() ? "" : log.lines().front());
}

TEST(SampleTrees, EveryScenarioTurnCounterHasTheTurnTree)
{
    const vdl::test::ModFixture modFixture; // its art warnings are not the trees'
    const vdl::test::DetachedNodeServices services{modFixture.mod};
    vdl::test::LogCapture log;
    BehaviourTreeLibrary library{services.services()};
    // The counter and its tree must stand on the same line of the file with exactly this spacing,
    // and group 1 captures the tree's name. The greedy middle part takes the last such entry on
    // the line. The "re" delimiter is needed because the pattern itself contains a parenthesis
    // followed by a quote.
    const std::regex named(R"re("TurnCounter"[^\n]*"BehaviourTree": \{"t": "([^"]+)"\})re");
    size_t scenarios = 0;
    for (const char* scenario : {"ligny", "quatre-bras"}) {
        const std::string text =
            readText(root() + "data/data-packs/core/scenarios/standard/" + scenario + "/state.json");
        // The match keeps iterators into text rather than copies, so text must stay alive and
        // unchanged until the name has been read from it.
        std::smatch match;
        ASSERT_TRUE(std::regex_search(text, match, named)) << scenario;
        const BehaviourTree* tree = library.getTree(match[1]);
        ASSERT_NE(tree, nullptr) << scenario;
        for (OrderType kind : {OrderType::EndTurn, OrderType::EndPhase, OrderType::Resign})
            EXPECT_TRUE(tree->handlesOrder(static_cast<int32_t>(kind))) << orders::orderTypeName(kind);
        EXPECT_TRUE(tree->hasNodeType(NodeType::StartGame));
        EXPECT_TRUE(tree->hasNodeType(NodeType::PreGameDeployment));
        ++scenarios;
    }
    EXPECT_EQ(scenarios, 2u);
}

} // namespace
} // namespace behaviours
