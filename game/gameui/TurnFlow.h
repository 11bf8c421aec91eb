// The battle's turns as the in-game UI follows them: what follows an action of the local player
// (planned attacks, the next shot of an attack sequence, keeping or dropping the selection, the
// end-turn button's next step), the start of the game, the preparation of an end of turn, the end
// of the game (its sound, the autosave) and the objectives window shown at the battle's start and
// after its end. It asks the battle, the session and the HUD through `TurnPorts` (the in-game
// UI's are `BattleTurnAnswers`), so it is built and tested without them. Lives as long as the
// in-game UI; its timers go with it. Main thread only.
#pragma once

#include "gameui/Forward.h"

#include <cstdint>
#include <set>
#include <string>

namespace gameui {

// What the turns ask of the battle, the session and the HUD.
class TurnPorts {
public:
    // ---- The battle ----
    // Null while the battle has none.
    virtual const components::TurnCounterComponent* turnCounter() const = 0;
    // A turn starts: the orders go to the turn's local player and the selection is dropped.
    virtual void beginTurn() = 0;

    // ---- The local player's orders ----
    // Without a local player nothing follows an action.
    virtual bool hasLocalPlayer() const = 0;
    // The local player's side; only with a local player.
    virtual uint32_t localSide() const = 0;
    // The local units that can still act.
    virtual std::set<uint32_t> readyUnits() const = 0;
    // The orders of every unit worked out anew.
    virtual void updateOrders() = 0;

    // ---- What follows an action (gameui/ActionFollowUp.h) ----
    // The planned attacks due this turn; true when one was issued.
    virtual bool issuePlannedAttacks() = 0;
    // The next shot of the unit's attack sequence; true when it was issued.
    virtual bool continueAttackSequence(uint32_t unit) = 0;
    virtual bool keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const = 0;
    // The summary of the local side's attack sequence goes to the battle's log.
    virtual void logSequenceSummary() = 0;

    // ---- The session ----
    virtual uint32_t localPlayer() const = 0;
    virtual bool isNetworkGame() const = 0;
    // Whether a remote player's turn is being replayed.
    virtual bool replaying() const = 0;
    // The replay system's current step count: how far the steps taken in, local and remote, reach.
    virtual int32_t stepCount() const = 0;
    // Whether an external launcher started the game for a challenge and waits for its return.
    virtual bool launchedForChallenge() const = 0;
    virtual void playSound(const std::string& name) = 0;
    virtual void showWindow(const std::string& name) = 0;
    // The objectives window, when open, offers to continue rather than to go back.
    virtual void offerObjectivesContinue() = 0;

    // ---- The HUD ----
    // The action points, the side point panels and the scenario's information, after an action.
    virtual void refreshPanels() = 0;
    virtual void refreshScenarioInfo() = 0;
    virtual bool hasEndTurnButton() const = 0;
    // The end-turn button goes on with its pending end-of-turn moves (nothing when none is bound).
    virtual void continueEndTurn() = 0;
    virtual void enableEndTurn() = 0;

protected:
    ~TurnPorts() = default;
};

// What the turns work with besides their ports.
struct TurnFlowServices {
    // Runs the autosave.
    scripting::CommandManager& commands;
    scripting::Timer& timer;
    // Whether the selected unit is still there after an action.
    const BattleQueries& queries;
};

class TurnFlow {
public:
    // Frames between the end of the game and the objectives window.
    static constexpr int32_t kObjectivesDelayFrames = 120;

    TurnFlow(const TurnFlowServices& services, TurnPorts& ports, SelectionControl& selection, PulseValue& pulse);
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
    void followAction();
    void scheduleObjectives();

    TurnFlowServices m_services;
    TurnPorts& m_ports;
    SelectionControl& m_selection;
    PulseValue& m_pulse;
    int32_t m_objectivesTimer = -1;
};

// What the in-game UI's turn ports work with.
struct TurnAnswerServices {
    // The mod, the entity store and the queries over it.
    const CombatServices& combat;
    core::PlayerManager& players;
    menuui::WindowManager& windows;
    net::LauncherHandler& launcher;
    systems::ReplaySystem& replay;
    replay::GameLog& log;
    ActionPointsView& actionPoints;
    // Null: the battle plays silently.
    sound::SoundPlayer* sounds = nullptr;
};

// The battle, the session and the bound HUD answering the turns. Lives as long as the in-game UI.
class BattleTurnAnswers final : public TurnPorts {
public:
    BattleTurnAnswers(const TurnAnswerServices& services, BattleScope& battle, HudParts& hud)
        : m_services(services), m_battle(battle), m_hud(hud)
    {
    }

    const components::TurnCounterComponent* turnCounter() const override;
    void beginTurn() override;
    bool hasLocalPlayer() const override;
    uint32_t localSide() const override;
    std::set<uint32_t> readyUnits() const override;
    void updateOrders() override;
    bool issuePlannedAttacks() override;
    bool continueAttackSequence(uint32_t unit) override;
    bool keepsSelection(uint32_t unit, const std::set<uint32_t>& ready) const override;
    void logSequenceSummary() override;
    uint32_t localPlayer() const override;
    bool isNetworkGame() const override;
    bool replaying() const override;
    int32_t stepCount() const override;
    bool launchedForChallenge() const override;
    void playSound(const std::string& name) override;
    void showWindow(const std::string& name) override;
    void offerObjectivesContinue() override;
    void refreshPanels() override;
    void refreshScenarioInfo() override;
    bool hasEndTurnButton() const override;
    void continueEndTurn() override;
    void enableEndTurn() override;

private:
    TurnAnswerServices m_services;
    BattleScope& m_battle;
    HudParts& m_hud;
};

} // namespace gameui
