// A table of keyboard shortcuts for one context (the window manager's global one, a window's own,
// the battle map's). A shortcut code is an engine key code plus modifier bits (0x1000 control,
// 0x2000 command, 0x4000 shift); it runs either command text, parsed on first use and then kept
// parsed, or a callback. The battle-map table is built from the configurable keys and the
// player's choices in the settings under a primary and an alternate name prefix.
#pragma once

#include "menuui/Forward.h"
#include "scripting/Statement.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vdl::utils {

// One key the player can rebind.
struct ConfigurableKey {
    int32_t primaryDefault = 0;
    int32_t alternateDefault = 0;
    // Command text run by the key (when `actionId` is 0).
    std::string command;
    // Shown to the player and used in setting names.
    std::string name;
    // 0: the key runs `command`; otherwise it drives a held action other code asks for by id.
    int32_t actionId = 0;
};

class KeyDescriptions {
public:
    enum class KeySet { Primary, Alternate };

    static constexpr int32_t kControlBit = 0x1000;
    static constexpr int32_t kCommandBit = 0x2000;
    static constexpr int32_t kShiftBit = 0x4000;

    // Stores everything (all referenced objects must outlive the table) and builds both sets.
    // `keys` may be null (no configurable keys: nothing is built).
    KeyDescriptions(const scripting::ScriptMethodFactory& factory, scripting::CommandManager& commands,
                    std::string primaryPrefix, std::string alternatePrefix, core::Config& config,
                    const std::vector<ConfigurableKey>* keys, const menuui::KeyMap& keyMap);
    ~KeyDescriptions();
    KeyDescriptions(const KeyDescriptions&) = delete;
    KeyDescriptions& operator=(const KeyDescriptions&) = delete;

    // Dispatches one key press; true when a bound command ran. A bound callback runs and gives
    // false, so the caller goes on offering the key to its other tables.
    bool handleKey(int32_t code, bool shift, bool control, bool command);

    // Binds command text to a shortcut code, replacing a binding and its parsed form.
    void setCommandBinding(int32_t code, const std::string& commandText);
    // Binds a callback to a shortcut code, replacing one that was there.
    void bindKey(int32_t code, std::function<void()> callback);
    // Drops every binding (callbacks too) and builds both sets again from the settings.
    void reload();

    const std::string& primaryPrefix() const { return m_primaryPrefix; }
    const std::string& alternatePrefix() const { return m_alternatePrefix; }
    // The key of an action in the set; -1 when the action has none.
    int32_t primaryKeyForAction(int32_t actionId) const;
    int32_t alternateKeyForAction(int32_t actionId) const;
    // The key code of a configurable key in a set: the setting's choice when there is one, else
    // the key's default; 0 without a key.
    int32_t keyForDescription(const ConfigurableKey* key, KeySet set) const;

    // Receives typed text (null: none).
    void setTextCallback(std::function<void(const std::string&)> callback) { m_textCallback = std::move(callback); }
    // Passes typed text to the text callback, when one is set.
    void sendText(const std::string& text);

private:
    void build(KeySet set);
    const std::string& prefixOf(KeySet set) const;
    std::unordered_map<int32_t, int32_t>& actionKeys(KeySet set);

    const scripting::ScriptMethodFactory& m_factory;
    scripting::CommandManager& m_commands;
    core::Config& m_config;
    const std::vector<ConfigurableKey>* m_keys;
    const menuui::KeyMap& m_keyMap;
    std::string m_primaryPrefix;
    std::string m_alternatePrefix;

    std::unordered_map<int32_t, std::string> m_commandBindings;
    // Shared so that a command that rebinds its own key can't free the list it is running from.
    std::unordered_map<int32_t, std::shared_ptr<const scripting::StatementList>> m_parsedCommands;
    std::unordered_map<int32_t, std::function<void()>> m_callbacks;
    std::unordered_map<int32_t, int32_t> m_primaryActionKeys;
    std::unordered_map<int32_t, int32_t> m_alternateActionKeys;
    std::function<void(const std::string&)> m_textCallback;
};

} // namespace vdl::utils
