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
// The turn records (pre-morph snapshot, last ranged attack, last rotated entity, last charge,
// last qualifying attack, facing before the first Face or RangedAttack order, buff-4 targets) are
// kept per turn; those that must survive a save are written under "replay".
//
// Main thread only: everything runs from events, timers, client callbacks and the step update.
#pragma once

#include "base/Vec2.h"
#include "behaviours/SystemServices.h"
#include "components/Component.h"
#include "components/ComponentType.h"
#include "combat/CombatReplayRecords.h"
#include "logic/ReplayRecords.h"
#include "orders/OrderRecorder.h"
#include "systems/MultiplayerClient.h"
#include "systems/System.h"
#include "state/ReplayState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vdl::utils {
class JsonWriter;
}
namespace components {
class Blueprint;
class DraftEntity;
class TurnCounterComponent;
}
namespace core {
class PlayerRoster;
}
namespace gamerules {
class Die;
}
namespace orders {
class Order;
}
namespace scripting {
class CommandManager;
class EventManager;
class Timer;
}
namespace state {
class EntityFactory;
class EntityManager;
}
namespace staticmodel {
class WeaponSpecManager;
class World;
}
namespace replay {
class RemoteStepQueue;
struct RemoteStep;
}

namespace systems {

class GameLoader;
class ReplayDispatcher;
class ReplayPresenter;

// Whether a name received from the service may be loaded as a saved game: a plain file name,
// not empty, without a path separator, "..", a drive or a control character.
bool isPlainSaveName(const std::string& name);

class ReplaySystem final : public System,
                           public gamerules::CombatReplayRecords,
                           public behaviours::ActionRecords,
                           public logic::ReplayRecords,
                           public orders::OrderRecorder,
                           public state::ReplayState {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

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

    ReplaySystem(const state::EntityFactory& entityFactory, const core::PlayerRoster& players, gamerules::Die& die);
    ~ReplaySystem() override;
    ReplaySystem(const ReplaySystem&) = delete;
    ReplaySystem& operator=(const ReplaySystem&) = delete;

    // Writes the members of the "replay" object: "lm", "lr", "lra", "lrai", "lrd", "lrwg", "loa"
    // when they hold something, and "ds" in network games.
    void writeState(vdl::utils::JsonWriter& writer) const override;

    // ---- Restoring (the replay reader of a state document) ----
    // The remembered entity: its identifier, the drafted components (taken out of `draft`) and its blueprint.
    void restoreRememberedEntity(uint32_t id, components::DraftEntity& draft, const components::Blueprint* blueprint) override;
    void restoreLr(uint32_t value) override { m_lr = value; }
    void restoreLra(uint32_t value) override { m_lra = value; }
    void restoreLrai(uint32_t value) override { m_lrai = value; }
    void restoreLrd(uint32_t value) override { m_lrd = value; }
    void restoreLrwg(int32_t value) override { m_lrwg = value; }
    void restoreLoaEntity(uint32_t id) override { m_loaEntity = id; }
    void restoreLoaHexes(std::set<int32_t> hexes) override { m_loaHexes = std::move(hexes); }
    // Sets the die from its saved text.
    void restoreDiceState(const std::string& text) override;
    // Every remembered value back to none.
    void reset() override;

    // ---- Remembered values ----
    uint32_t rememberedEntity() const { return m_rememberedId; }
    const components::Blueprint* rememberedBlueprint() const { return m_rememberedBlueprint; }
    // The remembered entity's component of `type`, or null.
    const components::Component* rememberedComponent(components::ComponentType type) const;
    uint32_t lr() const { return m_lr; }
    uint32_t lra() const { return m_lra; }
    uint32_t lrai() const { return m_lrai; }
    uint32_t lrd() const { return m_lrd; }
    int32_t lrwg() const { return m_lrwg; }
    uint32_t loaEntity() const { return m_loaEntity; }
    const std::set<int32_t>& loaHexes() const { return m_loaHexes; }

    // ---- Wiring (once, by the composition root) ----
    // Subscribes Fire, StartTurn, ActionCompleted and BuffAdded and registers the command
    // "replayRemoteTurn".
    void connect(const Services& services);
    // The objects built after the system; each may stay null (nothing is then dispatched, loaded
    // or shown).
    void setDependencies(ReplayDispatcher* dispatcher, GameLoader* loader, ReplayPresenter* presenter);

    // ---- System ----
    void update(bool moreStepsThisFrame, float dt) override;
    void scenarioLoaded(const staticmodel::World& world) override;
    void stateOnlyLoaded() override;
    void scenarioClosed() override;

    // ---- Orders and replay mode ----
    // Every dispatched order: queues the local side's steps in a network game, drops the
    // pre-morph snapshot of another entity, notes the facing before a run of Face or RangedAttack
    // orders, and forgets the last qualifying attack.
    void recordOrder(const orders::Order& order, uint32_t side, bool replayed) override;
    // 1 in a network game until the playback has caught up; 0 otherwise.
    int32_t getReplayMode() const override;
    int32_t getLastEndTurnStep() const { return m_lastEndTurnStep; }
    int32_t getLastRemoteStepIndex() const { return m_lastRemoteStepIndex; }
    bool hasReplayedOrders() const { return m_replayedBeforeCaughtUp; }
    bool hasOldGameState() const;
    bool isCaughtUp() const { return m_caughtUp; }
    // The hash of the canonical state (0 without a loaded scenario): what every step carries.
    uint64_t stateHash() const { return localStateHash(); }
    bool isResyncPending() const { return m_resyncPending; }
    // Seeds the game die from the steady clock (a game starts).
    void reseedDie();
    void setDieState(const std::string& text) { restoreDiceState(text); }

    // ---- Replay cycle (entered from timers, events and client callbacks) ----
    void next();
    void actionCompleted();
    void netMessages(const std::vector<net::StepMessage>& messages, bool versionMismatch);
    void checkForOrderFailure(int32_t stepIndex);
    void prepareToReplayRemoteTurn();
    void replayRemoteTurn(const std::string& path);
    void resyncResponse(int32_t code, const std::string& text);

    // ---- Pre-morph snapshot ----
    // Clones every component of `entity` and notes its blueprint.
    void snapshotEntity(uint32_t entity) override;
    uint32_t getSnapshotEntity() const { return m_rememberedId; }
    const components::Blueprint* getSnapshotBlueprint() const { return m_rememberedBlueprint; }
    // Hands the held components over (the morph action restores the entity from them); the
    // snapshot is cleared.
    std::array<std::unique_ptr<components::Component>, components::kComponentTypeCount> takeSnapshotComponents() override;
    // Forgets the snapshot (its components deleted).
    void clearSnapshot();
    // Holds `components` (non-null slots) as the snapshot of `entity`.
    void restoreSnapshot(uint32_t entity,
        std::array<std::unique_ptr<components::Component>, components::kComponentTypeCount> components,
        const components::Blueprint* blueprint);

    // ---- Turn records ----
    void setLastRotatedEntity(uint32_t entity) override { m_lr = entity; }
    void setLastCharge(uint32_t entity, const std::vector<int32_t>& path) override;
    uint32_t getLastChargedEntity() const override { return m_lastChargedEntity; }
    const std::vector<int32_t>& getLastChargePath() const override { return m_lastChargePath; }
    uint32_t getLastRangedAttacker() const { return m_lra; }
    uint32_t getLastRangedDefender() const { return m_lrd; }
    int32_t getLastRangedWeaponGroup() const override { return m_lrwg; }
    uint32_t getPreMorphEntity() const override { return m_rememberedId; }
    const components::Blueprint* getPreMorphBlueprint() const override { return m_rememberedBlueprint; }
    void setLoaEntity(uint32_t entity) { m_loaEntity = entity; }
    void addLoaHex(int32_t hex) { m_loaHexes.insert(hex); }
    uint32_t getLoaEntity() const { return m_loaEntity; }
    const std::set<int32_t>& getLoaHexes() const { return m_loaHexes; }
    bool wasBuffedBy(uint32_t attacker, uint32_t entity) const;
    void onFire(uint32_t attacker, uint32_t defender, const std::string& weapon);
    void onStartTurn();
    void onBuffAdded(uint32_t entity, uint32_t attacker, int32_t buffIndex);
    // Before a state's "replay" section is read: the per-turn records that are not saved go too
    // (the last qualifying attack stays).
    void resetRecords();

    // ---- logic::ReplayRecords and gamerules::CombatReplayRecords ----
    uint32_t getLastAttackerId() const override { return m_lastAttackerId; }
    ax::Vec2 getLastAttackerFacing() const override { return m_lastAttackerFacing; }
    bool isCurrentAttackTarget(uint32_t attacker, uint32_t target) const override { return wasBuffedBy(attacker, target); }
    void setFollowUpMoveEntity(uint32_t entity) override { setLoaEntity(entity); }
    void addFollowUpMoveHex(int32_t hexIndex) override { addLoaHex(hexIndex); }
    void setAdvanceEntity(uint32_t entity) override { setLoaEntity(entity); }
    void addAdvanceHex(int32_t hexIndex) override { addLoaHex(hexIndex); }
    uint32_t getFollowUpMoveEntity() const override { return m_loaEntity; }
    const std::set<int32_t>& getFollowUpMoveHexes() const override { return m_loaHexes; }
    // The path-finding action records only charges with their route, so the unit whose move was
    // last recorded is the last charger.
    uint32_t getLastMovedEntity() const override { return m_lastChargedEntity; }
    logic::LastRangedAttack getLastRangedAttack() const override { return {m_lra, m_lrai, m_lrd, m_lrwg}; }
    uint32_t getRotatedEntity() const override { return m_lr; }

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
    void requestResync(int32_t stepIndex);
    // Compares the hashes and plays the step (or, once caught up, asks for a resync); true when
    // it was dispatched. `noteIndex` records it as the last remote step dispatched from a batch.
    bool playStep(const replay::RemoteStep& step, int32_t stepIndex, uint32_t side, bool noteIndex);

private:
    const state::EntityFactory& m_entityFactory;
    const core::PlayerRoster& m_players;
    gamerules::Die& m_die;

    uint32_t m_rememberedId = kNone;
    const components::Blueprint* m_rememberedBlueprint = nullptr;
    std::array<std::unique_ptr<components::Component>, components::kComponentTypeCount> m_rememberedComponents;
    uint32_t m_lr = kNone;
    uint32_t m_lra = kNone;
    uint32_t m_lrai = kNone;
    uint32_t m_lrd = kNone;
    int32_t m_lrwg = 0;
    uint32_t m_loaEntity = kNone;
    std::set<int32_t> m_loaHexes;

    // Network cycle and turn records not saved.
    std::unique_ptr<Services> m_services;
    ReplayDispatcher* m_dispatcher = nullptr;
    GameLoader* m_loader = nullptr;
    ReplayPresenter* m_presenter = nullptr;
    const staticmodel::World* m_world = nullptr;
    int32_t m_pacingTimer = -1;
    int32_t m_failureCheckTimer = -1;
    bool m_replayedOrder = false;
    bool m_replayedBeforeCaughtUp = false;
    bool m_retryPending = false;
    bool m_caughtUp = false;
    bool m_resyncPending = false;
    int32_t m_lastEndTurnStep = -1;
    int32_t m_lastRemoteStepIndex = -1;
    uint32_t m_lastChargedEntity = kNone;
    std::vector<int32_t> m_lastChargePath;
    uint32_t m_buffAttacker = kNone;
    std::set<uint32_t> m_buffedEntities;
    uint32_t m_lastAttackerId = kNone;
    ax::Vec2 m_lastAttackerFacing{1.0f, 0.0f};
};

} // namespace systems
