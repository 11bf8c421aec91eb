// The session's players, replay and launcher, the sound player and the settings as the battle
// screen asks them (gameui/BattlePorts.h), the game's log and events as its commands ask them
// (gameui/CommandRoles.h), and the game's EntitySelected event as the selection fires it
// (`SelectionEventPort`): they live below gameui, so this adapter answers for them. Lives as long
// as the in-game UI. Main thread only.
#pragma once

#include "gameui/BattlePorts.h"
#include "gameui/CommandRoles.h"
#include "gameui/Forward.h"
#include "gameui/input/SelectionRoles.h"

namespace gameui {

struct BattleSessionServices {
    core::PlayerManager& players;
    systems::ReplaySystem& replay;
    net::LauncherHandler& launcher;
    core::Config& config;
    scripting::EventManager& events;
    replay::GameLog& log;
    // Null: the battle plays silently.
    sound::SoundPlayer* sounds = nullptr;
};

class BattleSession final : public SessionPort, public SoundPort, public SettingsPort, public GameRecordPort,
                            public SelectionEventPort {
public:
    explicit BattleSession(const BattleSessionServices& services) : m_services(services) {}

    uint32_t localPlayer() const override;
    bool isNetworkGame() const override;
    bool replaying() const override;
    int32_t stepCount() const override;
    bool launchedForChallenge() const override;
    void playSound(const std::string& name) override;
    bool analysisEnabled() const override;
    void logNotification(const std::string& text) override;
    void logNotificationTo(uint32_t side, const std::string& text) override;
    void announceWeaponsViewed(uint32_t unit) override;

    // ---- The selection's event (`SelectionEventPort`) ----
    void announceSelection(int32_t entity) override;

private:
    BattleSessionServices m_services;
};

} // namespace gameui
