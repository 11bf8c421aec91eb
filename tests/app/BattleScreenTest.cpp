// The battle screen on the sample mod, driven by taps, input lines and commands: what Quatre Bras
// shows and does when the British player selects, previews, fires, moves and ends the battle.
#include "BattleScreenFixture.h"

#include "art/HexOutlineOverlay.h"
#include "components/ActionPointsComponent.h"
#include "base/Node.h"
#include "menuui/UILookup.h"
#include "replay/GameLog.h"
#include "components/PlanComponent.h"
#include "core/Config.h"
#include "gameui/CombatAnalysis.h"
#include "gameui/EndTurnButton.h"
#include "gameui/SelectionRing.h"
#include "gameui/WeaponButtons.h"
#include "orders/PossibleOrders.h"
#include "orders/RangedAttackOrder.h"
#include "platform/linux/view/NativeView.h"
#include "platform/linux/view/Window.h"
#include "state/SaveFiles.h"
#include "support/PictureCompare.h"
#include "scripting/EventData.h"
#include "components/SideComponent.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace battlescreen {

namespace {

constexpr uint32_t kLineInfantry = 10; // British line infantry, musket
constexpr uint32_t kSecondLine = 11;
constexpr uint32_t kFrenchLine = 40;

size_t countOf(const gameui::InGameUI::HexOrderMap& map, orders::OrderType type)
{
    size_t n = 0;
    for (const auto& [hex, entry] : map)
        n += entry->order->getType() == type ? 1 : 0;
    return n;
}

} // namespace

class BattleScreenPlay : public BattleScreenTest {
protected:
    void SetUp() override
    {
        BattleScreenTest::SetUp();
        startQuatreBras();
    }
    // A hex at `distance` from `from` with nobody on it, towards the French (up the map).
    int32_t emptyHexAt(int32_t from, int distance)
    {
        const staticmodel::Hex& origin = *world().hexAt(from);
        int32_t best = -1;
        float bestDx = 0.0f;
        for (int32_t i = 0; i < world().hexCount(); ++i) {
            const staticmodel::Hex& hex = *world().hexAt(i);
            const float dx = std::abs(hex.centre().x - origin.centre().x);
            if (origin.distanceTo(hex) == distance && hex.centre().y > origin.centre().y &&
                game().positions().isHexEmpty(i) && (best < 0 || dx < bestDx)) {
                best = i;
                bestDx = dx;
            }
        }
        EXPECT_GE(best, 0);
        return best;
    }
    // The French line two hexes from the British line, in its sight.
    int32_t frenchInRange()
    {
        const int32_t hex = emptyHexAt(hexOf(kLineInfantry), 2);
        place(kFrenchLine, hex);
        return hex;
    }
    uint32_t actionPoints() { return game().entities().getSideActionPoints(game().players().getLocalPlayer())->points; }
    bool hasOrderOf(orders::OrderType type, int32_t hex)
    {
        const auto [first, last] = ui().hexOrders().equal_range(hex);
        for (auto it = first; it != last; ++it) {
            if (it->second->order->getType() == type)
                return true;
        }
        return false;
    }
};

TEST_F(BattleScreenPlay, TheBattleStartsWithTheHudBoundToMapOverlay)
{
    EXPECT_NE(ui().endTurnButton(), nullptr);
    EXPECT_NE(ui().combatAnalysis(), nullptr) << "the sample layout has every combat panel";
    EXPECT_NE(ui().weaponButtons(), nullptr);
    EXPECT_EQ(ui().selectedEntity(), -1);
    ASSERT_NE(ui().hexHighlight(), nullptr) << "the sample art has the highlight's height texture";
    EXPECT_FALSE(ui().hexHighlight()->flatSprites().shown().empty() && ui().hexHighlight()->heightSprites().shown().empty())
        << "the units that can act are highlighted";
}

TEST_F(BattleScreenPlay, SelectingAUnitShowsItsMovesRangeAndRing)
{
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLineInfantry));
    EXPECT_GT(countOf(ui().hexOrders(), orders::OrderType::Move), 0u);
    EXPECT_FALSE(ui().rangeHexes().empty()) << "the musket's range is outlined";
    EXPECT_EQ(ui().outline()->shown(), ui().rangeHexes());
    EXPECT_EQ(ui().ringA()->entity(), static_cast<int32_t>(kLineInfantry));
}

TEST_F(BattleScreenPlay, CommandsWithArgumentsOutOfRangeDoNothing)
{
    for (const char* line : {"selectEntity(99999);", "unitTab(7);", "joinUnit(40);"}) {
        SCOPED_TRACE(line);
        run("selectEntity(" + std::to_string(kLineInfantry) + ");");
        run(line);
        EXPECT_NE(ui().possibleOrders(), nullptr);
    }
    run("selectEntity(99999);");
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLineInfantry)) << "an unknown entity is not selected";
    run("selectWeapon(99);");
    EXPECT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLineInfantry));
    EXPECT_GE(ui().weaponButtons()->selectedIndex(), 0) << "clamped to the weapons there are";
}

TEST_F(BattleScreenPlay, NotifySideShowsOnlyTheLocalSidesMessages)
{
    struct Case {
        uint32_t side;
        bool shown;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.side);
        const size_t before = ui().notifications().entries().size();
        run("notifySide(" + std::to_string(c.side) + ", \"Hold the crossroads\");");
        EXPECT_EQ(ui().notifications().entries().size() > before, c.shown);
    }
}

TEST_F(BattleScreenPlay, CombatConfirmWithTheAnalysisSwitchedOffDoesNothing)
{
    game().config().setBool("combat-analysis-enabled", true);
    const int32_t target = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    tapHex(target);
    ASSERT_NE(ui().previewedOrder(), nullptr);
    const uint32_t before = actionPoints();
    game().config().setBool("combat-analysis-enabled", false);
    run("combatConfirm();");
    EXPECT_EQ(actionPoints(), before) << "nothing issued while the analysis is off";
    game().config().setBool("combat-analysis-enabled", true);
    run("combatConfirm();");
    EXPECT_EQ(actionPoints(), before - 1) << "the shown attack issued once it is on";
}

TEST_F(BattleScreenPlay, AnEnemyInRangeIsATargetAndNeverAMoveHex)
{
    const int32_t hex = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    EXPECT_TRUE(hasOrderOf(orders::OrderType::RangedAttack, hex));
    EXPECT_FALSE(hasOrderOf(orders::OrderType::Move, hex));
}

TEST_F(BattleScreenPlay, FirstTapPreviewsSecondTapIssues)
{
    game().config().setBool("combat-analysis-enabled", true);
    const int32_t hex = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    ASSERT_TRUE(hasOrderOf(orders::OrderType::RangedAttack, hex));
    const uint32_t before = actionPoints();

    tapHex(hex);
    ASSERT_NE(ui().previewedOrder(), nullptr) << "the first tap shows the analysis";
    EXPECT_EQ(ui().previewedOrder()->getType(), orders::OrderType::RangedAttack);
    programscene::runFrames(3);
    EXPECT_EQ(actionPoints(), before) << "and issues nothing";

    tapHex(hex);
    EXPECT_EQ(ui().previewedOrder(), nullptr);
    EXPECT_EQ(actionPoints(), before - 1) << "the second tap issues the attack";
}

TEST_F(BattleScreenPlay, TappingAMoveHexDropsThePreviewAndDeselects)
{
    game().config().setBool("combat-analysis-enabled", true);
    const int32_t target = frenchInRange();
    run("selectEntity(" + std::to_string(kLineInfantry) + ");");
    int32_t move = -1;
    for (const auto& [hex, entry] : ui().hexOrders()) {
        if (entry->order->getType() == orders::OrderType::Move)
            move = hex;
    }
    ASSERT_GE(move, 0);
    tapHex(target);
    ASSERT_NE(ui().previewedOrder(), nullptr);
    const uint32_t before = actionPoints();
    tapHex(move);
    EXPECT_EQ(ui().previewedOrder(), nullptr);
    EXPECT_EQ(ui().selectedEntity(), -1);
    programscene::runFrames(3);
    EXPECT_EQ(actionPoints(), before) << "nothing was issued";
}

TEST_F(BattleScreenPlay, ATapOnTheSelectedUnitsHexCyclesItsStack)
{
    place(kSecondLine, hexOf(kLineInfantry));
    tapHex(hexOf(kLineInfantry));
    const int32_t first = ui().selectedEntity();
    ASSERT_TRUE(first == static_cast<int32_t>(kLineInfantry) || first == static_cast<int32_t>(kSecondLine));
    tapHex(hexOf(kLineInfantry));
    const int32_t second = ui().selectedEntity();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second == static_cast<int32_t>(kLineInfantry) || second == static_cast<int32_t>(kSecondLine));
}

TEST_F(BattleScreenPlay, PreGameTapsSelectOnlyThePhasingSidesUnitsWhileDeploying)
{
    place(kFrenchLine, emptyHexAt(hexOf(kLineInfantry), 2));
    struct Case {
        int32_t deploymentPending;
        uint32_t unit;
        bool selected;
    };
    const Case cases[] = {
        {1, kLineInfantry, true},
        {0, kLineInfantry, false},
        {1, kFrenchLine, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ds " << c.deploymentPending << " unit " << c.unit);
        run("selectEntity(" + std::to_string(kLineInfantry) + ");");
        ui().clearSelection(-1);
        turn().stage = components::TurnCounterStage::Pregame;
        turn().deploymentPending = c.deploymentPending;
        tapHex(hexOf(c.unit));
        EXPECT_EQ(ui().selectedEntity() == static_cast<int32_t>(c.unit), c.selected);
        turn().stage = components::TurnCounterStage::Playing;
    }
}

TEST_F(BattleScreenPlay, ALongPressOnAnEmptyHexOutlinesItsSightLines)
{
    const int32_t hex = emptyHexAt(hexOf(kLineInfantry), 1);
    ui().mapTouched(hexPoint(hex), false, false, 0.6f);
    EXPECT_FALSE(ui().outline()->shown().empty());
    EXPECT_EQ(ui().ringA()->hex(), hex);
    EXPECT_EQ(ui().selectedEntity(), -1);
}

TEST_F(BattleScreenPlay, AVictoryAutosavesAndOpensObjectives120FramesLater)
{
    run("autosave();");
    programscene::runFrames(2);
    ASSERT_TRUE(state::savedGameExists(state::autosaveFileName()));
    run("victory(" + std::to_string(game().players().getLocalPlayer()) + ");");
    ASSERT_NE(ui().objectivesTimer(), -1);
    programscene::runFrames(2);
    // The autosave of an ended single-player game removes the resumable game.
    EXPECT_FALSE(state::savedGameExists(state::autosaveFileName())) << "the game over ran autosave";
    programscene::runFrames(115);
    EXPECT_FALSE(windows().isOpen("objectives"));
    programscene::runFrames(5);
    EXPECT_TRUE(windows().isOpen("objectives"));
}

TEST_F(BattleScreenPlay, APlanEntryWithoutAWeaponLeavesThePossibleOrdersDeselected)
{
    // Cavalry has no ranged weapon: its planned attack cannot be fired.
    constexpr uint32_t kCavalry = 17;
    auto plan = std::make_unique<components::PlanComponent>();
    plan->planned.push_back({turn().gameTurn, hexOf(kFrenchLine)});
    game().entities().addComponent(std::move(plan), kCavalry);
    ui().actionCompleted();
    EXPECT_EQ(ui().possibleOrders()->selectedEntity(), -1)
        << "the HUD's selection and the possible orders' agree after every plan entry";
}

} // namespace battlescreen

namespace battlescreen {

} // namespace battlescreen

namespace battlescreen {

// The battle screen drawn after each step and compared with its picture in
// tests/reference/battle-screen/ (VANDREL_UPDATE_REFERENCE=1 draws them again: look at each
// before committing it).
TEST_F(BattleScreenPlay, TheScreenMatchesItsReferencePictures)
{
    constexpr int kLevels = 8;
    constexpr int kMostPixelsOff = kWidth * kHeight / 500;
    const std::string references = std::string(VANDREL_TEST_SOURCE_DATA) + "../reference/battle-screen/";
    const bool update = std::getenv("VANDREL_UPDATE_REFERENCE") != nullptr;
    const std::string failures = (std::filesystem::current_path() / "battle-screen/").string();
    struct Step {
        const char* name;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"selected-unit", [&] { run("selectEntity(" + std::to_string(kLineInfantry) + ");"); }},
        {"ranged-preview",
            [&] {
                game().config().setBool("combat-analysis-enabled", true);
                const int32_t target = frenchInRange();
                run("selectEntity(" + std::to_string(kLineInfantry) + ");");
                tapHex(target);
            }},
        {"objectives-after-victory",
            [&] {
                run("combatCancel();");
                run("victory(" + std::to_string(game().players().getLocalPlayer()) + ");");
                programscene::runFrames(125);
            }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        programscene::runFrames(10);
        const std::string drawn = folder.file(std::string(step.name) + ".png");
        const std::string reference = references + step.name + ".png";
        std::string error;
        const ax::NativeView* view = ax::Window::getMain().getRootView();
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(view->getDrawable().savePng(drawn, error)) << error;
        if (update) {
            std::filesystem::create_directories(references);
            std::filesystem::copy_file(drawn, reference, std::filesystem::copy_options::overwrite_existing);
        }
        const int off = vdl::test::pixelsOff(drawn, reference, kLevels);
        if (off < 0 || off > kMostPixelsOff) {
            std::filesystem::create_directories(failures);
            std::filesystem::copy_file(drawn, failures + step.name + "-actual.png",
                std::filesystem::copy_options::overwrite_existing);
        }
        EXPECT_GE(off, 0) << "no reference of the same size: " << reference;
        EXPECT_LE(off, kMostPixelsOff) << off << " pixels differ; the drawing is in " << failures;
    }
    EXPECT_TRUE(windows().isOpen("objectives"));
}

} // namespace battlescreen
