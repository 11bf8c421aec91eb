#include "core/session/ReplayLinks.h"

#include "orders/Order.h"
#include "orders/OrderDispatcher.h"
#include "utils/Log.h"

namespace core {

void DispatcherForReplay::dispatch(std::shared_ptr<orders::Order> order, uint32_t side, bool replayed,
    std::function<void()> completion)
{
    // The replay system waits for the end of the order, however it ended.
    m_dispatcher.dispatch(std::move(order), side, replayed, [done = std::move(completion)](orders::DispatchOutcome) {
        if (done)
            done();
    });
}

void DispatcherForReplay::update() { m_dispatcher.update(); }

void HeadlessReplayPresenter::showMessageThenRun(const std::string& text, const std::string& command)
{
    logger_log(LOGGER_INFO, "%s", text.c_str());
    if (m_run && !command.empty())
        m_run(command);
}

} // namespace core
