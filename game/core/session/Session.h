// The life of one battle: start a scenario, load a saved game (into an empty session or over the
// running one, keeping its map), save, autosave, restart, close and exit, telling every long-lived
// manager in a fixed order that a scenario was loaded or closed.
//
// File names that come from the command line, scripts or the network stay inside their folders:
// scenarios under data/, saved games in the saved-games folder. Anything else is refused with a
// log line.
#pragma once

#include "gamerules/Forward.h"
#include "logic/Forward.h"
#include "net/launcher/GameStarter.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "state/StateBuilder.h"
#include "state/StateWriter.h"
#include "staticmodel/Forward.h"
#include "systems/ReplayServices.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace systems {
class ReplaySystem;
class SystemManager;
}
namespace net {
class Client;
}
namespace replay {
class GameLog;
}
namespace scripting {
class StateCommands;
class TestCommands;
} // namespace scripting
namespace armies {
class ArmySession;
}

namespace core {

class Config;
class NetworkTurns;
class PlayerManager;
class SavedSection;
class SessionShell;

// The kinds of battle a person starts, as the starting screens name them in the start options and
// saved games keep them.
namespace battlekind {
inline constexpr const char* kNewGame = "newGame";
inline constexpr const char* kQuickBattle = "quickBattle";
inline constexpr const char* kCampaign = "campaign";
inline constexpr const char* kArmyBuilder = "armyBuilder";
inline constexpr const char* kHotSeat = "hotSeat";
} // namespace battlekind

// Whether a path from outside (command line, script, network) names a scenario file under data/:
// relative, starting with "data/", without empty, "." or ".." parts or back slashes.
bool isSafeScenarioPath(const std::string& path);
// Whether a saved-game name from outside names a file of the saved-games folder: not empty, no
// separators, not "." or "..", no control characters.
bool isSafeSaveName(const std::string& name);

// The composition's services that depend on the loaded map beyond the session's own list (the
// query services, the combat rules' context, the limited-information setting): they hear of every
// load, state-only reload and close.
class ScenarioObserver {
public:
    // Before the players are made, so that the computer players find every service on the map.
    virtual void scenarioLoaded(const staticmodel::World& world) = 0;
    // A saved state replaced the entities over the same map: caches go.
    virtual void stateReloaded() = 0;
    virtual void scenarioClosed() = 0;

protected:
    ~ScenarioObserver() = default;
};

class Session final : public systems::GameLoader, public net::GameStarter, private state::StateAppendix {
public:
    enum class LoadState : int32_t { Idle = 0, StartingGame = 1, LoadingSavedGame = 2, ReloadingState = 3 };
    using CompletionCallback = std::function<void(bool)>;
    // The first line of the message window over a refused battle start or saved-game load; the
    // reason follows on the next.
    static constexpr const char* kStartRefused = "The battle could not be started.";
    static constexpr const char* kLoadRefused = "The saved game could not be loaded.";
    // The message window over a battle that could not be kept as the person left it; the reason
    // follows, then how to leave anyway.
    static constexpr const char* kKeepRefused = "The battle could not be saved, so it stays open.";
    static constexpr const char* kLeaveUnsaved = "Quit or close again to leave it unsaved.";
    // The message window over an autosave that could not be written; the reason follows.
    static constexpr const char* kAutosaveRefused = "The battle could not be saved for Resume.";
    // The message window over a save the person asked for that could not be written; the reason
    // follows.
    static constexpr const char* kSaveRefused = "The game could not be saved.";

    struct Deps {
        state::StateBuilder& builder;
        systems::SystemManager& systems;
        PlayerManager& players;
        state::EntityManager& entities;
        scripting::CommandManager& commands;
        state::StateWriter& writer;
        scripting::StateCommands& stateCommands;
        logic::MoveInfo& moves;
        logic::PositionInfo& positions;
        const staticmodel::Mod& mod;
        Config& config;
        scripting::EventManager& events;
        replay::GameLog& log;
        gamerules::Die& die;
        SessionShell& shell;
        ScenarioObserver* observer = nullptr;
        // A network game's autosave: the replay records, the active challenge and the service.
        const systems::ReplaySystem* replay = nullptr;
        const net::Client* client = nullptr;
        NetworkTurns* turns = nullptr;
        // Built armies: which side fields which, placed when a new game has loaded; none: the
        // scenario's own units only.
        armies::ArmySession* armies = nullptr;
        // The scripts' "log" command: a scenario's script logs why its battle ended before it ends it.
        scripting::TestCommands* scriptLog = nullptr;
    };

    explicit Session(const Deps& deps);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // A fixed die seed for every new game (reproducible battles); without one a new game seeds
    // the die from the clock.
    void setDieSeed(std::optional<uint64_t> seed);
    // What carries the actions under way to their end when the battle is kept for Resume: runs
    // the simulation's steps until nothing is under way, and answers whether that came.
    void setActionFinisher(std::function<bool()> finish) { m_finishActions = std::move(finish); }
    // Parts above the rules that keep something with a saved battle; each stays registered until
    // removed (before it goes).
    void addSavedSection(SavedSection& section);
    void removeSavedSection(SavedSection& section);

    // A scenario the reader refuses, or whose path leaves data/, is answered false, and then the
    // message window shows "The battle could not be started." with the reason.
    void startGame(const std::string& scenarioPath, const std::string& campaignId, const state::StartOptions& options,
        CompletionCallback callback) override;
    void startGameCommand(const std::string& scenarioPath);
    // A saved game that cannot be loaded (its name leaves the saved-games folder, or its reading
    // fails) is answered false, and then the message window shows "The saved game could not be
    // loaded." with the reason.
    void loadSavedGame(const std::string& name, CompletionCallback callback);
    void closeScenario();
    void closeGame();
    // The person leaves the battle (quits it, or ends the program): a single-player battle still
    // being played is saved for Resume as it stands, its actions under way carried to their end
    // first (a save holds no action half done); one that is over leaves nothing to resume.
    enum class KeepOutcome : int32_t { Kept = 0, NothingToKeep = 1, NotKept = 2 };
    KeepOutcome keepForResume();
    // Whether the person may leave the battle now (the battle menu's quit, the window's close, a
    // signal to end): the battle is kept for Resume first. One that could not be kept (a full or
    // read-only disk) stays open and the message window says why; the earlier autosave is left
    // whole. Asked again while the save still fails, the person leaves without it.
    bool mayLeave();
    // Why the last save was not written, for the person: the file and the system's reason.
    const std::string& saveProblem() const { return m_saveProblem; }
    void restartGame();
    void resumeGame();
    void loadGame(const std::string& name) override;
    // The script commands "closeGame", "restartGame", "resumeGame" and "loadGame" act at once,
    // except when a trigger runs them or a simulation step is under way: then the state they would
    // take away is still in use further up, and they act at the end of the frame, in the order
    // asked; the frame runs no further step meanwhile.
    bool hasPendingChange() const { return !m_pendingChanges.empty(); }
    // Saved games loaded (into an empty session or over the running game) since the start.
    uint64_t savedGamesLoaded() const { return m_savedGamesLoaded; }
    // A save asked for while an action is under way is written at the end of the first frame in
    // which none is: a saved game keeps neither the orders being carried out nor the actions'
    // progress, so a save taken in the middle of one would load as a different game.
    // Says whether the game was written, will be written at the end of an action, or not at all
    // (no game, a name outside the folder, a game that is over, or the file could not be written).
    enum class SaveOutcome : int32_t { Written = 0, Waiting = 1, NotSaved = 2 };
    SaveOutcome saveGame(const std::string& name);
    // The end of a display frame: writes a save that waited for the action under way to end.
    void frameEnded();
    bool hasPendingSave() const { return !m_pendingSave.empty() || m_pendingAutosave; }
    // Single player: "autosave.json" (deleted once the game is over). Network game: the outbound
    // state, and the finished turn to the service. Waits, like a save, for a quiet moment.
    void autosave();
    // The service has the turn of challenge `challengeId`.
    void turnUploaded(const std::string& challengeId);
    void exit();
    static void cleanOutboundFiles();

    const std::string& getScenarioPath() const { return m_scenarioPath; }
    // The campaign the battle was started in: empty for a battle played on its own, even when a
    // campaign also holds its scenario.
    const std::string& campaignId() const { return m_campaignId; }
    // The kind of battle it was started as (`battlekind`); empty when its starter did not say.
    const std::string& battleKind() const { return m_battleKind; }
    bool isTurnUploaded() const { return m_turnUploaded; }
    LoadState loadState() const { return m_loadState; }
    const staticmodel::World* world() const { return m_world.get(); }
    bool isScenarioLoaded() const { return m_world != nullptr; }
    // What ended the battle in the scenario's own words: the last text its script logged before
    // the game was over; empty while the battle goes on, after a script that logged nothing, and
    // after a saved game was loaded, which keeps no log.
    const std::string& endingText() const { return m_endingText; }
    // What closed the last scenario before its battle ended, for the user: "its script's closeGame",
    // "its script's restartGame", or a saved game its script loaded that could not be loaded, with
    // the reason; empty when nothing did (or a new battle has begun since).
    const std::string& closedBy() const { return m_closedBy; }

private:
    bool load(const std::string& fullPath, const std::string& displayName);
    void scenarioLoaded();
    // A path refused before any reading: logged, answered false, and the reason shown.
    enum class Refused { Scenario, SavedGame };
    void refusePath(Refused kind, const std::string& path, const char* why, CompletionCallback& callback);
    // The message window's heading over the first problem the failed reading logged.
    void tellRefusal(const char* heading);
    void finishGameStart(bool ok);
    void finishSavedGameLoad(bool ok);
    void callBack(bool ok);
public:
    // No action under way, none about to start (an order handed to a unit) and none finishing.
    bool isQuiet() const;

private:
    // state::StateAppendix: the computer players' memory, the kind of battle and the sections.
    void writeMembers(vdl::utils::JsonWriter& writer) const override;
    // After a saved game's state is in place: its kind of battle and the sections it keeps.
    void restoreKeptMembers();
    bool writeSave(const std::string& name);
    // The person hears of an autosave that failed, once until one is written again.
    void tellAutosave(SaveOutcome outcome);
    void dropPendingSaves(const char* why);
    // Tells the person that the save they asked for was not written, and why (m_saveProblem).
    void reportSaveFailure();
    // A new battle begins: nothing the scripts of an earlier one logged explains its end.
    void forgetEndingText();
    enum class Change : int32_t { Close = 0, Restart = 1, Resume = 2, Load = 3 };
    struct PendingChange {
        Change change;
        std::string name; // the saved game of a Load
    };
    // Runs the change now, or keeps it for the end of the frame while it is not safe to.
    void changeWhenSafe(PendingChange change);
    void applyChange(const PendingChange& change);

    Deps m_deps;
    std::unique_ptr<staticmodel::World> m_world;
    std::string m_scenarioPath;
    std::string m_campaignId;
    LoadState m_loadState = LoadState::Idle;
    CompletionCallback m_callback;
    bool m_turnUploaded = false;
    // Between ActionStarted and ActionCompleted.
    bool m_actionUnderWay = false;
    std::string m_pendingSave;
    bool m_pendingAutosave = false;
    std::string m_saveProblem;
    // The person was told the battle could not be kept as they left it: leaving again goes.
    bool m_leaveRefused = false;
    bool m_autosaveFailed = false;
    std::string m_endingText;
    std::string m_closedBy;
    std::string m_loadName;    // the saved game loaded last
    bool m_loadClosedBattle = false; // the load closed the running battle, whose scenario differs
    std::string m_loadProblem; // the first problem the last load or battle start logged
    // The scripts' "log" commands run before the battle began.
    uint64_t m_logsBeforeBattle = 0;
    std::vector<PendingChange> m_pendingChanges;
    uint64_t m_savedGamesLoaded = 0;
    // The computer players' memory read with the last saved game, until the players take it.
    rapidjson::Document m_computerMemory;
    // The other members the session reads from a saved game ("battle" and the sections' keys),
    // until they are given back.
    std::map<std::string, rapidjson::Document> m_keptMembers;
    std::string m_battleKind;
    std::vector<SavedSection*> m_sections;
    std::function<bool()> m_finishActions;
};

} // namespace core
