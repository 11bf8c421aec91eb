// The composition of the game: every long-lived object built once, in a fixed order, each with
// references to those built before it; the few links that point forward are set afterwards. The
// program builds one; tests build one over a private writable folder.
//
// The windows, the in-game interface and the drawing come in through the session shell; a
// headless run has none of them.
#pragma once

// The headers of the public face's types, so that a caller can use what it is handed.
#include "ai/AIClock.h"
#include "ai/AIRandom.h"
#include "ai/PathFinder.h"
#include "ai/SharedAICache.h"
#include "armies/ArmySession.h"
#include "armies/ArmySpec.h"
#include "armies/Deployer.h"
#include "armies/FixedArmies.h"
#include "behaviours/BehaviourTreeLibrary.h"
#include "combat/CombatContext.h"
#include "combat/CombatFactory.h"
#include "components/BlueprintManager.h"
#include "core/Config.h"
#include "gamerules/AirMovementAbility.h"
#include "gamerules/LandMovementAbility.h"
#include "gamerules/LimitedInformation.h"
#include "logic/BehaviourQueries.h"
#include "logic/CombatInfo.h"
#include "logic/EntityInfo.h"
#include "logic/MoveInfo.h"
#include "logic/PositionInfo.h"
#include "logic/VisionInfo.h"
#include "net/Client.h"
#include "orders/AIAccelerator.h"
#include "orders/ActionPointsDisplay.h"
#include "replay/GameLog.h"
#include "scores/AchievementManager.h"
#include "scripting/CommandManager.h"
#include "scripting/EventManager.h"
#include "scripting/Timer.h"
#include "core/session/ComputerPlayers.h"
#include "core/session/MapPresentation.h"
#include "core/session/NetworkTurns.h"
#include "core/session/PlayerManager.h"
#include "core/session/ResourceManager.h"
#include "core/session/Session.h"
#include "core/session/SessionShell.h"
#include "core/session/SpeedController.h"
#include "scripting/TestCommands.h"
#include "state/EntityManager.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SideSpecList.h"
#include "staticmodel/WeaponSpecManager.h"
#include "systems/OffMapEntitySystem.h"
#include "systems/PresentationSystems.h"
#include "systems/ReplaySystem.h"
#include "systems/SystemManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace behaviours {
class EventLogNotes;
}
namespace orders {
class OrderOutcomeView;
}
namespace net {
class LauncherHandler;
class NetSession;
class PlayerContent;
} // namespace net
namespace sound {
class MusicPlayer;
class SoundManager;
}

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
    // A display exists: the map scene is made, its sheets' textures loaded and the units drawn.
    // Without it the art index is read all the same, so the battle plays alike.
    bool drawMap = false;
    // Sound effects and music through the audio device; without it the systems play silently.
    bool audio = false;
};

// The composition root. Its public face is what the program and the tests use; the objects
// themselves are private parts, built in the constructor each with references to those before it.
class Game final {
public:
    explicit Game(const GameOptions& options);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // Whether the mod could be built; without it nothing past the mod exists, and only config()
    // and mod() may be asked for.
    bool isBuilt() const { return m_parts != nullptr; }
    // The state hash of the running game (the multiplayer steps' hash); 0 without a game.
    uint64_t stateHash() const;
    // One display frame: the speed controller's steps (when a game runs) and the frame timers,
    // then a save that waited for a quiet moment.
    void frame();
    // Called after every simulation step's systems, before its step timers (tests compare the
    // state there).
    std::function<void()> afterStep;
    // The computer players' thinking time per side-turn (null with a factory from outside).
    const ThinkingTimes* thinkingTimes() const;
    // The battle screen's views, once the program has built them (null: none again): the action
    // points the dispatcher refreshes after every order, and what the replay system shows.
    void setActionPointsDisplay(orders::ActionPointsDisplay* display);
    void setReplayPresenter(systems::ReplayPresenter* presenter);
    void setReplayStatus(systems::ReplayStatus* status);
    // The in-game event log, built by the program over the game's parts: the order dispatcher
    // tells it the orders it dispatches, the behaviour trees their rolls. Null (the start) for
    // none, as in a headless run; the log never changes the game.
    void setEventLog(orders::OrderOutcomeView* outcomes, behaviours::EventLogNotes* notes);

    Config& config() { return m_config; }
    const staticmodel::Mod& mod() const { return m_mod; }
    // The side definitions, read as they are first asked for.
    staticmodel::SideSpecList& sides() { return m_sides; }
    Session& session();
    SpeedController& speed();
    PlayerManager& players();
    // The game's own possible-orders lists and computer players, whichever factory the options name.
    ComputerPlayers& computerPlayers();
    ResourceManager& resources();
    scripting::TestCommands& testCommands();
    state::EntityManager& entities();
    components::BlueprintManager& blueprints();
    scripting::CommandManager& commands();
    // Parses command text (windows' node scripts and actions, key bindings).
    const scripting::ScriptMethodFactory& scriptMethods() const;
    scripting::EventManager& events();
    scripting::Timer& timer();
    replay::GameLog& log();
    net::Client& client();
    logic::PositionInfo& positions();
    logic::CombatInfo& combat();
    logic::MoveInfo& moves();
    logic::VisionInfo& vision();
    logic::EntityInfo& entityInfo();
    const gamerules::LandMovementAbility& land() const;
    const gamerules::AirMovementAbility& air() const;
    behaviours::BehaviourTreeLibrary& behaviourTrees();
    const logic::BehaviourQueries& treeQueries() const;
    systems::SystemManager& systems();
    systems::ReplaySystem& replaySystem();
    state::TurnRecords& turnRecords();
    systems::OffMapEntitySystem& offMap();
    systems::PlanViewSystem& plan();
    // The drawing systems, which a program with a display hands its layers to.
    systems::DrawSystem& draw();
    systems::SymbolDrawSystem& symbols();
    systems::FloatingItemSystem& floatingItems();
    // The map's drawing: art index, frames, layers, the map scene when drawing, the world's art.
    MapPresentation& presentation();
    // Null without audio.
    sound::SoundManager* soundManager();
    sound::MusicPlayer* musicPlayer();
    orders::AIAccelerator& accelerator();
    combat::CombatFactory& combatFactory();
    combat::CombatContext& combatContext();
    ai::SharedAICache& sharedAICache();
    ai::PathFinder& pathFinder();
    ai::AIRandom& aiRandom();
    ai::GameStepClock& stepClock();
    LocalPlayerHolder& localPlayer();
    scores::AchievementManager& achievements();
    armies::ArmySession& armySession();
    armies::ArmySpecList& armySpecs();
    armies::FixedArmies& fixedArmies();
    // The multiplayer session, the player's own files and what an external launcher asked for.
    net::NetSession& netSession();
    net::PlayerContent& playerContent();
    net::LauncherHandler& launcher();
    armies::Deployer& deployer();
    staticmodel::WeaponSpecManager& weapons();
    // The help texts of unit blueprints (data/documentation/blueprinthelp.json).
    staticmodel::BlueprintHelp& blueprintHelp();
    // What the local side may see of the others (the "hideEnemyAmmo" rule and its kin).
    const gamerules::LimitedInformation& limitedInformation();

private:
    struct Parts;

    SessionShell m_headlessShell;
    staticmodel::SideSpecList m_sides;
    Config m_config;
    staticmodel::Mod m_mod;
    // Everything past the mod; absent when the mod could not be built.
    std::unique_ptr<Parts> m_parts;
};

} // namespace core
