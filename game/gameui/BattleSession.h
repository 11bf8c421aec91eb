// The session's players, replay and launcher as the battle screen asks them (gameui/BattlePorts.h), the game's log and events as its commands ask them
// (gameui/CommandRoles.h): they live below gameui, so this adapter answers for them. Lives as long
// as the in-game UI. Main thread only.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/CommandRoles.h"
#include "gameui/Forward.h"

namespace gameui {

struct BattleSessionServices {
    core::PlayerManager& players;
    systems::ReplaySystem& replay;
    net::LauncherHandler& launcher;
    scripting::EventManager& events;
    replay::GameLog& log;
};

class BattleSession final : public SessionPort, public GameRecordPort {
public:
    explicit BattleSession(const BattleSessionServices& services) : m_services(services) {}

    uint32_t localPlayer() const override;
    bool isNetworkGame() const override;
    bool replaying() const override;
    int32_t stepCount() const override;
    bool launchedForChallenge() const override;
    void logNotification(const std::string& text) override;
    void logNotificationTo(uint32_t side, const std::string& text) override;
    void announceWeaponsViewed(uint32_t unit) override;

private:
    BattleSessionServices m_services;
};

} // namespace gameui
