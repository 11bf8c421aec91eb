// Settings load tolerantly: members that are not strings are skipped, and a file that does not
// parse (or whose root is not an object) is kept aside as "config.json.broken" before the
// defaults take over, so the next save never silently destroys what the player had.
#include "core/Config.h"

#include "platform/FileUtils.h"
#include "core/CommandRegistry.h"
#include "utils/Files.h"
#include "utils/JsonDepth.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <stdexcept>

namespace core {

namespace {

// Both texts are string literals, so a pointer returned by defaultFor stays valid for the whole
// run.
struct DefaultSetting {
    const char* name;
    const char* value;
};

// Also the order in which the help text of "set" lists the names.
constexpr DefaultSetting kDefaults[] = {
    {"music-enabled", "1"},
    {"sound-enabled", "1"},
    {"confirm-end-turn-enabled", "0"},
    {"full-screen", "1"},
    {"screen-res", "1280x800"},
    {"combat-analysis-enabled", "1"},
    {"combat-analysis-show-text", "1"},
    {"no-fog", "0"},
    {"auto-start-next-scenario", "0"},
    {"auto-load-test", "0"},
    {"last-loaded-scenario", ""},
    {"invert-scroll-x", "0"},
    {"invert-scroll-y", "0"},
    {"scroll-sensitivity-x", "40"},
    {"scroll-sensitivity-y", "40"},
    {"unlock-all-scenarios", "0"},
    {"mouse-wheel-zoom", "1"},
    {"show-event-log", "1"},
    {"texture-res", "high"},
    {"last-run-version", "-1"},
    {"disable-loss-smoothing", "0"},
    {"show-terrain-view", "1"},
    {"game-speed", "2"},
    {"symbol-view", "1"},
    {"detailed-view-threshold", "1"},
};

// An old name: load turns it into "texture-res" and save leaves it out.
constexpr std::string_view kForceHd = "force-hd";
// The most settings a file may give.
constexpr size_t kMostSettings = 4096;
constexpr std::string_view kTextureRes = "texture-res";
constexpr const char* kFileName = "config.json";
constexpr const char* kBrokenSuffix = ".broken";

// The leading decimal integer of `text` (leading spaces skipped); throws like std::stoi.
int leadingInt(const std::string& text)
{
    // Text after the digits is ignored, so "1280x800" gives 1280; "high" throws invalid_argument,
    // and a number beyond int throws out_of_range.
    return std::stoi(text);
}

float leadingFloat(const std::string& text)
{
    // The decimal separator follows the C locale here, as it does for the text setFloat prints.
    return std::stof(text);
}

} // namespace

Config::Config()
    : Config(vdl::utils::getLibraryDirectory())
{
}

Config::Config(std::string folder)
{
    // "settings" becomes "settings/config.json"; an empty folder stays empty and gives a path
    // relative to the working directory.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    m_path = folder + kFileName;
    // The file is read before the defaults go in: they fill only the names still absent, so the
    // player's values win. Filling them in saves nothing.
    load();
    for (const DefaultSetting& setting : kDefaults)
        if (m_settings.find(setting.name) == m_settings.end())
            m_settings.emplace(setting.name, setting.value);
    // Built once here and kept until setCommandManager moves it into the registered command.
    m_setHelp = "set(key, value)\n available keys:\n";
    for (const DefaultSetting& setting : kDefaults)
        m_setHelp += std::string("  ") + setting.name + "\n";
}

Config::~Config()
{
    // The registered handlers capture `this`, so they have to be gone before the object is.
    detachCommandManager();
}

void Config::detachCommandManager()
{
    if (m_commands != nullptr)
        m_commands->unregisterOwner(this);
    // With the pointer cleared, a second call does nothing, such as the destructor's after an
    // explicit detach.
    m_commands = nullptr;
}

void Config::setCommandManager(CommandRegistry& commands)
{
    if (m_commands != nullptr)
        return;
    m_commands = &commands;
    // `this` is passed as the owner because detachCommandManager removes the commands by that same
    // pointer.
    commands.registerTextPairCommand(
        "set", [this](const std::string& name, const std::string& value) { setString(name, value); },
        std::move(m_setHelp), this);
    commands.registerTextCommand("toggleSetting", [this](const std::string& name) { toggle(name); }, "", this);
    m_setHelp = std::string();
}

void Config::load()
{
    // No file is not an error: nothing is logged or set aside, and the constructor fills in every
    // default.
    if (!vdl::utils::fileExists(m_path))
        return;
    std::string text;
    rapidjson::Document document;
    // A file too large to read, named with its size by the read, goes aside like a broken one.
    const bool readable = vdl::utils::readDocumentFile(m_path, text) != vdl::utils::DocumentRead::TooLarge;
    // For an oversized file the result is only a placeholder; both tests below check `readable`
    // first and so do not consult it.
    const vdl::utils::JsonParseResult parsed =
        readable ? vdl::utils::parseJsonDocument(document, text) : vdl::utils::JsonParseResult{};
    const bool broken = !readable || !parsed || !document.IsObject();
    if (readable && !parsed) {
        const vdl::utils::TextPosition where = vdl::utils::textPosition(text, parsed.offset);
        logger_log(LOGGER_WARNING, "Config: Error parsing '%s': %s   line %d, col %d", m_path.c_str(),
                   parsed.reason().c_str(), where.line, where.col);
    }
    else if (readable && !document.IsObject())
        logger_log(LOGGER_WARNING, "Config: '%s' does not hold an object", m_path.c_str());
    // Leaving here keeps m_settings empty, so the constructor supplies the full set of defaults
    // whether or not the rename worked.
    if (broken) {
        std::string aside = m_path + kBrokenSuffix;
        if (vdl::utils::renameFile(m_path, aside) == 0)
            logger_log(LOGGER_WARNING, "Config: kept the unreadable settings as '%s'; using the defaults",
                       aside.c_str());
        else
            logger_log(LOGGER_WARNING, "Config: can't keep the unreadable settings aside as '%s'", aside.c_str());
        return;
    }
    size_t leftOut = 0;
    for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member) {
        // Skipped before the count below, so numbers, booleans and nested values do not use up the
        // limit.
        if (!member->value.IsString())
            continue;
        // The game writes a few hundred settings at most: a file of more is no settings file of
        // its, and each kept name would be carried and written back at every change.
        if (m_settings.size() >= kMostSettings) {
            // Once the map is full, later text members are counted and dropped even if their name
            // is already stored, so a repeated name no longer replaces its value.
            ++leftOut;
            continue;
        }
        // Built with the explicit length, so a name or value holding a NUL character is not cut
        // short.
        std::string name(member->name.GetString(), member->name.GetStringLength());
        std::string value(member->value.GetString(), member->value.GetStringLength());
        // Member order does not matter: a "texture-res" read earlier stops the emplace, and one
        // read later overwrites the converted value.
        if (name == kForceHd) {
            // An older file's "force-hd" becomes "texture-res"; an explicit "texture-res" wins.
            if (m_settings.find(kTextureRes) == m_settings.end()) {
                // "1" gives "high"; "0" gives "auto", and so does text without a number, because
                // the flag then stays 0.
                int flag = 0;
                try {
                    flag = leadingInt(value);
                } catch (const std::exception&) {
                }
                m_settings.emplace(std::string(kTextureRes), flag == 1 ? "high" : "auto");
            }
            continue;
        }
        // When a name occurs twice in the file, the later value replaces the earlier one.
        m_settings.insert_or_assign(std::move(name), std::move(value));
    }
    if (leftOut != 0)
        logger_log(LOGGER_WARNING, "Config: '%s' holds more than %zu settings; the %zu after them are left out",
                   m_path.c_str(), kMostSettings, leftOut);
}

// ---- Changes ----

bool Config::store(std::string_view name, std::string value)
{
    // The map's transparent comparison lets a string_view be looked up without building a string;
    // one is made only for a new name.
    auto it = m_settings.find(name);
    if (it == m_settings.end()) {
        m_settings.emplace(std::string(name), std::move(value));
        return true;
    }
    // Texts are compared, not meanings: "01" over "1" counts as a change and is saved.
    if (it->second == value)
        return false;
    it->second = std::move(value);
    return true;
}

// Saves before calling out, so listeners run after the write was tried; a failed save does not
// keep them from being called.
void Config::notify(std::string_view name, bool changed)
{
    // A screen that sets what is already stored (as most do while they open) writes nothing: a
    // start that changed nothing leaves the file, and a full disk, alone.
    if (changed)
        save();
    auto it = m_listeners.find(name);
    if (it == m_listeners.end())
        return;
    // By position, re-reading the length: a listener added during the round is called in it.
    std::string key(name);
    // The length and the entry are looked up afresh on each pass, since a callback may add to or
    // remove from this very list.
    for (size_t i = 0; i < m_listeners[key].size(); ++i) {
        // A copy, because a callback that adds or removes a listener can move or destroy the
        // stored one while it runs.
        Listener callback = m_listeners[key][i].callback;
        callback(key);
    }
}

void Config::setString(std::string_view name, std::string_view value)
{
    // The store is finished before notify starts, so a listener that reads the setting gets the
    // new value.
    notify(name, store(name, std::string(value)));
}

void Config::setBool(std::string_view name, bool value)
{
    const char* text = value ? "1" : "0";
    // Checked here because notify would call the listeners even for an unchanged value.
    auto it = m_settings.find(name);
    if (it != m_settings.end() && it->second == text)
        return;
    notify(name, store(name, text));
}

void Config::setInt(std::string_view name, int value)
{
    notify(name, store(name, std::to_string(value)));
}

void Config::setFloat(std::string_view name, float value)
{
    // The longest finite text is the most negative float: sign, 39 digits, point, six decimals and
    // the final NUL make 48 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
    notify(name, store(name, text));
}

void Config::toggle(std::string_view name)
{
    // Whatever getBool reads as false turns into "1": a missing name, "0", but also "2".
    setBool(name, !getBool(name));
}

void Config::resetToDefault(std::string_view name)
{
    const char* value = defaultFor(name);
    auto it = m_settings.find(name);
    if (value == nullptr) {
        if (it != m_settings.end()) {
            // The entry is erased directly, without store, so the change is passed to notify as
            // true to get the file saved. Listeners that read the name then get the empty text or
            // 0.
            m_settings.erase(it);
            notify(name, true);
        }
        return;
    }
    // Without this early return, notify would call the listeners although nothing changed.
    if (it != m_settings.end() && it->second == value)
        return;
    notify(name, store(name, value));
}

// ---- Reads ----

template <typename T, typename Convert>
T Config::readNumber(std::string_view name, Convert convert, const char* repair)
{
    // A missing name gives zero without a warning and without adding an entry.
    auto it = m_settings.find(name);
    if (it == m_settings.end())
        return T{};
    try {
        return convert(it->second);
    } catch (const std::exception& error) {
        logger_log(LOGGER_WARNING, "Can't parse value '%s' ==> '%s': %s", it->first.c_str(), it->second.c_str(),
                   error.what());
        // Repaired in memory only; the next change saves it.
        it->second = repair;
        return T{};
    }
}

bool Config::getBool(std::string_view name)
{
    // Answered before the lookup, so the stored text has no effect here; getString and getInt
    // still return it.
    if (name == "auto-start-next-scenario" || name == "no-fog")
        return false;
    // Only 1 counts as true: "2" reads false, and unparsable text is replaced by "0" and reads
    // false too.
    return readNumber<int>(name, leadingInt, "0") == 1;
}

std::string Config::getString(std::string_view name) const
{
    auto it = m_settings.find(name);
    return it == m_settings.end() ? std::string() : it->second;
}

int Config::getInt(std::string_view name)
{
    return readNumber<int>(name, leadingInt, "0");
}

float Config::getFloat(std::string_view name)
{
    return readNumber<float>(name, leadingFloat, "0.0");
}

void Config::keysWithPrefix(std::string_view prefix, std::vector<std::string>& out) const
{
    // Names sharing a prefix lie side by side in the ordered map, so the walk starts at the first
    // and stops at the first mismatch. With the defaults alone, "scroll-" yields the two
    // sensitivities and ends at "show-event-log".
    for (auto it = m_settings.lower_bound(prefix); it != m_settings.end() && vdl::utils::startsWith(it->first, prefix);
         ++it)
        out.push_back(it->first);
}

const char* Config::defaultFor(std::string_view name)
{
    for (const DefaultSetting& setting : kDefaults)
        if (name == setting.name)
            return setting.value;
    return nullptr;
}

// ---- Listeners ----

void Config::addListener(std::string_view name, const void* owner, Listener callback)
{
    auto it = m_listeners.find(name);
    if (it == m_listeners.end())
        it = m_listeners.emplace(std::string(name), std::vector<ListenerEntry>()).first;
    // Appended without a check for duplicates: an owner added twice is called twice, in the order
    // of adding, and needs two removals.
    it->second.push_back({owner, std::move(callback)});
}

void Config::removeListener(std::string_view name, const void* owner)
{
    auto it = m_listeners.find(name);
    if (it == m_listeners.end())
        return;
    auto& entries = it->second;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        // The owner pointer is only compared, not dereferenced.
        if (entry->owner == owner) {
            entries.erase(entry);
            // The erase invalidates the loop's iterator, so the search has to end here.
            return;
        }
    }
}

// ---- Saving ----

bool Config::save() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    // The map is ordered by name in byte order already.
    for (const auto& [name, value] : m_settings) {
        // Keeps the old name out of the file, so after one save only "texture-res" remains.
        if (name == kForceHd)
            continue;
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    writer.EndObject();

    ax::FileUtils* files = ax::FileUtils::getInstance();
    // A view into `buffer`, which therefore has to live until the write is done.
    std::string_view text(buffer.GetString(), buffer.GetSize());
    std::string why;
    // The folder comes first, since the write needs it; an empty `why` after both steps means
    // success.
    if (files == nullptr || !files->createDirectory(vdl::utils::directoryOf(m_path)))
        why = "its folder cannot be made";
    else if (!files->writeStringToFile(text, m_path))
        why = ax::FileUtils::lastWriteProblem();
    if (!why.empty()) {
        const std::string reason = "'" + m_path + "': " + why;
        logger_log(LOGGER_WARNING, "Config: can't save %s", reason.c_str());
        // Tells the listener only on the step from success to failure; further failures are just
        // logged until a save succeeds again.
        if (!m_lastSaveFailed && m_saveFailed)
            m_saveFailed(reason);
        m_lastSaveFailed = true;
        return false;
    }
    m_lastSaveFailed = false;
    return true;
}

void Config::setSaveFailureListener(std::function<void(const std::string& why)> listener)
{
    // Replaces the previous listener; save tests for an empty one before calling.
    m_saveFailed = std::move(listener);
}

} // namespace core
