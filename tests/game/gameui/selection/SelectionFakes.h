// Fakes shared by the tests of the battle screen's parts: the order preview's pane and map, the
// seams the selection asks with a real selection over them, and a few orders of each kind. The fakes
// keep what the screen shows (`Screen`), not the calls that made it so: a test checks what the
// player would see, whatever order the parts told it in.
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

// What the player would see of the battle screen, as the fakes were last told it: one value per
// thing shown ("hex orders" -> "{3,7}", "pane" -> "hidden"), nothing for what was never touched. A
// stub's "unexpected <what>" lands in `unexpected`, so a test also sees a part reach what it should
// not.
struct Screen {
    using State = std::map<std::string, std::string>;

    void set(const std::string& thing, std::string value) { now[thing] = std::move(value); }
    std::string operator[](const std::string& thing) const
    {
        const auto found = now.find(thing);
        return found != now.end() ? found->second : "";
    }

    // What shows, and under "unexpected" what a stub was asked that it should not have been.
    State seen() const
    {
        State out = now;
        for (const std::string& call : unexpected)
            out["unexpected"] += (out["unexpected"].empty() ? "" : ", ") + call;
        return out;
    }

    State now;
    Calls unexpected;
};

// `base` with `more` shown over it.
inline Screen::State shownOver(Screen::State base, const Screen::State& more)
{
    for (const auto& [thing, value] : more)
        base[thing] = value;
    return base;
}

// The HUD as the preview and the taps reach it: the pane holds one order (null: none) and takes
// every order it is shown while `takes`; the combat analysis's views take a tap while
// `analysisTakes`; the observer label is refreshed. The map's drawing of the preview is kept here too,
// as "preview" (its path, the marked target's hex).
struct RecordingPreview final : TurnHudStubs, gameui_test::MapDrawingStubs {
    explicit RecordingPreview(Screen& screen)
        : TurnHudStubs(screen.unexpected), MapDrawingStubs(screen.unexpected), screen(screen)
    {
    }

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
        screen.set("pane", "hidden");
    }
    void fitCamera() override {}
    bool analysisTakesTap(ax::Vec2) override { return analysisTakes; }
    void showTerrain(int32_t hex) override { screen.set("terrain", std::to_string(hex)); }
    void refreshObserverLabel() override { screen.set("observer label", "refreshed"); }
    void showPath(const std::vector<const staticmodel::Hex*>&, const std::set<int32_t>&) override
    {
        screen.set("preview", "path");
    }
    void hideArrows() override {}
    void showHexOrders(const gameui::HexOrderMap& orders, const std::set<int32_t>&) override
    {
        screen.set("preview", keysOf(orders));
    }
    void showOutlines(const std::set<int32_t>& hexes) override
    {
        screen.set("outline", hexes.empty() ? "hidden by the preview" : "preview's " + listed(hexes));
    }

    Screen& screen;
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
// keeps what they show on `screen`, and what the HUD and the map show of the selection for the tests
// of the parts that change it (`lastShown`).
struct SelectionPorts : TurnStateStubs, TurnHudStubs, MapDrawingStubs {
    explicit SelectionPorts(Screen& screen)
        : TurnStateStubs(screen.unexpected), TurnHudStubs(screen.unexpected), MapDrawingStubs(screen.unexpected),
          screen(screen), local(*this)
    {
    }

    // Each seam answered by this one fake, the plan view by `plan`.
    gameui::SelectionRoles roles(systems::PlanViewSystem& plan)
    {
        return {.battle = *this, .hud = *this, .requests = requests, .plan = plan, .drawing = *this};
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
    std::set<uint32_t> readyUnits(orders::PlannedUnits planned) const override
    {
        EXPECT_EQ(planned, orders::PlannedUnits::Leave) << "units with a plan are not offered as ready";
        return ready;
    }
    gameui::HudOrders* localOrders() const override { return orders ? &local : nullptr; }

    // The local player's orders: the unit they have selected is `selected`, its orders those
    // `ordersOf` gives it.
    struct UnitOrders final : FakeOrders {
        explicit UnitOrders(SelectionPorts& ports) : ports(ports) {}

        int32_t selectedEntity() const override { return ports.selected; }
        const orders::PossibleOrderList& getOrders() const override
        {
            const auto found = ports.ordersOf.find(ports.selected);
            shown = found != ports.ordersOf.end() ? found->second : orders::PossibleOrderList{};
            return shown;
        }
        void selectEntity(int32_t entity) override
        {
            if (ports.selecting)
                ports.selecting();
            ports.weaponAnew = false;
            ports.selected = entity;
        }

        SelectionPorts& ports;
        mutable orders::PossibleOrderList shown;
    };

    // ---- The HUD's buttons and weapon ----
    bool hasUnitButtons() const override { return buttons; }
    void refreshUnitChoices(int32_t entity) override { screen.set("unit choices", std::to_string(entity)); }
    bool loadModeArmed() const override { return loadArmed; }
    // The unit's buttons read the possible orders of the orders' selection as it is when they are
    // refreshed: buttons refreshed before the orders select their unit show the one before.
    void refreshUnitButtons(int32_t entity) override
    {
        screen.set("unit buttons", std::to_string(entity) + " in the orders of " + std::to_string(selected));
        loadArmed = false; // the load button follows the new unit, and may disarm
    }
    // The weapon, chosen anew from what the unit's attacks are when told so, is `weapon`.
    gameui::HexOrderChoices settleWeapon(const gameui::WeaponSettling& settling, const orders::PossibleOrderList&) override
    {
        if (settling.chooseAnew) {
            weaponAnew = true;
            screen.set("starting weapon", std::to_string(settling.unit) + (settling.meleeLike ? " melee" : "") +
                                              (settling.rangedLike ? " ranged" : ""));
        }
        sortedWithLoadMode = settling.loadModeArmed;
        gameui::HexOrderChoices choices;
        choices.rangedWeapon = weapon;
        return choices;
    }
    void showSelection(int32_t entity, const staticmodel::RangedWeaponSpec* rangedWeapon, bool phasingUnit,
        bool meleeLike) override
    {
        hudShows = entity;
        screen.set("HUD", std::to_string(entity) + (rangedWeapon != nullptr ? " with its weapon" : "") +
                              (phasingUnit ? " phasing" : "") + (meleeLike ? " melee" : ""));
    }
    void showNoSelection(int32_t leftOutUnit) override
    {
        hudShows = kNone;
        leftOut = leftOutUnit;
        screen.set("HUD", "none but " + std::to_string(leftOutUnit));
    }
    void refreshObserverLabel() override { screen.set("observer label", "refreshed"); }

    // ---- The map's display ----
    bool isBuilt() const override { return built; }
    void hideArrows() override { screen.set("arrows", "hidden"); }
    void showHexOrders(const gameui::HexOrderMap& hexOrders, const std::set<int32_t>& extra) override
    {
        screen.set("hex orders", keysOf(hexOrders) + (extra.empty() ? "" : " and " + listed(extra)));
    }
    void showOffMapTargets(const std::set<uint32_t>& targets) override { screen.set("off-map targets", listed(targets)); }
    void showOutlines(const std::set<int32_t>& hexes) override { screen.set("outline", listed(hexes)); }
    void showOutcomes(const gameui::HexOrderMap& hexOrders, const gameui::OffMapTargetMap& offMap) override
    {
        markers = true;
        screen.set("outcomes", keysOf(hexOrders) + " " + keysOf(offMap));
    }
    void hideOutcomeMarkers() override
    {
        markers = false;
        screen.set("outcomes", "hidden");
    }
    void showRing(int32_t entity) override { screen.set("ring", std::to_string(entity)); }
    void hideRings() override { screen.set("ring", "hidden"); }
    void highlightUnits(const std::set<uint32_t>& units) override
    {
        highlighted = units;
        screen.set("highlight", listed(units));
    }

    static constexpr int32_t kNone = INT32_MIN; // the HUD shows no unit
    Screen& screen;
    bool orders = true;
    bool buttons = true;
    bool built = true;
    int32_t selected = -1;
    std::map<int32_t, orders::PossibleOrderList> ordersOf;
    mutable UnitOrders local;
    std::set<uint32_t> ready;
    bool loadArmed = false;
    std::optional<bool> sortedWithLoadMode;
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
    RealSelection(QueriesFixture& store, const gameui::BattleQueries& queries, gameui::OrderPreview& preview,
        Screen& screen)
        : ports(screen), plan(store.battle.entities), selection(ports.roles(plan), queries, preview, store.battle.events)
    {
    }

    SelectionPorts ports;
    systems::PlanViewSystem plan;
    gameui::UnitSelection selection;
};

} // namespace gameui_test
