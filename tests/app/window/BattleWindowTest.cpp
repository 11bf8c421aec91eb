// A British turn of Quatre Bras played in a real desktop window of 1024 x 768 points at scale 1,
// on an X server of the test's own, by mouse: xdotool moves the pointer to where the units, the
// ground and the end-turn button are drawn (read from the drawn nodes) and clicks. The rifles are
// selected and moved, a line fires a volley, a gun fires, the turn ends and the computer plays the French; the
// battle log then holds exactly those orders and the event log their lines.
#include "app/BattleScreenFixture.h"
#include "app/DrawnPoints.h"

#include "2d/Sprite.h"
#include "gameui/hud/EventLogView.h"
#include "menuui/UILookup.h"
#include "menuui/WindowController.h"
#include "orders/PossibleOrders.h"
#include "platform/linux/window/DesktopWindow.h"
#include "replay/GameLog.h"
#include "support/ChildProcess.h"
#include "ui/Button.h"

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

} // namespace battlewindow
