// Quatre Bras as two people play it on one device, both sides local and nobody's the computer's:
// each player in turn taps one of his units where its counter is drawn, turns it with the HUD's
// turn button, taps where the ground of a hex ahead is drawn to move it there and ends the turn
// with the end-turn button. Each turn hands the battle screen to the other player; the battle log
// then holds every player's orders, turn by turn.
#include "BattleScreenFixture.h"
#include "DrawnPoints.h"

#include "2d/Sprite.h"
#include "components/FacingComponent.h"
#include "gameui/overlays/SelectionRing.h"
#include "orders/PossibleOrders.h"
#include "core/session/MapPresentation.h"
#include "state/StateBuilder.h"
#include "staticview/WorldRepresentation.h"
#include "systems/PresentationSystems.h"
#include "ui/Button.h"
#include "ui/UIClock.h"

#include <string>
#include <vector>

namespace hotseat {

using battlescreen::BattleScreenTest;
using battlescreen::kHeight;
using battlescreen::kWidth;

namespace {

constexpr uint32_t kBritain = 1;
constexpr uint32_t kFrance = 2;
// The unit each player moves: a line of foot facing the other army.
constexpr uint32_t kBritishLine = 15;
constexpr uint32_t kFrenchLine = 40;

} // namespace

class HotSeat : public BattleScreenTest {
protected:
    void SetUp() override
    {
        // A tap is told from a long press on the widgets' clock: the test holds it still, so a slow
        // frame never turns a tap into a long press.
        ax::ui::uiclock::setClock([] { return int64_t{1000}; });
        BattleScreenTest::SetUp();
        // Both sides take part, neither is the computer's: the scenario's own computer side is not.
        state::StartOptions options;
        options.participants[kBritain] = components::AIDifficulty::Standard;
        options.participants[kFrance] = components::AIDifficulty::Standard;
        bool started = false;
        game().session().startGame(battlescreen::kQuatreBras, "", options, [&](bool ok) { started = ok; });
        ASSERT_TRUE(runUntil([&] { return windows().isOpen("map-overlay"); })) << "the battle's own window";
        ASSERT_TRUE(started);
        ASSERT_FALSE(game().players().isAI(kBritain));
        ASSERT_FALSE(game().players().isAI(kFrance));
        run("objectivesContinue();");
        ASSERT_TRUE(runUntil([&] {
            return turn().stage == components::TurnCounterStage::Playing && ui().possibleOrders() != nullptr;
        }));
    }

    void TearDown() override
    {
        BattleScreenTest::TearDown();
        ax::ui::uiclock::setClock({});
    }

    // Where a unit's counter and a hex's ground are drawn, as view points.
    ax::Vec2 unitPoint(uint32_t unit)
    {
        const ax::Sprite* sprite = game().symbols().spriteOf(unit);
        EXPECT_NE(sprite, nullptr) << "unit " << unit << " is drawn";
        return sprite != nullptr ? pointOfPixel(drawnpoints::drawnPixel(*sprite, &mapCamera())) : ax::Vec2();
    }
    ax::Vec2 hexGroundPoint(int32_t hex)
    {
        const ax::Sprite* tile = game().presentation().worldRepresentation()->groundSprite(hex);
        EXPECT_NE(tile, nullptr) << "hex " << hex << " has its tile";
        return tile != nullptr ? pointOfPixel(drawnpoints::drawnPixel(*tile, &mapCamera())) : ax::Vec2();
    }
    static ax::Vec2 pointOfPixel(ax::Vec2 pixel)
    {
        return pixel / ax::Director::getInstance()->getOpenGLView()->getContentScaleFactor();
    }
    static bool onScreen(ax::Vec2 p) { return p.x > 0 && p.y > 0 && p.x < kWidth && p.y < kHeight; }
    ax::Camera& mapCamera() { return application.windows()->battle().mapCamera(); }

    bool buttonShown(const char* name)
    {
        wincontrollers::WindowController* overlay = windows().controllerOf("map-overlay");
        const ax::ui::Button* button = overlay != nullptr ? menuui::findChildButton(overlay->getRootNode(), name) : nullptr;
        for (const ax::Node* node = button; node != nullptr; node = node->getParent())
            if (!node->isVisible())
                return false;
        return button != nullptr;
    }
    // A hex next to the selected unit, towards the other army, that it may move to and that is drawn
    // on the screen; -1 when none.
    int32_t moveTowardsTheEnemy(uint32_t unit, float towards)
    {
        const staticmodel::Hex& from = *world().hexAt(hexOf(unit));
        for (const auto& [hex, entry] : ui().hexOrders()) {
            const staticmodel::Hex& to = *world().hexAt(hex);
            if (entry->order->getType() == orders::OrderType::Move && from.distanceTo(to) == 1 &&
                (to.centre().y - from.centre().y) * towards > 0.0f && onScreen(hexGroundPoint(hex)))
                return hex;
        }
        return -1;
    }

    // One player's turn by taps: select, turn clockwise, move, end the turn.
    void playTurn(uint32_t side, uint32_t unit, float towards)
    {
        SCOPED_TRACE("side " + std::to_string(side) + ", game turn " + std::to_string(turn().gameTurn));
        ASSERT_EQ(turn().phasingSide, side);
        ASSERT_EQ(game().players().getLocalPlayer(), side) << "the turn's player holds the device";
        ASSERT_NE(ui().possibleOrders(), nullptr);
        EXPECT_EQ(ui().possibleOrders()->side(), side) << "the battle screen issues the turn's player's orders";
        EXPECT_TRUE(buttonShown("endTurnButton"));

        const ax::Vec2 counter = unitPoint(unit);
        ASSERT_TRUE(onScreen(counter)) << "the view opens over the player's own army";
        tapAt(counter);
        ASSERT_EQ(ui().selectedEntity(), static_cast<int32_t>(unit)) << "the tap on the counter selected the unit";
        EXPECT_EQ(ui().ringA()->entity(), static_cast<int32_t>(unit));
        ASSERT_TRUE(buttonShown("turnClockwiseButton")) << "the player's own unit may turn";

        const auto* facing = game().entities().getComponent<components::FacingComponent>(unit);
        const ax::Vec2 before(facing->direction.x, facing->direction.y);
        tapButton("turnClockwiseButton");
        settle();
        EXPECT_NE(ax::Vec2(facing->direction.x, facing->direction.y), before) << "the turn button turned the unit";

        tapAt(unitPoint(unit));
        ASSERT_EQ(ui().selectedEntity(), static_cast<int32_t>(unit));
        const int32_t destination = moveTowardsTheEnemy(unit, towards);
        ASSERT_GE(destination, 0) << "a move towards the enemy is offered where the player can tap it";
        tapAt(hexGroundPoint(destination));
        settle();
        EXPECT_EQ(hexOf(unit), destination) << "the tap on the ground moved the unit there";

        tapButton("endTurnButton");
        ASSERT_TRUE(runUntil([&] { return turn().phasingSide != side; })) << "the end-turn button ended the turn";
        settle(); // the start of the next turn is carried out before its player acts
    }
};

// Three game turns, six players' turns: each turn's taps reach the turn's own player's units and
// buttons, and every order is recorded under the side that gave it.
TEST_F(HotSeat, EachPlayerSelectsTurnsMovesAndEndsHisTurnByTaps)
{
    constexpr int kGameTurns = 3;
    for (int gameTurn = 0; gameTurn < kGameTurns; ++gameTurn) {
        // Britain stands at the bottom of the map, France at the top.
        playTurn(kBritain, kBritishLine, 1.0f);
        playTurn(kFrance, kFrenchLine, -1.0f);
        if (HasFatalFailure())
            return;
    }
    std::vector<std::string> expected;
    for (int gameTurn = 0; gameTurn < kGameTurns; ++gameTurn)
        expected.insert(expected.end(), {"Face", "Move", "EndTurn"});
    EXPECT_EQ(loggedOrdersOf(kBritain), expected);
    EXPECT_EQ(loggedOrdersOf(kFrance), expected);
}

} // namespace hotseat
