// Recording fakes shared by the tests of the battle screen's parts: the order preview's pane and
// map, the seams the selection asks with a real selection over them, and a few orders of each kind.
#pragma once

#include "game/gameui/PortStubs.h"
#include "game/gameui/QueriesFixture.h"
#include "gameui/common/BattlePorts.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/common/HexOrderSorting.h"
#include "gameui/selection/UnitSelection.h"
#include "systems/PresentationSystems.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gameui_test {

using Calls = std::vector<std::string>;

// "{2,3}": a set of hexes or units as the fakes record it.
template <typename Set>
std::string listed(const Set& items)
{
    std::string out = "{";
    for (const auto& item : items)
        out += (out.size() > 1 ? "," : "") + std::to_string(item);
    return out + "}";
}

// The keys of a map, each once.
template <typename Map>
std::string keysOf(const Map& map)
{
    std::set<typename Map::key_type> keys;
    for (const auto& [key, value] : map)
        keys.insert(key);
    return listed(keys);
}

// The HUD as the preview and the taps reach it: the pane holds one order (null: none) and takes
// every order it is shown while `takes`; the combat analysis's views take a tap while
// `analysisTakes`; the observer label is refreshed. The map's questions and drawing of the preview are answered here too.
struct RecordingPreview final : TurnHudStubs, gameui_test::MapQueriesStubs, gameui_test::MapDrawingStubs {
    explicit RecordingPreview(Calls& calls) : calls(calls) {}

    bool hasPane() const override { return pane; }
    std::shared_ptr<orders::Order> paneOrder() const override { return shown; }
    bool showInPane(const std::shared_ptr<orders::Order>& order) override
    {
        if (takes)
            shown = order;
        return takes;
    }
    void hidePane() override
    {
        shown = nullptr;
        calls.push_back("hide pane");
    }
    void fitCamera() override {}
    bool analysisTakesTap(ax::Vec2) override { return analysisTakes; }
    void showTerrain(int32_t hex) override { calls.push_back("terrain " + std::to_string(hex)); }
    void refreshObserverLabel() override { calls.push_back("refresh label"); }
    bool hasMap() const override { return true; }
    int32_t hexOf(uint32_t) const override { return -1; }
    std::vector<const staticmodel::Hex*> chargePath(uint32_t, int32_t) const override { return {}; }
    void drawPath(const std::vector<const staticmodel::Hex*>&, int32_t) override { calls.push_back("preview path"); }
    void hideArrows() override {}
    void drawHexOrders(const gameui::HexOrderMap& orders) override { calls.push_back("preview " + keysOf(orders)); }
    void hideOutlines() override { calls.push_back("preview hides outlines"); }

    Calls& calls;
    bool pane = true;
    bool takes = false;
    bool analysisTakes = false;
    std::shared_ptr<orders::Order> shown;
};

// ---- Orders of the selected unit `unit` ----

inline const staticmodel::RangedWeaponSpec& musket()
{
    static const staticmodel::RangedWeaponSpec spec = [] {
        staticmodel::RangedWeaponSpec musket;
        musket.maximumRange = 1; // the hexes around its unit
        return musket;
    }();
    return spec;
}

inline std::shared_ptr<orders::PossibleOrder> moveOf(uint32_t unit, int32_t hex)
{
    return std::make_shared<orders::PossibleMove>(std::make_shared<orders::MoveOrder>(unit, hex),
        orders::Allowance::Within, orders::FireAfterMove::Kept, 0);
}
inline std::shared_ptr<orders::PossibleOrder> shotOf(uint32_t unit, uint32_t target, float expected = 1.0f)
{
    return std::make_shared<orders::PossibleRangedAttack>(
        std::make_shared<orders::RangedAttackOrder>(unit, unit, target, 0, &musket()), expected, 0.5f, false);
}
inline std::shared_ptr<orders::PossibleOrder> chargeOf(uint32_t unit, int32_t destination, int32_t targetHex,
    uint32_t target)
{
    return std::make_shared<orders::PossibleCharge>(
        std::make_shared<orders::ChargeOrder>(unit, destination, targetHex, target), 1.0f, 1.0f, false);
}
inline std::shared_ptr<orders::PossibleOrder> meleeOf(uint32_t unit, uint32_t target)
{
    return std::make_shared<orders::PossibleMelee>(std::make_shared<orders::MeleeOrder>(unit, target), 1.0f, 1.0f);
}

// Every seam the selection asks, answered over the fields below: the battle's orders (their selected
// unit, each unit's orders, the ready units), the HUD's buttons and weapon, and the map's display. It
// records what it is told, in order, in `calls`, and keeps what the HUD and the map show of the
// selection for the tests of the parts that change it (`lastShown`).
struct SelectionPorts : TurnStateStubs, TurnHudStubs, MapDrawingStubs {
    explicit SelectionPorts(Calls& calls) : TurnStateStubs(calls), TurnHudStubs(calls), MapDrawingStubs(calls), calls(calls) {}

    // Each seam answered by this one fake, the plan view by `plan`.
    gameui::SelectionRoles roles(systems::PlanViewSystem& plan)
    {
        return {.battle = *this, .hud = *this, .plan = plan, .drawing = *this};
    }

    // What the HUD and the map last showed of the selection, in the words of the change that showed
    // it: "select 5" (its weapon chosen anew and the outcome markers shown), "select 5 keeping
    // weapon", "select 5 after action" (the outcome markers hidden), "clear 1" (none selected, the
    // ready units' highlight leaving 1 out); empty while nothing was shown.
    std::string lastShown() const
    {
        if (!hudShows)
            return "";
        if (*hudShows == kNone)
            return "clear " + std::to_string(leftOut);
        return "select " + std::to_string(*hudShows) + (!markers ? " after action" : !weaponAnew ? " keeping weapon" : "");
    }

    // ---- The battle's orders ----
    bool hasLocalPlayer() const override { return orders; }
    std::set<uint32_t> readyUnits(orders::PlannedUnits planned) const override
    {
        EXPECT_EQ(planned, orders::PlannedUnits::Leave) << "units with a plan are not offered as ready";
        return ready;
    }
    int32_t selectedInOrders() const override { return selected; }
    void selectInOrders(int32_t entity) override
    {
        if (selecting)
            selecting();
        selected = entity;
        weaponAnew = false;
        calls.push_back("orders select " + std::to_string(entity));
    }
    void clearOrdersSelection() override
    {
        selected = -1;
        calls.push_back("orders clear");
    }
    // The selected unit's orders.
    gameui::HudOrders* localOrders() const override
    {
        const auto found = ordersOf.find(selected);
        local.list = found != ordersOf.end() ? found->second : orders::PossibleOrderList{};
        return orders ? &local : nullptr;
    }

    // ---- The HUD's buttons and weapon ----
    bool hasUnitButtons() const override { return buttons; }
    void refreshUnitChoices(int32_t entity) override { calls.push_back("unit choices " + std::to_string(entity)); }
    bool loadModeArmed() const override { return loadArmed; }
    void refreshUnitButtons(int32_t entity) override
    {
        calls.push_back("unit buttons " + std::to_string(entity));
        loadArmed = false; // the load button follows the new unit, and may disarm
    }
    void chooseStartingWeapon(int32_t unit, bool meleeLike, bool rangedLike) override
    {
        weaponAnew = true;
        calls.push_back("starting weapon " + std::to_string(unit) + (meleeLike ? " melee" : "") +
                        (rangedLike ? " ranged" : ""));
    }
    void preferOfferedWeapon(const orders::PossibleOrderList&) override {}
    gameui::HexOrderChoices hexOrderChoices(bool loadModeArmed) const override
    {
        sortedWithLoadMode = loadModeArmed;
        gameui::HexOrderChoices choices;
        choices.rangedWeapon = weapon;
        return choices;
    }
    void showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasingUnit,
        bool meleeLike) override
    {
        hudShows = entity;
        calls.push_back("HUD shows " + std::to_string(entity) + (rangedWeapon != nullptr ? " with its weapon" : "") +
                        (phasingUnit ? " phasing" : "") + (meleeLike ? " melee" : ""));
    }
    void showNoSelection(int32_t leftOutUnit) override
    {
        hudShows = kNone;
        leftOut = leftOutUnit;
        calls.push_back("HUD shows none but " + std::to_string(leftOutUnit));
    }
    void refreshObserverLabel() override { calls.push_back("observer label"); }

    // ---- The map's display ----
    bool isBuilt() const override { return built; }
    void hideArrows() override { calls.push_back("hide arrows"); }
    void showHexOrders(const gameui::HexOrderMap& hexOrders, const std::set<int32_t>& extra) override
    {
        calls.push_back("hex orders " + keysOf(hexOrders) + (extra.empty() ? "" : " and " + listed(extra)));
    }
    void showOffMapTargets(const std::set<uint32_t>& targets) override
    {
        calls.push_back("off-map targets " + listed(targets));
    }
    void showOutlines(const std::set<int32_t>& hexes) override { calls.push_back("outline " + listed(hexes)); }
    void showOutcomes(const gameui::HexOrderMap& hexOrders, const gameui::OffMapTargetMap& offMap) override
    {
        markers = true;
        calls.push_back("outcomes " + keysOf(hexOrders) + " " + keysOf(offMap));
    }
    void hideOutcomeMarkers() override
    {
        markers = false;
        calls.push_back("hide outcomes");
    }
    void showRing(int32_t entity) override { calls.push_back("ring " + std::to_string(entity)); }
    void hideRings() override { calls.push_back("hide rings"); }
    bool canHighlightUnits() const override { return true; }
    void highlightUnits(const std::set<uint32_t>& units) override
    {
        highlighted = units;
        calls.push_back("highlight " + listed(units));
    }

    static constexpr int32_t kNone = INT32_MIN; // the HUD shows no unit
    Calls& calls;
    bool orders = true;
    bool buttons = true;
    bool built = true;
    int32_t selected = -1;
    std::map<int32_t, orders::PossibleOrderList> ordersOf;
    mutable FakeOrders local;
    std::set<uint32_t> ready;
    bool loadArmed = false;
    mutable std::optional<bool> sortedWithLoadMode;
    const staticmodel::RangedWeaponSpec* weapon = &musket();
    // Told first when the selection selects a unit in the orders; none: nothing.
    std::function<void()> selecting;
    // What shows: the unit the HUD shows (`kNone`: none, leaving `leftOut` out of the highlight),
    // whether its weapon was chosen anew since it was selected, the outcome markers, the highlighted
    // ready units.
    std::optional<int32_t> hudShows;
    int32_t leftOut = -1;
    bool weaponAnew = false;
    bool markers = false;
    std::optional<std::set<uint32_t>> highlighted;
};

// A real selection over a test's small store (its battle's queries and events), its seams answered
// by `ports`, the plan view real, its previews shown through `preview`.
struct RealSelection {
    RealSelection(QueriesFixture& store, const gameui::BattleQueries& queries, gameui::OrderPreview& preview, Calls& calls)
        : ports(calls), plan(store.battle.entities), selection(ports.roles(plan), queries, preview, store.battle.events)
    {
    }

    SelectionPorts ports;
    systems::PlanViewSystem plan;
    gameui::UnitSelection selection;
};

} // namespace gameui_test
