#include "core/session/Game.h"

#include "armies/ArmyChoiceTexts.h"
#include "armies/ArmyFiles.h"
#include "armies/ArmySpecChoice.h"
#include "armies/EntityGroup.h"
#include "behaviours/StandardRouteSearch.h"
#include "behaviours/TreeQueries.h"
#include "components/ComponentFactorySet.h"
#include "components/EntityFactory.h"
#include "net/ChallengeCache.h"
#include "net/Client.h"
#include "net/ContentInfo.h"
#include "net/NetSession.h"
#include "net/PasswordStore.h"
#include "net/PlayerContent.h"
#include "gamerules/Die.h"
#include "gamerules/LimitedInformation.h"
#include "gamerules/LineOfSight.h"
#include "gamerules/LongDistancePaths.h"
#include "gamerules/SeaMovementAbility.h"
#include "art/ModelResourceManager.h"
#include "logic/QueryServices.h"
#include "logic/ScriptQueries.h"
#include "logic/Spawner.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderOutcomeView.h"
#include "orders/StepDecoding.h"
#include "platform/FileUtils.h"
#include "scores/LocalPlayerCollection.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "sound/MusicPlayer.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"
#include "net/launcher/LauncherHandler.h"
#include "core/session/OnlineClient.h"
#include "core/session/ReplayLinks.h"
#include "scripting/statecommands/StateCommands.h"
#include "state/CanonicalStateSnapshot.h"
#include "state/ReplayBuilder.h"
#include "state/SpawnableManager.h"
#include "state/StateBuilder.h"
#include "state/StateWriter.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/WindowNames.h"
#include "staticmodel/World.h"
#include "staticmodel/WorldBuilder.h"
#include "systems/AntiAircraftSystem.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/CloseWeaponSystem.h"
#include "systems/ControlPointSystem.h"
#include "systems/DeploymentSystem.h"
#include "systems/EntityLinkSystem.h"
#include "systems/FogOfWarSystem.h"
#include "systems/MoveSystem.h"
#include "systems/PresentationSystems.h"
#include "systems/ProjectileSystem.h"
#include "systems/RangedWeaponSystem.h"
#include "systems/RemnantSystem.h"
#include "replay/RemoteStep.h"
#include "utils/AppVersion.h"
#include "utils/Files.h"
#include "utils/Log.h"

namespace core {

// The shell the session talks to: the map's drawing hears of the art a scenario needs, its
// loading and its world first, then the program's own shell.
class PresentationShell final : public SessionShell {
public:
    PresentationShell(SessionShell& outer, MapPresentation& presentation) : m_outer(outer), m_presentation(presentation) {}

    void showWindow(const std::string& name) override { m_outer.showWindow(name); }
    void showMessage(const std::string& text, const std::string& followUp) override { m_outer.showMessage(text, followUp); }
    void showNotice(const std::string& text) override { m_outer.showNotice(text); }
    void setArmiesListForceBuilderMode(bool on) override { m_outer.setArmiesListForceBuilderMode(on); }
    void clearChooseAIArmyChoices() override { m_outer.clearChooseAIArmyChoices(); }
    void showWindowClosingOthers(const std::string& name) override { m_outer.showWindowClosingOthers(name); }
    void closeAllWindows() override { m_outer.closeAllWindows(); }
    void addRequiredResources(std::set<std::string>& names, const staticmodel::World& world,
        const std::string& scenario) override
    {
        m_presentation.addRequiredResources(names, world, scenario);
        m_outer.addRequiredResources(names, world, scenario);
    }
    void loadResources(const std::vector<std::string>& names, std::function<void(const std::string&)> loadOne,
        std::function<void()> done) override
    {
        m_outer.loadResources(names, [this, loadOne = std::move(loadOne)](const std::string& name) {
            m_presentation.loadSheets({name});
            if (loadOne)
                loadOne(name);
        }, std::move(done));
    }
    void loadResourcesAtOnce(const std::vector<std::string>& names) override
    {
        m_presentation.loadSheets(names);
        m_outer.loadResourcesAtOnce(names);
    }
    void scenarioLoaded(const staticmodel::World& world) override { m_outer.scenarioLoaded(world); }
    void scenarioClosed() override { m_outer.scenarioClosed(); }
    void startPlaying() override { m_outer.startPlaying(); }
    void stateReloaded() override { m_outer.stateReloaded(); }
    void turnUploaded(bool gameOver) override { m_outer.turnUploaded(gameOver); }
    bool exitIfLaunchedExternally() override { return m_outer.exitIfLaunchedExternally(); }
    void endProgram() override { m_outer.endProgram(); }

private:
    SessionShell& m_outer;
    MapPresentation& m_presentation;
};

// The action points view the dispatcher tells, which the program builds after the composition.
class ActionPointsRelay final : public orders::ActionPointsDisplay {
public:
    void refresh() override
    {
        if (target != nullptr)
            target->refresh();
    }
    orders::ActionPointsDisplay* target = nullptr;
};

// Where the order dispatcher and the behaviour trees reach the in-game event log: the log is
// built over the game's parts, after them, and a game without one (headless) tells nobody.
class EventLogRelay final : public orders::OrderOutcomeView, public behaviours::EventLogNotes {
public:
    void setTargets(orders::OrderOutcomeView* outcomes, behaviours::EventLogNotes* notes)
    {
        m_outcomes = outcomes;
        m_notes = notes;
    }
    void describeOrderOutcome(const orders::Order& order) override
    {
        if (m_outcomes != nullptr)
            m_outcomes->describeOrderOutcome(order);
    }
    void actionPointsDetermined(uint32_t side, int32_t base, int32_t roll) override
    {
        if (m_notes != nullptr)
            m_notes->actionPointsDetermined(side, base, roll);
    }
    void forceMarchRolled(uint32_t unit, int32_t roll, bool granted) override
    {
        if (m_notes != nullptr)
            m_notes->forceMarchRolled(unit, roll, granted);
    }
    void postForceMarchRolled(uint32_t unit, int32_t roll) override
    {
        if (m_notes != nullptr)
            m_notes->postForceMarchRolled(unit, roll);
    }

private:
    orders::OrderOutcomeView* m_outcomes = nullptr;
    behaviours::EventLogNotes* m_notes = nullptr;
};

// Every object past the mod, in the order it is built: each member takes references to members
// above it. The few links that point forward (to objects built later) are set in the body.
struct Game::Parts final : private ScenarioObserver {
    Parts(Game& game, const GameOptions& options);

    ~Parts();
    Parts(const Parts&) = delete;
    Parts& operator=(const Parts&) = delete;

    Game& game;

    // ---- Scene and mod ----
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder worldBuilder{game.m_mod, staticItems};
    // The map layers and art managers; the session's shell reaches the program through it.
    MapPresentation presentation;
    PresentationShell shell;

    // ---- Entity store and services ----
    systems::SystemManager systems;
    state::EntityFactory entityFactory;
    state::EntityManager entities{systems, entityFactory};
    components::BlueprintManager blueprints{entityFactory};
    logic::PositionInfo positions{entities, game.m_mod};
    gamerules::Die die;
    scripting::QueryManager queries{entities, game.m_config};
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    staticmodel::BlueprintHelp blueprintHelp;
    scripting::Timer timer{commands};
    // The web service's client and the challenges it has seen (no service host: the program
    // reaches the service only when launched with its address).
    net::ChallengeCache challengeCache{game.m_mod.getCampaignList()};
    net::Client client{game.m_mod.getMultiplayerProduct(), game.m_mod.getMultiplayerVersion(), nullptr, &challengeCache,
        &timer};
    // The session above the client: the log-in with the password of the desktop's secret store,
    // the launcher's challenge and the content check; it starts only when the program asks.
    vdl::utils::PasswordStore passwords{game.m_config};
    net::ContentInfo contentInfo{game.m_mod, game.m_sides};
    net::NetSession netSession{client, game.m_config, passwords, game.m_mod, contentInfo, client.players(), commands,
        shell};
    replay::GameLog log{replay::GameLog::Context{entities, game.m_mod, positions, &blueprintHelp, commands, client,
        blueprints, timer}};
    scripting::EventManager events;
    // The log listens to every event from here on, ahead of the listeners built below.
    const bool logOpened;
    // The player manager asks its factory only when a scenario is loaded; the factory is set once
    // everything the computer players need exists. It comes before the replay system, whose
    // records name the players.
    PlayerFactoryRelay playerFactory;
    PlayerManager players{entities, commands, playerFactory};
    // What the rules remember of the turn; the replay system notes the turn's events into them.
    state::TurnRecords turnRecords;
    systems::ReplaySystem replaySystem{turnRecords, players, die};
    // The query services the rules read, linked to one another as the rule tests link them.
    logic::QueryServices rules{entities, positions, blueprints, game.m_mod, events, &turnRecords};
    logic::CombatInfo& combat = rules.combat;
    logic::MoveInfo& moves = rules.moves;
    logic::VisionInfo& vision = rules.vision;
    logic::EntityInfo& entityInfo = rules.entityInfo;
    state::SpawnableManager spawnables{entityFactory};
    logic::ScriptQueries scriptQueries{queries, entities, positions, die, combat, game.m_mod};
    state::Spawner spawner{entities, blueprints, events, positions, moves, combat, game.m_mod};
    scripting::StateCommands stateCommands{entities, spawnables, spawner, commands, events, log};
    staticmodel::WeaponSpecManager weapons;
    state::ReplayBuilder replayBuilder{entityFactory, turnRecords, replaySystem, blueprints};
    state::StateBuilder builder{state::StateBuilderDeps{entityFactory, worldBuilder, entities, spawnables, blueprints,
        spawner, replayBuilder, commands, queries, events}};
    gamerules::LandMovementAbility land{entities, game.m_mod.secondaryHexTerrains(), game.m_mod.hexSideTerrains(), moves,
        positions, entityInfo, combat, game.m_mod};
    gamerules::AirMovementAbility air{positions, entities};
    gamerules::SeaMovementAbility sea{entities, positions};

    // ---- Component factories and art ----
    staticmodel::FormationLayoutManager formations;
    staticmodel::TransporterSpecManager transporters;
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources{presentation.animations()};
    ArtCaches artCaches;
    ResourceManager resources{commands, artCaches};
    // The in-game event log, when the program sets one.
    EventLogRelay eventLog;
    behaviours::NodeServices nodeServices{blueprints, game.m_mod, weapons, spawner, die, &eventLog, log, players,
        game.m_mod.getLeadershipTestModifiers(), entityInfo, positions, moves};
    behaviours::BehaviourTreeLibrary behaviourTrees{nodeServices};
    behaviours::TreeQueries treeQueries{entities, nodeServices};
    components::ComponentFactorySet factories{factoryDeps()};

    // ---- Controllers of play ----
    SpeedController speed{systems, timer, game.m_config};
    orders::AIAccelerator accelerator{entities, positions, speed, events};
    ActionPointsRelay actionPoints;
    // Shows what each order cost; built before the dispatcher that tells it, added to the system
    // manager in its place among the rule systems.
    systems::FloatingItemSystem floating{game.m_mod};
    orders::OrderDispatcher dispatcher{entities, replaySystem, entityInfo, accelerator, eventLog, actionPoints,
        floating, log, positions};
    gamerules::LongDistanceHexPathPool pathPool;
    ai::SharedAICache sharedAICache{pathPool};
    combat::CombatContext combatContext{game.m_mod, entities, positions, combat, nullptr, &turnRecords, &entityInfo,
        &treeQueries, &game.m_mod.getLeadershipTestModifiers()};
    combat::CombatFactory combatFactory{combatContext};
    ai::PathFinder pathFinder{pathPool};
    ai::AIRandom aiRandom;
    ai::GameStepClock stepClock;
    systems::OffMapEntitySystem offMap{entities, events, positions, game.m_mod};
    ComputerPlayers computerPlayers;
    gamerules::LimitedInformation limitedInformation{entities, events, players, game.m_mod};

    // ---- Armies: what each side fields when a new game starts ----
    armies::ArmyRandom armyRandom;
    net::PlayerContent playerContent{client, netSession, game.m_config};
    armies::EntityGroupBuilder entityGroupBuilder{entityFactory};
    armies::EntityGroupList entityGroups{blueprints, entityGroupBuilder};
    armies::ArmySpecList armySpecs{entityGroups, game.m_sides, &playerContent};
    // The challenge cache reads Force Builder armies through the specifications.
    armies::ArmyChoiceTexts armyChoiceTexts{armySpecs};
    armies::FixedArmies fixedArmies{blueprints};
    armies::RecentCampaignSaves recentSaves{game.m_config};
    armies::Deployer deployer{armies::Deployer::Deps{entities, spawner, players, blueprints, positions, &entityInfo, die,
        armyRandom, game.m_mod, &treeQueries, events, &log}};
    armies::ArmySession armySession{armies::ArmySession::Deps{game.m_mod, deployer, blueprints, armySpecs, armyRandom,
        players, entities, &client, recentSaves, &playerContent}};

    // ---- Session and its companions ----
    state::StateWriter writer{entities, spawnables, turnRecords, replaySystem, entityFactory, players};
    scripting::TestCommands testCommands;
    Session session;
    // What an external launcher asked of the run; the program asks it for the first window.
    net::LauncherHandler launcher{shell, commands, game.m_mod, armySession, fixedArmies};
    // The replay system's neighbours: the multiplayer client (idle without a challenge), orders
    // through the dispatcher.
    OnlineClient onlineClient{client};
    orders::WeaponManagerLookup weaponLookup{weapons};
    replay::RemoteStepQueue remoteSteps{weaponLookup};
    DispatcherForReplay replayDispatcher{dispatcher};
    HeadlessReplayPresenter replayPresenter;
    // Connected before the rule systems subscribe, so that it hears each event ahead of them.
    const bool replayConnected = connectReplay();

    // ---- Rule systems (those this build has), added to the system manager in update order ----
    systems::SightLine sightLine;
    systems::DrawSystem draw{entities};
    behaviours::StandardRouteSearch routeSearch{entities, positions, entityInfo, moves, game.m_mod};
    systems::BehaviourTreeSystem trees{entities, events, rules, game.m_mod, behaviourTrees, commands, blueprints,
        turnRecords, draw, routeSearch};
    systems::MoveSystem move{entities, game.m_mod, trees, positions, events, speed, players};
    systems::EntityLinkSystem links{entities, game.m_mod, move, speed, events};
    systems::FogOfWarSystem fog{entities, events, positions, game.m_mod, sightLine};
    systems::RangedWeaponSystem ranged{entities, blueprints, game.m_mod, trees, events};
    systems::CloseWeaponSystem close{entities, trees, events, game.m_mod, combat, positions, players, turnRecords, die,
        &log};
    systems::ProjectileSystem projectiles{entities, events, game.m_mod, combat, positions, spawner, blueprints, players,
        turnRecords, die, &log};
    systems::ScriptUISystem scriptUI;
    systems::ControlPointSystem controlPoints{entities, events, modelSpecs, modelResources, positions};
    systems::StatsDrawSystem stats{entities};
    systems::SymbolDrawSystem symbols{entities};
    systems::StaticDrawSystem staticDraw;
    systems::EmitterSystem emitters{entities, events, weapons};
    // Music and sound effects through the audio device when the run has audio; silent otherwise.
    std::unique_ptr<sound::MusicPlayer> music;
    std::unique_ptr<sound::SoundManager> soundManager;
    sound::SilentSoundPlayer silentSounds;
    systems::SoundSystem sounds{entities,
        soundManager ? static_cast<sound::SoundPlayer&>(*soundManager) : static_cast<sound::SoundPlayer&>(silentSounds),
        events, weapons};
    systems::RemnantSystem remnants{entities, events, game.m_mod, die};
    systems::AntiAircraftSystem antiAircraft{events, entities, positions, die, log, game.m_mod, sightLine};
    systems::DeploymentSystem deployment{events, entities, positions, die};
    systems::PlanViewSystem plan{entities};

    // ---- Scores ----
    LocalPlayerHolder localPlayer;
    scores::AchievementManager achievements{game.m_mod.getAchievementDefinitions(), localPlayer};

private:
    bool openLog(const GameOptions& options);
    bool connectReplay();
    components::ComponentFactoryDeps factoryDeps();
    // Whether sight from one hex to another is clear on the loaded map, under the rules' own line
    // of sight (fog of war and anti-aircraft fire ask it).
    bool sightLineClear(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel);
    Session::Deps sessionDeps(const GameOptions& options);

    void scenarioLoaded(const staticmodel::World& world) override;
    void stateReloaded() override;
    void scenarioClosed() override;
};

Session::Deps Game::Parts::sessionDeps(const GameOptions& options)
{
    Session::Deps deps{builder, systems, players, entities, commands, writer, stateCommands, moves, positions, game.m_mod,
        game.m_config, events, log, die, shell};
    deps.observer = this;
    deps.replay = &replaySystem;
    deps.client = &client;
    deps.turns = options.networkTurns;
    deps.armies = &armySession;
    deps.scriptLog = &testCommands;
    return deps;
}

Game::Parts::Parts(Game& owner, const GameOptions& options)
    : game(owner)
    , presentation(game.m_mod, game.m_config,
          MapDisplay{options.drawMap, options.hdMode, options.contentScale, options.generalScale})
    , shell(options.shell ? *options.shell : game.m_headlessShell, presentation)
    , logOpened(openLog(options))
    , computerPlayers(ComputerPlayerServices{entities, events, game.m_mod, combatFactory, combatContext, combat,
          entityInfo, positions, moves, vision, treeQueries, turnRecords, blueprints, timer, dispatcher, accelerator,
          &offMap, sharedAICache, pathFinder, aiRandom, stepClock})
    , testCommands(commands, game.m_config, options.startupLines)
    , session(sessionDeps(options))
    , replayPresenter([this](const std::string& command) {
        std::string error;
        if (!commands.runText(command, error))
            logger_log(LOGGER_WARNING, "%s", error.c_str());
    })
    , sightLine([this](int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel) {
        return sightLineClear(fromHex, fromLevel, toHex, toLevel);
    })
    , music(options.audio ? std::make_unique<sound::MusicPlayer>(game.m_config) : nullptr)
    , soundManager(options.audio ? std::make_unique<sound::SoundManager>(game.m_config, commands) : nullptr)
{
    // Links that point forward, and what each object is told of the ones built after it.
    game.m_config.setCommandManager(commands);
    systems.setEntityManager(entities);
    challengeCache.setArmySpecList(&armyChoiceTexts);
    entityInfo.registerQueries(queries);
    if (options.seed) {
        aiRandom.setSeed(*options.seed);
        armyRandom.setSeed(*options.seed);
    } else {
        // Seeded all the same, from the system's source: a saved game keeps the generator's
        // position, so a loaded battle's computer draws what the saved one would have.
        aiRandom.setSeed(ai::AIRandom::systemSeed());
    }
    builder.setArmySession(&armySession);
    launcher.setGameStarter(&session);
    scriptQueries.setLateServices(&players, &entityInfo);

    // A state document may name an absolute original state only inside the game's own folders.
    builder.setAllowedRoots({vdl::utils::getExecutableDirectory(), vdl::utils::getLibraryDirectory(),
        ax::FileUtils::getInstance()->getWritablePath()});

    // The behaviour trees answer the rules below them.
    rules.setBehaviourQueries(treeQueries);
    factories.registerWith(entityFactory);

    speed.setStepGate([this] { return !session.hasPendingChange(); });
    // A battle kept for Resume is saved between actions: the one under way is played to its end.
    session.setActionFinisher([this] {
        constexpr int32_t kLongestAction = 6000; // steps: far longer than any action takes
        return speed.runStepsUntil([this] { return session.isQuiet(); }, kLongestAction);
    });
    speed.setStepObserver([this] {
        stepClock.advanceStep();
        if (game.afterStep)
            game.afterStep();
    });
    playerFactory.setTarget(options.players ? options.players : static_cast<PlayerFactory*>(&computerPlayers));
    log.setPlayerContext(players, entityInfo);
    accelerator.setPlayerManager(&players);
    dispatcher.setCameraAndPlayerManager(nullptr, &players);
    session.setDieSeed(options.seed);


    entityInfo.setModelAnimations(&draw);
    if (presentation.drawing()) {
        // Units by their models among the map's pieces (L6), their symbols above them (L11).
        draw.setDrawing(presentation.layer(6), presentation.mapFrames(), game.m_mod);
        draw.playActions(events);
        symbols.setDrawing(presentation.layer(11), presentation.mapFrames(), game.m_mod, presentation.animations());
        stats.setDrawing(presentation.layer(8), presentation.mapFrames(), game.m_mod);
        draw.setArrivals(offMap);
        symbols.setArrivals(offMap);
        stats.setArrivals(offMap);
        emitters.setDrawing(presentation.particles(), presentation.particleSystems());
        // The floating costs over the units and their symbols (L12).
        floating.setDrawing(presentation.layer(12), entities);
    }
    close.setRuleServices(&entityInfo, &treeQueries, &game.m_mod.getLeadershipTestModifiers());
    projectiles.setRuleServices(&entityInfo, &treeQueries, &game.m_mod.getLeadershipTestModifiers());
    projectiles.setModels(&modelSpecs, &modelResources);
    for (systems::System* system : std::initializer_list<systems::System*>{&move, &links, &fog, &trees, &ranged, &close,
             &projectiles, &scriptUI, &controlPoints, &draw, &stats, &symbols, &staticDraw, &replaySystem, &emitters,
             &sounds, &remnants, &floating, &antiAircraft, &deployment, &offMap, &plan})
        systems.addSystem(*system);
    move.setEntityLinkSystem(&links);
    move.setAntiAircraftSystem(&antiAircraft);
    trees.setMoveAndAntiAircraft(&move);
    stateCommands.setBehaviourTreeSystem(trees);
    stateCommands.setControlPointSystem(controlPoints);
    stateCommands.setDeployer(deployer);

    localPlayer.setLocalPlayer(scores::LocalPlayerContext{game.m_mod.getAchievementDefinitions(), entities, players,
        events, achievements, blueprints, game.m_mod.getCampaignList(), vdl::utils::getLibraryDirectory(),
        game.m_config.getString("legacy-scores-key")});
}

bool Game::Parts::openLog(const GameOptions& options)
{
    if (!options.logFilePath.empty())
        log.setFilePath(options.logFilePath);
    log.setup(events);
    return log.isOpen();
}

bool Game::Parts::connectReplay()
{
    replaySystem.connect(systems::ReplaySystem::Services{entities, events, timer, commands, onlineClient, remoteSteps,
        &weapons});
    replaySystem.setDependencies(&replayDispatcher, &session, &replayPresenter);
    return true;
}

Game::Parts::~Parts()
{
    // The session lets go of the scenario before the systems and the store it fans out to.
    session.closeScenario();
    // The command manager goes before the settings that registered commands with it.
    game.m_config.detachCommandManager();
}

components::ComponentFactoryDeps Game::Parts::factoryDeps()
{
    components::ComponentFactoryDeps deps;
    deps.mod = &game.m_mod;
    deps.formationLayouts = &formations;
    deps.transporterSpecs = &transporters;
    deps.weaponSpecs = &weapons;
    deps.landMovement = &land;
    deps.airMovement = &air;
    deps.seaMovement = &sea;
    deps.sideSpecs = &game.m_sides;
    deps.activeChallenge = &client;
    deps.modelSpecs = &modelSpecs;
    deps.modelResources = &modelResources;
    deps.behaviourTrees = &behaviourTrees;
    return deps;
}

bool Game::Parts::sightLineClear(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel)
{
    const staticmodel::World* world = session.world();
    if (world == nullptr)
        return true;
    // A rule reads the sight blocks as they stand now, so each question takes its own.
    gamerules::ScopedLineOfSightRule rule(game.m_mod, *world, entities, positions, gamerules::LowSightBlocks::Ignored, gamerules::Smoke::Ignored);
    return gamerules::LineOfSightRule::traceBetweenHexes(*world, fromHex, fromLevel, toHex, toLevel, *rule);
}

void Game::Parts::scenarioLoaded(const staticmodel::World& world)
{
    presentation.scenarioLoaded(world, session.getScenarioPath());
    staticDraw.setWorldRepresentation(presentation.worldRepresentation());
    scriptQueries.setWorld(&world);
    rules.scenarioLoaded(world);
    combatContext.world = &world;
    limitedInformation.scenarioLoaded();
}

void Game::Parts::stateReloaded()
{
    rules.stateReloaded();
}

void Game::Parts::scenarioClosed()
{
    staticDraw.setWorldRepresentation(nullptr);
    presentation.scenarioClosed();
    scriptQueries.clearWorld();
    rules.scenarioClosed();
    combatContext.world = nullptr;
}

Game::Game(const GameOptions& options)
    : m_config(options.settingsFolder.empty() ? vdl::utils::getLibraryDirectory() : options.settingsFolder)
    , m_mod(m_sides, options.hdMode ? staticmodel::ArtDefinition::High : staticmodel::ArtDefinition::Standard, m_config,
          options.contentScale, options.generalScale, "data/mod.json")
{
    if (!m_mod.isBuilt()) {
        logger_log(LOGGER_WARNING, "Could not build mod.\nResources: %s", vdl::utils::getExecutableDirectory().c_str());
        return;
    }
    // Without a bundle on this platform the program's own name stands for the bundle identifier.
    const std::string identifier = m_mod.getApplicationIdentifier().empty() ? kApplicationIdentifier
                                                                            : m_mod.getApplicationIdentifier();
    logger_log(LOGGER_INFO, "Welcome to %s (%s)\nMultiplayer content: v%s\nEngine: %s v%s\nCommit: %s\nLibrary: %s\nResources: %s\n",
        options.modName.c_str(), identifier.c_str(), m_mod.getMultiplayerVersion().toString().c_str(), vdl::utils::kPlatformName,
        vdl::utils::getAppVersionString().c_str(), vdl::utils::getCommitText().c_str(), vdl::utils::getLibraryDirectory().c_str(),
        vdl::utils::getExecutableDirectory().c_str());
    m_parts = std::make_unique<Parts>(*this, options);
    (options.shell ? *options.shell : m_headlessShell).showWindow(staticmodel::window::kStartMenu);
}

Game::~Game() = default;

uint64_t Game::stateHash() const
{
    if (!m_parts)
        return 0;
    const staticmodel::World* world = m_parts->session.world();
    return world ? state::CanonicalStateSnapshot::write(m_parts->entities, world->grid(), m_parts->die.stateText()) : 0;
}

void Game::frame()
{
    m_parts->speed.update(m_parts->session.isScenarioLoaded());
    m_parts->session.frameEnded();
}

const ThinkingTimes* Game::thinkingTimes() const
{
    return m_parts ? &m_parts->computerPlayers.thinkingTimes() : nullptr;
}

void Game::setActionPointsDisplay(orders::ActionPointsDisplay* display) { m_parts->actionPoints.target = display; }

void Game::setReplayPresenter(systems::ReplayPresenter* presenter)
{
    m_parts->replaySystem.setDependencies(&m_parts->replayDispatcher, &m_parts->session,
        presenter != nullptr ? presenter : &m_parts->replayPresenter);
}

void Game::setReplayStatus(systems::ReplayStatus* status) { m_parts->replaySystem.setStatus(status); }

void Game::setEventLog(orders::OrderOutcomeView* outcomes, behaviours::EventLogNotes* notes)
{
    m_parts->eventLog.setTargets(outcomes, notes);
}

Session& Game::session() { return m_parts->session; }
SpeedController& Game::speed() { return m_parts->speed; }
PlayerManager& Game::players() { return m_parts->players; }
ComputerPlayers& Game::computerPlayers() { return m_parts->computerPlayers; }
ResourceManager& Game::resources() { return m_parts->resources; }
scripting::TestCommands& Game::testCommands() { return m_parts->testCommands; }
state::EntityManager& Game::entities() { return m_parts->entities; }
components::BlueprintManager& Game::blueprints() { return m_parts->blueprints; }
scripting::CommandManager& Game::commands() { return m_parts->commands; }
scripting::EventManager& Game::events() { return m_parts->events; }
scripting::Timer& Game::timer() { return m_parts->timer; }
replay::GameLog& Game::log() { return m_parts->log; }
net::Client& Game::client() { return m_parts->client; }
logic::PositionInfo& Game::positions() { return m_parts->positions; }
logic::CombatInfo& Game::combat() { return m_parts->combat; }
logic::MoveInfo& Game::moves() { return m_parts->moves; }
logic::VisionInfo& Game::vision() { return m_parts->vision; }
logic::EntityInfo& Game::entityInfo() { return m_parts->entityInfo; }
const gamerules::LandMovementAbility& Game::land() const { return m_parts->land; }
const gamerules::AirMovementAbility& Game::air() const { return m_parts->air; }
behaviours::BehaviourTreeLibrary& Game::behaviourTrees() { return m_parts->behaviourTrees; }
const logic::BehaviourQueries& Game::treeQueries() const { return m_parts->treeQueries; }
systems::SystemManager& Game::systems() { return m_parts->systems; }
systems::ReplaySystem& Game::replaySystem() { return m_parts->replaySystem; }
state::TurnRecords& Game::turnRecords() { return m_parts->turnRecords; }
systems::OffMapEntitySystem& Game::offMap() { return m_parts->offMap; }
systems::PlanViewSystem& Game::plan() { return m_parts->plan; }
systems::DrawSystem& Game::draw() { return m_parts->draw; }
systems::SymbolDrawSystem& Game::symbols() { return m_parts->symbols; }
systems::FloatingItemSystem& Game::floatingItems() { return m_parts->floating; }
MapPresentation& Game::presentation() { return m_parts->presentation; }
const scripting::ScriptMethodFactory& Game::scriptMethods() const { return m_parts->methods; }
sound::SoundManager* Game::soundManager() { return m_parts->soundManager.get(); }
sound::MusicPlayer* Game::musicPlayer() { return m_parts->music.get(); }
orders::AIAccelerator& Game::accelerator() { return m_parts->accelerator; }
combat::CombatFactory& Game::combatFactory() { return m_parts->combatFactory; }
combat::CombatContext& Game::combatContext() { return m_parts->combatContext; }
ai::SharedAICache& Game::sharedAICache() { return m_parts->sharedAICache; }
ai::PathFinder& Game::pathFinder() { return m_parts->pathFinder; }
ai::AIRandom& Game::aiRandom() { return m_parts->aiRandom; }
ai::GameStepClock& Game::stepClock() { return m_parts->stepClock; }
LocalPlayerHolder& Game::localPlayer() { return m_parts->localPlayer; }
scores::AchievementManager& Game::achievements() { return m_parts->achievements; }
armies::ArmySession& Game::armySession() { return m_parts->armySession; }
armies::ArmySpecList& Game::armySpecs() { return m_parts->armySpecs; }
armies::FixedArmies& Game::fixedArmies() { return m_parts->fixedArmies; }
net::NetSession& Game::netSession() { return m_parts->netSession; }
net::PlayerContent& Game::playerContent() { return m_parts->playerContent; }
net::LauncherHandler& Game::launcher() { return m_parts->launcher; }
armies::Deployer& Game::deployer() { return m_parts->deployer; }
staticmodel::WeaponSpecManager& Game::weapons() { return m_parts->weapons; }
staticmodel::BlueprintHelp& Game::blueprintHelp() { return m_parts->blueprintHelp; }
const gamerules::LimitedInformation& Game::limitedInformation() { return m_parts->limitedInformation; }

} // namespace core
