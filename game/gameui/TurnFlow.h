// The battle's turns as the in-game UI follows them: what follows an action of the local player
// (planned attacks, the next shot of an attack sequence, keeping or dropping the selection, the
// end-turn button's next step), the start of the game, the preparation of an end of turn, the end
// of the game (its sound, the autosave) and the objectives window shown at the battle's start and
// after its end. Lives as long as the in-game UI; its timers go with it. Main thread only.
#pragma once

#include "gameui/Forward.h"

#include <cstdint>

namespace gameui {

// What the turns work with besides the battle screen's parts.
struct TurnFlowServices {
    state::EntityManager& entities;
    const CombatServices& combat;
    core::PlayerManager& players;
    scripting::CommandManager& commands;
    scripting::Timer& timer;
    menuui::WindowManager& windows;
    net::LauncherHandler& launcher;
    systems::ReplaySystem& replay;
    replay::GameLog& log;
    ActionPointsView& actionPoints;
    // Null: the battle plays silently.
    sound::SoundPlayer* sounds = nullptr;
};

class TurnFlow {
public:
    TurnFlow(const TurnFlowServices& services, HudParts& hud, SelectionDisplay& display, BattleScope& battle,
        SelectionControl& selection, PulseValue& pulse);
    ~TurnFlow();
    TurnFlow(const TurnFlow&) = delete;
    TurnFlow& operator=(const TurnFlow&) = delete;

    // ---- The game's events ----
    void actionCompleted();
    void startGame();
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
    void scheduleObjectives();

    TurnFlowServices m_s;
    HudParts& m_hud;
    SelectionDisplay& m_display;
    BattleScope& m_battle;
    SelectionControl& m_selection;
    PulseValue& m_pulse;
    int32_t m_objectivesTimer = -1;
};

} // namespace gameui
