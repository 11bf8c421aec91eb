/*
 * Turns the parser's events for one member into a value, bottom up. Each open array or object
 * waits on a stack, and when it ends it is built and handed to the one below it, or to the target
 * document if it was outermost. Whatever the shape leaves out is followed by a nesting counter
 * alone, so it costs no memory. Every event returns true, so leaving something out never stops the
 * parse.
 */
#include "core/session/KeptValueReader.h"

#include "utils/Log.h"

namespace core {

KeptValueReader::KeptValueReader(rapidjson::Document& target, const KeptShape& shape, std::string member)
    : m_target(target)
    , m_shape(shape)
    , m_member(std::move(member))
{
}

KeptValueReader::~KeptValueReader() = default;

bool KeptValueReader::onNull() { return add(Value()); }
bool KeptValueReader::onBool(bool value) { return add(Value(value)); }
bool KeptValueReader::onInt(int32_t value) { return add(Value(value)); }
bool KeptValueReader::onUint(uint32_t value) { return add(Value(value)); }
bool KeptValueReader::onInt64(int64_t value) { return add(Value(value)); }
bool KeptValueReader::onUint64(uint64_t value) { return add(Value(value)); }
bool KeptValueReader::onDouble(double value) { return add(Value(value)); }

bool KeptValueReader::onString(const char* chars, uint32_t length, bool)
{
    if (m_skipDepth > 0)
        return true;
    // Names and string values both arrive here; nameRead tells them apart. It is set even for a
    // member left out, so that its value isn't taken for the next name.
    if (!m_open.empty() && m_open.back().object && !m_open.back().nameRead) {
        Open& parent = m_open.back();
        parent.nameRead = true;
        // Past the kept members, the name goes with its value.
        if (parent.names.size() < m_shape.members)
            parent.pendingName = Value(chars, length, m_allocator);
        else
            parent.pendingName.SetNull();
        return true;
    }
    return add(Value(chars, length, m_allocator));
}

bool KeptValueReader::onStartObject() { return open(true); }
bool KeptValueReader::onStartArray() { return open(false); }
bool KeptValueReader::onEndObject(uint32_t) { return close(); }
bool KeptValueReader::onEndArray(uint32_t) { return close(); }

void KeptValueReader::abandon()
{
    m_open.clear();
    m_skipDepth = 0;
    m_kept = 0;
    m_tooLarge = false;
}

// With a depth of 2, an outer array and its numbers are kept, while an array inside it is kept but
// empty.
bool KeptValueReader::leavesNextOut() const
{
    if (m_open.size() >= m_shape.depth)
        return true;
    if (m_open.empty())
        return false;
    const Open& parent = m_open.back();
    return parent.object && parent.pendingName.IsNull();
}

bool KeptValueReader::open(bool object)
{
    if (m_skipDepth > 0 || leavesNextOut()) {
        ++m_skipDepth;
        return true;
    }
    m_open.push_back(Open{object, {}, {}, Value(), false, 1});
    // Counted after the push, so that if this passes the limit, the skip depth includes the
    // container just opened, whose end is still to come.
    keepOne();
    return true;
}

bool KeptValueReader::close()
{
    if (m_skipDepth > 0) {
        if (--m_skipDepth == 0)
            leftOut();
        return true;
    }
    // Taken off the stack first, so that place() finds the parent on top.
    Open done = std::move(m_open.back());
    m_open.pop_back();
    Value value(done.object ? rapidjson::kObjectType : rapidjson::kArrayType);
    if (done.object) {
        // names and elements share indices because place() adds to both together.
        for (size_t i = 0; i < done.elements.size(); ++i)
            value.AddMember(done.names[i], done.elements[i].value, m_allocator);
    } else {
        value.Reserve(static_cast<rapidjson::SizeType>(done.elements.size()), m_allocator);
        for (Kept& element : done.elements)
            value.PushBack(element.value, m_allocator);
    }
    place(Kept{std::move(value), done.count});
    return true;
}

bool KeptValueReader::add(Value&& value)
{
    if (m_skipDepth > 0)
        return true;
    if (leavesNextOut()) {
        leftOut();
        return true;
    }
    if (keepOne())
        place(Kept{std::move(value), 1});
    return true;
}

void KeptValueReader::place(Kept&& kept)
{
    if (m_open.empty()) {
        finish(std::move(kept.value));
        return;
    }
    Open& parent = m_open.back();
    parent.count += kept.count;
    parent.elements.push_back(std::move(kept));
    if (parent.object) {
        parent.names.push_back(std::move(parent.pendingName));
        parent.pendingName.SetNull();
        // Ready for the next member's name.
        parent.nameRead = false;
    } else if (parent.elements.size() > m_shape.latestElements) {
        // The oldest element goes, and with it what it held.
        const uint64_t dropped = parent.elements.front().count;
        parent.elements.pop_front();
        // With latestElements 2, reading [7, 8, 9] brings the count to 4, then dropping the 7
        // makes it 3. The new element is counted before the old one goes, so a values limit of 3
        // would reject this array.
        parent.count -= dropped;
        m_kept -= dropped;
    }
}

bool KeptValueReader::keepOne()
{
    ++m_kept;
    if (m_kept <= m_shape.values)
        return true;
    // More than the member may keep: nothing of it is kept, and the rest of it is only read past.
    // The game then goes on without it (no log, a computer with no memory): the log says why.
    logger_log(LOGGER_WARNING, "Saved game: '%s' holds more than the %llu values kept of it, so it is left out",
        m_member.c_str(), static_cast<unsigned long long>(m_shape.values));
    m_tooLarge = true;
    // One end event is still due for each open container; the last of them finishes the member. A
    // lone scalar has none, so it finishes at once below.
    m_skipDepth = static_cast<uint32_t>(m_open.size());
    m_open.clear();
    m_kept = 0;
    if (m_skipDepth == 0)
        leftOut();
    return false;
}

void KeptValueReader::leftOut()
{
    // The member as a whole is left out and becomes null.
    if (m_tooLarge || m_open.empty()) {
        finish(Value());
        return;
    }
    Open& parent = m_open.back();
    if (parent.object) {
        parent.pendingName.SetNull();
        parent.nameRead = false;
    }
}

void KeptValueReader::finish(Value&& value)
{
    // A member given twice keeps its first value, as a look-up in the parsed document found it.
    if (!m_haveValue) {
        // Copied into the target's own pool.
        m_target.CopyFrom(value, m_target.GetAllocator());
    }
    // Stays set through abandon() too, and a null from a member left out also counts as the first
    // value.
    m_haveValue = true;
    m_open.clear();
    m_skipDepth = 0;
    m_kept = 0;
    m_tooLarge = false;
    popHandler();
}

} // namespace core
