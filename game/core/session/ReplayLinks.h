// What the composition puts between the replay system and its neighbours: the order dispatcher as
// the replay cycle drives it and a presenter with nothing to show (the multiplayer client is
// session/OnlineClient.h).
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

// Without an in-game interface the replay's messages go nowhere; a message's command is run as if
// the player had closed it at once.
class HeadlessReplayPresenter final : public systems::ReplayPresenter {
public:
    using RunCommand = std::function<void(const std::string&)>;
    explicit HeadlessReplayPresenter(RunCommand run) : m_run(std::move(run)) {}
    void showMessageThenRun(const std::string& text, const std::string& command) override;

private:
    RunCommand m_run;
};

} // namespace core
