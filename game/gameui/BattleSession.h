// The session's players, replay and launcher as the battle screen asks them (gameui/BattlePorts.h):
// they live below gameui, so this adapter answers for them. Lives as long as the in-game UI. Main
// thread only.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/Forward.h"

namespace gameui {

struct BattleSessionServices {
    core::PlayerManager& players;
    systems::ReplaySystem& replay;
    net::LauncherHandler& launcher;
};

class BattleSession final : public SessionPort {
public:
    explicit BattleSession(const BattleSessionServices& services) : m_services(services) {}

    uint32_t localPlayer() const override;
    bool isNetworkGame() const override;
    bool replaying() const override;
    int32_t stepCount() const override;
    bool launchedForChallenge() const override;

private:
    BattleSessionServices m_services;
};

} // namespace gameui
