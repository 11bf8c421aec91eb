// The objects that reading and writing a state needs, composed the way the game composes them:
// the sample mod, the 48 component factories, the entity store, blueprints, scripting, the
// spawner, the replay pieces, the state reader and the state writer. Shared by the state tests,
// the state fuzz targets and the state benchmarks; it includes no test framework.
#pragma once

#include "components/BlueprintManager.h"
#include "components/ComponentFactoryDeps.h"
#include "components/ComponentFactorySet.h"
#include "art/ModelResourceManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "../../support/NodeServiceStandIns.h" // also read by the state fuzzer and benchmark, outside the tests
#include "core/Config.h"
#include "core/PlayerRoster.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/Die.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "state/SaveFiles.h"
#include "state/SpawnableManager.h"
#include "logic/Spawner.h"
#include "state/StateBuilder.h"
#include "state/StateWriter.h"
#include "scripting/TriggerRunner.h"
#include "staticmodel/World.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/WorldBuilder.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"
#include "utils/DataSource.h"
#include "utils/NestedJsonReader.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace vdl::test {

// The entities that post-load validation asks of every state, as members of an "entities" array:
// side 901, the turn counter naming it as the phasing side, and the script UI holder; the last
// two take automatic identifiers, so tests put them after their own entities.
inline const std::string kRequiredEntities =
    R"(901,{"Side":{"code":"pr","al":"Coalition"}},{"TurnCounter":{"ps":901}},{"ScriptUI":{}})";

struct GameStateHarness {
    // `settingsFolder` is a writable folder for config.json; blueprints come from
    // `blueprintRoot` + "data/blueprints/" (by default the game's resource folder).
    explicit GameStateHarness(const std::string& settingsFolder, const std::string& blueprintRoot = std::string())
        : config(settingsFolder)
        , mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f, "data/mod.json")
        , nodeServices(mod)
        , behaviourTrees(nodeServices.services())
        , worldBuilder(mod, staticItems)
        , factories(factoryDeps())
        , entities(systems, entityFactory)
        , positions(entities)
        , moves(entities)
        , combat(entities)
        , blueprints(entityFactory, blueprintRoot)
        , spawnables(entityFactory)
        , queries(entities, config)
        , methods(queries)
        , commands(methods)
        , spawner(entities, blueprints, events, positions, moves, combat, mod)
        , replay(records, players, die)
        , replayBuilder(entityFactory, records, replay, blueprints)
        , builder(state::StateBuilderDeps{entityFactory, worldBuilder, entities, spawnables, blueprints, spawner,
              replayBuilder, commands, queries, events})
        , writer(entities, spawnables, records, replay, entityFactory, players)
    {
        factories.registerWith(entityFactory);
        entities.setPositionInfo(positions);
        // The sample scenarios' scripts call these state commands.
        commands.registerCommand("victory", [](uint32_t) {}, "", this);
        commands.registerCommand("scoreAdHocVPs", [](uint32_t, int32_t) {}, "", this);
        commands.registerCommand("setVar", [](const std::string&, float) {}, "", this);
        commands.registerCommand("autosave", [] {}, "", this);
    }

    components::ComponentFactoryDeps factoryDeps()
    {
        components::ComponentFactoryDeps deps;
        deps.mod = &mod;
        deps.formationLayouts = &formations;
        deps.transporterSpecs = &transporters;
        deps.weaponSpecs = &weapons;
        deps.landMovement = &land;
        deps.airMovement = &air;
        deps.seaMovement = &sea;
        deps.sideSpecs = &sides;
        deps.modelSpecs = &modelSpecs;
        deps.modelResources = &modelResources;
        deps.behaviourTrees = &behaviourTrees;
        return deps;
    }

    // Reads a state document held in `text` (named `name` in messages) in `mode`; the reader's
    // success. The state paths are those of the document's "originalstate".
    bool loadText(const std::string& text, state::StateLoadMode mode = state::StateLoadMode::ScenarioStart,
        const std::string& name = "state.json")
    {
        builder.setMode(mode, mode == state::StateLoadMode::StateOnly ? runningWorld : nullptr,
            mode == state::StateLoadMode::StateOnly ? runningStatePath : std::string());
        vdl::utils::NestedJsonReader reader;
        const bool read = reader.read(vdl::utils::DataSource::fromText(text.c_str(), name), builder);
        lastError = reader.errorMessage();
        return read && builder.success();
    }
    // Hands `world` to the store, the position and movement queries and the spawner, as a running
    // scenario has it.
    void attachWorld(const staticmodel::World& world)
    {
        entities.attachWorld(world);
        moves.attachWorld(world);
        spawner.setWorld(&world);
    }
    // Reads a state file, plain or ".bin".
    bool loadFile(const std::string& path, state::StateLoadMode mode = state::StateLoadMode::ScenarioStart)
    {
        std::string text;
        std::string name;
        if (!state::readStateText(path, text, name))
            return false;
        return loadText(text, mode, name);
    }

    std::string lastError;
    const staticmodel::World* runningWorld = nullptr;
    std::string runningStatePath;

    staticmodel::SideSpecList sides;
    core::Config config;
    staticmodel::Mod mod;
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WeaponSpecManager weapons;
    staticmodel::FormationLayoutManager formations;
    staticmodel::TransporterSpecManager transporters;
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;
    // The trees the state's blueprints name are read, not run.
    DetachedNodeServices nodeServices;
    behaviours::BehaviourTreeLibrary behaviourTrees;
    gamerules::LandMovementAbility land;
    gamerules::AirMovementAbility air;
    gamerules::SeaMovementAbility sea;
    staticmodel::WorldBuilder worldBuilder;
    state::EntityFactory entityFactory;
    components::ComponentFactorySet factories;
    systems::SystemManager systems;
    state::EntityManager entities;
    logic::PositionInfo positions;
    logic::MoveInfo moves;
    logic::CombatInfo combat;
    components::BlueprintManager blueprints;
    state::SpawnableManager spawnables;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods;
    scripting::CommandManager commands;
    scripting::EventManager events;
    state::Spawner spawner;
    gamerules::Die die;
    core::PlayerRoster players;
    state::TurnRecords records;
    systems::ReplaySystem replay;
    state::ReplayBuilder replayBuilder;
    state::StateBuilder builder;
    state::StateWriter writer;
};

} // namespace vdl::test
