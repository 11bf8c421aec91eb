#include "core/session/Game.h"

#include "gamerules/LineOfSight.h"
#include "scores/LocalPlayerCollection.h"
#include "state/CanonicalStateSnapshot.h"
#include "staticmodel/World.h"
#include "platform/FileUtils.h"
#include "utils/AppVersion.h"
#include "utils/Files.h"
#include "utils/Log.h"

namespace core {

Game::Game(const GameOptions& options)
    : config(options.settingsFolder.empty() ? vdl::utils::getLibraryDirectory() : options.settingsFolder)
    , mod(sides, options.hdMode ? staticmodel::ArtDefinition::High : staticmodel::ArtDefinition::Standard, config,
          options.contentScale, options.generalScale, "data/mod.json")
    , worldBuilder(mod, staticItems)
    , entities(systems, entityFactory)
    , blueprints(entityFactory)
    , positions(entities, mod)
    , combat(entities, blueprints, mod, positions)
    , queries(entities, config)
    , methods(queries)
    , commands(methods)
    , timer(commands)
    , log(replay::GameLog::Context{entities, mod, positions, &blueprintHelp, commands, client, blueprints, timer})
    , spawnables(entityFactory)
    , moves(entities, positions, events, mod)
    , vision(entities, positions, mod, events)
    , entityInfo(entities, nullptr, combat, positions, mod, blueprints, events, vision)
    , scriptQueries(queries, entities, positions, die, combat, mod)
    , spawner(entities, blueprints, events, positions, moves, combat, mod)
    , stateCommands(entities, spawnables, spawner, commands, events, log)
{
    if (!mod.isBuilt()) {
        logger_log(LOGGER_WARNING, "Could not build mod.\nResources: %s", vdl::utils::getExecutableDirectory().c_str());
        return;
    }
    // Without a bundle on this platform the program's own name stands for the bundle identifier.
    const std::string identifier = mod.getApplicationIdentifier().empty() ? kApplicationIdentifier : mod.getApplicationIdentifier();
    logger_log(LOGGER_INFO, "Welcome to %s (%s)\nMultiplayer content: v%s\nEngine: %s v%s\nCommit: %s\nLibrary: %s\nResources: %s\n",
        options.modName.c_str(), identifier.c_str(), mod.getMultiplayerVersion().toString().c_str(), "Linux",
        vdl::utils::getAppVersionString().c_str(), vdl::utils::getCommitText().c_str(), vdl::utils::getLibraryDirectory().c_str(),
        vdl::utils::getExecutableDirectory().c_str());
    config.setCommandManager(commands);
    systems.setEntityManager(entities);
    entities.setPositionInfo(positions);
    combat.setEntityInfo(entityInfo);
    entityInfo.registerQueries(queries);
    if (!options.logFilePath.empty())
        log.setFilePath(options.logFilePath);
    log.setup(events);

    // The seams of a reproducible battle: the die, the computer players' random source and clock.
    if (options.seed)
        aiRandom.setSeed(*options.seed);
    const ai::AIClock& aiClock = options.seed || options.gameClock ? static_cast<const ai::AIClock&>(stepClock)
                                                                   : static_cast<const ai::AIClock&>(steadyClock);

    // The player manager asks its factory only when a scenario is loaded; the factory is set
    // below, once everything the computer players need exists.
    players = std::make_unique<PlayerManager>(entities, commands, playerFactory);
    scriptQueries.setLateServices(players.get(), &entityInfo);
    replaySystem = std::make_unique<systems::ReplaySystem>(entityFactory, *players, die);
    entityInfo.setReplayRecords(replaySystem.get());
    replayBuilder = std::make_unique<state::ReplayBuilder>(entityFactory, *replaySystem, blueprints);
    builder = std::make_unique<state::StateBuilder>(state::StateBuilderDeps{entityFactory, worldBuilder, entities,
        spawnables, blueprints, spawner, *replayBuilder, commands, queries, events});

    // A state document may name an absolute original state only inside the game's own folders.
    builder->setAllowedRoots({vdl::utils::getExecutableDirectory(), vdl::utils::getLibraryDirectory(),
        ax::FileUtils::getInstance()->getWritablePath()});
    resources = std::make_unique<ResourceManager>(commands, artCaches);

    // The behaviour trees and their answers to the rules below them.
    nodeServices.blueprints = &blueprints;
    nodeServices.records = replaySystem.get();
    nodeServices.mod = &mod;
    nodeServices.events = &events;
    nodeServices.weapons = &weapons;
    nodeServices.entities = &entities;
    nodeServices.combat = &combat;
    nodeServices.spawner = &spawner;
    nodeServices.die = &die;
    nodeServices.battleLog = &log;
    nodeServices.players = players.get();
    // Filled from the mod below; the trees read it only once the game runs.
    nodeServices.morale = &mod.getLeadershipTestModifiers();
    nodeServices.entityInfo = &entityInfo;
    nodeServices.positions = &positions;
    nodeServices.moves = &moves;
    behaviourTrees = std::make_unique<behaviours::BehaviourTreeLibrary>(nodeServices);
    treeQueries = std::make_unique<behaviours::TreeQueries>(entities, nodeServices);
    combat.setBehaviourQueries(*treeQueries);
    entityInfo.setBehaviourQueries(treeQueries.get());
    moves.setBehaviourQueries(treeQueries.get());

    land = std::make_unique<gamerules::LandMovementAbility>(entities, mod.secondaryHexTerrains(), mod.hexSideTerrains(),
        moves, positions, entityInfo, combat, mod);
    air = gamerules::AirMovementAbility(positions, entities);
    sea = gamerules::SeaMovementAbility(entities, positions);
    factories = std::make_unique<components::ComponentFactorySet>(factoryDeps());
    factories->registerWith(entityFactory);

    // Controllers of play: speed, orders, the combat rules' context and the computer players.
    speed = std::make_unique<SpeedController>(systems, timer, config);
    speed->setStepObserver([this] {
        stepClock.advanceStep();
        if (afterStep)
            afterStep();
    });
    accelerator = std::make_unique<orders::AIAccelerator>(entities, positions, *speed, events);
    dispatcher = std::make_unique<orders::OrderDispatcher>(entities, *replaySystem, entityInfo, *accelerator,
        orderOutcomes, actionPoints, orderCosts, log, positions);
    combatContext = std::make_unique<gamerules::CombatContext>(gamerules::CombatContext{mod, entities, positions, combat});
    combatContext->replay = replaySystem.get();
    combatContext->entityInfo = &entityInfo;
    combatContext->behaviours = treeQueries.get();
    combatContext->morale = &mod.getLeadershipTestModifiers();
    combatFactory = std::make_unique<gamerules::CombatFactory>(*combatContext);
    offMap = std::make_unique<systems::OffMapEntitySystem>(entities, events, positions, mod);
    computerPlayers = std::make_unique<ComputerPlayers>(ComputerPlayerServices{entities, events, mod, *combatFactory,
        *combatContext, combat, entityInfo, positions, moves, vision, *treeQueries, *replaySystem, blueprints, timer,
        *dispatcher, *accelerator, offMap.get(), sharedAICache, pathFinder, aiRandom, aiClock});
    playerFactory.setTarget(options.players ? options.players : static_cast<PlayerFactory*>(computerPlayers.get()));
    log.setPlayerContext(*players, nullptr);
    accelerator->setPlayerManager(players.get());
    dispatcher->setCameraAndPlayerManager(nullptr, players.get());
    limitedInformation = std::make_unique<gamerules::LimitedInformation>(entities, events, *players, mod);

    writer = std::make_unique<state::StateWriter>(entities, spawnables, *replaySystem, *players);
    testCommands = std::make_unique<scripting::TestCommands>(commands, config, options.startupLines);
    Session::Deps sessionDeps{*builder, systems, *players, entities, commands, *writer, stateCommands, moves, positions,
        mod, config, events, log, die, options.shell ? *options.shell : headlessShell};
    sessionDeps.observer = this;
    sessionDeps.replay = replaySystem.get();
    sessionDeps.client = &client;
    sessionDeps.turns = options.networkTurns;
    session = std::make_unique<Session>(sessionDeps);
    session->setDieSeed(options.seed);

    // The replay system's cycle: no network here, orders go through the dispatcher.
    weaponLookup = std::make_unique<orders::WeaponManagerLookup>(weapons);
    remoteSteps = std::make_unique<systems::RemoteStepQueue>(*weaponLookup);
    replayDispatcher = std::make_unique<DispatcherForReplay>(*dispatcher);
    replayPresenter = std::make_unique<HeadlessReplayPresenter>([this](const std::string& command) {
        std::string error;
        if (!commands.runText(command, error))
            logger_log(LOGGER_WARNING, "%s", error.c_str());
    });
    replaySystem->connect(systems::ReplaySystem::Services{entities, events, timer, commands, offlineClient,
        *remoteSteps, &weapons});
    replaySystem->setDependencies(replayDispatcher.get(), session.get(), replayPresenter.get());

    // The rule systems, added in their update order.
    const systems::SightLine sightLine = [this](int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) {
        return sightLineClear(fromHex, fromLevel, toHex, toLevel);
    };
    draw = std::make_unique<systems::DrawSystem>(entities);
    entityInfo.setModelAnimations(draw.get());
    trees = std::make_unique<systems::BehaviourTreeSystem>(entities, events, positions, mod, *behaviourTrees, commands, blueprints);
    trees->context().entityInfo = &entityInfo;
    trees->context().combat = &combat;
    trees->context().moves = &moves;
    routeSearch = std::make_unique<behaviours::StandardRouteSearch>(entities, positions, entityInfo, moves, mod);
    trees->context().routes = routeSearch.get();
    move = std::make_unique<systems::MoveSystem>(entities, mod, *trees, positions, events, *speed, *players);
    links = std::make_unique<systems::EntityLinkSystem>(entities, mod, *move, *speed, events);
    fog = std::make_unique<systems::FogOfWarSystem>(entities, events, positions, mod, sightLine);
    ranged = std::make_unique<systems::RangedWeaponSystem>(entities, blueprints, mod, *trees, events);
    close = std::make_unique<systems::CloseWeaponSystem>(entities, *trees, events, mod, combat, positions, *players,
        *replaySystem, die, &log);
    close->setRuleServices(&entityInfo, treeQueries.get(), &mod.getLeadershipTestModifiers());
    projectiles = std::make_unique<systems::ProjectileSystem>(entities, events, mod, combat, positions, spawner, blueprints,
        *players, *replaySystem, die, &log);
    projectiles->setRuleServices(&entityInfo, treeQueries.get(), &mod.getLeadershipTestModifiers());
    projectiles->setModels(&modelSpecs, &modelResources);
    scriptUI = std::make_unique<systems::ScriptUISystem>();
    controlPoints = std::make_unique<systems::ControlPointSystem>(entities, events, modelSpecs, modelResources, positions);
    stats = std::make_unique<systems::StatsDrawSystem>();
    symbols = std::make_unique<systems::SymbolDrawSystem>(entities);
    staticDraw = std::make_unique<systems::StaticDrawSystem>();
    emitters = std::make_unique<systems::EmitterSystem>();
    sounds = std::make_unique<systems::SoundSystem>(entities, silentSounds, events, weapons);
    remnants = std::make_unique<systems::RemnantSystem>(entities, events, mod, die);
    floating = std::make_unique<systems::FloatingItemSystem>(mod);
    orderCosts.setTarget(floating.get());
    antiAircraft = std::make_unique<systems::AntiAircraftSystem>(events, entities, positions, die, log, mod, sightLine);
    deployment = std::make_unique<systems::DeploymentSystem>(events, entities, positions, die);
    plan = std::make_unique<systems::PlanViewSystem>();
    for (systems::System* system : std::initializer_list<systems::System*>{move.get(), links.get(), fog.get(),
             trees.get(), ranged.get(), close.get(), projectiles.get(), scriptUI.get(), controlPoints.get(), draw.get(),
             stats.get(), symbols.get(), staticDraw.get(), replaySystem.get(), emitters.get(), sounds.get(),
             remnants.get(), floating.get(), antiAircraft.get(), deployment.get(), offMap.get(), plan.get()})
        systems.addSystem(*system);
    move->setEntityLinkSystem(links.get());
    move->setAntiAircraftSystem(antiAircraft.get());
    trees->setRecordsAndAnimations(replaySystem.get(), draw.get());
    trees->setMoveAndAntiAircraft(move.get());

    achievements = std::make_unique<scores::AchievementManager>(mod.getAchievementDefinitions(), localPlayer);
    localPlayer.setLocalPlayer(scores::LocalPlayerContext{mod.getAchievementDefinitions(), entities, *players, events,
        *achievements, blueprints, mod.getCampaignList(), vdl::utils::getLibraryDirectory(),
        config.getString("legacy-scores-key")});
    m_built = true;
    (options.shell ? *options.shell : headlessShell).showWindow("start-menu");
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
    deps.landMovement = land.get();
    deps.airMovement = &air;
    deps.seaMovement = &sea;
    deps.sideSpecs = &sides;
    deps.netClient = &client;
    deps.modelSpecs = &modelSpecs;
    deps.modelResources = &modelResources;
    deps.behaviourTrees = behaviourTrees.get();
    return deps;
}

bool Game::sightLineClear(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel)
{
    const staticmodel::World* world = session ? session->world() : nullptr;
    if (world == nullptr)
        return true;
    // A rule reads the sight blocks as they stand now, so each question takes its own.
    gamerules::ScopedLineOfSightRule rule(mod, *world, entities, positions, false, false);
    return gamerules::LineOfSightRule::traceBetweenHexes(*world, fromHex, fromLevel, toHex, toLevel, *rule);
}

void Game::scenarioLoaded(const staticmodel::World& world)
{
    scriptQueries.setWorld(&world);
    entityInfo.setWorld(&world);
    combat.setWorld(&world);
    vision.attachWorld(world);
    combatContext->world = &world;
    limitedInformation->scenarioLoaded();
}

void Game::stateReloaded()
{
    positions.reset();
    entityInfo.resetCache();
    moves.refresh();
    vision.refresh();
}

void Game::scenarioClosed()
{
    scriptQueries.clearWorld();
    entityInfo.closeScenario();
    vision.closeScenario();
    combat.setWorld(nullptr);
    combatContext->world = nullptr;
}

uint64_t Game::stateHash() const
{
    const staticmodel::World* world = session ? session->world() : nullptr;
    return world ? state::CanonicalStateSnapshot::write(entities, world->grid(), die.stateText()) : 0;
}

} // namespace core
