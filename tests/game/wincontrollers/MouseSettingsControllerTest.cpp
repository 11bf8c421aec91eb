/*
 * Checks how scroll sensitivities from 1 to 100 map to slider percents from 0 to 100 and back, and
 * when the mouse settings window stores what its widgets show. Check boxes are stored when their
 * command runs, while sliders are stored when the window closes and only if they were moved. That
 * difference matters because the mapping rounds: a stored 40 shows as 39 percent, which maps back
 * to 39.61.
 */
#include "wincontrollers/MouseSettingsController.h"

#include "ControllerScene.h"

#include <limits>

namespace mousesettingscontrollertest {

using wincontrollers::MouseSettingsController;

TEST(MouseSettingsMappingTest, SensitivitiesShowAsTheNearestPercentHalvesToEven)
{
    struct Case {
        float sensitivity;
        int32_t percent;
    };
    // The percent is (sensitivity - 1) / 0.99, rounded and held within 0 to 100. So 40 gives 39.39
    // and shows 39, while 4.465 gives 3.5 and 5.455 gives 4.5, which both go to the even 4.
    const Case cases[] = {
        {40.0f, 39},  {1.0f, 0},     {0.0f, 0},     {-5.0f, 0},   {100.0f, 100}, {100.5f, 100},
        {1.495f, 0},  {4.465f, 4},   {5.455f, 4},   {10.405f, 10}, {50.5f, 50},
        // What a settings file may hold besides.
        {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 100},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MouseSettingsController::percentForSensitivity(c.sensitivity), c.percent) << c.sensitivity;
    EXPECT_FLOAT_EQ(MouseSettingsController::sensitivityForPercent(0), 1.0f);
    EXPECT_FLOAT_EQ(MouseSettingsController::sensitivityForPercent(100), 100.0f);
    EXPECT_FLOAT_EQ(MouseSettingsController::sensitivityForPercent(39), 39.61f);
    // Whole percents have to survive the way to a sensitivity and back, or a slider would jump
    // when the window is opened again.
    for (int32_t percent = 0; percent <= 100; ++percent)
        EXPECT_EQ(MouseSettingsController::percentForSensitivity(MouseSettingsController::sensitivityForPercent(percent)),
                  percent);
}

class MouseSettingsControllerTest : public wincontrollerstest::ControllerScene {
protected:
    void SetUp() override
    {
        ControllerScene::SetUp();
        invertX = add<ax::ui::CheckBox>("check-invert-x-scroll");
        invertY = add<ax::ui::CheckBox>("check-invert-y-scroll");
        wheelZoom = add<ax::ui::CheckBox>("check-mouse-wheel-zoom");
        sliderX = add<ax::ui::Slider>("slider-x-scroll");
        sliderY = add<ax::ui::Slider>("slider-y-scroll");
    }
    // The caller owns the result. As a local of the test it is gone before TearDown() takes the
    // scene down.
    wincontrollerstest::Opened<MouseSettingsController> open()
    {
        return openController<MouseSettingsController>(root, game->commands(), config());
    }

    ax::ui::CheckBox* invertX = nullptr;
    ax::ui::CheckBox* invertY = nullptr;
    ax::ui::CheckBox* wheelZoom = nullptr;
    ax::ui::Slider* sliderX = nullptr;
    ax::ui::Slider* sliderY = nullptr;
};

TEST_F(MouseSettingsControllerTest, ViewingTheWindowLeavesTheSensitivitiesAsStored)
{
    auto controller = open();
    EXPECT_EQ(sliderX->getPercent(), 39);
    EXPECT_EQ(sliderY->getPercent(), 39);
    // Writing the unmoved sliders here would turn the stored 40 into 39.61.
    controller->windowClosing();
    EXPECT_EQ(config().getString("scroll-sensitivity-x"), "40");
    EXPECT_EQ(config().getString("scroll-sensitivity-y"), "40");
}

TEST_F(MouseSettingsControllerTest, OnlyAMovedSliderIsWrittenWhenTheWindowCloses)
{
    config().setString("scroll-sensitivity-y", "77.7");
    auto controller = open();
    sliderX->setPercent(50);
    EXPECT_EQ(config().getString("scroll-sensitivity-x"), "40") << "nothing before the window closes";
    controller->windowClosing();
    // 1 + 50 * 0.99 = 50.5, stored with six decimals.
    EXPECT_EQ(config().getString("scroll-sensitivity-x"), "50.500000");
    // 77.7 shows as 77 percent, which would come back as 77.23 if the untouched slider were
    // written.
    EXPECT_EQ(config().getString("scroll-sensitivity-y"), "77.7");
}

TEST_F(MouseSettingsControllerTest, CheckBoxesWriteAtOnceAndResetKeepsTheWheelZoom)
{
    auto controller = open();
    EXPECT_FALSE(invertX->isSelected());
    EXPECT_TRUE(wheelZoom->isSelected());
    invertX->setSelected(true);
    wheelZoom->setSelected(false);
    // Setting the boxes from code is followed by the command by hand, which then reads the state
    // of the boxes into the settings.
    ASSERT_TRUE(run("mouseSettingsCheckBox();"));
    EXPECT_TRUE(config().getBool("invert-scroll-x"));
    EXPECT_FALSE(config().getBool("invert-scroll-y"));
    EXPECT_FALSE(config().getBool("mouse-wheel-zoom"));

    // Changed behind the open window, so the 40 checked at the end must come from the reset.
    config().setString("scroll-sensitivity-x", "90");
    ASSERT_TRUE(run("mouseSettingsReset();"));
    EXPECT_FALSE(config().getBool("invert-scroll-x"));
    EXPECT_FALSE(invertX->isSelected());
    EXPECT_FALSE(config().getBool("mouse-wheel-zoom"));
    EXPECT_EQ(sliderX->getPercent(), 39);
    // The reset also leaves its slider counted as unmoved; otherwise closing would store 39.61
    // over the restored 40.
    controller->windowClosing();
    EXPECT_EQ(config().getString("scroll-sensitivity-x"), "40");
}

} // namespace mousesettingscontrollertest
