// Check boxes and radio buttons: toggling by taps, the order of callbacks, the pressed and
// disabled looks, and the radio group's single selection.
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/CheckBox.h"
#include "ui/RadioButton.h"

namespace ax::ui::testing {
namespace {

using Calls = std::vector<std::string>;

// Shared by the check box and radio button tests. Buttons are placed on one row at y 100, their
// touches and events are recorded under a label, and taps are simulated by x alone.
class CheckBoxTest : public UiScene {
protected:
    // A 24 × 24 button with its lower left corner at (x, 100).
    template <class Button>
    Button* place(Button* button, float x, const std::string& label) {
        // Here Button is the template parameter, either CheckBox or RadioButton, so the caller
        // gets back its own type without a cast.
        button->setAnchorPoint(Vec2::ZERO);
        button->setPosition(Vec2(x, 100));
        record(button, label);
        scene->addChild(button);
        return button;
    }
    CheckBox* checkBox(float x, const std::string& label) {
        return place(CheckBox::create(uiData("check-back.png"), uiData("check-cross.png")), x, label);
    }
    RadioButton* radio(float x, const std::string& label) {
        return place(RadioButton::create(uiData("check-back.png"), uiData("check-cross.png")), x, label);
    }
    // Takes the x of a button's left edge. Adding 10 lands inside the 24 wide button, and y 110 is
    // 10 above its lower edge.
    void tap(float x) {
        press(x + 10, 110);
        lift(x + 10, 110);
    }
};

TEST_F(CheckBoxTest, TapsToggleTheCheckBox) {
    CheckBox* box = checkBox(100, "box");
    EXPECT_FALSE(box->isSelected());
    EXPECT_FALSE(box->getRenderer(AbstractCheckButton::CROSS)->isVisible());
    // The size comes from the background image, 24 x 24.
    EXPECT_EQ(box->getContentSize(), Size(24, 24));
    tap(100);
    EXPECT_TRUE(box->isSelected());
    EXPECT_TRUE(box->getRenderer(AbstractCheckButton::CROSS)->isVisible());
    tap(100);
    EXPECT_FALSE(box->isSelected());
    // In the recorded events 0 means selected and 1 means unselected. The click is reported before
    // the event of the change it causes.
    EXPECT_EQ(calls, (Calls{"box began", "box ended", "box click", "box event 0", "box began", "box ended", "box click",
                            "box event 1"}));
    calls.clear();
    press(110, 110);
    // The box ends at x 124, so 300 is outside. The touch is canceled, and without a click the box
    // neither toggles nor sends an event.
    move(300, 110);
    lift(300, 110);
    EXPECT_FALSE(box->isSelected());
    EXPECT_EQ(calls, (Calls{"box began", "box moved", "box canceled"}));
}

TEST_F(CheckBoxTest, PressedAndDisabledLooks) {
    CheckBox* box = checkBox(100, "box");
    // Must be off for the size below to count; the 24 x 24 images are then fitted to 48 x 24,
    // giving scales of 48 / 24 = 2 and 24 / 24 = 1.
    box->setIgnoreSize(false);
    box->setContentSize(Size(48, 24));
    frame();
    Sprite* background = box->getRenderer(AbstractCheckButton::BACKGROUND);
    EXPECT_FLOAT_EQ(background->getScaleX(), 2.0f);
    press(110, 110);
    // Without a selected background: the fitted scales plus 0.1.
    EXPECT_FLOAT_EQ(background->getScaleX(), 2.1f);
    // The zoom is added and not multiplied: 1 becomes 1.1 and 2 becomes 2.1, not 2.2.
    EXPECT_FLOAT_EQ(background->getScaleY(), 1.1f);
    EXPECT_FLOAT_EQ(box->getRenderer(AbstractCheckButton::CROSS)->getScaleX(), 2.1f);
    lift(110, 110);
    EXPECT_FLOAT_EQ(background->getScaleX(), 2.0f);
    // The lift completed a tap, so the box is now selected. The disabled looks below need that,
    // since they compare the cross with the disabled cross.
    EXPECT_TRUE(box->isSelected());
    // Disabled with one disabled image only: the cross is hidden and the disabled cross shown.
    box->loadDisabledCrossImage(uiData("check-cross.png"));
    box->setEnabled(false);
    EXPECT_FALSE(box->getRenderer(AbstractCheckButton::CROSS)->isVisible());
    EXPECT_TRUE(box->getRenderer(AbstractCheckButton::DISABLED_CROSS)->isVisible());
    // The background has no disabled image, so it stays visible: background and cross are swapped
    // independently of each other.
    EXPECT_TRUE(background->isVisible());
    box->setEnabled(true);
    EXPECT_TRUE(box->getRenderer(AbstractCheckButton::CROSS)->isVisible());
    EXPECT_FALSE(box->getRenderer(AbstractCheckButton::DISABLED_CROSS)->isVisible());
}

TEST_F(CheckBoxTest, AMissingImageIsLoggedAndLeavesTheRendererEmpty) {
    ::testing::internal::CaptureStdout();
    // Only the creation runs under the capture. A background that cannot be loaded does not make
    // create() fail; it still answers a usable object.
    CheckBox* box = CheckBox::create(uiData("nothing-here.png"), uiData("check-cross.png"));
    const std::string logged = ::testing::internal::GetCapturedStdout();
    ASSERT_NE(box, nullptr);
    // The cross did load, yet the size is zero, because the background alone gives the size.
    EXPECT_EQ(box->getContentSize(), Size::ZERO);
    EXPECT_TRUE(box->getRenderer(AbstractCheckButton::BACKGROUND)->getTextureRect().equals(Rect::ZERO));
    EXPECT_NE(logged.find("CheckBox: can't load image \"" + uiData("nothing-here.png") + "\""), std::string::npos)
        << logged;
}

// Three radio buttons at x 100, 200 and 300, far enough apart for each tap to hit just one. They
// are children of the scene, put there by place(); the group only links them, so a button taken
// out of the group stays alive.
class RadioGroupTest : public CheckBoxTest {
protected:
    void SetUp() override {
        CheckBoxTest::SetUp();
        group = RadioButtonGroup::create();
        // Recording starts before any button joins, so an event sent by the automatic first
        // selection would show up in the calls.
        record(group, "group");
        scene->addChild(group);
        a = radio(100, "a");
        b = radio(200, "b");
        c = radio(300, "c");
        for (RadioButton* button : {a, b, c}) {
            group->addRadioButton(button);
        }
    }
    RadioButtonGroup* group = nullptr;
    RadioButton* a = nullptr;
    RadioButton* b = nullptr;
    RadioButton* c = nullptr;
};

TEST_F(RadioGroupTest, TheFirstButtonIsSelectedSilentlyAndTapsMoveTheSelection) {
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    tap(200);
    // The order to keep: the tapped button reports selected (0), the former one unselected (1),
    // and the group speaks last.
    EXPECT_EQ(calls, (Calls{"b began", "b ended", "b click", "b event 0", "a event 1", "group event 0"}));
    EXPECT_FALSE(a->isSelected());
    EXPECT_FALSE(a->getRenderer(AbstractCheckButton::CROSS)->isVisible());
    EXPECT_TRUE(b->getRenderer(AbstractCheckButton::CROSS)->isVisible());
    calls.clear();
    tap(200);
    // A tap on the selected button is still a click but changes nothing: a radio button cannot be
    // unselected by tapping it.
    EXPECT_EQ(calls, (Calls{"b began", "b ended", "b click"}));
    EXPECT_EQ(group->getSelectedButtonIndex(), 1);
}

TEST_F(RadioGroupTest, SelectingByIndexOrButton) {
    struct Case {
        const char* name;
        int index;
        // Chooses between the two setters. The silent one suppresses only the group's event; the
        // button that loses the selection still reports "event 1".
        bool withEvent;
        int selectedAfter;
        // The newly selected button never appears here: selecting through the group sends no
        // "event 0" for it, unlike a tap.
        Calls expected;
    };
    const Case cases[] = {
        {"another button", 2, true, 2, {"a event 1", "group event 0"}},
        {"the selected button still fires the group event", 0, true, 0, {"group event 0"}},
        {"without the group's event", 1, false, 1, {"a event 1"}},
        {"an index past the end changes nothing", 3, true, 0, {}},
        {"a negative index changes nothing", -1, false, 0, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        // Each row starts with the first button selected. The reset can itself record events from
        // the row before, so the calls are cleared after it and not before.
        group->setSelectedButtonWithoutEvent(a);
        calls.clear();
        ::testing::internal::CaptureStdout();
        if (t.withEvent) {
            group->setSelectedButton(t.index);
        } else {
            group->setSelectedButtonWithoutEvent(t.index);
        }
        const std::string logged = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(calls, t.expected);
        EXPECT_EQ(group->getSelectedButtonIndex(), t.selectedAfter);
        // With three buttons the valid indices are 0 to 2; 3 and -1 must each be logged and leave
        // the selection alone.
        const bool outside = t.index < 0 || t.index > 2;
        EXPECT_EQ(logged.find("RadioButtonGroup: ") != std::string::npos, outside) << logged;
    }
}

TEST_F(RadioGroupTest, RemovingTheSelectedButtonSelectsTheFirstRemainingSilently) {
    group->setSelectedButtonWithoutEvent(b);
    calls.clear();
    group->removeRadioButton(b);
    // Only the removed button reports, as unselected. The first remaining one takes over without
    // an event from itself or from the group.
    EXPECT_EQ(calls, (Calls{"b event 1"}));
    EXPECT_EQ(b->getGroup(), nullptr);
    EXPECT_TRUE(a->isSelected());
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    // The button has already left the group, and the null below never was in it; the group must
    // still empty normally afterwards.
    group->removeRadioButton(b);
    group->removeRadioButton(nullptr);
    group->removeAllRadioButtons();
    // An empty group answers -1 as its index.
    EXPECT_EQ(group->getSelectedButtonIndex(), -1);
    EXPECT_EQ(group->getNumberOfRadioButtons(), 0u);
}

TEST_F(RadioGroupTest, AllowingNoSelection) {
    group->setAllowedNoSelection(true);
    // The null pointer picks the overload that takes a button and clears the selection, which
    // works here because no selection is allowed. A literal 0 would pick the index overload and
    // select the first button.
    group->setSelectedButton(nullptr);
    EXPECT_EQ(group->getSelectedButtonIndex(), -1);
    calls.clear();
    // Forbidding an empty selection has to fill it at once: the first button is chosen, and this
    // time the group's event is sent.
    group->setAllowedNoSelection(false);
    EXPECT_EQ(group->getSelectedButtonIndex(), 0);
    EXPECT_EQ(calls, (Calls{"group event 0"}));
}

}  // namespace
}  // namespace ax::ui::testing
