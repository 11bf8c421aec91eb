// Keeps the two sides of an asynchronous network game in step, and keeps the short-lived records
// of the last actions that other rules consult.
//
// In a network game every order dispatched for the local side becomes a step (the state hash
// before it and the order) handed to the multiplayer client; the opponent's steps are played back
// one at a time, only while no entity is busy and only after the local state hash was compared
// with the step's. Until the playback has reached live play, local orders are refused (the replay
// mode is 1). After that, a hash mismatch asks the service for a resynchronised state, which the
// session loads. A replayed order that starts no action within 30 steps is retried once, then
// skipped.
//
// It also notes into the game's turn records (state::TurnRecords) what the rules read of the
// turn's events: each Fire, each buff 4 given, each order, the start of a turn. In a saved game
// it keeps the die's text beside them.
//
// Main thread only: everything runs from events, timers, client callbacks and the step update.
#pragma once

#include "components/Forward.h"
#include "core/Forward.h"
#include "gamerules/Forward.h"
#include "orders/OrderRecorder.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "state/ReplayState.h"
#include "state/TurnRecords.h"
#include "staticmodel/Forward.h"
#include "systems/MultiplayerClient.h"
#include "systems/System.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orders {
class Order;
}
namespace replay {
class RemoteStepQueue;
struct RemoteStep;
}

namespace systems {

class GameLoader;
class ReplayDispatcher;
class ReplayPresenter;
class ReplayStatus;

// Whether a name received from the service may be loaded as a saved game: a plain file name,
// not empty, without a path separator, "..", a drive or a control character.
bool isPlainSaveName(const std::string& name);

class ReplaySystem final : public System, public orders::OrderRecorder, public state::ReplayState {
public:
    static constexpr uint32_t kNone = state::TurnRecords::kNone;

    // The game objects the network cycle and the turn records work through; all outlive the system.
    struct Services {
        state::EntityManager& entities;
        scripting::EventManager& events;
        scripting::Timer& timer;
        scripting::CommandManager& commands;
        MultiplayerClient& client;
        replay::RemoteStepQueue& remoteSteps;
        staticmodel::WeaponSpecManager* weapons = nullptr; // null: every Fire counts as weapon group 0
    };

    // `records` are the game's turn records, which the system notes fires, buffs and orders into.
    ReplaySystem(state::TurnRecords& records, const core::PlayerRoster& players, gamerules::Die& die);
    ~ReplaySystem() override;
    ReplaySystem(const ReplaySystem&) = delete;
    ReplaySystem& operator=(const ReplaySystem&) = delete;

    // ---- The die in a saved game ("ds") ----
    // Kept in network games and seeded battles, so that a loaded game rolls as the saved one would have.
    std::optional<std::string> savedDiceState() const override;
    void restoreDiceState(const std::string& text) override;

    // ---- Wiring (once, by the composition root) ----
    // Subscribes Fire, StartTurn, ActionCompleted and BuffAdded and registers the commands
    // "replayRemoteTurn" and "retryResync".
    void connect(const Services& services);
    // The objects built after the system; each may stay null (nothing is then dispatched, loaded
    // or shown).
    void setDependencies(ReplayDispatcher* dispatcher, GameLoader* loader, ReplayPresenter* presenter);
    // The status line the catching up refreshes; null (none shown, a headless game) by default.
    void setStatus(ReplayStatus* status) { m_status = status; }

    // ---- System ----
    void update(bool moreStepsThisFrame, float dt) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    void stateOnlyLoaded() override;
    void scenarioClosed() override;

    // ---- Orders and replay mode ----
    // Every dispatched order: queues the local side's steps in a network game, drops the
    // pre-morph snapshot of another entity, notes the facing before a run of Face or RangedAttack
    // orders, and forgets the follow-up move.
    void recordOrder(const orders::Order& order, uint32_t side, bool replayed) override;
    // 1 in a network game until the playback has caught up; 0 otherwise.
    int32_t getReplayMode() const override;
    int32_t getLastEndTurnStep() const { return m_lastEndTurnStep; }
    // The step index of the first remote step of the last message batch played (-1 before one);
    // steps played from the queue afterwards do not move it.
    int32_t getLastRemoteStepIndex() const { return m_lastRemoteStepIndex; }
    // The game's current step count: the steps started so far, local and remote alike, as the
    // turn counter holds it (0 without one). The next step's index is always this plus one.
    int32_t getStepCount() const;
    bool hasReplayedOrders() const { return m_replayedBeforeCaughtUp; }
    bool hasOldGameState() const;
    bool isCaughtUp() const { return m_caughtUp; }
    // The hash of the canonical state (0 without a loaded scenario): what every step carries.
    uint64_t stateHash() const { return localStateHash(); }
    bool isResyncPending() const { return m_resyncPending; }

    // ---- Replay cycle (entered from timers, events and client callbacks) ----
    void next();
    void actionCompleted();
    void netMessages(const std::vector<net::StepMessage>& messages, bool versionMismatch);
    void checkForOrderFailure(int32_t stepIndex);
    void prepareToReplayRemoteTurn();
    void replayRemoteTurn(const std::string& path);
    void resyncResponse(int32_t code, const std::string& text);
    // Asks again for the resync that failed (the command "retryResync", which the failure's
    // message runs when the player closes it); nothing when none is pending.
    void retryResync();

    // What the player is told when a resync brought no state.
    static constexpr const char* kResyncFailedMessage =
        "Your game no longer matches your opponent's, and the multiplayer service could not send the game that "
        "puts it right. Close this message to ask again.";
    // What the player is told when the service refuses this side's steps for good ({}: the reason);
    // the game then closes, as it can't go on on the service.
    static constexpr const char* kStepsRefusedMessage =
        "The multiplayer service refused your moves ({}), so they and your turn can't reach your opponent. Open the "
        "game again from the multiplayer screen.";
    // Other steps a service may suggest in turn for one resync before it counts as failed.
    static constexpr int32_t kMaxResyncSuggestions = 8;

private:
    bool isNetworkGame() const;
    // The turn counter, or null (every cycle operation then does nothing).
    components::TurnCounterComponent* turnCounter() const;
    uint64_t localStateHash() const;
    void dispatchOrder(const std::shared_ptr<orders::Order>& order, uint32_t side, int32_t stepIndex);
    void scheduleOrderFailureCheck(int32_t stepIndex);
    void onCaughtUp();
    void armPacing(bool inFrames, int32_t delay);
    void cancelPacing();
    // A resync at `stepIndex` after a mismatch (or a retry); `requestResync` goes on with the
    // steps the service suggests.
    void startResync(int32_t stepIndex);
    void requestResync(int32_t stepIndex);
    void resyncFailed(const std::string& reason);
    void stepsRefused(const std::string& reason);
    // Compares the hashes and plays the step (or, once caught up, asks for a resync); true when
    // it was dispatched. `noteIndex` records it as the last remote step dispatched from a batch.
    bool playStep(const replay::RemoteStep& step, int32_t stepIndex, uint32_t side, bool noteIndex);
    // Notes the last ranged attack: the attacker (its carrier when a permanent passenger fired),
    // the firer, the target and the weapon's group.
    void onFire(uint32_t attacker, uint32_t defender, const std::string& weapon);

private:
    state::TurnRecords& m_records;
    const core::PlayerRoster& m_players;
    gamerules::Die& m_die;

    // Network cycle.
    std::unique_ptr<Services> m_services;
    ReplayDispatcher* m_dispatcher = nullptr;
    GameLoader* m_loader = nullptr;
    ReplayPresenter* m_presenter = nullptr;
    ReplayStatus* m_status = nullptr;
    const staticmodel::World* m_world = nullptr;
    int32_t m_pacingTimer = -1;
    int32_t m_failureCheckTimer = -1;
    bool m_replayedOrder = false;
    bool m_replayedBeforeCaughtUp = false;
    bool m_retryPending = false;
    bool m_caughtUp = false;
    bool m_resyncPending = false;
    int32_t m_resyncStep = 0;        // the step the pending resync started from (a retry asks for it again)
    int32_t m_resyncSuggestions = 0; // other steps suggested since it started
    int32_t m_lastEndTurnStep = -1;
    int32_t m_lastRemoteStepIndex = -1;
};

} // namespace systems
