// The composition of the game: every long-lived object built once, in a fixed order, each with
// references to those built before it; the few links that point forward are set afterwards. The
// program builds one; tests build one over a private writable folder.
//
// The windows, the in-game interface and the drawing come in through the session shell; a
// headless run has none of them.
#pragma once

#include "ai/AIClock.h"
#include "ai/AIRandom.h"
#include "ai/PathFinder.h"
#include "ai/SharedAICache.h"
#include "art/ModelResourceManager.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "behaviours/StandardRouteSearch.h"
#include "behaviours/TreeQueries.h"
#include "components/BlueprintManager.h"
#include "components/ComponentFactorySet.h"
#include "core/Config.h"
#include "core/session/ComputerPlayers.h"
#include "core/session/NetworkTurns.h"
#include "core/session/PlayerManager.h"
#include "core/session/ReplayLinks.h"
#include "core/session/ResourceManager.h"
#include "core/session/Session.h"
#include "core/session/SessionShell.h"
#include "core/session/SpeedController.h"
#include "core/session/StateCommands.h"
#include "core/session/TestCommands.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/Die.h"
#include "gamerules/LimitedInformation.h"
#include "gamerules/LongDistancePaths.h"
#include "gamerules/combat/CombatContext.h"
#include "gamerules/combat/CombatFactory.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/SeaMovementAbility.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "logic/ScriptQueries.h"
#include "logic/VisionInfo.h"
#include "orders/AIAccelerator.h"
#include "orders/ActionPointsDisplay.h"
#include "orders/OrderCostDisplay.h"
#include "orders/OrderDispatcher.h"
#include "orders/OrderOutcomeView.h"
#include "orders/StepDecoding.h"
#include "net/Client.h"
#include "replay/GameLog.h"
#include "scores/AchievementManager.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "sound/SoundPlayer.h"
#include "components/EntityFactory.h"
#include "state/EntityManager.h"
#include "state/ReplayBuilder.h"
#include "state/SpawnableManager.h"
#include "logic/Spawner.h"
#include "state/StateBuilder.h"
#include "state/StateWriter.h"
#include "staticmodel/BlueprintHelp.h"
#include "staticmodel/FormationLayoutManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpecManager.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/StaticItemSpecManager.h"
#include "staticmodel/TransporterSpecManager.h"
#include "staticmodel/WeaponSpecManager.h"
#include "staticmodel/WorldBuilder.h"
#include "systems/AntiAircraftSystem.h"
#include "systems/BehaviourTreeSystem.h"
#include "systems/CloseWeaponSystem.h"
#include "systems/ControlPointSystem.h"
#include "systems/DeploymentSystem.h"
#include "systems/EntityLinkSystem.h"
#include "systems/FogOfWarSystem.h"
#include "systems/MoveSystem.h"
#include "systems/ProjectileSystem.h"
#include "systems/RangedWeaponSystem.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/PresentationSystems.h"
#include "systems/RemnantSystem.h"
#include "systems/ReplaySteps.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {

// What the banner names the program by where the platform has no bundle identifier.
inline constexpr const char* kApplicationIdentifier = "org.vandrel.vandrel";

struct GameOptions {
    std::string modName = "Vandrel2D";
    // The display the launch chose: high-definition art, the director's content scale and the
    // general scale of the interface.
    bool hdMode = false;
    float contentScale = 1.0f;
    float generalScale = 1.0f;
    std::string settingsFolder;       // where config.json lives; empty: the library folder
    std::string logFilePath;          // the battle log's file; empty: a new dated name
    std::vector<std::string> startupLines; // collected during launch, for "sysInfo"
    SessionShell* shell = nullptr;    // null: a headless shell
    PlayerFactory* players = nullptr; // null: the real possible orders and computer players
    NetworkTurns* networkTurns = nullptr; // the multiplayer service's turn uploads; null: none
    // The die's and the computer players' seed: every game plays the same from it. None: from the
    // clock and the system's random source.
    std::optional<uint64_t> seed;
    // The computer players read the game's own clock (simulation steps) instead of the steady
    // clock; always so with a seed.
    bool gameClock = false;
};

class Game final : private ScenarioObserver {
public:
    explicit Game(const GameOptions& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Whether the mod could be built; without it nothing past the mod exists.
    bool isBuilt() const { return m_built; }
    // The state hash of the running game (the multiplayer steps' hash); 0 without a game.
    uint64_t stateHash() const;
    // One display frame: the speed controller's steps (when a game runs) and the frame timers,
    // then a save that waited for a quiet moment.
    void frame()
    {
        speed->update(session->isScenarioLoaded());
        session->frameEnded();
    }
    // Called after every simulation step's systems, before its step timers (tests compare the
    // state there).
    std::function<void()> afterStep;
    // The computer players' thinking time per side-turn (empty with a factory from outside).
    const ThinkingTimes* thinkingTimes() const { return computerPlayers ? &computerPlayers->thinkingTimes() : nullptr; }

    // ---- Phase 1 and 2: scene, mod, entity store and services ----
    SessionShell headlessShell;
    staticmodel::SideSpecList sides;
    Config config;
    staticmodel::Mod mod;
    staticmodel::StaticItemSpecManager staticItems;
    staticmodel::WorldBuilder worldBuilder;
    systems::SystemManager systems;
    state::EntityFactory entityFactory;
    state::EntityManager entities;
    components::BlueprintManager blueprints;
    logic::PositionInfo positions;
    gamerules::Die die;
    logic::CombatInfo combat;
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods;
    scripting::CommandManager commands;
    staticmodel::BlueprintHelp blueprintHelp;
    scripting::Timer timer;
    net::Client client;
    replay::GameLog log;
    scripting::EventManager events;
    state::SpawnableManager spawnables;
    logic::MoveInfo moves;
    logic::VisionInfo vision;
    logic::EntityInfo entityInfo;
    logic::ScriptQueries scriptQueries;
    state::Spawner spawner;
    scripting::StateCommands stateCommands;
    staticmodel::WeaponSpecManager weapons;
    PlayerFactoryRelay playerFactory;
    std::unique_ptr<PlayerManager> players;
    std::unique_ptr<systems::ReplaySystem> replaySystem;
    std::unique_ptr<state::ReplayBuilder> replayBuilder;
    std::unique_ptr<state::StateBuilder> builder;
    std::unique_ptr<gamerules::LandMovementAbility> land;
    gamerules::AirMovementAbility air;
    gamerules::SeaMovementAbility sea;

    // ---- Phase 3: component factories and art ----
    staticmodel::FormationLayoutManager formations;
    staticmodel::TransporterSpecManager transporters;
    staticmodel::ModelSpecManager modelSpecs;
    art::ModelResourceManager modelResources;
    ArtCaches artCaches;
    std::unique_ptr<ResourceManager> resources;
    behaviours::NodeServices nodeServices;
    std::unique_ptr<behaviours::BehaviourTreeLibrary> behaviourTrees;
    std::unique_ptr<behaviours::TreeQueries> treeQueries;
    std::unique_ptr<components::ComponentFactorySet> factories;

    // ---- Phase 4 to 6: controllers of play, session ----
    std::unique_ptr<SpeedController> speed;
    std::unique_ptr<orders::AIAccelerator> accelerator;
    orders::NullOrderOutcomeView orderOutcomes;
    orders::NullActionPointsDisplay actionPoints;
    orders::OrderCostRelay orderCosts; // to the floating-item system once it is built
    // The sound effects of a run without sound.
    sound::SilentSoundPlayer silentSounds;
    std::unique_ptr<orders::OrderDispatcher> dispatcher;
    gamerules::LongDistanceHexPathPool pathPool;
    ai::SharedAICache sharedAICache{pathPool};
    std::unique_ptr<gamerules::CombatContext> combatContext;
    std::unique_ptr<gamerules::CombatFactory> combatFactory;
    ai::PathFinder pathFinder{pathPool};
    ai::AIRandom aiRandom;
    ai::SteadyAIClock steadyClock;
    ai::GameStepClock stepClock;
    std::unique_ptr<ComputerPlayers> computerPlayers;
    std::unique_ptr<gamerules::LimitedInformation> limitedInformation;
    std::unique_ptr<state::StateWriter> writer;
    std::unique_ptr<scripting::TestCommands> testCommands;
    std::unique_ptr<Session> session;
    // The replay system's neighbours.
    OfflineClient offlineClient;
    std::unique_ptr<orders::WeaponManagerLookup> weaponLookup;
    std::unique_ptr<systems::RemoteStepQueue> remoteSteps;
    std::unique_ptr<DispatcherForReplay> replayDispatcher;
    std::unique_ptr<HeadlessReplayPresenter> replayPresenter;

    // ---- Phase 7: rule systems (those this build has), in update order ----
    std::unique_ptr<systems::DrawSystem> draw;
    std::unique_ptr<systems::BehaviourTreeSystem> trees;
    std::unique_ptr<behaviours::StandardRouteSearch> routeSearch;
    std::unique_ptr<systems::MoveSystem> move;
    std::unique_ptr<systems::EntityLinkSystem> links;
    std::unique_ptr<systems::FogOfWarSystem> fog;
    std::unique_ptr<systems::RangedWeaponSystem> ranged;
    std::unique_ptr<systems::CloseWeaponSystem> close;
    std::unique_ptr<systems::ProjectileSystem> projectiles;
    std::unique_ptr<systems::ScriptUISystem> scriptUI;
    std::unique_ptr<systems::ControlPointSystem> controlPoints;
    std::unique_ptr<systems::StatsDrawSystem> stats;
    std::unique_ptr<systems::SymbolDrawSystem> symbols;
    std::unique_ptr<systems::StaticDrawSystem> staticDraw;
    std::unique_ptr<systems::EmitterSystem> emitters;
    std::unique_ptr<systems::SoundSystem> sounds;
    std::unique_ptr<systems::RemnantSystem> remnants;
    std::unique_ptr<systems::FloatingItemSystem> floating;
    std::unique_ptr<systems::AntiAircraftSystem> antiAircraft;
    std::unique_ptr<systems::DeploymentSystem> deployment;
    std::unique_ptr<systems::OffMapEntitySystem> offMap;
    std::unique_ptr<systems::PlanViewSystem> plan;

    // ---- Phase 8: scores ----
    LocalPlayerHolder localPlayer;
    std::unique_ptr<scores::AchievementManager> achievements;

private:
    components::ComponentFactoryDeps factoryDeps();
    // Whether sight from one hex to another is clear on the loaded map, under the rules' own line
    // of sight (fog of war and anti-aircraft fire ask it).
    bool sightLineClear(int32_t fromHex, int32_t fromLevel, int32_t toHex, int32_t toLevel);

    void scenarioLoaded(const staticmodel::World& world) override;
    void stateReloaded() override;
    void scenarioClosed() override;

    bool m_built = false;
};

} // namespace core
