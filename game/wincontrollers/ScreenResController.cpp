/*
 * Edits the stored screen size and full-screen flag through a window whose controls may be
 * missing. The constructor reads both settings into the current values, which stay as the baseline
 * that OK compares against. The check box's command and the constructor share one method for the
 * title, so the title matches the box from the start.
 */
#include "wincontrollers/ScreenResController.h"

#include "core/Config.h"
#include "menuui/UILookup.h"
#include "menuui/WindowManager.h"
#include "scripting/CommandManager.h"
#include "staticmodel/Mod.h"
#include "ui/CheckBox.h"
#include "ui/Text.h"
#include "utils/MessageCatalogue.h"

#include <charconv>

namespace wincontrollers {

namespace screenrescontroller {

constexpr const char* kWindow = "screen-res";

// Accepts the text only if the number uses up all of it: "800" gives 800, while "800p", "", "0",
// "-5" and a number too large for int are refused.
bool parsePositive(std::string_view text, int& value)
{
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && next == end && value > 0;
}

} // namespace screenrescontroller

bool ScreenResController::parseSize(const std::string& text, Size& size)
{
    // For "1280x800" the "x" is at 4, leaving "1280" and "800". A second "x" lands in the height
    // part and fails there, as in "1x2x3".
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    // Both halves go into a local first, so a good width with a bad height never reaches the
    // caller's size.
    Size parsed;
    if (!screenrescontroller::parsePositive(std::string_view(text).substr(0, x), parsed.width) ||
        !screenrescontroller::parsePositive(std::string_view(text).substr(x + 1), parsed.height))
        return false;
    size = parsed;
    return true;
}

ScreenResController::ScreenResController(const staticmodel::Mod& mod, ax::Node* root,
                                         scripting::CommandManager& commands, menuui::WindowManager& windows,
                                         core::Config& config)
    : m_mod(mod)
    , m_root(root)
    , m_commands(commands)
    , m_windows(windows)
    , m_config(config)
{
    // The result can be ignored: a missing or malformed setting leaves the default 1280 by 800 in
    // place.
    parseSize(m_config.getString("screen-res"), m_currentSize);
    m_chosenSize = m_currentSize;
    m_currentFullScreen = m_config.getBool("full-screen");

    m_fullScreenCheckBox = menuui::findChildCheckBox(m_root, "check-full-screen");
    m_titleText = menuui::findChildText(m_root, "txtTitle");
    if (m_fullScreenCheckBox != nullptr)
        m_fullScreenCheckBox->setSelected(m_currentFullScreen);

    m_commands.registerCommand("screenResOK", [this] { screenResOK(); }, "", this);
    m_commands.registerCommand("screenResCancel", [this] { m_windows.closeWindow(screenrescontroller::kWindow); }, "", this);
    m_commands.registerCommand("fullScreenCheckBox", [this] { fullScreenCheckBox(); }, "", this);
    // Must come after the box has been set from the configuration, because the title is chosen
    // from the box and not from the setting.
    fullScreenCheckBox();
}

ScreenResController::~ScreenResController() = default;

bool ScreenResController::mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll)
{
    return menuui::scrollOnMouseWheelWithSlider(m_resolutionList, m_slider, point, scroll.y);
}

void ScreenResController::screenResOK()
{
    if (m_fullScreenCheckBox == nullptr)
        return;
    const bool full = m_fullScreenCheckBox->isSelected();
    if (m_chosenSize == m_currentSize && full == m_currentFullScreen) {
        m_windows.closeWindow(screenrescontroller::kWindow);
        return;
    }
    m_config.setString("screen-res", std::to_string(m_chosenSize.width) + "x" + std::to_string(m_chosenSize.height));
    m_config.setBool("full-screen", full);
}

void ScreenResController::fullScreenCheckBox()
{
    if (m_fullScreenCheckBox == nullptr || m_titleText == nullptr)
        return;
    const bool capitals = m_mod.getBlockCapitalUnitStats();
    const bool full = m_fullScreenCheckBox->isSelected();
    const char* id = full ? (capitals ? "SCREEN RESOLUTION" : "Screen Resolution")
                          : (capitals ? "WINDOW SIZE" : "Window Size");
    m_titleText->setString(vdl::utils::translate(id));
}

} // namespace wincontrollers
