// The battle's turns as the in-game UI follows them: what follows an action of the local player
// (planned attacks, the next shot of an attack sequence, keeping or dropping the selection, the
// end-turn button's next step), the preparation of an end of turn, the end
// of the game (its sound, the autosave) and the objectives window shown at the battle's start and
// after its end. It asks the battle, the windows and the HUD through their roles (`TurnRoles`), so
// it is built and tested without them, and the session's owners (the players, the replay, the
// launch) themselves. Lives as long as the in-game UI; its timers go with it. Main thread only.
#pragma once

#include "gameui/common/BattlePorts.h"
#include "gameui/common/Forward.h"
#include "sound/SoundPlayer.h"

#include <cstdint>
#include <set>
#include <string>

namespace orders {
class ActionPointsDisplay;
}

namespace gameui {

struct HudWindows;

// Who the turns ask, each for what it holds.
struct TurnRoles {
    // The battle's turn, the local player's orders and what follows an action (`BattleScope`).
    TurnStatePort& battle;
    sound::SoundPlayer& sounds;
    // What the windows are told (heard by `ManagedHudWindows`).
    HudWindows& windows;
    // The bound HUD (`HudParts`), what it is told, and the action points view.
    TurnHudPort& hud;
    HudRequests& requests;
    orders::ActionPointsDisplay& actionPoints;
};

// What the turns work with besides their roles.
struct TurnFlowServices {
    // Runs the autosave.
    scripting::CommandManager& commands;
    scripting::Timer& timer;
    // Whether the selected unit is still there after an action.
    const BattleQueries& queries;
    // The side this device's user plays (even while another side's turn leaves no local player)
    // and whether it is a network game.
    const core::PlayerRoster& players;
    // Whether a remote player's turn is being replayed, and how far the steps taken in, local and
    // remote, reach.
    const systems::ReplaySystem& replay;
    // Whether an external launcher started the game for a challenge and waits for its return.
    const core::LaunchParameters& launch;
    // The combat previews, which go as the turn ends.
    OrderPreview& preview;
};

class TurnFlow {
public:
    // Frames between the end of the game and the objectives window.
    static constexpr int32_t kObjectivesDelayFrames = 120;

    TurnFlow(const TurnFlowServices& services, const TurnRoles& roles, UnitSelection& selection, PulseValue& pulse);
    ~TurnFlow();
    TurnFlow(const TurnFlow&) = delete;
    TurnFlow& operator=(const TurnFlow&) = delete;

    // ---- The game's events ----
    void actionCompleted();
    void gameOver();

    // The end-turn button is about to end the turn: previews, offers and the selection go.
    void prepareEndTurn();
    // A network game's autosave reached the service; `gameOver` when the stage is Over.
    void turnEndedExternally(bool gameOver);

    // ---- The objectives window ----
    // As the battle's window is bound: shown at once, with its continue button, unless the battle
    // is still deploying or being replayed.
    void showObjectivesAtStart();
    // A battle that closes before its objectives window was due must not open it over the next
    // screen.
    void cancelObjectives();
    // The pending timer that shows the window after the game's end (-1: none).
    int32_t objectivesTimer() const { return m_objectivesTimer; }

private:
    void followAction();
    void scheduleObjectives();

    TurnFlowServices m_services;
    TurnRoles m_roles;
    UnitSelection& m_selection;
    PulseValue& m_pulse;
    int32_t m_objectivesTimer = -1;
};

} // namespace gameui
