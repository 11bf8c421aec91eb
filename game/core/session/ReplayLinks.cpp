#include "core/session/ReplayLinks.h"

#include "orders/Order.h"
#include "orders/OrderDispatcher.h"
#include "systems/ReplaySystem.h"
#include "utils/Log.h"

namespace core {

int32_t ReplayRecordsView::getReplayMode() const { return m_replay.getReplayMode(); }
uint32_t ReplayRecordsView::getLastAttackerId() const { return m_replay.getLastAttackerId(); }
ax::Vec2 ReplayRecordsView::getLastAttackerFacing() const { return m_replay.getLastAttackerFacing(); }
uint32_t ReplayRecordsView::getFollowUpMoveEntity() const { return m_replay.getLoaEntity(); }
const std::set<int32_t>& ReplayRecordsView::getFollowUpMoveHexes() const { return m_replay.getLoaHexes(); }

logic::LastRangedAttack ReplayRecordsView::getLastRangedAttack() const
{
    logic::LastRangedAttack attack;
    attack.attacker = m_replay.lra();
    attack.firer = m_replay.lrai();
    attack.target = m_replay.lrd();
    attack.weaponGroup = m_replay.lrwg();
    return attack;
}

bool ReplayRecordsView::isCurrentAttackTarget(uint32_t attacker, uint32_t target) const
{
    return m_replay.isCurrentAttackTarget(attacker, target);
}

void ReplayRecordsView::setAdvanceEntity(uint32_t entity) { m_replay.setLoaEntity(entity); }
void ReplayRecordsView::addAdvanceHex(int32_t hexIndex) { m_replay.addLoaHex(hexIndex); }
uint32_t ReplayRecordsView::getPreMorphEntity() const { return m_replay.getPreMorphEntity(); }
uint32_t ReplayRecordsView::getRotatedEntity() const { return m_replay.lr(); }

void DispatcherForReplay::dispatch(std::shared_ptr<orders::Order> order, uint32_t side, bool replayed,
    std::function<void()> completion)
{
    m_dispatcher.dispatch(std::move(order), side, replayed, std::move(completion));
}

void DispatcherForReplay::update() { m_dispatcher.update(); }

void HeadlessReplayPresenter::showMessageThenRun(const std::string& text, const std::string& command)
{
    logger_log(LOGGER_INFO, "%s", text.c_str());
    if (m_run && !command.empty())
        m_run(command);
}

} // namespace core
