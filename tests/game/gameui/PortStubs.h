// Stand-ins for the battle screen's seams (`TurnStatePort`, answered by the battle scope,
// `TurnHudPort`, by the bound HUD, which hears `HudRequests` too, `MapDrawingPort`, by the map's
// display, and `MapQueries`, by the battle's queries), for the fakes of parts that reach only some
// of each. Every method answers neutrally (nothing ready, no local player, no HUD part bound) and,
// when the stub was given a call list, records "unexpected <what>" in it, so a test that checks its
// calls also shows a part reaching what it should not. A fake derives from the stub and overrides
// what its part asks or is told. Last, a fake of the local player's possible orders (`HudOrders`),
// which the HUD and the battle screen's parts read alike.
#pragma once

#include "gameui/common/BattlePorts.h"
#include "gameui/common/MapDrawingPort.h"
#include "gameui/common/MapQueries.h"
#include "gameui/common/HudPorts.h"
#include "gameui/common/HexOrderSorting.h"
#include "orders/Order.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace gameui_test {

// Records what a stub was asked, when a list was given.
class UnexpectedCalls {
public:
    UnexpectedCalls() = default;
    explicit UnexpectedCalls(std::vector<std::string>& calls) : m_calls(&calls) {}

    void operator()(const char* what) const
    {
        if (m_calls != nullptr)
            m_calls->push_back(std::string("unexpected ") + what);
    }

private:
    std::vector<std::string>* m_calls = nullptr;
};

// A seam's stubs: answers `answer` to `what`, recorded as unexpected.
template <typename Port>
struct Stubs : Port {
    Stubs() = default;
    explicit Stubs(std::vector<std::string>& calls) : unexpected(calls) {}

    template <typename T>
    T said(const char* what, T answer) const
    {
        unexpected(what);
        return answer;
    }

    UnexpectedCalls unexpected;
};

struct TurnStateStubs : Stubs<gameui::TurnStatePort> {
    using Stubs::Stubs;

    const components::TurnCounterComponent* turnCounter() const override { return said("turn counter", nullptr); }
    gameui::HudOrders* localOrders() const override { return said<gameui::HudOrders*>("local orders", nullptr); }
    std::set<uint32_t> readyUnits(orders::PlannedUnits) const override { return said("ready units", std::set<uint32_t>{}); }
    bool issuePlannedAttacks() override { return said("planned attacks", false); }
    bool continueAttackSequence(uint32_t) override { return said("attack sequence", false); }
    bool keepsSelection(uint32_t, const std::set<uint32_t>&) const override { return said("keeps selection", false); }
    void logSequenceSummary() override { unexpected("sequence summary"); }
    bool mapReady() const override { return said("map ready", false); }
    bool isSeen(int32_t) const override { return said("seen", false); }
    int32_t stackTop(int32_t, int32_t) override { return said("stack top", -1); }
    bool selectToFace(int32_t) override { return said("select to face", false); }
    bool maySelect(int32_t) const override { return said("may select", false); }

};

// The HUD's questions stubbed, and what the parts tell it (`requests`) heard by the virtual methods
// named after each request, stubbed the same way.
struct TurnHudStubs : Stubs<gameui::TurnHudPort> {
    TurnHudStubs() { hear(); }
    explicit TurnHudStubs(std::vector<std::string>& calls) : Stubs(calls) { hear(); }
    TurnHudStubs(const TurnHudStubs&) = delete;
    TurnHudStubs& operator=(const TurnHudStubs&) = delete;

    bool hasEndTurnButton() const override { return said("end-turn button", false); }
    int32_t nextOffMapUnit(int32_t) const override { return said("next off-map unit", -1); }
    bool pressUnitButton(gameui::UnitButton button) override
    {
        switch (button) {
        case gameui::UnitButton::LeaderMerge:
            return toggleLeaderMerge();
        case gameui::UnitButton::NextLeader:
            return selectNextLeader();
        case gameui::UnitButton::LoadMode:
            return toggleLoadMode();
        }
        return false;
    }
    virtual bool toggleLeaderMerge() { return said("leader merge", false); }
    virtual bool selectNextLeader() { return said("next leader", false); }
    virtual bool toggleLoadMode() { return said("load mode toggle", false); }
    gameui::WeaponButtons* weaponButtons() const override
    {
        return said<gameui::WeaponButtons*>("weapon buttons", nullptr);
    }
    bool showFullWeapons(bool) override { return said("full weapons", false); }
    bool hasUnitButtons() const override { return said("unit buttons bound", false); }
    bool loadModeArmed() const override { return said("load mode", false); }
    gameui::HexOrderChoices settleWeapon(const gameui::WeaponSettling&, const orders::PossibleOrderList&) override
    {
        return said("settle weapon", gameui::HexOrderChoices{});
    }
    bool hasPane() const override { return said("pane", false); }
    std::shared_ptr<orders::Order> paneOrder() const override { return said<std::shared_ptr<orders::Order>>("pane order", nullptr); }
    bool showInPane(const std::shared_ptr<orders::Order>&) override { return said("show in pane", false); }
    bool analysisTakesTap(ax::Vec2) override { return said("analysis tap", false); }

    // ---- What the parts tell the HUD ----
    virtual void refreshSidePanels() { unexpected("side panels"); }
    virtual void refreshScenarioInfo() { unexpected("scenario info"); }
    virtual void continueEndTurn() { unexpected("continue end turn"); }
    virtual void refreshObserverLabel() { unexpected("HUD observer label"); }
    virtual void joinUnit(int32_t) { unexpected("join"); }
    virtual void setRallyPressed(bool) { unexpected("rally"); }
    virtual void selectUnitTab(uint32_t) { unexpected("unit tab"); }
    virtual void deploymentEnded() { unexpected("deployment ended"); }
    virtual void refreshUnitChoices(int32_t) { unexpected("unit choices"); }
    virtual void refreshUnitButtons(int32_t) { unexpected("unit buttons"); }
    virtual void showSelection(int32_t, const staticmodel::RangedWeaponSpec*, bool, bool) { unexpected("HUD selection"); }
    virtual void showNoSelection(int32_t) { unexpected("HUD no selection"); }
    virtual void hidePane() { unexpected("hide pane"); }
    virtual void fitCamera() { unexpected("fit camera"); }
    virtual void showTerrain(int32_t) { unexpected("terrain"); }

    gameui::HudRequests requests;

private:
    void hear() { gameui::hearRequests(requests, *this); }
};

struct MapDrawingStubs : Stubs<gameui::MapDrawingPort> {
    using Stubs::Stubs;

    void showPath(const std::vector<const staticmodel::Hex*>&, const std::set<int32_t>&) override { unexpected("path"); }
    void hideArrows() override { unexpected("arrows hidden"); }
    void showHexOrders(const gameui::HexOrderMap&, const std::set<int32_t>&) override { unexpected("hex orders"); }
    void showOutlines(const std::set<int32_t>&) override { unexpected("outlines"); }
    void hideOutcomeMarkers() override { unexpected("outcome markers hidden"); }
    void showSightRing(int32_t) override { unexpected("sight ring"); }
    bool isBuilt() const override { return said("display built", false); }
    void showOffMapTargets(const std::set<uint32_t>&) override { unexpected("off-map targets"); }
    void showOutcomes(const gameui::HexOrderMap&, const gameui::OffMapTargetMap&) override { unexpected("outcomes"); }
    void showRing(int32_t) override { unexpected("ring"); }
    void hideRings() override { unexpected("rings hidden"); }
    void highlightUnits(const std::set<uint32_t>&) override { unexpected("highlight units"); }
};

struct MapQueriesStubs : Stubs<gameui::MapQueries> {
    using Stubs::Stubs;

    ax::Vec2 mapPoint(ax::Vec2 layerPoint) const override { return said("map point", layerPoint); }
    int32_t hexAtPoint(ax::Vec2) const override { return said("hex at point", -1); }
    bool deselectsAfterIssue(const orders::Order&) const override { return said("deselects after issue", false); }
    std::set<int32_t> sightHexes(int32_t) const override { return said("sight hexes", std::set<int32_t>{}); }
    bool spansNeighbours(uint32_t) const override { return said("spans neighbours", false); }
    int32_t spanningUnitHex(int32_t) const override { return said("spanning unit hex", -1); }
    bool isWalking(uint32_t) const override { return said("walking", false); }
    std::vector<const staticmodel::Hex*> chargePath(uint32_t, int32_t) const override
    {
        return said("charge path", std::vector<const staticmodel::Hex*>{});
    }
    bool isUnitInHex(int32_t, uint32_t) const override { return said("unit in hex", false); }
    bool isJoined(uint32_t) const override { return said("joined", false); }
    bool holdsAnotherOfItsSide(int32_t, uint32_t) const override { return said("another of its side", false); }
};

// Possible orders given as a list; issued orders are kept. The end-of-turn moves are `ringMoves`
// aircraft still to fly their rings, one issued per call. A test's orders may answer some questions
// otherwise.
struct FakeOrders : gameui::HudOrders {
    uint32_t side() const override { return sideIndex; }
    int32_t selectedEntity() const override { return selected; }
    const orders::PossibleOrderList& getOrders() const override { return list; }
    bool canFace() const override { return face; }
    void issue(std::shared_ptr<orders::Order> order) override
    {
        journal.push_back("issue " + order->describe());
        issued.push_back(std::move(order));
    }
    void selectEntity(int32_t entity) override
    {
        selected = entity;
        journal.push_back("select " + std::to_string(entity));
    }
    void update() override { journal.push_back("update"); }
    bool allUnitsDone(bool& onlyOffMapLeft) override
    {
        onlyOffMapLeft = offMapOnly;
        return done;
    }
    void setEndOfTurnMovesMode(bool on) override { mode = on; }
    bool endOfTurnMovesMode() const override { return mode; }
    bool issueNextEndOfTurnMove() override
    {
        if (ringMoves == 0)
            return false;
        journal.push_back("ring move " + std::to_string(ringMoves--));
        return true;
    }
    template <typename Order, typename... Args>
    void add(Args&&... args)
    {
        list.push_back(std::make_shared<orders::PossibleOrder>(std::make_shared<Order>(std::forward<Args>(args)...)));
    }

    uint32_t sideIndex = 1;
    int32_t selected = -1;
    orders::PossibleOrderList list;
    bool face = false;
    bool done = false;
    bool offMapOnly = false;
    bool mode = false;
    int ringMoves = 0;
    std::vector<std::shared_ptr<orders::Order>> issued;
    std::vector<std::string> journal;
};

} // namespace gameui_test
