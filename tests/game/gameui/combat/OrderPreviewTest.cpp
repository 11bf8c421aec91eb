// The order shown before it is issued: which record the map shows for it and what the map is left
// showing of each kind, over the battle's own queries of a small store (its charge routes the
// rules'), through fake ports that keep what they show.
#include "gameui/combat/OrderPreview.h"

#include "game/gameui/PortStubs.h"
#include "game/gameui/QueriesFixture.h"
#include "components/MobilityComponent.h"
#include "components/ObstructionComponent.h"
#include "components/SideComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/LandMovementAbility.h"
#include "orders/ChargeOrder.h"
#include "orders/MeleeOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "staticmodel/Hex.h"
#include "staticmodel/WeaponSpec.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace order_preview_test {

constexpr uint32_t kBlue = 1;
constexpr uint32_t kRed = 2;

constexpr uint32_t kUnit = 10;   // stands on hex 24, at the row's start
constexpr uint32_t kEnemy = 21;  // stands on hex 28, four hexes along the row
constexpr uint32_t kOffMap = 31; // stands off the hexes

staticmodel::RangedWeaponSpec gun;

std::shared_ptr<orders::Order> shotAt(uint32_t target)
{
    return std::make_shared<orders::RangedAttackOrder>(kUnit, kUnit, target, 0, &gun);
}

// The store with two units that can charge over open ground, during blue's turn, every hex seen.
struct Battle : gameui_test::QueriesFixture {
    Battle()
    {
        battle.turnCounter(false);
        battle.get<components::TurnCounterComponent>(kCounter)->phasingSide = kBlue;
        for (const uint32_t side : {kBlue, kRed})
            battle.add<components::SideComponent>(side).hexVisibility.assign(
                static_cast<size_t>(battle.world->hexCount()), true);
        battle.moves.attachWorld(*battle.world);
        fighter(kUnit, 24, kBlue);
        fighter(kEnemy, 28, kRed);
    }
    void fighter(uint32_t id, int hex, uint32_t side)
    {
        battle.unit(id, hex, side, 4);
        battle.add<components::ObstructionComponent>(id);
        auto& mobility = battle.add<components::MobilityComponent>(id);
        mobility.ability = &land;
        mobility.movement = 6.0f;
    }

    static constexpr uint32_t kCounter = 9000; // where the fixture keeps it
    gamerules::LandMovementAbility land{battle.entities, battle.mod().secondaryHexTerrains(),
        battle.mod().hexSideTerrains(), battle.moves, battle.positions, battle.entityInfo, battle.combat, battle.mod()};
};

// "{27,28}": hexes as the fakes keep them.
std::string listed(const std::set<int32_t>& hexes)
{
    std::string out;
    for (const int32_t hex : hexes)
        out += (out.empty() ? "" : ",") + std::to_string(hex);
    return "{" + out + "}";
}

// What the map and the HUD show: one value per thing shown, nothing for what was never touched.
using Shown = std::map<std::string, std::string>;

// Answers the pane and the drawing, and keeps what they show: a path as its first and last hexes.
struct Ports final : gameui_test::TurnHudStubs, gameui_test::MapDrawingStubs {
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
    void showPath(const std::vector<const staticmodel::Hex*>& path, const std::set<int32_t>& marked) override
    {
        seen["arrows"] = "path " + std::to_string(path.front()->index()) + ".." +
                         std::to_string(path.back()->index()) + " to " + listed(marked);
    }
    void hideArrows() override { seen["arrows"] = "hidden"; }
    void showHexOrders(const gameui::HexOrderMap& orders, const std::set<int32_t>& extra) override
    {
        std::string hexes;
        for (const auto& [hex, entry] : orders) {
            hexes += (hexes.empty() ? "" : ",") + std::to_string(hex);
            marked.push_back(entry);
        }
        seen["marks"] = hexes + (extra.empty() ? "" : " and " + listed(extra));
    }
    void showOutlines(const std::set<int32_t>& hexes) override
    {
        seen["outlines"] = hexes.empty() ? "hidden" : listed(hexes);
    }

    bool pane = true;
    bool refuses = false;
    std::shared_ptr<orders::Order> shown;
    Shown seen;
    std::vector<std::shared_ptr<orders::PossibleOrder>> marked;
};

TEST(OrderPreview, ARecordIsTheSelectedUnitsOwnElseOneOfTheOrdersKind)
{
    const auto onHex = std::make_shared<orders::PossibleRangedAttack>(shotAt(kEnemy), 2.0f, 0.5f, false);
    const auto offMap = std::make_shared<orders::PossibleRangedAttack>(shotAt(kOffMap), 1.0f, 0.5f, false);
    const gameui::HexOrderMap hexOrders{{28, onHex}};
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
        int32_t unitAt; // the hex the unit is moved to first; -1: it stays on 24
        Shown shown;
        const char* why;
    } cases[] = {
        {shotAt(kEnemy), -1, {{"arrows", "hidden"}, {"marks", "28"}, {"outlines", "hidden"}, {"camera", "fitted"}},
            "a shot marks its target's hex, no path"},
        {shotAt(kOffMap), -1, {{"arrows", "hidden"}, {"outlines", "hidden"}, {"camera", "fitted"}},
            "a shot off the hexes marks nothing"},
        {std::make_shared<orders::ChargeOrder>(kUnit, 27, 28, kEnemy), -1,
            {{"arrows", "path 24..27 to {28}"}, {"marks", "28"}, {"outlines", "hidden"}, {"camera", "fitted"}},
            "a charge: the path to its destination, its target marked"},
        {std::make_shared<orders::MeleeOrder>(kUnit, kEnemy), 27,
            {{"marks", "28"}, {"outlines", "hidden"}, {"camera", "fitted"}},
            "a melee strikes from where its unit stands beside the target: no route, the target marked"},
        {std::make_shared<orders::MoveOrder>(kUnit, 26), -1, {{"outlines", "hidden"}, {"camera", "fitted"}},
            "a move has no charge path and no target"},
    };
    for (const auto& c : cases) {
        Battle store;
        if (c.unitAt >= 0) {
            store.battle.moveTo(kUnit, c.unitAt);
            store.battle.positions.markDirty();
        }
        Ports ports;
        gameui::OrderPreview preview(ports, ports.requests, store.queries, ports);
        ASSERT_TRUE(preview.preview(c.order)) << c.why;
        EXPECT_EQ(preview.order(), c.order) << c.why;
        preview.draw({}, {});
        EXPECT_EQ(ports.seen, c.shown) << c.why;
    }
}

TEST(OrderPreview, NothingIsDrawnWithoutAPreviewedOrderOrAMap)
{
    Battle store;
    Ports ports;
    gameui::OrderPreview preview(ports, ports.requests, store.queries, ports);
    preview.draw({}, {});
    EXPECT_TRUE(ports.seen.empty()) << "no order previewed";

    ports.refuses = true;
    EXPECT_FALSE(preview.preview(shotAt(kEnemy))) << "the pane refuses";
    ports.refuses = false;
    ASSERT_TRUE(preview.preview(shotAt(kEnemy)));
    store.queries.setWorld(nullptr);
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
    Battle store;
    Ports ports;
    gameui::OrderPreview preview(ports, ports.requests, store.queries, ports);
    const auto offered = std::make_shared<orders::PossibleRangedAttack>(shotAt(kEnemy), 3.0f, 0.5f, false);
    ASSERT_TRUE(preview.preview(offered->order));
    preview.draw({{28, offered}}, {});
    ASSERT_EQ(ports.marked.size(), 1u);
    EXPECT_EQ(ports.marked[0], offered) << "the expected result shown is the offered attack's";
}

} // namespace order_preview_test
