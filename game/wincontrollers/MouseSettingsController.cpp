/*
 * Links the mouse window's check boxes and sliders to the settings. refresh() copies the settings
 * into the controls and notes the percents shown; the check boxes are written back by their
 * command, the sliders at closing, if they differ from those notes. Two static functions convert
 * between sensitivities and slider percents, and are inverse to each other only up to rounding.
 */
#include "wincontrollers/MouseSettingsController.h"

#include "core/Config.h"
#include "menuui/UILookup.h"
#include "scripting/CommandManager.h"
#include "ui/CheckBox.h"
#include "ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace wincontrollers {

namespace mousesettingscontroller {

constexpr const char* kInvertX = "invert-scroll-x";
constexpr const char* kInvertY = "invert-scroll-y";
constexpr const char* kWheelZoom = "mouse-wheel-zoom";
constexpr const char* kSensitivityX = "scroll-sensitivity-x";
constexpr const char* kSensitivityY = "scroll-sensitivity-y";

} // namespace mousesettingscontroller

// A sensitivity of 10 gives 9 / 99 x 100 = 9.09, so 9 percent; 0 and negative values are raised to
// 1 and give 0. NaN needs its own test, because std::max(NaN, 1.0f) returns NaN, which has no
// integer value.
int32_t MouseSettingsController::percentForSensitivity(float sensitivity)
{
    // The settings file may hold anything: NaN reads as the least.
    const float s = std::isnan(sensitivity) ? 1.0f : std::max(sensitivity, 1.0f);
    // Tested before the conversion, so that a huge or infinite value does not reach the cast to an
    // integer.
    if (s > 100.0f)
        return 100;
    // The default rounding mode rounds halves to even.
    return static_cast<int32_t>(std::nearbyint((s - 1.0f) / 99.0f * 100.0f));
}

// Percent 0 gives 1, 100 gives 100 and 9 gives 9.91, so a sensitivity of 10 does not survive the
// way to a percent and back.
float MouseSettingsController::sensitivityForPercent(int32_t percent)
{
    return static_cast<float>(percent) / 100.0f * 99.0f + 1.0f;
}

MouseSettingsController::MouseSettingsController(ax::Node* root, scripting::CommandManager& commands,
                                                 core::Config& config)
    : m_root(root)
    , m_commands(commands)
    , m_config(config)
{
    m_commands.registerCommand("mouseSettingsCheckBox", [this] { mouseSettingsCheckBox(); }, "", this);
    m_commands.registerCommand("mouseSettingsReset", [this] { mouseSettingsReset(); }, "", this);
    m_invertXCheckBox = menuui::findChildCheckBox(m_root, "check-invert-x-scroll");
    m_invertYCheckBox = menuui::findChildCheckBox(m_root, "check-invert-y-scroll");
    m_wheelZoomCheckBox = menuui::findChildCheckBox(m_root, "check-mouse-wheel-zoom");
    m_sliderX = menuui::findChildSlider(m_root, "slider-x-scroll");
    m_sliderY = menuui::findChildSlider(m_root, "slider-y-scroll");
    refresh();
}

MouseSettingsController::~MouseSettingsController() = default;

void MouseSettingsController::refresh()
{
    using namespace mousesettingscontroller;
    // The two boxes are handled as a pair: if the layout lacks one, neither is set or stored.
    if (m_invertXCheckBox != nullptr && m_invertYCheckBox != nullptr) {
        m_invertXCheckBox->setSelected(m_config.getBool(kInvertX));
        m_invertYCheckBox->setSelected(m_config.getBool(kInvertY));
    }
    if (m_wheelZoomCheckBox != nullptr)
        m_wheelZoomCheckBox->setSelected(m_config.getBool(kWheelZoom));
    if (m_sliderX != nullptr && m_sliderY != nullptr) {
        m_sliderX->setPercent(percentForSensitivity(m_config.getFloat(kSensitivityX)));
        m_sliderY->setPercent(percentForSensitivity(m_config.getFloat(kSensitivityY)));
        // Read back from the sliders, so that windowClosing() compares what the sliders themselves
        // report.
        m_shownX = m_sliderX->getPercent();
        m_shownY = m_sliderY->getPercent();
    }
}

void MouseSettingsController::mouseSettingsCheckBox()
{
    using namespace mousesettingscontroller;
    if (m_invertXCheckBox != nullptr && m_invertYCheckBox != nullptr) {
        m_config.setBool(kInvertX, m_invertXCheckBox->isSelected());
        m_config.setBool(kInvertY, m_invertYCheckBox->isSelected());
    }
    if (m_wheelZoomCheckBox != nullptr)
        m_config.setBool(kWheelZoom, m_wheelZoomCheckBox->isSelected());
}

void MouseSettingsController::mouseSettingsReset()
{
    using namespace mousesettingscontroller;
    for (const char* key : {kInvertX, kInvertY, kSensitivityX, kSensitivityY})
        m_config.resetToDefault(key);
    // Also renews m_shownX and m_shownY, so that closing straight after a reset does not write an
    // old slider position over the defaults.
    refresh();
}

void MouseSettingsController::windowClosing()
{
    using namespace mousesettingscontroller;
    if (m_sliderX == nullptr || m_sliderY == nullptr)
        return;
    // A slider that shows what was read keeps the stored value, which the percent only rounds.
    if (m_sliderX->getPercent() != m_shownX)
        m_config.setFloat(kSensitivityX, sensitivityForPercent(m_sliderX->getPercent()));
    if (m_sliderY->getPercent() != m_shownY)
        m_config.setFloat(kSensitivityY, sensitivityForPercent(m_sliderY->getPercent()));
}

} // namespace wincontrollers
