// Touches on the windows of the program as a player gives them: a window takes every touch inside
// it, so the windows beneath get none; the end of a turn asked for in its own window.
#include "BattleScreenFixture.h"

#include "core/Config.h"

namespace windowtouch {

class WindowTouchTest : public battlescreen::BattleScreenTest {
protected:
    // A tap on the middle of a control of an open window.
    void tapControl(const char* window, const char* name)
    {
        wincontrollers::WindowController* controller = windows().controllerOf(window);
        ASSERT_NE(controller, nullptr) << window;
        ax::Node* control = menuui::findChildByName(controller->getRootNode(), name);
        ASSERT_NE(control, nullptr) << window << " " << name;
        const ax::Size size = control->getContentSize();
        tapAt(viewPointOf(control->convertToWorldSpace(ax::Vec2(size.width / 2, size.height / 2))));
    }
};

// "New Game" over the start menu: taps where the start menu's buttons lie under it open none of
// their windows; with the window closed, the same taps reach the start menu.
TEST_F(WindowTouchTest, ATapOnAWindowNeverReachesTheWindowBeneath)
{
    ASSERT_TRUE(runUntil([&] { return windows().isOpen("start-menu"); }));
    struct Case {
        const char* button;
        const char* opens;
    };
    const Case cases[] = {{"campaignButton", "choose-campaign"}, {"armiesButton", "armies-list"},
        {"multiplayerButton", "multiplayer-login"}, {"settingsButton", "settings"}, {"aboutButton", "about"}};
    for (const Case& c : cases) {
        run("showWindow(\"choose-scenario\");");
        ASSERT_TRUE(windows().isOpen("choose-scenario"));
        tapControl("start-menu", c.button);
        EXPECT_FALSE(windows().isOpen(c.opens)) << "a tap on New Game went through to the start menu's " << c.button;
        run("showWindowClosingOthers(\"start-menu\");");
    }
    tapControl("start-menu", "settingsButton");
    EXPECT_TRUE(windows().isOpen("settings")) << "the start menu's own button, with nothing over it";
}

// With "Confirm End Turn" on, End turn asks in its own window, and its End turn ends the turn.
TEST_F(WindowTouchTest, ConfirmingTheEndOfATurnInItsWindowEndsTheTurn)
{
    game().config().setBool("confirm-end-turn-enabled", true);
    startQuatreBras();
    const uint32_t local = game().players().getLocalPlayer();
    tapButton("endTurnButton");
    ASSERT_TRUE(windows().isOpen("confirm-end-turn")) << "the window that asks";
    EXPECT_EQ(turn().phasingSide, local);
    tapControl("confirm-end-turn", "endTurnConfirmedButton");
    EXPECT_FALSE(windows().isOpen("confirm-end-turn"));
    EXPECT_TRUE(runUntil([&] { return turn().phasingSide != local; })) << "the turn ended";
}

} // namespace windowtouch
