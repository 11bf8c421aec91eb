// Sliders and loading bars: the percent from a press or a drag on the track, clamping and the
// events it sends, the ball's looks, the progress crop or stretch; the loading bar's fill,
// direction, nine-slice switch and the fill after a resize in keep-size mode.
#include <string>
#include <vector>

#include "2d/Sprite.h"
#include "engine/ui/UiData.h"
#include "engine/ui/UiScene.h"
#include "ui/LoadingBar.h"
#include "ui/Scale9Sprite.h"
#include "ui/Slider.h"
#include "ui/SpriteSupport.h"

namespace ax::ui::testing {
namespace slidertest {

// Drives sliders and loading bars through simulated touches and direct setter calls, then checks
// percents, renderer sizes and the order of events. The slider's two callbacks write "slider N"
// and "widget N" into one list, so a single comparison shows both which events came and in what
// order. Setting a percent or pressing writes to that list too, which is why several tests clear
// it just before the step they check. Where layout has to run first, frame() is called before
// sizes are read. The loading bar fixture records no events and is checked through its getters and
// its bar renderer.
class SliderTest : public UiScene {
protected:
    // A 200 × 12 slider whose track starts at x 140 (centre (240, 160)).
    Slider* placed() {
        Slider* slider = Slider::create();
        slider->loadBarImage(uiData("slider-bar.png"));
        slider->loadProgressBarImage(uiData("slider-progress.png"));
        slider->loadBallNormalImage(uiData("slider-ball.png"));
        // Ignoring goes off before the size is set, so that the images' own sizes do not decide
        // the track length. With 200 points of track, one point is worth half a percent, which the
        // numbers in the tests rely on.
        slider->setIgnoreSize(false);
        slider->setContentSize(Size(200, 12));
        slider->setPosition(Vec2(240, 160));
        // Touch stays off until asked for, as the layout files ask.
        EXPECT_FALSE(slider->isTouchEnabled());
        slider->setTouchEnabled(true);
        slider->setEventCallback([this](Object*, Slider::EventType event) {
            calls.push_back("slider " + std::to_string(static_cast<int>(event)));
        });
        // The qualified call reaches Widget's own setter, whose handler takes a plain int, and
        // leaves the slider's handler above in place. Both stay active: one change of percent
        // gives "slider 0" and then "widget 0".
        slider->Widget::setEventCallback(
            [this](Object*, int code) { calls.push_back("widget " + std::to_string(code)); });
        scene->addChild(slider);
        frame();
        return slider;
    }
};

TEST_F(SliderTest, APressSetsTheWholePercentUnderTheFinger) {
    struct Case {
        float x;  // along the track
        int percent;
    };
    // The percent is cut down to a whole number, not rounded: 99.9 of 200 points is 49.95 percent
    // and gives 49, and 199 points is 99.5 percent and gives 99.
    const Case cases[] = {{99.9f, 49}, {0.5f, 0}, {150.5f, 75}, {199.0f, 99}, {100.5f, 50}};
    Slider* slider = placed();
    for (const Case& c : cases) {
        press(140.0f + c.x, 160);
        EXPECT_EQ(slider->getPercent(), c.percent) << c.x;
        lift(140.0f + c.x, 160);
    }
}

TEST_F(SliderTest, DraggingBeyondTheEndsClampsThePercent) {
    Slider* slider = placed();
    // The press lands at 100 of 200 points, so the drag starts from 50 and the first move is a
    // real change.
    press(240, 160);
    calls.clear();
    // 260 of 200 points would be 130 percent, which is held at 100.
    move(140.0f + 260.0f, 160);
    EXPECT_EQ(slider->getPercent(), 100);
    move(140.0f - 5.0f, 160);
    EXPECT_EQ(slider->getPercent(), 0);
    move(140.0f - 40.0f, 160);  // no change, no event
    lift(140.0f - 40.0f, 160);
    // Two changes give two pairs of events. The third move adds nothing because the percent is
    // already 0, and the lift ends the list with event 2.
    EXPECT_EQ(calls, (std::vector<std::string>{"slider 0", "widget 0", "slider 0", "widget 0", "slider 2",
                                               "widget 0"}));
}

TEST_F(SliderTest, APressSendsPercentChangedOnlyOnAChangeThenBallDown) {
    Slider* slider = placed();
    slider->setPercent(50);
    calls.clear();
    // 100.5 of 200 points is 50.25 percent, cut to the 50 already set, so event 0 is left out and
    // only the ball-down event 1 arrives.
    press(240.5f, 160);  // 50 again
    EXPECT_EQ(calls, (std::vector<std::string>{"slider 1", "widget 0"}));
    cancel(240.5f, 160);
    EXPECT_EQ(calls.back(), "widget 0");
    // The slider's event 3 for the cancel sits one place before the widget's, hence the index from
    // the end.
    EXPECT_EQ(calls[calls.size() - 2], "slider 3");
}

TEST_F(SliderTest, SetPercentClampsAndReportsChangesOnly) {
    Slider* slider = placed();
    calls.clear();
    slider->setPercent(150);
    EXPECT_EQ(slider->getPercent(), 100);
    // Already 100 after the clamp of 150, so this call must add no event; the comparison below
    // would show an extra pair.
    slider->setPercent(100);
    slider->setPercent(-3);
    EXPECT_EQ(slider->getPercent(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"slider 0", "widget 0", "slider 0", "widget 0"}));
}

TEST_F(SliderTest, TheBallCanBeGrabbedWhereItSticksOutOfTheTrack) {
    Slider* slider = placed();
    slider->setPercent(0);
    // 4 points above the 12-point track (y 154 to 166), inside the 24-point ball at its start.
    press(141, 170);
    // An assertion that stops the test, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back(), "widget 0");
    // The press is one point along the track, half a percent, which is cut to 0.
    EXPECT_EQ(slider->getPercent(), 0);
    lift(141, 170);
    calls.clear();
    press(300, 170);  // above the track, far from the ball
    EXPECT_TRUE(calls.empty());
}

TEST_F(SliderTest, BallLooks) {
    Slider* slider = placed();
    press(240, 160);
    // With no pressed image loaded, the normal ball stays and grows by a tenth while held.
    EXPECT_FLOAT_EQ(slider->getSlidBallNormalRenderer()->getScaleX(), 1.1f);
    lift(240, 160);
    EXPECT_FLOAT_EQ(slider->getSlidBallNormalRenderer()->getScaleX(), 1.0f);
    slider->loadBallPressedImage(uiData("check-back.png"));
    press(240, 160);
    // Once a pressed image exists, the press swaps renderers.
    EXPECT_FALSE(slider->getSlidBallNormalRenderer()->isVisible());
    EXPECT_TRUE(slider->getSlidBallPressedRenderer()->isVisible());
    lift(240, 160);
    slider->setEnabled(false);
    // No disabled image has been loaded yet, so the normal ball has to stay visible or the slider
    // would have none.
    EXPECT_TRUE(slider->getSlidBallNormalRenderer()->isVisible());
    slider->loadBallDisabledImage(uiData("check-cross.png"));
    // The slider is already disabled here; enabling it first makes the next call a real change of
    // state, with the new image in place.
    slider->setEnabled(true);
    slider->setEnabled(false);
    EXPECT_FALSE(slider->getSlidBallNormalRenderer()->isVisible());
    EXPECT_TRUE(slider->getSlidBallDisabledRenderer()->isVisible());
}

TEST_F(SliderTest, TheProgressImageIsCroppedOrStretched) {
    Slider* slider = placed();
    slider->setPercent(30);
    // The 100-pixel image: its left 30 pixels, scaled by the track's 2.
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getTextureRect().size.width, 30.0f);
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getScaleX(), 2.0f);
    // The ball follows the track, not the image: 30 percent of 200 points is 60.
    EXPECT_FLOAT_EQ(slider->getSlidBallRenderer()->getPositionX(), 60.0f);
    slider->setScale9Enabled(true);
    // placed() had already switched ignoring off; nine-slice mode must leave it off, as the
    // stretch needs the size that was set.
    EXPECT_FALSE(slider->isIgnoringSize());
    frame();
    // Now the image is stretched to 30 percent of the 200-point track at scale 1, instead of being
    // cropped to 30 pixels and doubled.
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getContentSize().width, 60.0f);
    EXPECT_FLOAT_EQ(slider->getProgressBarRenderer()->getScaleX(), 1.0f);
}

TEST_F(SliderTest, AClonedSliderKeepsItsPercentAndCallbacks) {
    Slider* slider = placed();
    slider->setPercent(42);
    auto* copy = dynamic_cast<Slider*>(slider->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPercent(), 42);
    calls.clear();
    // One more than the cloned 42, since an equal value would send nothing. The copy is never
    // added to the scene, yet both copied callbacks fire.
    copy->setPercent(43);
    EXPECT_EQ(calls, (std::vector<std::string>{"slider 0", "widget 0"}));
}

// --- Loading bar ------------------------------------------------------------------------------------

class LoadingBarTest : public UiScene {
protected:
    // No size is set here, so the bar takes the 200 × 16 of its image, the full length the crop
    // checks count from.
    LoadingBar* placed() {
        LoadingBar* bar = LoadingBar::create();
        bar->loadImage(uiData("loading-200x16.png"));
        bar->setPosition(Vec2(240, 160));
        scene->addChild(bar);
        frame();
        return bar;
    }
};

TEST_F(LoadingBarTest, ANewBarIsFull) {
    LoadingBar* bar = placed();
    EXPECT_FLOAT_EQ(bar->getPercent(), 100.0f);
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getTextureRect().size.width, 200.0f);
    EXPECT_EQ(bar->getContentSize(), Size(200, 16));
}

TEST_F(LoadingBarTest, PercentsAreClamped) {
    struct Case {
        float asked;
        float kept;
    };
    // Unlike the slider's percent, this one is a float and keeps its fraction: 37.5 stays 37.5.
    const Case cases[] = {{-5.0f, 0.0f}, {250.0f, 100.0f}, {37.5f, 37.5f}};
    LoadingBar* bar = placed();
    for (const Case& c : cases) {
        bar->setPercent(c.asked);
        EXPECT_FLOAT_EQ(bar->getPercent(), c.kept) << c.asked;
    }
}

TEST_F(LoadingBarTest, WithoutNineSliceTheImageIsCroppedFromItsStart) {
    LoadingBar* bar = placed();
    bar->setPercent(25);
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getTextureRect().origin.x, 0.0f);
    // A quarter of the 200-pixel image is shown, while the bar's own size below stays whole.
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getTextureRect().size.width, 50.0f);
    EXPECT_EQ(bar->getContentSize(), Size(200, 16));
    EXPECT_FALSE(bar->getBarRenderer()->isFlippedX());
    bar->setDirection(LoadingBar::Direction::RIGHT);
    // Filling from the right mirrors the image and pins its right edge to the bar's end at x 200,
    // so the crop still starts at the image's own beginning.
    EXPECT_TRUE(bar->getBarRenderer()->isFlippedX());
    EXPECT_EQ(bar->getBarRenderer()->getAnchorPoint(), Vec2(1.0f, 0.5f));
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getPositionX(), 200.0f);
}

TEST_F(LoadingBarTest, WithNineSliceTheImageStretchesToTheFilledLength) {
    LoadingBar* bar = placed();
    bar->setScale9Enabled(true);
    EXPECT_FALSE(bar->isIgnoringSize());
    bar->setContentSize(Size(300, 16));
    frame();
    // Half of the 300-point bar gives the renderer 150 points; the image's 200 pixels no longer
    // matter.
    bar->setPercent(50);
    EXPECT_EQ(bar->getBarRenderer()->getContentSize(), Size(150, 16));
    bar->setScale9Enabled(false);
    EXPECT_TRUE(bar->isIgnoringSize());
}

TEST_F(LoadingBarTest, InKeepSizeModeTheFillFollowsAResizeAtOnce) {
    LoadingBar* bar = placed();
    bar->setScale9Enabled(true);
    bar->setKeepCustomSize(true);
    bar->setContentSize(Size(200, 16));
    bar->setPercent(50);
    frame();
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getContentSize().width, 100.0f);
    // The percent is not set again after this, so the new fill of 200, half of 400, can only come
    // from the resize.
    bar->setContentSize(Size(400, 16));
    frame();
    EXPECT_FLOAT_EQ(bar->getTotalLength(), 400.0f);
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getContentSize().width, 200.0f);
}

TEST_F(LoadingBarTest, ABarToldToStopIgnoringItsSizeKeepsItThroughFrames) {
    // The bar is built here and not by placed(), because its size settings have to be in place
    // before the first frame runs.
    for (const bool keepCustomSize : {false, true}) {
        SCOPED_TRACE(keepCustomSize);
        LoadingBar* bar = LoadingBar::create();
        bar->loadImage(uiData("loading-200x16.png"));
        bar->setKeepCustomSize(keepCustomSize);
        bar->setIgnoreSize(false);
        bar->setContentSize(Size(300, 16));
        scene->addChild(bar);
        frame();
        // A second frame, to catch a size that survives the first layout but is reset by a later
        // one.
        frame();
        EXPECT_FALSE(bar->isIgnoringSize());
        EXPECT_EQ(bar->getContentSize(), Size(300, 16));
        bar->removeFromParent();
    }
}

TEST_F(LoadingBarTest, AnEmptyNameChangesNothing) {
    LoadingBar* bar = placed();
    // Both the size and the visible part of the old image must survive.
    bar->loadImage("");
    EXPECT_EQ(bar->getContentSize(), Size(200, 16));
    EXPECT_FLOAT_EQ(bar->getBarRenderer()->getTextureRect().size.width, 200.0f);
}

}  // namespace slidertest
}  // namespace ax::ui::testing
