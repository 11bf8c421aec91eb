// The game's log and events as the battle screen's commands ask them (gameui/CommandRoles.h): they
// live below gameui, so this adapter answers for them. Lives as long as the in-game UI. Main
// thread only.
#pragma once

#include "gameui/CommandRoles.h"
#include "gameui/Forward.h"

namespace gameui {

struct BattleSessionServices {
    scripting::EventManager& events;
    replay::GameLog& log;
};

class BattleSession final : public GameRecordPort {
public:
    explicit BattleSession(const BattleSessionServices& services) : m_services(services) {}

    void logNotification(const std::string& text) override;
    void logNotificationTo(uint32_t side, const std::string& text) override;
    void announceWeaponsViewed(uint32_t unit) override;

private:
    BattleSessionServices m_services;
};

} // namespace gameui
