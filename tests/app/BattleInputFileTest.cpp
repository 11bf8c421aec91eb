// Quatre Bras played as a person plays it: every tap and long press goes in as an input line of
// the platform's input queue, lands on the view where the map (or the HUD's button) is drawn and
// finds its way through the widgets and the input handler; the battle log then tells what the
// British player ordered.
#include "BattleScreenFixture.h"
#include "DrawnPoints.h"

#include "base/Camera.h"
#include "base/Director.h"
#include "base/EventKeyboard.h"
#include "base/GLView.h"
#include "base/Scene.h"
#include "base/Vec4.h"
#include "components/ActionPointsComponent.h"
#include "components/FacingComponent.h"
#include "BattleScreen.h"
#include "gameui/input/CameraHandler.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/panels/WeaponButtons.h"
#include "logic/EntityInfo.h"
#include "orders/RangedAttackOrder.h"
#include "menuui/UILookup.h"
#include "menuui/WindowController.h"
#include "orders/PossibleOrders.h"
#include "platform/DesktopInput.h"
#include "replay/GameLog.h"
#include "ui/Button.h"
#include "ui/UIClock.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace battleinput {

using battlescreen::BattleScreenTest;
using battlescreen::kHeight;
using battlescreen::kWidth;

namespace {

constexpr uint32_t kLineInfantry = 10;
constexpr uint32_t kRightLine = 15; // clear of the weapon buttons over the map's left half
constexpr uint32_t kRifles = 12;
constexpr uint32_t kFrenchLine = 40;
constexpr uint32_t kRightRifles = 22; // rifles of the second line, nobody ahead of them
constexpr uint32_t kGun = 21;         // foot artillery, "Deployed"
constexpr uint32_t kLancers = 19;

} // namespace

class BattleInputFile : public BattleScreenTest {
protected:
    void SetUp() override
    {
        // Long presses are timed on the widgets' clock: the test moves it, nobody waits.
        ax::ui::uiclock::setClock([this] { return m_clock; });
        BattleScreenTest::SetUp();
        startQuatreBras();
    }
    void TearDown() override
    {
        BattleScreenTest::TearDown();
        ax::ui::uiclock::setClock({});
    }

    void touchHex(int32_t hex)
    {
        const ax::Vec2 p = viewPointOfHex(hex);
        ASSERT_TRUE(p.x > 0 && p.y > 0 && p.x < kWidth && p.y < kHeight) << "hex " << hex << " is off the screen";
        tapAt(p);
    }
    // A finger held still on the hex for 0.6 s, then lifted.
    void longPressHex(int32_t hex)
    {
        const ax::Vec2 p = viewPointOfHex(hex);
        post(touchLine("began", p));
        deliver();
        m_clock += 600;
        programscene::runFrames(1);
        post(touchLine("ended", p));
        deliver();
    }
    // A key of the desktop window pressed and let go, as its window system reports them.
    void pressKey(ax::EventKeyboard::KeyCode key)
    {
        ax::DesktopInput::getInstance().key(static_cast<int32_t>(key), true);
        programscene::runFrames(1);
        ax::DesktopInput::getInstance().key(static_cast<int32_t>(key), false);
        programscene::runFrames(1);
    }

    // An empty hex `distance` rows up the map (towards the French) from `from`.
    int32_t emptyHexAhead(int32_t from, int distance = 2)
    {
        const staticmodel::Hex& origin = *world().hexAt(from);
        for (int32_t i = 0; i < world().hexCount(); ++i) {
            const staticmodel::Hex& hex = *world().hexAt(i);
            if (origin.distanceTo(hex) == distance && hex.centre().y > origin.centre().y + distance - 0.5f &&
                game().positions().isHexEmpty(i))
                return i;
        }
        ADD_FAILURE() << "no empty hex " << distance << " ahead of " << from;
        return -1;
    }
    // A hex next to the selected unit, up the map, that it may move to.
    using BattleScreenTest::moveAhead;
    int32_t moveAhead() { return moveAhead(static_cast<uint32_t>(ui().selectedEntity())); }

    int64_t m_clock = 1000;
};

// A finger finds what it touches: the map camera draws a point of the map where the input
// handler's conversions put it, so a tap on a drawn unit reaches that unit's hex.
TEST_F(BattleInputFile, TheMapIsDrawnWhereTouchesFindIt)
{
    const ax::Camera* mapCamera = nullptr;
    for (const ax::Camera* camera : game().presentation().scene()->getCameras())
        if (camera->getCameraFlag() == static_cast<uint32_t>(ax::CameraFlag::USER1))
            mapCamera = camera;
    ASSERT_NE(mapCamera, nullptr);
    const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
    const gameui::InputHandler& input = application.windows()->battle().input();
    for (const uint32_t unit : {kLineInfantry, kRightLine, kRifles, kFrenchLine}) {
        SCOPED_TRACE(unit);
        const ax::Vec2 p = hexPoint(hexOf(unit));
        const ax::Vec2 world = game().presentation().layer(1).convertToWorldSpace(p);
        ax::Vec4 clip;
        mapCamera->getViewProjectionMatrix().transformVector(ax::Vec4(world.x, world.y, 0.0f, 1.0f), &clip);
        const ax::Vec2 drawn((clip.x / clip.w + 1.0f) * 0.5f * visible.width, (clip.y / clip.w + 1.0f) * 0.5f * visible.height);
        const ax::Vec2 found = input.mapToScreen(p);
        EXPECT_NEAR(drawn.x, found.x, 1.0f);
        EXPECT_NEAR(drawn.y, found.y, 1.0f);
    }
}

// A finger dragged across the map pans the view and taps nothing; the British camera entity, which
// a saved game keeps, follows the view's middle. (The view opens against the map's left border, so
// the finger goes left.)
TEST_F(BattleInputFile, ADragPansTheViewAndTheSidesCameraFollows)
{
    const gameui::CameraHandler& camera = application.windows()->battle().camera();
    ASSERT_GE(camera.cameraEntityForViewer(), 0);
    const ax::Vec2 before = camera.currentPosition();
    const ax::Vec2 from = viewPointOfHex(hexOf(kRightLine));
    post(touchLine("began", from));
    for (int step = 1; step <= 4; ++step) {
        post("wait 1");
        post(touchLine("moved", {from.x - 40.0f * static_cast<float>(step), from.y}));
    }
    post("wait 1");
    post(touchLine("ended", {from.x - 160.0f, from.y}));
    deliver();

    EXPECT_EQ(ui().selectedEntity(), -1) << "a drag is no tap";
    const ax::Vec2 after = camera.currentPosition();
    EXPECT_GT(after.x, before.x) << "the map follows the finger to the left: the view moves right";
    EXPECT_NEAR(after.y, before.y, 0.05f) << "on whole pixels, no further";
    // The entity holds the middle of what the map camera shows.
    const ax::Size visible = ax::Director::getInstance()->getVisibleSize();
    const ax::Vec2 middle = application.windows()->battle().input().screenToMap({visible.width / 2, visible.height / 2});
    const ax::Vec2 spacing = game().mod().getPointsPerMapUnit();
    EXPECT_NEAR(after.x, middle.x / spacing.x, 0.05f);
    EXPECT_NEAR(after.y, middle.y / spacing.y, 0.05f);
    EXPECT_NEAR(viewPointOfHex(hexOf(kRightLine)).x, from.x - 160.0f, 1.0f) << "the drawn map moved with the finger";
}

// One British turn: select and move, select and fire (the first tap on the enemy shows the combat
// analysis, the second fires), a long press and a tap to face, then the end-turn button. The
// armies open ten hexes apart, beyond every weapon's range, so the French line is first put in
// musket range of a British line on the right. The sample mod spends action points, under which no
// charge is ever offered: there is none to tap.
TEST_F(BattleInputFile, AWholeTurnByInputLinesIsRecordedInTheBattleLog)
{
    const uint32_t local = game().players().getLocalPlayer();
    const int32_t target = emptyHexAhead(hexOf(kRightLine));
    place(kFrenchLine, target);

    touchHex(hexOf(kLineInfantry));
    ASSERT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLineInfantry)) << "the tap reached the map";
    const int32_t destination = moveAhead(kLineInfantry);
    ASSERT_GE(destination, 0);
    touchHex(destination);
    settle();
    EXPECT_EQ(hexOf(kLineInfantry), destination);

    touchHex(hexOf(kRightLine));
    ASSERT_EQ(ui().selectedEntity(), static_cast<int32_t>(kRightLine));
    const uint32_t points = game().entities().getSideActionPoints(local)->points;
    touchHex(target);
    ASSERT_NE(ui().previewedOrder(), nullptr) << "the first tap on the enemy shows the analysis";
    EXPECT_EQ(game().entities().getSideActionPoints(local)->points, points) << "and fires nothing";
    touchHex(target);
    settle();

    const auto* facing = game().entities().getComponent<components::FacingComponent>(kRifles);
    const ax::Vec2 before(facing->direction.x, facing->direction.y);
    longPressHex(hexOf(kRifles));
    ASSERT_EQ(ui().selectedEntity(), static_cast<int32_t>(kRifles)) << "the long press picked the rifles to turn";
    const staticmodel::Hex* rifles = world().hexAt(hexOf(kRifles));
    const staticmodel::Hex* side = rifles->neighbour(0) != nullptr ? rifles->neighbour(0) : rifles->neighbour(3);
    touchHex(side->index());
    settle();
    EXPECT_NE(ax::Vec2(facing->direction.x, facing->direction.y), before) << "the rifles turned";

    tapButton("endTurnButton");
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide != local; })) << "the end-turn button ended the turn";

    // The end of the turn wrote the records out: the British orders, in the order given.
    EXPECT_EQ(loggedOrdersOf(local), (std::vector<std::string>{"Move", "RangedAttack", "Face", "EndTurn"}));
}

// Every arm the computer fires with fires by hand too: tap the unit, tap the enemy (the combat
// analysis shows the attack and fires nothing), tap "Attack". The weapon buttons offer the unit's
// weapon in the formation it stands in, the shot is recorded in the battle log, and the event log
// tells who fired at whom.
TEST_F(BattleInputFile, EveryArmFiresThroughTheAnalysisAndTheAttackButton)
{
    game().config().setBool("combat-analysis-enabled", true);
    const uint32_t local = game().players().getLocalPlayer();
    struct Case {
        uint32_t unit;
        int distance;
        const char* weapon;
    };
    const Case cases[] = {
        {kRightLine, 2, "musket"},   // line infantry in line
        {kRightRifles, 2, "rifle"},  // rifles in open order
        {kGun, 5, "cannon-6pdr"},    // a gun, deployed, at its longest range
    };
    std::vector<std::string> fired;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon);
        const int32_t target = emptyHexAhead(hexOf(c.unit), c.distance);
        place(kFrenchLine, target);
        touchHex(hexOf(c.unit));
        ASSERT_EQ(ui().selectedEntity(), static_cast<int32_t>(c.unit));
        const staticmodel::RangedWeaponSpec* weapon = ui().weaponButtons()->selectedRangedWeapon();
        ASSERT_NE(weapon, nullptr) << "the weapon buttons offer the unit's weapon";
        EXPECT_EQ(weapon->name, c.weapon);

        touchHex(target);
        const auto preview = std::dynamic_pointer_cast<orders::RangedAttackOrder>(ui().previewedOrder());
        ASSERT_NE(preview, nullptr) << "the tap on the enemy shows the analysis";
        EXPECT_EQ(preview->getEntity(), c.unit);
        EXPECT_EQ(preview->getTarget(), kFrenchLine);
        const size_t logged = application.windows()->battle().eventLog().lines().size();
        tapButton("combatConfirmButton");
        EXPECT_EQ(ui().previewedOrder(), nullptr) << "Attack put the analysis away";
        settle();
        fired.push_back("RangedAttack");
        // The shot flies before it hits.
        runUntil([&] { return application.windows()->battle().eventLog().lines().size() > logged; }, 600);

        const auto& lines = application.windows()->battle().eventLog().lines();
        const std::string firer = game().entityInfo().getFullDisplayName(c.unit) + " attacks ";
        EXPECT_TRUE(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(logged, lines.size())), lines.end(),
            [&](const std::string& line) { return line.rfind(firer, 0) == 0; }))
            << "the event log tells of the shot";
    }
    run("endTurn();");
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide != local; }));
    fired.push_back("EndTurn");
    EXPECT_EQ(loggedOrdersOf(local), fired) << "each tap on Attack issued its attack, in order";
}

// Cavalry's close attack, offered to a unit that has not moved and stands next to an enemy (the
// sample spends action points, under which no charge is ever offered): the tap on the enemy shows
// the close-combat analysis, "Attack" fights the melee, and the event log tells of it.
TEST_F(BattleInputFile, CavalryMeleesThroughTheAnalysisAndTheAttackButton)
{
    game().config().setBool("combat-analysis-enabled", true);
    const staticmodel::Hex* lancers = world().hexAt(hexOf(kLancers));
    const staticmodel::Hex* ahead = lancers->neighbour(0) != nullptr && game().positions().isHexEmpty(lancers->neighbour(0)->index())
        ? lancers->neighbour(0)
        : lancers->neighbour(5);
    ASSERT_NE(ahead, nullptr);
    place(kFrenchLine, ahead->index());
    touchHex(lancers->index());
    ASSERT_EQ(ui().selectedEntity(), static_cast<int32_t>(kLancers));
    ASSERT_NE(ui().weaponButtons()->selectedCloseWeapon(), nullptr) << "the sabre is the lancers' weapon";

    touchHex(ahead->index());
    ASSERT_NE(ui().previewedOrder(), nullptr) << "the tap on the enemy shows the close-combat analysis";
    EXPECT_EQ(ui().previewedOrder()->getType(), orders::OrderType::Melee);
    const size_t logged = application.windows()->battle().eventLog().lines().size();
    tapButton("combatConfirmButton");
    settle();
    const auto& lines = application.windows()->battle().eventLog().lines();
    const std::string attack = game().entityInfo().getFullDisplayName(kLancers) + " attacks ";
    EXPECT_TRUE(std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(logged, lines.size())), lines.end(),
        [&](const std::string& line) { return line.rfind(attack, 0) == 0; }))
        << "the event log tells of the melee";
    run("endTurn();");
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide != game().players().getLocalPlayer(); }));
    EXPECT_EQ(loggedOrdersOf(game().players().getLocalPlayer()), (std::vector<std::string>{"Melee", "EndTurn"}));
}

// A person plays the sample battle to its end: the British player ends his turns alternately with a
// tap on the end-turn button and with the Enter key, the computer plays the French, and when the
// battle is decided the objectives window opens over the map.
TEST_F(BattleInputFile, TheBattlePlayedByTapsAndKeysEndsInTheObjectivesWindow)
{
    game().config().setInt("game-speed", 3);
    const uint32_t local = game().players().getLocalPlayer();
    const auto over = [&] { return turn().stage == components::TurnCounterStage::Over; };
    uint32_t turnsEnded = 0;
    while (!over()) {
        ASSERT_LE(turnsEnded, 8u) << "the battle lasts eight game turns at most";
        ASSERT_TRUE(runUntil([&] { return over() || turn().phasingSide == local; }, 20000))
            << "the computer's turn ends";
        if (over())
            break;
        settle(); // the start of the turn is carried out before the player acts
        if (turnsEnded % 2 == 0) {
            tapButton("endTurnButton");
        } else {
            pressKey(ax::EventKeyboard::KeyCode::KEY_ENTER);
        }
        ++turnsEnded;
        ASSERT_TRUE(runUntil([&] { return over() || turn().phasingSide != local; }))
            << (turnsEnded % 2 == 1 ? "the tap" : "the key") << " ended turn " << turn().gameTurn;
    }
    EXPECT_GE(turnsEnded, 1u);
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("objectives"); }, 200)) << "the objectives of the ended battle";
    EXPECT_EQ(loggedOrdersOf(local), std::vector<std::string>(turnsEnded, "EndTurn"));
}

} // namespace battleinput
