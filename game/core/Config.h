// The player's settings: a flat map from setting name to text value, kept in `config.json` in
// the library folder. Every change of a stored value rewrites the file at once; every set, changed
// or not, then calls the listeners registered for that name. Booleans are "1" and "0"; floats have six decimals.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace core {

class CommandRegistry;

class Config {
public:
    using Listener = std::function<void(std::string_view name)>;

    // Reads `config.json` from the library folder and adds the defaults missing from it.
    Config();
    // The same with `config.json` in `folder`.
    explicit Config(std::string folder);
    // Drops the script commands it registered.
    ~Config();
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Registers the script commands "set" (name, value) and "toggleSetting" (name); only the first
    // call registers, later ones do nothing.
    void setCommandManager(CommandRegistry& commands);
    // Drops those commands now; for an owner whose command manager goes before the settings.
    void detachCommandManager();

    // ---- Changes (each saves what it changed, then notifies the name's listeners) ----
    // Stores `value` and notifies, even when it is unchanged.
    void setString(std::string_view name, std::string_view value);
    // Stores "1" or "0"; nothing happens when the stored text already equals it.
    void setBool(std::string_view name, bool value);
    // Stores the decimal text and notifies.
    void setInt(std::string_view name, int value);
    // Stores the value with six decimals ("0.500000") and notifies.
    void setFloat(std::string_view name, float value);
    // `setBool` with the negation of `getBool`.
    void toggle(std::string_view name);
    // Back to the default (notifying only on a change); a name without default is removed.
    void resetToDefault(std::string_view name);

    // ---- Reads ----
    // Whether the value's leading integer is 1; false when missing. "no-fog" and
    // "auto-start-next-scenario" always read false.
    bool getBool(std::string_view name);
    // The value, or the empty text.
    std::string getString(std::string_view name) const;
    // The leading decimal integer; 0 when missing.
    int getInt(std::string_view name);
    // The leading number; 0 when missing.
    float getFloat(std::string_view name);
    // Appends every setting name starting with `prefix`, in ascending order.
    void keysWithPrefix(std::string_view prefix, std::vector<std::string>& out) const;
    // The default of `name`, or null when it has none.
    static const char* defaultFor(std::string_view name);

    // ---- Listeners ----
    // Calls `callback` after every notifying change of `name`.
    void addListener(std::string_view name, const void* owner, Listener callback);
    // Removes the first entry of `owner` for `name`.
    void removeListener(std::string_view name, const void* owner);

    // Writes every setting, sorted by name, to `config.json` (replaced whole). False, with a
    // warning, when the file could not be written.
    bool save() const;
    // Called with the reason when a save fails after the last one succeeded (once per spell of a
    // full or read-only disk, not at every change): where the person is told. Empty: none.
    void setSaveFailureListener(std::function<void(const std::string& why)> listener);
    // The settings file's path.
    const std::string& path() const { return m_path; }

private:
    struct ListenerEntry {
        const void* owner;
        Listener callback;
    };

    void load();
    // Saves when `changed`, then calls the name's listeners.
    void notify(std::string_view name, bool changed);
    // Whether the stored text changed.
    bool store(std::string_view name, std::string value);
    // Parses the leading number of a value; on failure repairs the stored text to `repair`.
    template <typename T, typename Convert>
    T readNumber(std::string_view name, Convert convert, const char* repair);

    std::string m_path;
    std::map<std::string, std::string, std::less<>> m_settings;
    std::map<std::string, std::vector<ListenerEntry>, std::less<>> m_listeners;
    CommandRegistry* m_commands = nullptr;
    std::string m_setHelp;
    std::function<void(const std::string&)> m_saveFailed;
    mutable bool m_lastSaveFailed = false;
};

} // namespace core
