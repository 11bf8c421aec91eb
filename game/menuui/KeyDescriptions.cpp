/*
 * Turns the configurable keys and the player's stored choices into lookup maps, then resolves key
 * presses against them. The two build passes fill one map of command text shared by both key sets
 * and a separate action map for each set. A press is looked up among callbacks, then parsed
 * statements, then command text, which moves to the parsed map once it parses. An entry in an
 * earlier map hides the later ones, so rebinding has to keep them in step.
 */
#include "menuui/KeyDescriptions.h"

#include "core/Config.h"
#include "menuui/KeyMap.h"
#include "scripting/CommandManager.h"
#include "scripting/EvaluationContext.h"
#include "scripting/ScriptMethodFactory.h"
#include "utils/Log.h"
#include "utils/Strings.h"

namespace vdl::utils {

KeyDescriptions::KeyDescriptions(const scripting::ScriptMethodFactory& factory, scripting::CommandManager& commands,
                                 std::string primaryPrefix, std::string alternatePrefix, core::Config& config,
                                 const std::vector<ConfigurableKey>* keys, const menuui::KeyMap& keyMap)
    : m_factory(factory)
    , m_commands(commands)
    , m_config(config)
    , m_keys(keys)
    , m_keyMap(keyMap)
    , m_primaryPrefix(std::move(primaryPrefix))
    , m_alternatePrefix(std::move(alternatePrefix))
{
    build(KeySet::Primary);
    build(KeySet::Alternate);
}

KeyDescriptions::~KeyDescriptions() = default;

const std::string& KeyDescriptions::prefixOf(KeySet set) const
{
    return set == KeySet::Primary ? m_primaryPrefix : m_alternatePrefix;
}

std::unordered_map<int32_t, int32_t>& KeyDescriptions::actionKeys(KeySet set)
{
    return set == KeySet::Primary ? m_primaryActionKeys : m_alternateActionKeys;
}

// Places the player's choices first, then fills the gaps with defaults. The names seen in the
// first loop are remembered for this set alone, so a primary choice leaves the alternate default
// in force.
void KeyDescriptions::build(KeySet set)
{
    if (m_keys == nullptr)
        return;
    const std::string& prefix = prefixOf(set);
    std::unordered_set<std::string> configured;
    if (!prefix.empty()) {
        std::vector<std::string> settingNames;
        m_config.keysWithPrefix(prefix, settingNames);
        for (const std::string& settingName : settingNames) {
            std::string name = settingName.substr(prefix.size());
            // A text that names no key gives code 0. The name still counts as configured below, so
            // the default does not come back.
            int32_t code = menuui::findMappedInt(m_keyMap, m_config.getString(settingName));
            const ConfigurableKey* key = nullptr;
            for (const ConfigurableKey& candidate : *m_keys) {
                if (candidate.name == name) {
                    key = &candidate;
                    break;
                }
            }
            if (key == nullptr) {
                logger_log(LOGGER_WARNING, "No configurable key for description '%s'", name.c_str());
                continue;
            }
            if (key->actionId == 0)
                m_commandBindings[code] = key->command;
            else
                actionKeys(set)[key->actionId] = code;
            configured.insert(name);
        }
    }
    for (const ConfigurableKey& key : *m_keys) {
        if (configured.count(key.name) != 0)
            continue;
        int32_t code = set == KeySet::Primary ? key.primaryDefault : key.alternateDefault;
        // emplace leaves an occupied code alone: if a chosen command sits on 124, another key's
        // default of 124 is dropped. Primary defaults win over alternate ones in the same way, as
        // that set is built first.
        if (key.actionId == 0)
            m_commandBindings.emplace(code, key.command);
        else
            actionKeys(set)[key.actionId] = code;
    }
}

bool KeyDescriptions::handleKey(int32_t code, bool shift, bool control, bool command)
{
    // The sum must equal the stored code: key 124 with control held becomes 124 + 0x1000 = 4220,
    // which does not match a binding for plain 124.
    if (shift)
        code += kShiftBit;
    if (control)
        code += kControlBit;
    if (command)
        code += kCommandBit;

    if (auto callback = m_callbacks.find(code); callback != m_callbacks.end()) {
        // A copy: the callback may rebind its own key.
        std::function<void()> run = callback->second;
        run();
        return false;
    }
    if (auto parsed = m_parsedCommands.find(code); parsed != m_parsedCommands.end()) {
        std::shared_ptr<const scripting::StatementList> statements = parsed->second;
        m_commands.executeAll(*statements, scripting::EvaluationContext());
        return true;
    }
    auto text = m_commandBindings.find(code);
    if (text == m_commandBindings.end())
        return false;
    std::string error;
    auto statements = std::make_shared<const scripting::StatementList>(m_factory.parse(text->second, error));
    // Removed before the error check, so text that does not parse is reported once and not tried
    // again.
    m_commandBindings.erase(text);
    if (!error.empty()) {
        logger_log(LOGGER_WARNING, "Can't parse keyboard shortcut: %s", error.c_str());
        return false;
    }
    // Stored before running: a command that rebinds this code erases the parsed entry, and storing
    // afterwards would bring the old command back.
    m_parsedCommands[code] = statements;
    m_commands.executeAll(*statements, scripting::EvaluationContext());
    return true;
}

void KeyDescriptions::setCommandBinding(int32_t code, const std::string& commandText)
{
    m_commandBindings[code] = commandText;
    // Parsed statements are looked up before text, so a leftover entry would keep running the old
    // command.
    m_parsedCommands.erase(code);
}

void KeyDescriptions::bindKey(int32_t code, std::function<void()> callback)
{
    m_callbacks[code] = std::move(callback);
}

void KeyDescriptions::reload()
{
    // Emptied first because build does not put defaults over occupied codes. The text callback is
    // kept.
    m_commandBindings.clear();
    m_parsedCommands.clear();
    m_callbacks.clear();
    m_primaryActionKeys.clear();
    m_alternateActionKeys.clear();
    build(KeySet::Primary);
    build(KeySet::Alternate);
}

int32_t KeyDescriptions::primaryKeyForAction(int32_t actionId) const
{
    auto it = m_primaryActionKeys.find(actionId);
    return it == m_primaryActionKeys.end() ? -1 : it->second;
}

int32_t KeyDescriptions::alternateKeyForAction(int32_t actionId) const
{
    auto it = m_alternateActionKeys.find(actionId);
    return it == m_alternateActionKeys.end() ? -1 : it->second;
}

int32_t KeyDescriptions::keyForDescription(const ConfigurableKey* key, KeySet set) const
{
    if (key == nullptr)
        return 0;
    // Read from the settings at each call, so a changed choice shows here before reload puts it
    // into the tables.
    std::string choice = m_config.getString(prefixOf(set) + key->name);
    if (!choice.empty())
        return menuui::findMappedInt(m_keyMap, choice);
    return set == KeySet::Primary ? key->primaryDefault : key->alternateDefault;
}

void KeyDescriptions::sendText(const std::string& text)
{
    if (m_textCallback)
        m_textCallback(text);
}

} // namespace vdl::utils
