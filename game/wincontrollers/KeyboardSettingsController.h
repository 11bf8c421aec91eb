// The keyboard window ("settings-keyboard"): one row per configurable key of the battle screen,
// with its primary and alternate shortcut and its description. Tapping a row and pressing a key
// rebinds the entry: the key is taken from every other entry that had it, becomes the entry's
// primary shortcut, and the entry's old primary becomes its alternate. A key that has no name
// (the keypad's + - * /) cannot be stored and is refused with a message, the binding unchanged.
// While the window is open the key handler sends every key press here and nowhere else.
//
// Bindings are settings named prefix + description (for the battle screen "bind-ingame " and
// "bind-ingame-alternate "), whose values are shortcut texts; an entry's own default is stored by
// dropping the setting.
#pragma once

#include "menuui/KeyDescriptions.h"
#include "menuui/WindowController.h"
#include "wincontrollers/Forward.h"

#include <cstdint>
#include <string>
#include <vector>

namespace wincontrollers {

class KeyboardSettingsController final : public WindowController {
public:
    // Controls: the list "listShortcuts", the panel "typeKeyPanel" with the prompt "typeKeyText",
    // the slider "mainSlider" (optional). Without the list or the panel nothing is built.
    KeyboardSettingsController(ax::Node* root, scripting::CommandManager& commands, const staticmodel::Mod& mod,
                               core::Config& config, menuui::KeyHandler& keyHandler, const menuui::KeyMap& keyNames,
                               vdl::utils::KeyDescriptions& bindings,
                               const std::vector<vdl::utils::ConfigurableKey>& configurableKeys);
    // Gives the keys back to the bindings.
    ~KeyboardSettingsController() override;

    ax::Node* getRootNode() override { return m_root; }
    bool mouseScrolled(const ax::Vec2& point, const ax::Vec2& scroll) override;

    // A row's touch: on its end, the row's entry waits for a key.
    void onRowTouched(ax::Object* sender, int touchType);
    // Every key press while the window exists; only acts while an entry waits.
    void onKeyCaptured(int32_t key, bool ctrl, bool cmd);
    // "resetShortcuts": every entry back to its defaults.
    void resetShortcuts();
    // The entry waiting for a key, or null.
    const vdl::utils::ConfigurableKey* pending() const { return m_pending; }
    // The two shortcut texts of row `index` ("[f1]", or empty without a key).
    std::string primaryText(size_t index) const;
    std::string alternateText(size_t index) const;

private:
    void refreshShortcutTexts();
    // Places the three columns of every row: key columns as wide as the widest key name needs.
    void layOutColumns();
    // Sets to "none" every binding of another entry (and of the pending one) that is `code`.
    void clearConflicts(int32_t code);
    void onSliderEvent(int eventType);
    std::string settingName(const vdl::utils::ConfigurableKey& entry, vdl::utils::KeyDescriptions::KeySet set) const;

    ax::Node* m_root;
    scripting::CommandManager& m_commands;
    core::Config& m_config;
    menuui::KeyHandler& m_keyHandler;
    const menuui::KeyMap& m_keyNames;
    vdl::utils::KeyDescriptions& m_bindings;
    const std::vector<vdl::utils::ConfigurableKey>& m_keys;
    ax::ui::ListView* m_shortcutList = nullptr;
    ax::ui::Layout* m_typeKeyPanel = nullptr;
    ax::ui::Text* m_typeKeyText = nullptr;
    const vdl::utils::ConfigurableKey* m_pending = nullptr;
    std::vector<ax::ui::Text*> m_primaryTexts;
    std::vector<ax::ui::Text*> m_alternateTexts;
    std::vector<ax::ui::Text*> m_descriptions;
    float m_fontSize = 0.0f;
    float m_pad = 0.0f;
    ax::ui::Slider* m_slider = nullptr;
};

} // namespace wincontrollers
