// What the composition puts between the replay system and its neighbours: the order dispatcher as
// the replay cycle drives it, a presenter with nothing to show, and the multiplayer client of a
// game without a network.
#pragma once

#include "systems/MultiplayerClient.h"
#include "systems/ReplayServices.h"

namespace orders {
class OrderDispatcher;
}

namespace core {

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
    void queueStep(const replay::RemoteStep&, int32_t) override {}
    bool hasPendingSteps() const override { return false; }
    void checkMessages(int32_t, MessagesCallback) override {}
    void requestResync(int32_t, ResyncCallback) override {}
    void downloadOldState(DownloadCallback) override {}
};

} // namespace core
