// A British turn of Quatre Bras played in a real desktop window of 1024 x 768 points at scale 1,
// on an X server of the test's own, by mouse: xdotool moves the pointer to where the units, the
// ground and the end-turn button are drawn (read from the drawn nodes) and clicks. The rifles are
// selected and moved, a line fires a volley, a gun fires, the turn ends and the computer plays the French; the
// battle log then holds exactly those orders and the event log their lines. Then close combat as
// the manual tells it: a line and the light dragoons each move beside a French unit, where their
// moves end, and in the next turn both attack theirs in melee, the odds shown before the blow.
#include "app/BattleScreenFixture.h"
#include "app/DrawnPoints.h"

#include "2d/Sprite.h"
#include "components/ActionPointsComponent.h"
#include "gameui/hud/EventLogView.h"
#include "gameui/panels/WeaponButtons.h"
#include "menuui/UILookup.h"
#include "menuui/WindowController.h"
#include "orders/PossibleOrders.h"
#include "platform/linux/window/DesktopWindow.h"
#include "replay/GameLog.h"
#include "support/ChildProcess.h"
#include "ui/Button.h"
#include "ui/Text.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>

namespace battlewindow {

using battlescreen::BattleScreenTest;

constexpr uint32_t kRightLine = 15;
constexpr uint32_t kRifles = 12;
constexpr uint32_t kFrenchLine = 40;
constexpr uint32_t kSecondFrench = 41;
constexpr uint32_t kGun = 21; // British foot artillery, deployed
constexpr uint32_t kDragoons = 18; // British light dragoons

class BattleWindow : public BattleScreenTest {
protected:
    BattleWindow() : m_server(m_folder, "1280x1024x24"), m_desktop("DISPLAY", m_server.display)
    {
        m_desktop.set("XAUTHORITY", m_server.authority);
        m_desktop.unset("WAYLAND_DISPLAY");
    }
    void SetUp() override
    {
        ASSERT_TRUE(m_server.started()) << "Xvfb did not start (scripts/debian-packages.txt lists xvfb)";
        ASSERT_FALSE(m_server.display.empty()) << m_server.output();
        // The window comes first: the GPU device draws through its context.
        std::string why;
        m_window = ax::DesktopWindow::open({1024, 768, "Vandrel"}, why);
        ASSERT_NE(m_window, nullptr) << why;
        BattleScreenTest::SetUp();
        startQuatreBras();
    }
    void TearDown() override
    {
        BattleScreenTest::TearDown();
        m_window.reset();
    }

    ax::Camera& mapCamera() { return application.windows()->battle().mapCamera(); }
    // Where a unit's counter is drawn.
    ax::Vec2 unitPixel(uint32_t unit)
    {
        const ax::Sprite* sprite = game().symbols().spriteOf(unit);
        EXPECT_NE(sprite, nullptr) << "unit " << unit << " is drawn";
        return sprite != nullptr ? drawnpoints::drawnPixel(*sprite, &mapCamera()) : ax::Vec2();
    }
    // Where a hex's ground tile is drawn.
    ax::Vec2 hexPixel(int32_t hex)
    {
        const ax::Sprite* tile = game().presentation().worldRepresentation()->groundSprite(hex);
        EXPECT_NE(tile, nullptr) << "hex " << hex << " has its tile";
        return tile != nullptr ? drawnpoints::drawnPixel(*tile, &mapCamera()) : ax::Vec2();
    }
    ax::Vec2 buttonPixel(const char* name)
    {
        wincontrollers::WindowController* overlay = windows().controllerOf("map-overlay");
        const ax::ui::Button* button = overlay != nullptr ? menuui::findChildButton(overlay->getRootNode(), name) : nullptr;
        EXPECT_NE(button, nullptr) << name;
        return button != nullptr ? drawnpoints::drawnPixel(*button, nullptr) : ax::Vec2();
    }

    // Clicks the left button at a pixel of the window and runs frames until `done` holds. A click
    // the server delivers before the window takes pointer events is lost, so it is given again.
    template <typename Done>
    bool clickUntil(ax::Vec2 pixel, Done done)
    {
        EXPECT_TRUE(pixel.x > 0 && pixel.y > 0 && pixel.x < 1024 && pixel.y < 768) << pixel.x << ", " << pixel.y;
        for (int attempt = 0; attempt < 4; ++attempt) {
            std::string err;
            const int status = vdl::test::runToEnd({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Vandrel$",
                                                       "mousemove", "--window", "%1", std::to_string(std::lround(pixel.x)),
                                                       std::to_string(std::lround(pixel.y)), "click", "1"},
                {}, err, m_folder / "xdotool.out");
            EXPECT_EQ(status, 0) << err;
            if (runUntil(done, 240))
                return true;
        }
        return false;
    }

    // A French unit beside `unit`; 0 when none.
    uint32_t enemyBeside(uint32_t unit)
    {
        if (hexOf(unit) < 0)
            return 0; // it fell
        const staticmodel::Hex& at = *world().hexAt(hexOf(unit));
        for (const uint32_t french : {40u, 41u, 42u, 43u, 44u, 45u, 46u, 48u, 49u, 50u, 51u, 52u}) {
            const int32_t hex = game().entities().exists(french) ? hexOf(french) : -1;
            if (hex >= 0 && at.distanceTo(*world().hexAt(hex)) == 1)
                return french;
        }
        return 0;
    }
    // A hex `unit` (selected) is offered a move to, beside `enemy`; -1 when none.
    int32_t moveBeside(uint32_t unit, uint32_t enemy)
    {
        const staticmodel::Hex& target = *world().hexAt(hexOf(enemy));
        for (const auto& [hex, entry] : ui().hexOrders())
            if (entry->order->getType() == orders::OrderType::Move && hex != hexOf(unit) &&
                world().hexAt(hex)->distanceTo(target) == 1)
                return hex;
        return -1;
    }
    // The summary of the melee odds beside the attacker, as drawn; empty when not shown.
    std::string closeOdds()
    {
        wincontrollers::WindowController* overlay = windows().controllerOf("map-overlay");
        ax::Node* node = overlay != nullptr ? drawnpoints::findShown(overlay->getRootNode(), "textCloseAttackerSummary") : nullptr;
        const auto* text = dynamic_cast<const ax::ui::Text*>(node);
        return text != nullptr ? std::string(text->getString()) : std::string();
    }
    // Selects `unit`, chooses its close-combat weapon by its button when the unit also fires (a
    // click on an enemy is a shot otherwise), clicks `enemy` for the odds, then again for the melee.
    void meleeByMouse(uint32_t unit, uint32_t enemy, const char* who)
    {
        SCOPED_TRACE(who);
        ASSERT_TRUE(clickUntil(unitPixel(unit), [&] { return ui().selectedEntity() == static_cast<int32_t>(unit); }));
        gameui::WeaponButtons& weapons = *ui().weaponButtons();
        if (weapons.selectedCloseWeapon() == nullptr) {
            const int32_t close = weapons.firstCloseWeaponIndex();
            ASSERT_GE(close, 0) << "the unit has a close-combat weapon";
            const std::string button = "weaponButton" + std::to_string(close);
            ASSERT_TRUE(clickUntil(buttonPixel(button.c_str()), [&] { return weapons.selectedCloseWeapon() != nullptr; }))
                << "a click on the weapon's button chooses it";
        }
        ASSERT_TRUE(clickUntil(unitPixel(enemy), [&] { return ui().previewedOrder() != nullptr; }))
            << "the first click on the enemy beside it shows the odds";
        EXPECT_EQ(ui().previewedOrder()->getType(), orders::OrderType::Melee);
        EXPECT_NE(closeOdds().find("chance of success"), std::string::npos) << closeOdds();
        const int before = completed;
        ASSERT_TRUE(clickUntil(unitPixel(enemy), [&] { return completed > before && started == completed; }))
            << "the second click strikes";
    }

    size_t linesContaining(const std::string& text)
    {
        const auto& lines = application.windows()->battle().eventLog().lines();
        return static_cast<size_t>(
            std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
    }

    vdl::test::TempFolder m_folder;
    vdl::test::XServer m_server;
    vdl::test::ScopedEnvironment m_desktop;
    std::unique_ptr<ax::DesktopWindow> m_window;
};

TEST_F(BattleWindow, ATurnPlayedByMouseInTheWindowIsRecordedAndLogged)
{
    const uint32_t local = game().players().getLocalPlayer();
    game().config().setInt("game-speed", 3);
    // The French line steps into musket range of a British line on the right.
    const int32_t target = emptyHexTwoAhead(hexOf(kRightLine));
    ASSERT_GE(target, 0);
    place(kFrenchLine, target);
    programscene::runFrames(2);
    const size_t linesBefore = application.windows()->battle().eventLog().lines().size();

    // The rifles: selected, then moved one hex up the map.
    ASSERT_TRUE(clickUntil(unitPixel(kRifles), [&] { return ui().selectedEntity() == static_cast<int32_t>(kRifles); }))
        << "a click on the drawn rifles selects them";
    const int32_t destination = moveAhead(kRifles);
    ASSERT_GE(destination, 0);
    ASSERT_TRUE(clickUntil(hexPixel(destination), [&] { return hexOf(kRifles) == destination && started == completed; }))
        << "a click on the drawn hex moves them there";

    // The line fires a volley: the first click on the enemy shows the analysis, the second fires.
    ASSERT_TRUE(clickUntil(unitPixel(kRightLine), [&] { return ui().selectedEntity() == static_cast<int32_t>(kRightLine); }));
    ASSERT_TRUE(clickUntil(unitPixel(kFrenchLine), [&] { return ui().previewedOrder() != nullptr; }))
        << "a click on the drawn enemy shows the combat analysis";
    const int before = completed;
    ASSERT_TRUE(clickUntil(unitPixel(kFrenchLine), [&] { return completed > before && started == completed; }))
        << "the second click fires";

    // The gun fires at a French line five hexes away, the longest range of its weapon.
    const int32_t gunTarget = emptyHexAt(hexOf(kGun), 5);
    ASSERT_GE(gunTarget, 0);
    place(kSecondFrench, gunTarget);
    programscene::runFrames(2);
    ASSERT_TRUE(clickUntil(unitPixel(kGun), [&] { return ui().selectedEntity() == static_cast<int32_t>(kGun); }))
        << "a click on the drawn gun selects it";
    ASSERT_TRUE(clickUntil(unitPixel(kSecondFrench), [&] { return ui().previewedOrder() != nullptr; }))
        << "a click on the drawn target shows the gun's combat analysis";
    const int beforeGun = completed;
    ASSERT_TRUE(clickUntil(unitPixel(kSecondFrench), [&] { return completed > beforeGun && started == completed; }))
        << "the second click fires the gun";

    // The end-turn button, then the computer's turn until the British may act again.
    ASSERT_TRUE(clickUntil(buttonPixel("endTurnButton"), [&] { return turn().phasingSide != local; }));
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide == local; }, 20000)) << "the computer's turn ends";

    EXPECT_EQ(loggedOrdersOf(local), (std::vector<std::string>{"Move", "RangedAttack", "RangedAttack", "EndTurn"}));
    const auto& lines = application.windows()->battle().eventLog().lines();
    EXPECT_GT(lines.size(), linesBefore);
    std::ostringstream shown;
    for (size_t i = linesBefore; i < lines.size(); ++i)
        shown << lines[i] << "\n";
    SCOPED_TRACE(shown.str());
    EXPECT_GE(linesContaining("Turn 1"), 1u);
    EXPECT_GE(linesContaining("Turn 2"), 1u) << "the next turn's line";
    EXPECT_GE(linesContaining("Line Infantry attacks"), 1u) << "the volley's line";
    EXPECT_GE(linesContaining("Foot Artillery attacks"), 1u) << "the gun's line";
}

// The manual: "A unit may move next to enemy infantry or cavalry, but its move ends there. A unit
// that has not moved this turn may attack an enemy beside it in melee". A British line and the light
// dragoons close on two French lines by mouse; after a French turn without points (the French hold
// still) both still stand beside them, and both melee theirs, the odds shown at the first click: the
// line with its bayonets, chosen on their button, the dragoons with their sabres.
TEST_F(BattleWindow, InfantryAndCavalryCloseOnTheEnemyAndMeleeWithTheOddsShown)
{
    const uint32_t local = game().players().getLocalPlayer();
    game().config().setInt("game-speed", 3);
    game().config().setBool("combat-analysis-enabled", true);
    place(kFrenchLine, emptyHexTwoAhead(hexOf(kRightLine)));
    place(kSecondFrench, emptyHexAt(hexOf(kDragoons), 4));
    programscene::runFrames(2);

    for (const auto& pair : {std::pair{kRightLine, kFrenchLine}, std::pair{kDragoons, kSecondFrench}}) {
        // Named, not structured, bindings: clang 14 cannot capture a structured binding in a lambda.
        const uint32_t unit = pair.first;
        const uint32_t enemy = pair.second;
        SCOPED_TRACE(unit);
        ASSERT_TRUE(clickUntil(unitPixel(unit), [&] { return ui().selectedEntity() == static_cast<int32_t>(unit); }));
        const int32_t beside = moveBeside(unit, enemy);
        ASSERT_GE(beside, 0) << "a move beside the enemy is offered";
        ASSERT_TRUE(clickUntil(hexPixel(beside), [&] { return hexOf(unit) == beside && started == completed; }))
            << "a click on the drawn hex moves the unit there";
        EXPECT_EQ(enemyBeside(unit), enemy);
    }

    ASSERT_TRUE(clickUntil(buttonPixel("endTurnButton"), [&] { return turn().phasingSide != local; }));
    // The French hold still (no points this turn), so that the two stand where they closed.
    auto* french = game().entities().getSideActionPoints(turn().phasingSide);
    ASSERT_NE(french, nullptr);
    french->points = 0;
    ASSERT_TRUE(runUntil([&] { return turn().phasingSide == local && started == completed; }, 20000))
        << "the computer's turn ends";
    // Points enough for two melees, whatever the side rolled.
    auto* points = game().entities().getSideActionPoints(local);
    ASSERT_NE(points, nullptr);
    points->points = 6;
    programscene::runFrames(2);

    const uint32_t lineTarget = enemyBeside(kRightLine);
    const uint32_t dragoonsTarget = enemyBeside(kDragoons);
    ASSERT_NE(lineTarget, 0u) << "the line still stands beside a French unit";
    ASSERT_NE(dragoonsTarget, 0u) << "the dragoons still stand beside a French unit";
    meleeByMouse(kRightLine, lineTarget, "the line, with its bayonets");
    EXPECT_EQ(points->points, 4u) << "a melee of two points";
    meleeByMouse(kDragoons, dragoonsTarget, "the light dragoons");
    EXPECT_EQ(points->points, 2u) << "a melee of two points";
    // The battle log takes a side's orders as its turn ends.
    ASSERT_TRUE(clickUntil(buttonPixel("endTurnButton"), [&] { return turn().phasingSide != local; }));
    EXPECT_EQ(loggedOrdersOf(local), (std::vector<std::string>{"Move", "Move", "EndTurn", "Melee", "Melee", "EndTurn"}))
        << "each close attack is the battle's own order";
}

} // namespace battlewindow
