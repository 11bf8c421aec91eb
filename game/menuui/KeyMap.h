// The key-name table: engine key codes 0..165 and the names the settings store and the screens
// show. Stored bindings are shortcut texts: a key name after optional "ctrl + " and "cmd + "
// prefixes, in that order. Built once at start-up and never changed.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace menuui {

// The name of an engine key code; the empty text outside 0..165.
std::string keyNameForCode(int32_t code);

class KeyMap {
public:
    // Modifier bits of shortcut codes.
    static constexpr int32_t kControlBit = 0x1000;
    static constexpr int32_t kCommandBit = 0x2000;
    static constexpr int32_t kShiftBit = 0x4000;

    // Maps every name to its code; a name standing twice keeps its higher code.
    KeyMap();

    // The shortcut code of a shortcut text ("ctrl + cmd + a"); 0 when the text names no key.
    int32_t codeForName(std::string_view text) const;
    // The stored name of a key code (modifier bits not stripped), or null.
    const std::string* nameForCode(int32_t code) const;
    // The shortcut text of a shortcut code: "ctrl + " for the control bit, then "cmd + " for the
    // command bit, then the key's name (empty when the key has none). The shift bit is not shown.
    std::string shortcutText(int32_t code) const;

private:
    std::unordered_map<std::string, int32_t> m_codes;
};

// The key code named by a shortcut text, 0 when the name is unknown.
int32_t findMappedInt(const KeyMap& table, std::string_view name);

} // namespace menuui
