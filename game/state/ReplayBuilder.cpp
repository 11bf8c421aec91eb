// The replay object is flat apart from "lm" (an entity: "blueprint", "e", components under "c")
// and "loa" ("e" and the array "hi"). Keys and values both arrive as strings, so `m_pendingKey`
// tells them apart: a string while no key is pending is a key, the next value consumes it.
// The remembered entity goes to the turn records at the end of "lm", whichever order its keys
// came in.
#include "state/ReplayBuilder.h"

#include "components/BlueprintManager.h"
#include "components/EntityFactory.h"
#include "state/ReplayState.h"
#include "state/TurnRecords.h"
#include "utils/Log.h"

#include <string_view>

namespace state {

ReplayBuilder::ReplayBuilder(EntityFactory& entityFactory, TurnRecords& records, ReplayState& dice,
    components::BlueprintManager& blueprints)
    : m_entityFactory(entityFactory)
    , m_records(records)
    , m_dice(dice)
    , m_blueprints(blueprints)
{
}

// Prepares for a new replay object, dropping what the records saved from an earlier one. The m_lm
// fields are left alone because onStartObject sets them afresh when "lm" opens.
void ReplayBuilder::reset()
{
    m_level = Level::Top;
    m_pendingKey = Key::None;
    m_skipDepth = 0;
    m_inHexes = false;
    m_hexes.clear();
    m_draft.clear();
    m_records.clearSaved();
}

// The same text can mean different things by level: "e" is the moved entity in "lm", the follow-up
// entity in "loa" and Unknown at the top. The result therefore depends on m_level being current
// when the key arrives.
ReplayBuilder::Key ReplayBuilder::keyFor(std::string_view text) const
{
    struct Entry {
        Level level;
        std::string_view text;
        Key key;
    };
    static constexpr Entry kKeys[] = {
        {Level::Top, "lm", Key::Lm},
        {Level::Top, "lr", Key::Lr},
        {Level::Top, "lra", Key::Lra},
        {Level::Top, "lrai", Key::Lrai},
        {Level::Top, "lrd", Key::Lrd},
        {Level::Top, "loa", Key::Loa},
        {Level::Top, "lrwg", Key::Lrwg},
        {Level::Top, "ds", Key::Ds},
        {Level::LastMoved, "blueprint", Key::Blueprint},
        {Level::LastMoved, "e", Key::E},
        {Level::LastMoved, "c", Key::C},
        {Level::LastAttack, "e", Key::E},
        {Level::LastAttack, "hi", Key::Hi},
    };
    for (const Entry& entry : kKeys)
        if (entry.level == m_level && entry.text == text)
            return entry.key;
    return Key::Unknown;
}

// Counts nesting inside a value that is being ignored. For an unknown key holding {"a": [1]} the
// depth goes 1, 2, 1, 0, and only the last step drops the key, so the next string is read as a key
// again. Closing calls come only while the depth is above 0.
bool ReplayBuilder::skipped(bool opens)
{
    if (opens) {
        ++m_skipDepth;
    } else if (--m_skipDepth == 0) {
        m_pendingKey = Key::None;
    }
    return true;
}

// At depth 0 the scalar is itself the unknown key's value and uses the key up; deeper down, the
// key waits for the outermost bracket to close.
bool ReplayBuilder::skippedScalar()
{
    if (m_skipDepth == 0)
        m_pendingKey = Key::None;
    return true;
}

// Shared by onInt and onUint; 64 bits hold both ranges, so -1 and 4294967295 stay distinct until
// the cast to the field's type.
bool ReplayBuilder::integer(int64_t value, bool isSigned)
{
    if (m_skipDepth > 0)
        return true;
    // Tested before the key is taken, because Hi stays pending for the whole array and must not be
    // used up by its first element.
    if (m_inHexes) {
        m_hexes.insert(static_cast<int32_t>(value));
        return true;
    }
    const Key key = m_pendingKey;
    m_pendingKey = Key::None;
    switch (key) {
    case Key::Lrwg:
        m_records.lastRangedAttack.weaponGroup = static_cast<int32_t>(value);
        return true;
    case Key::Unknown:
        return true;
    default:
        break;
    }
    // Only the weapon group and unknown keys take signed values. For the rest the key is put back
    // and the base class decides the outcome.
    if (isSigned) {
        m_pendingKey = key;
        return JsonHandler::onInt(static_cast<int32_t>(value));
    }
    const auto number = static_cast<uint32_t>(value);
    switch (key) {
    case Key::Lr: m_records.rotatedEntity = number; break;
    case Key::Lra: m_records.lastRangedAttack.attacker = number; break;
    case Key::Lrai: m_records.lastRangedAttack.firer = number; break;
    case Key::Lrd: m_records.lastRangedAttack.target = number; break;
    case Key::E:
        if (m_level == Level::LastMoved)
            m_lmId = number;
        else
            m_records.followUpEntity = number;
        break;
    default:
        break; // a number in the place of an object or text: ignored
    }
    return true;
}

bool ReplayBuilder::onInt(int32_t value) { return integer(value, true); }
bool ReplayBuilder::onUint(uint32_t value) { return integer(value, false); }

// With "ds" followed by its text, the first call sets the key and the second restores the dice.
// Text under a key that wants something else is dropped, but still uses up the key, so keys and
// values stay in step.
bool ReplayBuilder::onString(const char* chars, uint32_t length, bool copy)
{
    if (m_skipDepth > 0)
        return true;
    const std::string_view text(chars, length);
    if (m_pendingKey == Key::None) {
        m_pendingKey = keyFor(text);
        return true;
    }
    const Key key = m_pendingKey;
    m_pendingKey = Key::None;
    if (key == Key::Ds)
        m_dice.restoreDiceState(std::string(text));
    else if (key == Key::Blueprint)
        m_lmBlueprint = m_blueprints.findBlueprint(std::string(text), components::BlueprintManager::Warn::Yes);
    return true;
}

// The replay object's own opening brace must not be sent here: at the top level with no key
// pending it would be skipped as a stray object.
bool ReplayBuilder::onStartObject()
{
    if (m_skipDepth > 0 || m_pendingKey == Key::Unknown)
        return skipped(true);
    const Key key = m_pendingKey;
    m_pendingKey = Key::None;
    if (m_level == Level::Top && key == Key::Lm) {
        m_level = Level::LastMoved;
        // Stays in place if "lm" has no "e", so an identifier from an earlier object cannot carry
        // over.
        m_lmId = 0xFFFFFFFFu;
        m_lmBlueprint = nullptr;
        m_lmRead = false;
        m_draft.clear();
        return true;
    }
    if (m_level == Level::Top && key == Key::Loa) {
        m_level = Level::LastAttack;
        return true;
    }
    if (m_level == Level::LastMoved && key == Key::C) {
        m_draft.clear();
        // The draft is set before the factory takes over, and the brace already received is passed
        // on so that the factory sees a whole object. m_level stays LastMoved, which childFinished
        // checks.
        m_entityFactory.setDraft(&m_draft);
        pushHandler(&m_entityFactory);
        return m_entityFactory.onStartObject();
    }
    // An object where a number or text belongs.
    return skipped(true);
}

bool ReplayBuilder::onEndObject(uint32_t memberCount)
{
    if (m_skipDepth > 0)
        return skipped(false);
    m_pendingKey = Key::None;
    switch (m_level) {
    case Level::LastMoved:
        // Without a finished "c" object there are no components to restore, so no snapshot is made
        // even if "e" and "blueprint" were read.
        if (m_lmRead)
            m_records.restoreSnapshot(m_lmId, m_draft, m_lmBlueprint);
        m_draft.clear();
        m_level = Level::Top;
        return true;
    case Level::LastAttack:
        m_level = Level::Top;
        return true;
    case Level::Top:
        // This brace closes the replay object itself, so control returns to the handler below.
        popHandler();
        return true;
    }
    return true;
}

bool ReplayBuilder::onStartArray()
{
    if (m_skipDepth > 0)
        return skipped(true);
    // Only "hi" inside "loa" is collected. Other arrays, including one nested in "hi", are skipped
    // with their contents.
    if (m_level == Level::LastAttack && m_pendingKey == Key::Hi && !m_inHexes) {
        m_inHexes = true;
        m_hexes.clear();
        return true;
    }
    return skipped(true);
}

bool ReplayBuilder::onEndArray(uint32_t elementCount)
{
    if (m_skipDepth > 0)
        return skipped(false);
    if (m_inHexes) {
        m_inHexes = false;
        m_pendingKey = Key::None;
        m_records.followUpHexes = std::move(m_hexes);
        // A moved-from container has unspecified contents, so it is emptied explicitly.
        m_hexes.clear();
    }
    return true;
}

bool ReplayBuilder::onNull() { return m_skipDepth > 0 || m_pendingKey == Key::Unknown ? skippedScalar() : JsonHandler::onNull(); }
bool ReplayBuilder::onBool(bool value) { return m_skipDepth > 0 || m_pendingKey == Key::Unknown ? skippedScalar() : JsonHandler::onBool(value); }
bool ReplayBuilder::onDouble(double value) { return m_skipDepth > 0 || m_pendingKey == Key::Unknown ? skippedScalar() : JsonHandler::onDouble(value); }

// Called when the factory has read the "c" object. The draft is detached from the factory but
// keeps its contents until "lm" closes, when onEndObject hands it over.
bool ReplayBuilder::childFinished(vdl::utils::JsonHandler* child)
{
    if (m_level != Level::LastMoved) {
        logger_log(LOGGER_WARNING, "ReplayBuilder: Unexpected subHandlerFinished");
        return false;
    }
    m_entityFactory.setDraft(nullptr);
    m_lmRead = true;
    return true;
}

// For a read that stops partway. Unlike reset, it leaves m_records alone, so values already stored
// there remain. m_hexes may keep leftovers, which onStartArray clears before collecting again.
void ReplayBuilder::abandon()
{
    // Otherwise the factory would keep filling this draft in the next document it reads.
    if (m_entityFactory.draft() == &m_draft)
        m_entityFactory.setDraft(nullptr);
    m_draft.clear();
    m_level = Level::Top;
    m_pendingKey = Key::None;
    m_skipDepth = 0;
    m_inHexes = false;
}

} // namespace state
