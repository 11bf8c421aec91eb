// Recording fakes shared by the tests of the battle screen's parts: the order preview's pane and
// map, the selection as the taps and the turns reach it, and a few orders of each kind.
#pragma once

#include "game/gameui/PortStubs.h"
#include "gameui/BattleScope.h"
#include "game/gameui/PortStubs.h"
#include "gameui/BattlePorts.h"
#include "gameui/combat/OrderPreview.h"
#include "gameui/input/HexOrderSorting.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/PossibleOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"

#include <memory>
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
// `analysisTakes`. The map's questions and drawing of the preview are answered here too.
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

inline std::string modeName(gameui::SelectMode mode)
{
    return mode == gameui::SelectMode::AfterAction ? " after action"
           : mode == gameui::SelectMode::KeepWeapon ? " keeping weapon"
                                                    : "";
}

struct RecordingSelection final : gameui::SelectionControl {
    explicit RecordingSelection(Calls& calls) : calls(calls) {}

    int32_t selectedEntity() const override { return selected; }
    void selectEntity(int32_t entity, gameui::SelectMode mode) override
    {
        calls.push_back("select " + std::to_string(entity) + modeName(mode));
    }
    void clearSelection(int32_t leftOut) override { calls.push_back("clear " + std::to_string(leftOut)); }
    void clearPreviews() override { calls.push_back("clear previews"); }
    void highlightReadyUnits(int32_t leftOut) override { calls.push_back("highlight " + std::to_string(leftOut)); }
    void refreshObserverLabel() override { calls.push_back("refresh label"); }
    void withdrawOffers() override { calls.push_back("withdraw offers"); }
    void dropOffers() override { calls.push_back("drop offers"); }
    // Only the script commands ask these.
    int32_t selectedPhasingUnit() const override
    {
        calls.push_back("unexpected phasing unit");
        return -1;
    }
    std::shared_ptr<orders::Order> previewedOrder() const override
    {
        calls.push_back("unexpected previewed order");
        return nullptr;
    }
    bool previewOrder(const std::shared_ptr<orders::Order>&) override
    {
        calls.push_back("unexpected preview");
        return false;
    }
    const gameui::HexOrderMap& offeredHexOrders() const override
    {
        static const gameui::HexOrderMap none;
        calls.push_back("unexpected offered orders");
        return none;
    }
    void offerHexOrders(gameui::HexOrderMap) override { calls.push_back("unexpected offer"); }

    Calls& calls;
    int32_t selected = -1;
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

} // namespace gameui_test
