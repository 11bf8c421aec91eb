// The order shown before it is issued: which record the map shows for it and what the map is left
// showing of each kind, through fake ports that keep what they show.
#include "gameui/combat/OrderPreview.h"

#include "game/gameui/PortStubs.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace order_preview_test {

constexpr uint32_t kUnit = 1;    // stands on hex 10
constexpr uint32_t kEnemy = 30;  // stands on hex 12
constexpr uint32_t kOffMap = 31; // stands off the hexes

staticmodel::RangedWeaponSpec gun;

std::shared_ptr<orders::Order> shotAt(uint32_t target)
{
    return std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit, target, 0, &gun);
}

// What the map and the HUD show: one value per thing shown, nothing for what was never touched.
using Shown = std::map<std::string, std::string>;

// Answers the pane, the map and the drawing, and keeps what they show.
struct Ports final : gameui_test::TurnHudStubs, gameui_test::MapQueriesStubs, gameui_test::MapDrawingStubs {
    bool hasPane() const override { return pane; }
    std::shared_ptr<orders::Order> paneOrder() const override { return shown; }
    bool showInPane(const std::shared_ptr<orders::Order>& order) override
    {
        if (!pane || refuses)
            return false;
        shown = order;
        return true;
    }
    void hidePane() override
    {
        seen["pane"] = "hidden";
        shown = nullptr;
    }
    void fitCamera() override { seen["camera"] = "fitted"; }
    bool hasMap() const override { return map; }
    int32_t hexOf(uint32_t entity) const override
    {
        return entity == kUnit ? 10 : entity == kEnemy ? 12 : -1;
    }
    std::vector<const staticmodel::Hex*> chargePath(uint32_t unit, int32_t destination) const override
    {
        pathsAsked.push_back(destination);
        // A path of one step per hex between the unit's hex and the destination stands in.
        return destination < 0 ? std::vector<const staticmodel::Hex*>{}
                               : std::vector<const staticmodel::Hex*>(static_cast<size_t>(destination - 9), nullptr);
    }
    void drawPath(const std::vector<const staticmodel::Hex*>& path, int32_t targetHex) override
    {
        seen["arrows"] = "path of " + std::to_string(path.size()) + " to " + std::to_string(targetHex);
    }
    void hideArrows() override { seen["arrows"] = "hidden"; }
    void drawHexOrders(const gameui::HexOrderMap& orders) override
    {
        std::string hexes;
        for (const auto& [hex, entry] : orders) {
            hexes += (hexes.empty() ? "" : ",") + std::to_string(hex);
            marked.push_back(entry);
        }
        seen["marks"] = hexes;
    }
    void hideOutlines() override { seen["outlines"] = "hidden"; }

    bool pane = true;
    bool refuses = false;
    bool map = true;
    std::shared_ptr<orders::Order> shown;
    Shown seen;
    mutable std::vector<int32_t> pathsAsked;
    std::vector<std::shared_ptr<orders::PossibleOrder>> marked;
};

TEST(OrderPreview, ARecordIsTheSelectedUnitsOwnElseOneOfTheOrdersKind)
{
    const auto onHex = std::make_shared<orders::PossibleRangedAttack>(shotAt(kEnemy), 2.0f, 0.5f, false);
    const auto offMap = std::make_shared<orders::PossibleRangedAttack>(shotAt(kOffMap), 1.0f, 0.5f, false);
    const gameui::HexOrderMap hexOrders{{12, onHex}};
    const gameui::OffMapTargetMap offMapTargets{{kOffMap, offMap}};
    EXPECT_EQ(gameui::recordFor(onHex->order, hexOrders, offMapTargets), onHex);
    EXPECT_EQ(gameui::recordFor(offMap->order, hexOrders, offMapTargets), offMap);

    // An order the unit was not offered (a charge chosen from an offer, a shot of the analysis's own)
    // gets a record its readers can cast by the order's kind.
    const auto shot = gameui::recordFor(shotAt(kEnemy), hexOrders, offMapTargets);
    ASSERT_NE(shot, onHex);
    ASSERT_NE(gameui::asRangedAttack(*shot), nullptr) << "a ranged attack's record is of its kind";
    EXPECT_EQ(gameui::expectedResultOf(*shot), 1.0f);
    const auto walk = gameui::recordFor(std::make_shared<orders::MoveOrder>(kUnit, 11), hexOrders, offMapTargets);
    EXPECT_EQ(gameui::asRangedAttack(*walk), nullptr);
    EXPECT_EQ(walk->order->getType(), orders::OrderType::Move);
}

TEST(OrderPreview, EachKindOfOrderIsDrawnToWhereItStrikes)
{
    const struct {
        std::shared_ptr<orders::Order> order;
        std::vector<int32_t> pathsAsked;
        Shown shown;
        const char* why;
    } cases[] = {
        {shotAt(kEnemy), {}, {{"arrows", "hidden"}, {"marks", "12"}, {"outlines", "hidden"}, {"camera", "fitted"}},
            "a shot marks its target's hex, no path"},
        {shotAt(kOffMap), {}, {{"arrows", "hidden"}, {"outlines", "hidden"}, {"camera", "fitted"}},
            "a shot off the hexes marks nothing"},
        {std::make_shared<orders::ChargeOrder>(kUnit, 11, 12, kEnemy), {11},
            {{"arrows", "path of 2 to 12"}, {"marks", "12"}, {"outlines", "hidden"}, {"camera", "fitted"}},
            "a charge: the path to its destination, its target marked"},
        {std::make_shared<orders::MeleeOrder>(kUnit, kEnemy), {10},
            {{"arrows", "path of 1 to 12"}, {"marks", "12"}, {"outlines", "hidden"}, {"camera", "fitted"}},
            "a melee strikes from the unit's own hex"},
        {std::make_shared<orders::MoveOrder>(kUnit, 14), {-1}, {{"outlines", "hidden"}, {"camera", "fitted"}},
            "a move has no charge path and no target"},
    };
    for (const auto& c : cases) {
        Ports ports;
        gameui::OrderPreview preview(ports, ports.requests, ports, ports);
        ASSERT_TRUE(preview.preview(c.order)) << c.why;
        EXPECT_EQ(preview.order(), c.order) << c.why;
        preview.draw({}, {});
        EXPECT_EQ(ports.pathsAsked, c.pathsAsked) << c.why;
        EXPECT_EQ(ports.seen, c.shown) << c.why;
    }
}

TEST(OrderPreview, NothingIsDrawnWithoutAPreviewedOrderOrAMap)
{
    Ports ports;
    gameui::OrderPreview preview(ports, ports.requests, ports, ports);
    preview.draw({}, {});
    EXPECT_TRUE(ports.seen.empty()) << "no order previewed";

    ports.refuses = true;
    EXPECT_FALSE(preview.preview(shotAt(kEnemy))) << "the pane refuses";
    ports.refuses = false;
    ASSERT_TRUE(preview.preview(shotAt(kEnemy)));
    ports.map = false;
    preview.draw({}, {});
    EXPECT_TRUE(ports.seen.empty()) << "no battle map";

    preview.clear();
    EXPECT_EQ(ports.seen, (Shown{{"pane", "hidden"}, {"camera", "fitted"}}));
    EXPECT_EQ(preview.order(), nullptr);

    ports.pane = false;
    EXPECT_FALSE(preview.available());
    EXPECT_FALSE(preview.preview(shotAt(kEnemy))) << "a layout without a pane previews nothing";
}

TEST(OrderPreview, TheMarkedTargetShowsTheUnitsOwnRecord)
{
    Ports ports;
    gameui::OrderPreview preview(ports, ports.requests, ports, ports);
    const auto offered = std::make_shared<orders::PossibleRangedAttack>(shotAt(kEnemy), 3.0f, 0.5f, false);
    ASSERT_TRUE(preview.preview(offered->order));
    preview.draw({{12, offered}}, {});
    ASSERT_EQ(ports.marked.size(), 1u);
    EXPECT_EQ(ports.marked[0], offered) << "the expected result shown is the offered attack's";
}

} // namespace order_preview_test
