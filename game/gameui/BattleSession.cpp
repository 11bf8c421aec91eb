#include "gameui/BattleSession.h"

#include "replay/GameLog.h"
#include "scripting/EventManager.h"

namespace gameui {

void BattleSession::logNotification(const std::string& text) { m_services.log.logNotificationToAllPlayers(text); }

void BattleSession::logNotificationTo(uint32_t side, const std::string& text)
{
    m_services.log.logNotificationToPlayer(side, text);
}

void BattleSession::announceWeaponsViewed(uint32_t unit)
{
    m_services.events.fire(scripting::EventData::make(scripting::EventTypeId::UnitViewWeapons, unit));
}

} // namespace gameui
