// What the composition puts between the replay system and its neighbours: the replay system's turn
// records as the rules and orders ask for them, the order dispatcher as the replay cycle drives
// it, a presenter with nothing to show, and the multiplayer client of a game without a network.
#pragma once

#include "logic/ReplayRecords.h"
#include "systems/MultiplayerClient.h"
#include "systems/ReplayServices.h"

namespace orders {
class OrderDispatcher;
}
namespace systems {
class ReplaySystem;
}

namespace core {

class ReplayRecordsView final : public logic::ReplayRecords {
public:
    explicit ReplayRecordsView(systems::ReplaySystem& replay) : m_replay(replay) {}

    int32_t getReplayMode() const override;
    uint32_t getLastAttackerId() const override;
    ax::Vec2 getLastAttackerFacing() const override;
    uint32_t getFollowUpMoveEntity() const override;
    const std::set<int32_t>& getFollowUpMoveHexes() const override;
    // The replay system keeps no record of the last moved unit: never one.
    uint32_t getLastMovedEntity() const override { return 0xFFFFFFFFu; }
    logic::LastRangedAttack getLastRangedAttack() const override;
    bool isCurrentAttackTarget(uint32_t attacker, uint32_t target) const override;
    void setAdvanceEntity(uint32_t entity) override;
    void addAdvanceHex(int32_t hexIndex) override;
    uint32_t getPreMorphEntity() const override;
    uint32_t getRotatedEntity() const override;

private:
    systems::ReplaySystem& m_replay;
};

class DispatcherForReplay final : public systems::ReplayDispatcher {
public:
    explicit DispatcherForReplay(orders::OrderDispatcher& dispatcher) : m_dispatcher(dispatcher) {}
    void dispatch(std::shared_ptr<orders::Order> order, uint32_t side, bool replayed,
        std::function<void()> completion) override;
    void update() override;

private:
    orders::OrderDispatcher& m_dispatcher;
};

// Without an in-game interface the replay status and messages go nowhere; a message's command is
// run as if the player had closed it at once.
class HeadlessReplayPresenter final : public systems::ReplayPresenter {
public:
    using RunCommand = std::function<void(const std::string&)>;
    explicit HeadlessReplayPresenter(RunCommand run) : m_run(std::move(run)) {}
    void refreshStatus() override {}
    void showMessageThenRun(const std::string& text, const std::string& command) override;

private:
    RunCommand m_run;
};

// A game without the multiplayer service: no challenge, no steps to send or receive.
class OfflineClient final : public systems::MultiplayerClient {
public:
    bool hasActiveChallenge() const override { return false; }
    int32_t gameStateStepIndex() const override { return 0; }
    bool hasOldGameState() const override { return false; }
    void queueStep(const systems::ReplayStep&, int32_t) override {}
    bool hasPendingSteps() const override { return false; }
    void checkMessages(int32_t, MessagesCallback) override {}
    void requestResync(int32_t, ResyncCallback) override {}
    void downloadOldState(DownloadCallback) override {}
};

} // namespace core
