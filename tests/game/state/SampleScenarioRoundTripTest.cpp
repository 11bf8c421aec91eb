// The sample mod's scenarios as the game uses them: each is started from its own state.json,
// saved as .json and as .bin, and each save read back as a saved game must give the same state:
// the same entities with the same blueprints and equal components, the same spawnable templates,
// and a save of the reloaded state that is the same text again.
#include "GameStateHarness.h"
#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/ComponentType.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "utils/Files.h"
#include "utils/JsonWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace state;
using components::ComponentType;
using components::kComponentTypeCount;

namespace {

struct Scenario {
    const char* folder;                   // under data/data-packs/core/scenarios/standard/
    std::vector<const char*> templates;   // its spawnable templates
};

const Scenario kScenarios[] = {
    {"quatre-bras", {"picton-brigade", "picton-highlanders"}},
    {"ligny", {"prussian-reserve"}},
};

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.folder; }

std::string statePath(const Scenario& scenario)
{
    return std::string("data/data-packs/core/scenarios/standard/") + scenario.folder + "/state.json";
}

std::string resourceRoot()
{
    const char* root = std::getenv("VANDREL_RESOURCE_DIR");
    return root == nullptr ? std::string() : std::string(root);
}

// Loads a state file the way the session does and hands the reader's AI and network sides to
// the players, so that a save lists them again.
bool load(vdl::test::GameStateHarness& game, const std::string& path, StateLoadMode mode)
{
    if (!game.loadFile(path, mode))
        return false;
    std::map<uint32_t, int32_t> ai;
    for (const auto& [side, difficulty] : game.builder.aiSides())
        ai[side] = static_cast<int32_t>(difficulty);
    game.players.setPlayers(ai, game.builder.netSides(), game.builder.netInstanceID());
    return true;
}

// Closes the scenario the way the session does; the World is kept alive, as copies of loaded
// components may refer to it.
void close(vdl::test::GameStateHarness& game, std::vector<std::unique_ptr<staticmodel::World>>& worlds)
{
    game.entities.clear();
    game.spawnables.clear();
    game.builder.reset();
    game.players.clear();
    worlds.push_back(game.builder.takeWorld());
}

// Copies of everything a loaded state holds that a save must keep: per entity its blueprint and
// components, per spawnable template its base, inherited types, children and components.
struct Snapshot {
    struct Held {
        std::string blueprint; // the recorded blueprint's or the template base's name
        std::array<std::unique_ptr<components::Component>, kComponentTypeCount> components;
        uint64_t inherited = 0;
        components::Blueprint::Children children;
    };
    std::map<EntityID, Held> entities;
    std::map<std::string, Held> templates;
};

std::string nameOf(const components::Blueprint* blueprint) { return blueprint == nullptr ? "(none)" : blueprint->name(); }

template <typename Lookup>
void copyComponents(Snapshot::Held& held, Lookup lookup)
{
    for (uint32_t t = 0; t < kComponentTypeCount; ++t)
        if (const components::Component* component = lookup(static_cast<ComponentType>(t)))
            held.components[t] = component->clone();
}

Snapshot snapshot(const vdl::test::GameStateHarness& game, const std::vector<std::string>& templateNames)
{
    Snapshot result;
    for (EntityID id : game.entities.sortedIds()) {
        Snapshot::Held& held = result.entities[id];
        held.blueprint = nameOf(game.entities.getBlueprint(id));
        copyComponents(held, [&](ComponentType type) { return game.entities.getComponent(id, type); });
    }
    for (const std::string& name : templateNames) {
        const components::Blueprint* found = game.spawnables.find(name);
        if (found == nullptr)
            continue;
        Snapshot::Held& held = result.templates[name];
        held.blueprint = nameOf(found->parent());
        held.children = found->children();
        for (uint32_t t = 0; t < kComponentTypeCount; ++t)
            if (found->isInherited(static_cast<ComponentType>(t)))
                held.inherited |= uint64_t{1} << t;
        copyComponents(held, [&](ComponentType type) { return found->component(type); });
    }
    return result;
}

// A component's value as a save writes it.
std::string written(const EntityFactory& factory, const components::Component& component)
{
    vdl::utils::JsonWriter writer;
    factory.writeComponent(component, writer);
    return writer.text();
}

// Whether two components hold the same value. The types whose `equals` never holds (so that
// saves always write them) are compared by their written values.
bool same(const EntityFactory& factory, const components::Component& a, const components::Component& b)
{
    if (a.equals(b))
        return true;
    const bool comparable = a.equals(*a.clone());
    return !comparable && written(factory, a) == written(factory, b);
}

// Every difference between two snapshots, one line each.
std::vector<std::string> differences(const EntityFactory& factory, const Snapshot& before, const Snapshot& after)
{
    std::vector<std::string> found;
    const auto compare = [&](const std::string& what, const Snapshot::Held& a, const Snapshot::Held& b) {
        if (a.blueprint != b.blueprint)
            found.push_back(what + ": blueprint " + a.blueprint + " became " + b.blueprint);
        if (a.inherited != b.inherited || a.children != b.children)
            found.push_back(what + ": other inherited types or children");
        for (uint32_t t = 0; t < kComponentTypeCount; ++t) {
            const std::string where = what + " " + components::componentTypeName(static_cast<ComponentType>(t));
            if ((a.components[t] == nullptr) != (b.components[t] == nullptr))
                found.push_back(where + ": present in one state only");
            else if (a.components[t] != nullptr && !same(factory, *a.components[t], *b.components[t]))
                found.push_back(where + ": " + written(factory, *a.components[t]) + " became " +
                    written(factory, *b.components[t]));
        }
    };
    for (const auto& [id, held] : before.entities) {
        const auto other = after.entities.find(id);
        if (other == after.entities.end())
            found.push_back("entity " + std::to_string(id) + " is missing");
        else
            compare("entity " + std::to_string(id), held, other->second);
    }
    if (after.entities.size() != before.entities.size())
        found.push_back("the reloaded state has other entities");
    for (const auto& [name, held] : before.templates) {
        const auto other = after.templates.find(name);
        if (other == after.templates.end())
            found.push_back("template " + name + " is missing");
        else
            compare("template " + name, held, other->second);
    }
    if (after.templates.size() != before.templates.size())
        found.push_back("the reloaded state has other templates");
    return found;
}

class SampleScenarioRoundTripTest : public ::testing::TestWithParam<Scenario> {
protected:
    std::string stateFile() const { return resourceRoot() + statePath(GetParam()); }
    std::string save() const { return game.writer.documentText(statePath(GetParam()), "world.json", "main.script"); }

    vdl::test::TempFolder folder;
    vdl::test::TempFolder settings;
    vdl::test::GameStateHarness game{settings.path()};
    std::vector<std::unique_ptr<staticmodel::World>> worlds;
};

TEST_P(SampleScenarioRoundTripTest, StartsCleanlyWithWhatAScenarioNeeds)
{
    vdl::test::LogCapture log;
    ASSERT_TRUE(load(game, stateFile(), StateLoadMode::ScenarioStart)) << game.lastError;
    EXPECT_EQ(log.warnings(), 0) << "the sample scenario loads without a warning";
    const EntityManager& entities = game.entities;
    EXPECT_GE(entities.firstHolder(ComponentType::TurnCounter), kFirstNormalId) << "listed without an id";
    EXPECT_GE(entities.firstHolder(ComponentType::ScriptUI), kFirstNormalId) << "listed without an id";
    EXPECT_NE(game.builder.scripts(), nullptr) << "main.script parses";

    std::map<uint32_t, int> units;
    for (const auto& [id, component] : entities.componentsOfType(ComponentType::Allegiance))
        if (entities.getComponent(id, ComponentType::HitPoints) != nullptr)
            ++units[static_cast<const components::AllegianceComponent&>(*component).side];
    for (const auto& [id, side] : entities.componentsOfType(ComponentType::Side)) {
        EXPECT_GE(units[id], 12) << "units of side " << id;
        units.erase(id);
    }
    EXPECT_EQ(entities.componentsOfType(ComponentType::Side).size(), 2u);
    EXPECT_TRUE(units.empty()) << "every unit belongs to one of the sides";

    // The sample shows blueprints inherited over several steps and a variant in use.
    bool variant = false;
    size_t longestChain = 0;
    for (EntityID id : entities.sortedIds()) {
        size_t chain = 0;
        for (const components::Blueprint* b = entities.getBlueprint(id); b != nullptr; b = b->parent())
            ++chain;
        longestChain = std::max(longestChain, chain);
        const components::Blueprint* blueprint = entities.getBlueprint(id);
        variant = variant || (blueprint != nullptr && blueprint->name().find('_') != std::string::npos);
    }
    EXPECT_GE(longestChain, 3u);
    EXPECT_TRUE(variant);
    for (const char* name : GetParam().templates)
        EXPECT_NE(game.spawnables.find(name), nullptr) << name;
}

TEST_P(SampleScenarioRoundTripTest, BothSaveFormsLoadBackToTheSameState)
{
    ASSERT_TRUE(load(game, stateFile(), StateLoadMode::ScenarioStart)) << game.lastError;
    const std::vector<std::string> templates(GetParam().templates.begin(), GetParam().templates.end());
    const Snapshot started = snapshot(game, templates);
    const std::string saved = save();
    const std::string json = folder.file("save.json");
    ASSERT_TRUE(game.writer.write(json, statePath(GetParam()), "world.json", "main.script", SaveForm::Json));
    ASSERT_TRUE(game.writer.write(json, statePath(GetParam()), "world.json", "main.script", SaveForm::Compressed));

    for (const std::string& path : {json, folder.file("save.bin")}) {
        SCOPED_TRACE(path);
        close(game, worlds);
        vdl::test::LogCapture log;
        ASSERT_TRUE(load(game, path, StateLoadMode::SavedGame)) << game.lastError;
        EXPECT_EQ(log.warnings(), 0);
        for (const std::string& difference : differences(game.entityFactory, started, snapshot(game, templates)))
            ADD_FAILURE() << difference;
        EXPECT_EQ(save(), saved) << "saving the reloaded state gives the same text";
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, SampleScenarioRoundTripTest, ::testing::ValuesIn(kScenarios),
    [](const ::testing::TestParamInfo<Scenario>& info) {
        std::string name = info.param.folder;
        for (char& c : name)
            if (c == '-')
                c = '_';
        return name;
    });

} // namespace
