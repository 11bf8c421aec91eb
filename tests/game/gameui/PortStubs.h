// Neutral answers to the blocks of the battle screen's two seams (`TurnStatePort`, `TurnHudPort`)
// that a part under test never reaches: its fake derives from these and answers only what the part
// asks.
#pragma once

#include "gameui/BattlePorts.h"

#include <cstdint>
#include <memory>
#include <set>

namespace gameui_test {

// The battle as a tap asks it: no map ready, nothing seen, no stack, nothing to select.
struct TapBattleStubs : gameui::TurnStatePort {
    bool mapReady() const override { return false; }
    bool pregame() const override { return false; }
    void issue(const std::shared_ptr<orders::Order>&) override {}
    bool isSeen(int32_t) const override { return false; }
    int32_t stackTop(int32_t, int32_t) override { return -1; }
    bool selectToFace(int32_t) override { return false; }
    bool maySelect(int32_t) const override { return false; }
};

// And the turn itself: no turn counter, no local player, nothing ready.
struct TurnStateStubs : TapBattleStubs {
    const components::TurnCounterComponent* turnCounter() const override { return nullptr; }
    void beginTurn() override {}
    bool hasLocalPlayer() const override { return false; }
    uint32_t localSide() const override { return 0; }
    std::set<uint32_t> readyUnits(orders::PlannedUnits) const override { return {}; }
    void updateOrders() override {}
};

// The HUD as the preview and a tap ask it: no pane, and no view over the map takes a tap.
struct PaneHudStubs : gameui::TurnHudPort {
    bool hasPane() const override { return false; }
    std::shared_ptr<orders::Order> paneOrder() const override { return nullptr; }
    bool showInPane(const std::shared_ptr<orders::Order>&) override { return false; }
    void hidePane() override {}
    void fitCamera() override {}
    bool analysisTakesTap(ax::Vec2) override { return false; }
    void showTerrain(int32_t) override {}
};

// And the HUD's parts that follow the turns: no end-turn button.
struct TurnHudStubs : PaneHudStubs {
    void refreshSidePanels() override {}
    void refreshScenarioInfo() override {}
    bool hasEndTurnButton() const override { return false; }
    void continueEndTurn() override {}
    void enableEndTurn() override {}
};

} // namespace gameui_test
