// The end-turn and objectives buttons: confirmation on and off, highlighted or not; the last of
// two EndTurn entries; two aircraft flying their end-of-turn rings before the turn ends; the
// saved X after hiding twice; the pulse on the highlights and the deployment start.
#include "gameui/hud/EndTurnButton.h"

#include "game/gameui/hud/HudFixture.h"
#include "orders/SideOrders.h"

#include <gtest/gtest.h>

namespace end_turn_button_test {

using namespace gameui_test;

// The end-turn button's widgets, with the button at X 900 and confirmation switched off, so that a
// test gets the question only by asking for it. The EndTurnButton itself is not built here but in
// make(), after the test has set up its world.
struct EndTurn : Hud {
    EndTurn()
    {
        config.setBool("confirm-end-turn-enabled", false);
        button = add<ax::ui::Button>("endTurnButton");
        button->setPositionX(900.0f);
        highlight = addSprite("endTurnButtonHighlight");
    }
    // Built late on purpose: the constructor reads the turn's stage and pending deployment, so a
    // test must set them before this call. The possible orders are handed over right after, and
    // orders added to the list before or after are seen through the pointer.
    gameui::EndTurnButton& make()
    {
        endTurn = std::make_unique<gameui::EndTurnButton>(*button, *highlight, pulse, commands, config, windows,
            entities(), heard.signals);
        endTurn->setPossibleOrders(&orders);
        return *endTurn;
    }
    ax::ui::Button* button;
    ax::Sprite* highlight;
    std::unique_ptr<gameui::EndTurnButton> endTurn;
};

TEST(EndTurnButtonTest, ConfirmationIsAskedOnlyWhenSetAndNotHighlighted)
{
    struct Case {
        bool confirm;
        bool highlighted;
        std::vector<std::string> windows;
        size_t issued;
    };
    // Of the four combinations only confirmation on without a highlight opens the window and
    // issues nothing. The other three issue the order at once.
    for (const Case& c : {Case{true, false, {"show confirm-end-turn"}, 0}, Case{true, true, {}, 1},
             Case{false, false, {}, 1}, Case{false, true, {}, 1}}) {
        EndTurn e;
        e.config.setBool("confirm-end-turn-enabled", c.confirm);
        e.orders.add<orders::EndTurnOrder>(5u);
        e.make().setHighlighted(c.highlighted);
        run(e.commands, "endTurn();");
        EXPECT_EQ(e.windows.calls, c.windows) << c.confirm << c.highlighted;
        EXPECT_EQ(e.orders.issued.size(), c.issued) << c.confirm << c.highlighted;
    }
}

TEST(EndTurnButtonTest, TheConfirmedCommandClosesTheWindowAndIssuesTheLastEndTurnEntry)
{
    EndTurn e;
    e.config.setBool("confirm-end-turn-enabled", true);
    e.orders.add<orders::EndTurnOrder>(5u);
    e.orders.add<orders::EndTurnOrder>(5u);
    e.make();
    run(e.commands, "endTurn();");
    run(e.commands, "endTurnConfirmed();");
    // In order: the window the first command opened is the one the confirmation closes.
    EXPECT_EQ(e.windows.calls, (std::vector<std::string>{"show confirm-end-turn", "close confirm-end-turn"}));
    ASSERT_EQ(e.orders.issued.size(), 1u);
    // Both entries describe the same order, so the test compares the order pointers: the one
    // issued must be the second entry's.
    EXPECT_EQ(e.orders.issued[0], e.orders.list[1]->order);
}

TEST(EndTurnButtonTest, WithoutAnEndTurnEntryNeitherCommandDoesAnything)
{
    EndTurn e;
    e.make();
    run(e.commands, "endTurn();");
    run(e.commands, "endTurnConfirmed();");
    // The confirmation closes its window even when there is no order to issue; endTurn, finding no
    // entry, does not open one.
    EXPECT_EQ(e.windows.calls, (std::vector<std::string>{"close confirm-end-turn"}));
    EXPECT_TRUE(e.orders.journal.empty());
    // Null possible orders must be accepted and count as having no end-turn entry.
    e.endTurn->setPossibleOrders(nullptr);
    run(e.commands, "endTurn();");
    EXPECT_TRUE(e.orders.journal.empty());
}

TEST(EndTurnButtonTest, TwoAircraftFlyTheirRingsOneAfterTheOtherBeforeTheTurnEnds)
{
    EndTurn e;
    e.orders.add<orders::EndTurnOrder>(5u);
    // Two ring moves are owed before the turn may end. Each step takes one, and the journal notes
    // the number still owed at that moment: 2, then 1, then the order itself.
    e.orders.ringMoves = 2;
    e.make();
    run(e.commands, "endTurn();");
    ASSERT_EQ(e.orders.journal, (std::vector<std::string>{"ring move 2"}));
    // The mode marks an end of turn in progress. It is what lets continueEndTurn go on, and it
    // goes off once the order is issued.
    EXPECT_TRUE(e.orders.mode);
    EXPECT_EQ(e.heard.calls, (std::vector<std::string>{"prepareEndTurn"}));
    e.endTurn->continueEndTurn(); // the first ring move completed
    EXPECT_EQ(e.orders.journal.back(), "ring move 1");
    e.endTurn->continueEndTurn();
    EXPECT_EQ(e.orders.journal.back(), "issue End the turn");
    EXPECT_FALSE(e.orders.mode);
    // One signal more than at the start has been heard by the time the order is out.
    EXPECT_EQ(e.heard.calls.size(), 2u);
    e.endTurn->continueEndTurn(); // later actions of the next turn: the mode is off
    EXPECT_EQ(e.orders.journal.size(), 3u);
}

TEST(EndTurnButtonTest, HidingMovesTheButtonAwayAndShowingReturnsItToItsSavedX)
{
    EndTurn e;
    e.make().setHighlighted(true);
    // Hiding twice must not store the shifted position or shift again, which would give -9100. The
    // button stays visible at -4100, outside the layout, while the highlight is really hidden.
    for (int i = 0; i < 2; ++i) {
        e.endTurn->show(false);
        EXPECT_EQ(e.button->getPositionX(), 900.0f - 5000.0f);
        EXPECT_FALSE(e.highlight->isVisible());
        EXPECT_TRUE(e.button->isVisible());
    }
    for (int i = 0; i < 2; ++i) {
        e.endTurn->show(true);
        EXPECT_EQ(e.button->getPositionX(), 900.0f);
        EXPECT_TRUE(e.highlight->isVisible()) << "highlighted";
    }
    // Showing the button brings the highlight back only while the highlighted state is on.
    e.endTurn->setHighlighted(false);
    e.endTurn->show(true);
    EXPECT_FALSE(e.highlight->isVisible());
}

TEST(EndTurnButtonTest, TheHighlightPulsesWhetherShownOrNot)
{
    EndTurn e;
    e.make();
    e.pulse.reset();
    // 0.35 s is a quarter of the period, which takes the pulse from its top to about 0.7, so the
    // opacity is clearly below 255.
    e.pulse.advance(0.35f);
    e.endTurn->updatePulse();
    EXPECT_EQ(e.highlight->getOpacity(), e.pulse.opacity());
    EXPECT_LT(e.highlight->getOpacity(), 255);
    EXPECT_FALSE(e.highlight->isVisible());
}

TEST(EndTurnButtonTest, BeforeTheGameWithADeploymentPendingTheButtonStartsDisabled)
{
    struct Case {
        components::TurnCounterStage stage;
        int32_t pending;
        bool enabled;
    };
    using Stage = components::TurnCounterStage;
    // Only both conditions together disable the button: before the game, and with a deployment
    // pending.
    for (const Case& c : {Case{Stage::Pregame, 1, false}, Case{Stage::Pregame, 0, true}, Case{Stage::Playing, 1, true}}) {
        EndTurn e;
        e.turn().stage = c.stage;
        e.turn().deploymentPending = c.pending;
        e.make();
        EXPECT_EQ(e.button->isEnabled(), c.enabled);
    }
    EndTurn e;
    e.turn().stage = Stage::Pregame;
    e.turn().deploymentPending = 1;
    // The disabled start is only a starting state; a later setEnabled(true) lifts it although the
    // deployment is still pending.
    e.make().setEnabled(true);
    EXPECT_TRUE(e.button->isEnabled());
}

TEST(EndTurnButtonTest, TheCommandsGoWithTheButton)
{
    EndTurn e;
    e.orders.add<orders::EndTurnOrder>(5u);
    e.make();
    e.endTurn.reset();
    std::string error;
    e.commands.runText("endTurn();", error);
    EXPECT_TRUE(e.orders.issued.empty());
    // The prefix also matches endTurnConfirmed, so both commands must be gone.
    EXPECT_TRUE(e.commands.commandsStartingWith("endTurn").empty());
}

TEST(ObjectivesButtonTest, ShowingTheObjectivesHidesTheHighlightForGood)
{
    Hud h;
    auto* button = h.add<ax::ui::Button>("objectivesButton");
    ax::Sprite* highlight = h.addSprite("objectivesHighlight");
    {
        // The inner scope destroys the button before the last check, which expects its command to
        // have left the manager with it.
        gameui::ObjectivesButton objectives(*button, *highlight, h.pulse, h.commands, h.windows);
        EXPECT_TRUE(highlight->isVisible()) << "the layout's visibility is kept";
        h.pulse.reset();
        h.pulse.advance(0.5f);
        objectives.updatePulse();
        EXPECT_EQ(highlight->getOpacity(), h.pulse.opacity());
        run(h.commands, "showObjectives();");
        EXPECT_EQ(h.windows.calls, (std::vector<std::string>{"show objectives"}));
        // The button starts with whatever visibility the layout gave the highlight; opening the
        // objectives is what hides it.
        EXPECT_FALSE(highlight->isVisible());
    }
    EXPECT_TRUE(h.commands.commandsStartingWith("showObjectives").empty());
}

} // namespace end_turn_button_test
