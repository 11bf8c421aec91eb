// The session's players, replay and launcher, the sound player and the settings as the battle
// screen asks them (gameui/BattlePorts.h): they live below gameui, so this adapter answers for
// them. Lives as long as the in-game UI. Main thread only.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/Forward.h"

namespace gameui {

struct BattleSessionServices {
    core::PlayerManager& players;
    systems::ReplaySystem& replay;
    net::LauncherHandler& launcher;
    core::Config& config;
    // Null: the battle plays silently.
    sound::SoundPlayer* sounds = nullptr;
};

class BattleSession final : public SessionPort, public SoundPort, public SettingsPort {
public:
    explicit BattleSession(const BattleSessionServices& services) : m_services(services) {}

    uint32_t localPlayer() const override;
    bool isNetworkGame() const override;
    bool replaying() const override;
    int32_t stepCount() const override;
    bool launchedForChallenge() const override;
    void playSound(const std::string& name) override;
    bool analysisEnabled() const override;

private:
    BattleSessionServices m_services;
};

} // namespace gameui
