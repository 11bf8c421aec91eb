#include "core/session/Game.h"

#include "scores/LocalPlayerCollection.h"
#include "state/CanonicalStateSnapshot.h"
#include "staticmodel/World.h"
#include "platform/FileUtils.h"
#include "utils/Files.h"
#include "utils/Log.h"

namespace core {

// Without orders and computer players a side has no list and nobody plays it.
class Game::NoPlayers final : public PlayerFactory {
public:
    std::unique_ptr<PlayerOrders> createPlayerOrders(uint32_t, const staticmodel::World&) override
    {
        return std::make_unique<PlayerOrders>();
    }
    std::unique_ptr<ComputerPlayer> createComputerPlayer(uint32_t, const staticmodel::World&, PlayerOrders&) override
    {
        return nullptr;
    }
};

Game::Game(const GameOptions& options)
    : config(options.settingsFolder.empty() ? vdl::utils::getLibraryDirectory() : options.settingsFolder)
    , mod(sides, staticmodel::ArtDefinition::Standard, config, 1.0f, 1.0f, "data/mod.json")
    , worldBuilder(mod, staticItems)
    , entities(systems, entityFactory)
    , blueprints(entityFactory)
    , positions(entities)
    , combat(entities)
    , queries(entities, config)
    , methods(queries)
    , commands(methods)
    , timer(commands)
    , log(replay::GameLog::Context{entities, mod, positions, &blueprintHelp, commands, client, blueprints, timer})
    , spawnables(entityFactory)
    , moves(entities)
    , spawner(entities, blueprints, events, positions, moves, combat, mod)
    , stateCommands(entities, spawnables, spawner, commands, events, log)
{
    if (!mod.isBuilt()) {
        logger_log(LOGGER_WARNING, "Could not build mod.\nResources: %s", vdl::utils::getExecutableDirectory().c_str());
        return;
    }
    logger_log(LOGGER_INFO, "Welcome to %s (%s)\nMultiplayer content: v%s\nEngine: %s v%s\nCommit: %s\nLibrary: %s\nResources: %s\n",
        options.modName.c_str(), mod.getApplicationIdentifier().c_str(), mod.getMultiplayerVersion().toString().c_str(),
        "Linux", "1", ".", vdl::utils::getLibraryDirectory().c_str(), vdl::utils::getExecutableDirectory().c_str());
    config.setCommandManager(commands);
    systems.setEntityManager(entities);
    entities.setPositionInfo(positions);
    if (!options.logFilePath.empty())
        log.setFilePath(options.logFilePath);
    log.setup(events);

    PlayerFactory* playerFactory = options.players;
    if (!playerFactory) {
        m_noPlayers = std::make_unique<NoPlayers>();
        playerFactory = m_noPlayers.get();
    }
    players = std::make_unique<PlayerManager>(entities, commands, *playerFactory);
    replaySystem = std::make_unique<systems::ReplaySystem>(entityFactory, *players, die);
    replayBuilder = std::make_unique<state::ReplayBuilder>(entityFactory, *replaySystem, blueprints);
    builder = std::make_unique<state::StateBuilder>(state::StateBuilderDeps{entityFactory, worldBuilder, entities,
        spawnables, blueprints, spawner, *replayBuilder, commands, queries, events});

    // A state document may name an absolute original state only inside the game's own folders.
    builder->setAllowedRoots({vdl::utils::getExecutableDirectory(), vdl::utils::getLibraryDirectory(),
        ax::FileUtils::getInstance()->getWritablePath()});
    resources = std::make_unique<ResourceManager>(commands, artCaches);
    factories = std::make_unique<components::ComponentFactorySet>(factoryDeps());
    factories->registerWith(entityFactory);

    speed = std::make_unique<SpeedController>(systems, timer, config);
    log.setPlayerContext(*players, nullptr);
    writer = std::make_unique<state::StateWriter>(entities, spawnables, *replaySystem, *players);
    testCommands = std::make_unique<scripting::TestCommands>(commands, config, options.startupLines);
    session = std::make_unique<Session>(Session::Deps{*builder, systems, *players, entities, commands, *writer,
        stateCommands, moves, positions, mod, config, events, log, die, options.shell ? *options.shell : headlessShell});

    // The rule systems this build has, in their update order (fog of war and anti-aircraft fire
    // wait for the line-of-sight rule).
    draw = std::make_unique<systems::DrawSystem>(entities);
    trees = std::make_unique<systems::BehaviourTreeSystem>(entities, events, positions, mod, behaviourTrees, commands, blueprints);
    move = std::make_unique<systems::MoveSystem>(entities, mod, *trees, positions, events, *speed, *players);
    links = std::make_unique<systems::EntityLinkSystem>(entities, mod, *move, *speed, events);
    ranged = std::make_unique<systems::RangedWeaponSystem>(entities, blueprints, mod, *trees, events);
    close = std::make_unique<systems::CloseWeaponSystem>(entities, *trees, events, mod, combat, positions, *players,
        *replaySystem, die, &log);
    projectiles = std::make_unique<systems::ProjectileSystem>(entities, events, mod, combat, positions, spawner, blueprints,
        *players, *replaySystem, die, &log);
    scriptUI = std::make_unique<systems::ScriptUISystem>();
    controlPoints = std::make_unique<systems::ControlPointSystem>(entities, events, modelSpecs, modelResources, positions);
    stats = std::make_unique<systems::StatsDrawSystem>();
    symbols = std::make_unique<systems::SymbolDrawSystem>();
    staticDraw = std::make_unique<systems::StaticDrawSystem>();
    emitters = std::make_unique<systems::EmitterSystem>();
    sounds = std::make_unique<systems::SoundSystem>();
    remnants = std::make_unique<systems::RemnantSystem>(entities, events, mod, die);
    floating = std::make_unique<systems::FloatingItemSystem>();
    offMap = std::make_unique<systems::OffMapEntitySystem>(entities, events, positions, mod);
    plan = std::make_unique<systems::PlanViewSystem>();
    for (systems::System* system : std::initializer_list<systems::System*>{move.get(), links.get(), trees.get(),
             ranged.get(), close.get(), projectiles.get(), scriptUI.get(), controlPoints.get(), draw.get(), stats.get(),
             symbols.get(), staticDraw.get(), replaySystem.get(), emitters.get(), sounds.get(), remnants.get(),
             floating.get(), offMap.get(), plan.get()})
        systems.addSystem(*system);
    move->setEntityLinkSystem(links.get());
    trees->setRecordsAndAnimations(replaySystem.get(), draw.get());
    trees->setMoveAndAntiAircraft(move.get());

    achievements = std::make_unique<scores::AchievementManager>(mod.getAchievementDefinitions(), localPlayer);
    localPlayer.setLocalPlayer(scores::LocalPlayerContext{mod.getAchievementDefinitions(), entities, *players, events,
        *achievements, blueprints, mod.getCampaignList(), vdl::utils::getLibraryDirectory(),
        config.getString("legacy-scores-key")});
    m_built = true;
}

Game::~Game()
{
    // The session lets go of the scenario before the systems and the store it fans out to.
    if (session)
        session->closeScenario();
    // The command manager goes before the settings that registered commands with it.
    config.detachCommandManager();
}

components::ComponentFactoryDeps Game::factoryDeps()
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
    deps.netClient = &client;
    deps.modelSpecs = &modelSpecs;
    deps.modelResources = &modelResources;
    deps.behaviourTrees = &behaviourTrees;
    return deps;
}

uint64_t Game::stateHash() const
{
    const staticmodel::World* world = session ? session->world() : nullptr;
    return world ? state::CanonicalStateSnapshot::write(entities, world->grid(), die.stateText()) : 0;
}

} // namespace core
