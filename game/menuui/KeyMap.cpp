/*
 * Builds the table of key names and translates between names, key codes and shortcut texts. A
 * name's position in the generated array is its code, and the map inverts that array for lookups
 * by name. Parsing and printing share the same two prefixes, control before command.
 */
#include "menuui/KeyMap.h"

#include <array>

namespace menuui {

namespace {

// The runs below must add up to this: 47 + 12 + 17 + 10 + 7 + 26 + 5 + 26 + 16 = 166. More names
// would be written past the array, fewer would leave empty names at its end.
constexpr int32_t kKeyCount = 166;
constexpr std::string_view kControlPrefix = "ctrl + ";
constexpr std::string_view kCommandPrefix = "cmd + ";

// The name of every code in code order; the runs of function keys, digits and letters are generated.
std::array<std::string, kKeyCount> buildNames()
{
    std::array<std::string, kKeyCount> names;
    // Stored shortcuts are matched against these exact spellings, so changing one stops them from
    // resolving, and inserting one shifts the codes after it.
    const char* const head[] = {"none", "pause", "scroll locak", "print", "sysreq", "break", "escape", "backspace",
                                "tab", "back tab", "return", "caps lock", "shift", "right shift", "ctrl",
                                "right ctrl", "alt", "right alt", "menu", "hyper", "insert", "home", "pg up",
                                "delete", "end", "pg down", "left arrow", "right arrow", "up arrow", "down arrow",
                                "num lock", "+", "-", "*", "/", "kp enter", "kp home", "kp up", "kp pg up",
                                "kp left", "kp 5", "kp right", "kp end", "kp down", "kp pg down", "kp insert",
                                "kp delete"};
    int32_t code = 0;
    for (const char* name : head)
        names[code++] = name;
    for (int i = 1; i <= 12; ++i)
        names[code++] = "f" + std::to_string(i);
    const char* const symbols[] = {"space", "!", "\"", "number", "$", "%", "^", "&", "'", "(", ")", "*", "+",
                                   ",", "-", ".", "/"};
    for (const char* name : symbols)
        names[code++] = name;
    for (char digit = '0'; digit <= '9'; ++digit)
        names[code++] = std::string(1, digit);
    for (const char* name : {":", ";", "<", "=", ">", "?", "@"})
        names[code++] = name;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        names[code++] = std::string(1, letter);
    for (const char* name : {"[", "\\", "]", "_", "`"})
        names[code++] = name;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        names[code++] = std::string(1, letter);
    for (const char* name : {"{", "|", "}", "~", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5", "\xC2\xB7", "search",
                             "dpad left", "dpad right", "dpad up", "dpad down", "dpad centre", "enter", "play"})
        names[code++] = name;
    return names;
}

const std::array<std::string, kKeyCount>& names()
{
    static const std::array<std::string, kKeyCount> table = buildNames();
    return table;
}

bool consumePrefix(std::string_view& text, std::string_view prefix)
{
    // substr stops at the end of the text, so a text shorter than the prefix just fails the
    // comparison and stays unchanged.
    if (text.substr(0, prefix.size()) != prefix)
        return false;
    text.remove_prefix(prefix.size());
    return true;
}

} // namespace

std::string keyNameForCode(int32_t code)
{
    return code >= 0 && code < kKeyCount ? names()[static_cast<size_t>(code)] : std::string();
}

KeyMap::KeyMap()
{
    m_codes.max_load_factor(1.0f);
    // Ascending order lets the later code win: "+" stands at 31 and 71, so it maps to 71 and
    // nameForCode finds nothing for 31.
    for (int32_t code = 0; code < kKeyCount; ++code)
        m_codes[keyNameForCode(code)] = code;
}

int32_t KeyMap::codeForName(std::string_view text) const
{
    int32_t bits = 0;
    // The order is fixed: "ctrl + cmd + a" gives 0x3000 + 124 = 12412, while "cmd + ctrl + a"
    // leaves "ctrl + a", which names no key, and gives 0.
    if (consumePrefix(text, kControlPrefix))
        bits |= kControlBit;
    if (consumePrefix(text, kCommandPrefix))
        bits |= kCommandBit;
    auto it = m_codes.find(std::string(text));
    return it == m_codes.end() ? 0 : it->second + bits;
}

const std::string* KeyMap::nameForCode(int32_t code) const
{
    // Every code has at most one name, so the walk order does not matter.
    for (const auto& [name, mapped] : m_codes)
        if (mapped == code)
            return &name;
    return nullptr;
}

std::string KeyMap::shortcutText(int32_t code) const
{
    // The larger bit comes off first: 12412 loses 0x2000 to become 4220, then 0x1000 to become
    // 124, the code of "a".
    const bool command = code >= kCommandBit;
    if (command)
        code -= kCommandBit;
    const bool control = code >= kControlBit;
    if (control)
        code -= kControlBit;
    const std::string* name = nameForCode(code);
    std::string text = name != nullptr ? *name : std::string();
    // Inserted first so that the control prefix ends up in front, the order codeForName reads.
    if (command)
        text.insert(0, kCommandPrefix);
    if (control)
        text.insert(0, kControlPrefix);
    return text;
}

int32_t findMappedInt(const KeyMap& table, std::string_view name)
{
    return table.codeForName(name);
}

} // namespace menuui
