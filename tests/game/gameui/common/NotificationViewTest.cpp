// The notification view: how long messages stay, duplicates, the wrap at five points a character
// (and a word too wide for the control), waiting while unbound and the "clearLog" and "." commands.
#include "game/gameui/input/InputFakes.h"
#include "gameui/common/NotificationView.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

namespace notification_view_test {

// A view bound to a text of a chosen width, since the width decides where messages wrap. The text
// is retained here because a newly created one is autoreleased, and the destructor gives that
// reference back.
struct Notify {
    explicit Notify(float width = 200.0f)
    {
        text = ax::ui::Text::createWithText("", "", 12.0f);
        text->retain();
        text->setIgnoreSize(false);
        text->setContentSize({width, 40.0f});
        view.bindText(text);
    }
    ~Notify() { text->release(); }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        for (const auto& entry : view.entries())
            out.push_back(entry.line);
        return out;
    }

    // Declared first, so it exists before the constructor creates the text and is destroyed after
    // the view.
    gameui_test::RunningView running{1024.0f, 768.0f};
    ax::ui::Text* text = nullptr;
    gameui::NotificationView view;
};

// The times fit 1.8 seconds plus 0.6 for each word: 1.8 + 3 * 0.6 = 3.6. Runs of blanks, tabs and
// line breaks separate words without adding any. The view's clock starts at 0, so the expiry
// equals the duration.
TEST(NotificationViewTest, AMessageLastsLongerForEveryWord)
{
    struct Case {
        const char* message;
        float seconds;
    };
    const Case cases[] = {
        {"three short words", 3.6f},
        {"", 1.8f},
        {"  spaced\tby\ntabs  ", 3.6f},
    };
    for (const Case& c : cases) {
        Notify n;
        n.view.addMessage(c.message);
        ASSERT_FALSE(n.view.entries().empty()) << c.message;
        EXPECT_FLOAT_EQ(n.view.entries().front().expiry, c.seconds) << c.message;
    }
}

// The line expires at 3.6: it is still there at 3.5 and gone at 3.7. Each shown line ends in a
// line break.
TEST(NotificationViewTest, TheLineGoesOnceItsTimeIsUp)
{
    Notify n;
    n.view.addMessage("three short words");
    n.view.update(3.5f);
    EXPECT_EQ(n.text->getString(), "three short words\n");
    n.view.update(0.2f);
    EXPECT_TRUE(n.view.entries().empty());
    EXPECT_EQ(n.text->getString(), "");
}

TEST(NotificationViewTest, TheSameMessageWithinAFractionOfASecondIsShownOnce)
{
    Notify n;
    n.view.addMessage("Enemy sighted");
    n.view.update(0.1f);
    n.view.addMessage("Enemy sighted");
    EXPECT_EQ(n.view.entries().size(), 1u);
    // The clock is now at 0.15, which is 0.15 after the shown message but only 0.05 after the
    // dropped one. The repeat is accepted, so a dropped duplicate does not restart the wait.
    n.view.update(0.05f);
    n.view.addMessage("Enemy sighted");
    EXPECT_EQ(n.view.entries().size(), 2u);
}

TEST(NotificationViewTest, ANewMessageGoesOnTopAndOutlastsTheOlderOnes)
{
    Notify n;
    n.view.addTimedMessage("first", 3.0f);
    n.view.update(1.0f);
    n.view.addTimedMessage("second", 1.0f);
    ASSERT_EQ(n.lines(), (std::vector<std::string>{"second", "first"}));
    // Added at 1.0 for 1.0 second, the message would end at 2.0, before the older one below it.
    // Its expiry is raised to the older one's 3.0.
    EXPECT_FLOAT_EQ(n.view.entries().front().expiry, 3.0f);
    EXPECT_EQ(n.text->getString(), "second\nfirst\n");
    // The clock reaches 3.5, past both expiries, yet this single update removes only the older
    // line.
    n.view.update(2.5f);
    EXPECT_EQ(n.lines(), (std::vector<std::string>{"second"}));
}

// A message withdrawn goes at once, every line of it, and the others stay; one still waiting for a
// text is never shown.
TEST(NotificationViewTest, AWithdrawnMessageGoesAtOnceAndAloneEvenBeforeItIsShown)
{
    // At 60 points a line holds 11 characters (55 points), so the 14 of "tap again here" take two
    // lines. Withdrawing by the whole message must remove both.
    Notify n(60.0f);
    n.view.addTimedMessage("keep", 5.0f);
    n.view.addTimedMessage("tap again here", 5.0f);
    ASSERT_GT(n.lines().size(), 2u) << "wrapped over lines";
    n.view.withdraw("tap again here");
    EXPECT_EQ(n.lines(), (std::vector<std::string>{"keep"}));
    EXPECT_EQ(n.text->getString(), "keep\n");

    gameui::NotificationView unbound;
    unbound.addTimedMessage("tap again here", 5.0f);
    unbound.withdraw("tap again here");
    EXPECT_EQ(unbound.pendingCount(), 0u);
}

// The width must stay strictly below the control's: 39 * 5 = 195 fits, 40 * 5 = 200 does not. A
// line break inside a message does not split it into separate entries, and an empty message still
// yields one empty line.
TEST(NotificationViewTest, LinesKeepFivePointsACharacterBelowTheWidth)
{
    // 39 characters fit in 200 points, 40 do not.
    const std::string nineteen(19, 'a');
    const std::string twenty(20, 'b');
    struct Case {
        std::string message;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {nineteen + " " + nineteen, {nineteen + " " + nineteen}},
        {nineteen + " " + twenty, {nineteen, twenty}},
        {"one two\nthree", {"one two\nthree"}},
        {"", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameui::NotificationView::wrap(c.message, 200.0f), c.lines) << c.message;
}

// The 90 letters split into 39, 39 and 12, and the last piece takes " now" as an ordinary word
// would. At least one character goes on each line, even at width 0, or the cutting would never
// end. Width is counted in characters, not bytes: two of the two-byte letters take 10 of 12 points
// and are never cut in half.
TEST(NotificationViewTest, AWordAsWideAsTheControlIsCutIntoLinesOfItsOwn)
{
    const std::string forty(40, 'x');
    const std::string ninety(90, 'y');
    struct Case {
        std::string message;
        float width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {forty, 200.0f, {std::string(39, 'x'), "x"}},
        {"go " + ninety + " now", 200.0f, {"go", std::string(39, 'y'), std::string(39, 'y'), std::string(12, 'y') + " now"}},
        {"ab", 3.0f, {"a", "b"}},
        {"ab", 0.0f, {"a", "b"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 12.0f, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gameui::NotificationView::wrap(c.message, c.width), c.lines) << c.message;
}

// Both commands come in through addMessage like any message, but neither becomes a line itself.
TEST(NotificationViewTest, CommandsClearOrOnlyRedraw)
{
    Notify n;
    n.view.addMessage("hold the line");
    n.view.addMessage(".");
    EXPECT_EQ(n.lines(), (std::vector<std::string>{"hold the line"}));
    n.view.addMessage("clearLog");
    EXPECT_TRUE(n.view.entries().empty());
    EXPECT_EQ(n.text->getString(), "");
}

TEST(NotificationViewTest, MessagesWaitUntilATextIsBound)
{
    gameui_test::RunningView running(1024.0f, 768.0f);
    gameui::NotificationView view;
    view.addMessage("first");
    view.addTimedMessage("second", 5.0f);
    // Waiting costs no display time: 10 seconds pass, twice the second message's 5, and both are
    // still shown once a text is bound. They are added in the order they came, so the newer ends
    // on top.
    view.update(10.0f);
    EXPECT_EQ(view.pendingCount(), 2u);
    ax::ui::Text* text = ax::ui::Text::createWithText("", "", 12.0f);
    text->retain();
    text->setIgnoreSize(false);
    text->setContentSize({200.0f, 40.0f});
    view.bindText(text);
    EXPECT_EQ(view.pendingCount(), 0u);
    EXPECT_EQ(text->getString(), "second\nfirst\n");
    // Unbinding takes away the text but keeps the lines.
    view.bindText(nullptr);
    EXPECT_EQ(view.entries().size(), 2u);
    text->release();
}

} // namespace notification_view_test
