/*
 * Keeps a settings window and the stored configuration in step. The constructor fills the controls
 * from the configuration and binds the commands; after that each command reads the configuration
 * or its boxes, works out the new value, stores it and updates the display. The texture size has
 * two displays, a cycling button and a row of check boxes, so a change through either one also
 * updates the other. The speed and detail buttons share one stepping routine.
 */
#include "wincontrollers/SettingsController.h"

#include "core/Config.h"
#include "menuui/UILookup.h"
#include "scripting/CommandManager.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/Layout.h"

#include <string>

namespace wincontrollers {

namespace settingscontroller {

struct TextureSize {
    const char* value;
    const char* title;
    const char* suffix;
};

// The order matters twice: it is the order in which the button cycles, and the position is the
// index that the check boxes' command receives.
constexpr std::array<TextureSize, 3> kTextureSizes = {{
    {"high", "HD", "hd-enabled"},
    {"auto", "Auto", "auto"},
    {"standard", "SD", "sd"},
}};
constexpr std::array<const char*, 4> kSpeedTitles = {"Slow", "Standard", "Fast", "Fast 4X"};
constexpr std::array<const char*, 4> kDetailTitles = {"Close", "Standard", "Far", "Never"};
constexpr const char* kTextureKey = "texture-res";
constexpr const char* kSpeedKey = "game-speed";
constexpr const char* kDetailKey = "detailed-view-threshold";

// Returns the position in the table, or -1 for a stored text that matches no entry; callers must
// test for that before indexing.
int textureIndex(const std::string& value)
{
    for (size_t i = 0; i < kTextureSizes.size(); ++i)
        if (value == kTextureSizes[i].value)
            return static_cast<int>(i);
    return -1;
}

ax::ui::CheckBox* graphicsCheckBox(ax::Node* root, size_t index)
{
    return menuui::findChildCheckBox(root, std::string("check-graphics-") + kTextureSizes[index].suffix);
}

// A value outside the titles, such as -1 or 4, leaves the button with the title it already has.
void titleFromSetting(ax::ui::Button* button, int value, const std::array<const char*, 4>& titles)
{
    if (button != nullptr && value >= 0 && value < static_cast<int>(titles.size()))
        button->setTitleText(titles[static_cast<size_t>(value)]);
}

} // namespace settingscontroller

SettingsController::SettingsController(ax::Node* root, scripting::CommandManager& commands, core::Config& config)
    : m_root(root)
    , m_commands(commands)
    , m_config(config)
{
    using namespace settingscontroller;
    for (const char* key : kBoolKeys)
        if (auto* box = menuui::findChildCheckBox(m_root, std::string("check-") + key))
            box->setSelected(m_config.getBool(key));

    m_commands.registerCommand("settingsCheckBox", [this] { settingsCheckBox(); }, "", this);
    m_commands.registerCommand("changeGraphicsSize", [this] { changeGraphicsSize(); }, "", this);
    m_commands.registerCommand("changeGameSpeed", [this] { changeGameSpeed(); }, "", this);
    m_commands.registerCommand("graphicsCheckBox", [this](uint32_t index) { graphicsCheckBox(index); }, "", this);
    m_commands.registerCommand("changeDetailThreshold", [this] { changeDetailThreshold(); }, "", this);

    const std::string texture = m_config.getString(kTextureKey);
    const int index = textureIndex(texture);
    m_graphicsSizeButton = menuui::findChildButton(m_root, "btnGraphicsSize");
    if (m_graphicsSizeButton != nullptr && index >= 0)
        m_graphicsSizeButton->setTitleText(kTextureSizes[static_cast<size_t>(index)].title);

    m_gameSpeedButton = menuui::findChildButton(m_root, "btnGameSpeed");
    titleFromSetting(m_gameSpeedButton, m_config.getInt(kSpeedKey), kSpeedTitles);

    m_graphicsPanel = menuui::findChildLayout(m_root, "panelGraphics");
    // Compares texts instead of using the index, so an unknown stored value simply leaves all the
    // boxes unselected.
    if (m_graphicsPanel != nullptr)
        for (size_t i = 0; i < kTextureSizes.size(); ++i)
            if (auto* box = settingscontroller::graphicsCheckBox(m_root, i))
                box->setSelected(texture == kTextureSizes[i].value);

    m_detailThresholdButton = menuui::findChildButton(m_root, "btnDetailThreshold");
    titleFromSetting(m_detailThresholdButton, m_config.getInt(kDetailKey), kDetailTitles);

    // Those windows open through other routes on this device family.
    for (const char* name : {"screenResolutionButton", "mouseButton", "keyboardButton"})
        if (auto* button = menuui::findChildButton(m_root, name))
            button->setVisible(false);
}

SettingsController::~SettingsController() = default;

void SettingsController::settingsCheckBox()
{
    // The command does not say which box was pressed, so every box present is written back. A key
    // without a box in this layout keeps its stored value.
    for (const char* key : kBoolKeys)
        if (auto* box = menuui::findChildCheckBox(m_root, std::string("check-") + key))
            m_config.setBool(key, box->isSelected());
}

void SettingsController::changeGraphicsSize()
{
    using namespace settingscontroller;
    if (m_graphicsSizeButton == nullptr)
        return;
    const int index = textureIndex(m_config.getString(kTextureKey));
    if (index < 0)
        return;
    // Wraps round at the end of the table: from "standard" at index 2, 3 % 3 gives 0, which is
    // "high".
    const auto next = static_cast<size_t>(index + 1) % kTextureSizes.size();
    m_config.setString(kTextureKey, kTextureSizes[next].value);
    m_graphicsSizeButton->setTitleText(kTextureSizes[next].title);
    // The check boxes of the same setting follow the button.
    if (m_graphicsPanel != nullptr)
        for (size_t i = 0; i < kTextureSizes.size(); ++i)
            if (auto* box = settingscontroller::graphicsCheckBox(m_root, i))
                box->setSelected(i == next);
}

// With four titles, 2 steps to 3, and 3 goes back to 0. Nothing is stored when the button is
// missing, so a setting never changes without a title to show it.
void SettingsController::stepSetting(const char* key, ax::ui::Button* button, const std::array<const char*, 4>& titles)
{
    if (button == nullptr)
        return;
    const int value = m_config.getInt(key);
    if (value < 0)
        return;
    // A value past the last title (the settings file is the person's to edit) starts again at 0.
    const int next = value < static_cast<int>(titles.size()) - 1 ? value + 1 : 0;
    m_config.setInt(key, next);
    button->setTitleText(titles[static_cast<size_t>(next)]);
}

void SettingsController::changeGameSpeed()
{
    stepSetting(settingscontroller::kSpeedKey, m_gameSpeedButton, settingscontroller::kSpeedTitles);
}

void SettingsController::changeDetailThreshold()
{
    stepSetting(settingscontroller::kDetailKey, m_detailThresholdButton, settingscontroller::kDetailTitles);
}

void SettingsController::graphicsCheckBox(uint32_t index)
{
    using namespace settingscontroller;
    if (m_graphicsPanel == nullptr)
        return;
    // Makes the boxes act as a single choice: index 1 selects "auto", stores it and clears the
    // other two.
    for (size_t i = 0; i < kTextureSizes.size(); ++i) {
        // The qualified name is needed, because inside the class the plain name finds the member
        // function of the same name before the helper.
        auto* box = settingscontroller::graphicsCheckBox(m_root, i);
        if (box == nullptr)
            continue;
        if (i == index) {
            // Set again even if the press has just cleared it, so pressing the chosen box cannot
            // leave the row without a selection.
            box->setSelected(true);
            m_config.setString(kTextureKey, kTextureSizes[i].value);
            // And the button of the same setting follows the boxes.
            if (m_graphicsSizeButton != nullptr)
                m_graphicsSizeButton->setTitleText(kTextureSizes[i].title);
        } else {
            box->setSelected(false);
        }
    }
}

} // namespace wincontrollers
