// The one compiled walk over keyed tables: reading a flat object, writing one, comparing two.
// Every key says what its member holds and where, so these functions serve every table.
#include "components/KeyedValue.h"

#include "utils/JsonWriter.h"
#include "utils/ReferencePage.h"
#include "utils/UnknownKeys.h"

#include <fmt/format.h>

#include <cstring>
#include <limits>

namespace components::keyed {

// Turns JSON events into writes on a struct's members, and the members back into JSON, by
// following each key's kind, size and offset. KeyedFactoryBase passes the events of its object to
// KeyedReaderBase, which finds the pending key and calls that key's reader; `finish` then decides
// from the Read result whether the key is cleared, kept or refused. Writing runs from
// `writeObject` through `writeKeys` and `shouldWrite` to `writeMember`. The pending key, the open
// array and its count live on between events, so `begin` has to run before each object.
// `numbersTaken`, `formOf` and `defaultOf` describe a key in words.
ReadContext::ReadContext(ComponentFactory& factory)
    : m_factory(factory)
    , m_reportsBefore(factory.reportCount())
{
}

void ReadContext::report(const std::string& text) const
{
    m_factory.reportError(text);
}

// Compares the factory's report count with the one taken when this context was built. The factory
// builds a new context for each event, so the answer covers the current event alone, and `finish`
// uses it to avoid adding a second message to one a reader already gave.
bool ReadContext::reported() const
{
    return m_factory.reportCount() != m_reportsBefore;
}

namespace detail {

// Fills a refusal's text in one pass: "{}" becomes the value and "{state}" the number. "Bad {} at
// {state}" with value "x" and state 2 gives "Bad x at 2". Inserted text is not scanned again, so a
// value that itself contains "{}" stays as it is. A null text gives an empty result.
std::string formatRefusal(const char* text, std::string_view value, int state)
{
    std::string result;
    const std::string_view format = text == nullptr ? std::string_view() : std::string_view(text);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 2, "{}") == 0) {
            result.append(value);
            ++i;
        } else if (format.compare(i, 7, "{state}") == 0) {
            result.append(std::to_string(state));
            // Skips six characters here and the loop's own step skips the seventh, which together
            // make up "{state}".
            i += 6;
        } else {
            result.push_back(format[i]);
        }
    }
    return result;
}

// Ignore and Report are settled here; Silent and BaseDefault both fall through to the handler
// base. `finish` sends a Silent refusal here only when no key was pending, since with a key it can
// give a better message itself.
bool answer(const Refusal& refusal, vdl::utils::JsonHandler& handler, Event event, std::string_view value, int state)
{
    switch (refusal.kind) {
    case Refusal::Kind::Ignore:
        return true;
    case Refusal::Kind::Report:
        handler.reportError(formatRefusal(refusal.text, value, state));
        return false;
    case Refusal::Kind::Silent: // without a key to name, the base's message names the event
    case Refusal::Kind::BaseDefault:
        break;
    }
    // The handler base's own answer (qualified: not the factory's override).
    using Base = vdl::utils::JsonHandler;
    // A virtual call would land in KeyedFactoryBase's override and re-enter the reader while it is
    // still answering this event. The arguments are placeholders; the value that was refused is
    // not passed on.
    switch (event) {
    case Event::Bool:
        return handler.Base::onBool(false);
    case Event::Int:
        return handler.Base::onInt(0);
    case Event::Uint:
        return handler.Base::onUint(0);
    case Event::Double:
        return handler.Base::onDouble(0.0);
    case Event::String:
        return handler.Base::onString("", 0, true);
    case Event::StartArray:
        return handler.Base::onStartArray();
    case Event::EndArray:
        return handler.Base::onEndArray(0);
    }
    return false;
}

namespace {

// The text "{}" stands for in a refusal of a number.
std::string numberText(double value)
{
    return fmt::format("{}", value);
}

// Reports a number that does not fit a float member; the read stops.
Read refuseOutOfRange(ReadContext& context, const char* key, double value)
{
    context.report("Number " + numberText(value) + " is out of range for '" + key + "'");
    return Read::Stop;
}

// Whether a number narrows to a finite float: JSON numbers beyond float's range would become
// infinities, which the writer cannot save.
bool fitsFloat(double value)
{
    // The bound lies halfway between the largest float, 0x1.fffffep127, and 2^128. A double
    // slightly above the largest float therefore still passes and rounds down to it. NaN fails the
    // comparison and is refused as well.
    return std::fabs(value) < 0x1.ffffffp127; // from here on, rounding to float gives infinity
}

// Translates the key's policy for unknown names into a Read result for `finish`. Ignore gives
// Done, so the key is consumed and the member keeps its earlier value. Silent gives Stop without a
// report, which makes `finish` name the key and value itself. BaseDefault gives Refuse, which
// hands the choice to the table's own messages.
Read refuseName(const KeyBase& key, ReadContext& context, std::string_view value)
{
    switch (key.unknownName.kind) {
    case Refusal::Kind::Ignore:
        return Read::Done;
    case Refusal::Kind::Report:
        context.report(formatRefusal(key.unknownName.text, value, 0));
        return Read::Stop;
    case Refusal::Kind::Silent:
        return Read::Stop;
    case Refusal::Kind::BaseDefault:
        break;
    }
    return Read::Refuse;
}

// ---- The member a key describes ----

unsigned char* memberOf(const KeyBase& key, void* object)
{
    return static_cast<unsigned char*>(object) + key.offset;
}

const unsigned char* memberOf(const KeyBase& key, const void* object)
{
    return static_cast<const unsigned char*>(object) + key.offset;
}

// Copies the bytes instead of casting the pointer, so it depends on neither alignment nor
// aliasing. V must be trivially copyable and must be the member's real type, because nothing here
// checks it against the key.
template <typename V>
V load(const unsigned char* at)
{
    V value;
    std::memcpy(&value, at, sizeof(V));
    return value;
}

// V is deduced from the argument, so callers must pass exactly the member's type: a double handed
// over for a float member would write eight bytes over four.
template <typename V>
void store(unsigned char* at, V value)
{
    std::memcpy(at, &value, sizeof(V));
}

// Calls `f` with a value of the integer type of `size` bytes and the given signedness.
template <typename F>
decltype(auto) withInteger(uint8_t size, bool isSigned, F&& f)
{
    // The zero passed to `f` only carries a type, which the lambdas take with decltype. A size
    // other than 1, 2 or 4 is treated as 64 bits. All the branches must give the same return type,
    // since the function has a single deduced one.
    switch (size) {
    case 1:
        return isSigned ? f(int8_t{}) : f(uint8_t{});
    case 2:
        return isSigned ? f(int16_t{}) : f(uint16_t{});
    case 4:
        return isSigned ? f(int32_t{}) : f(uint32_t{});
    default:
        return isSigned ? f(int64_t{}) : f(uint64_t{});
    }
}

// An integer (or enumeration) member, widened; an unsigned 64-bit one keeps its bits.
int64_t loadInteger(const KeyBase& key, const unsigned char* at)
{
    return withInteger(key.size, key.isSigned, [at](auto type) {
        return static_cast<int64_t>(load<decltype(type)>(at));
    });
}

// Stores `value` converted to the member's integer type (keeping its low bits).
void storeInteger(const KeyBase& key, unsigned char* at, int64_t value)
{
    // With an 8-bit unsigned member, 300 is stored as 44. Refusing such a number is up to the
    // key's range check, which runs before the reader.
    withInteger(key.size, key.isSigned, [at, value](auto type) {
        store(at, static_cast<decltype(type)>(value));
    });
}

// `value` as the integer the names' enumeration holds it in.
int64_t asNameIndex(const KeyBase& key, int64_t value)
{
    // The member and the enumeration can differ in size or sign, so the value is passed through
    // the enumeration's type first. For a signed one-byte enumeration, 200 becomes -56.
    return withInteger(key.nameSize, key.nameSigned, [value](auto type) {
        return static_cast<int64_t>(static_cast<decltype(type)>(value));
    });
}

const char* nameOf(const KeyBase& key, int64_t value)
{
    const int64_t index = asNameIndex(key, value);
    // Both bounds are checked before indexing, so a negative value or one past the table gives the
    // key's unknown text and never reads outside `names`.
    return index >= 0 && index < static_cast<int64_t>(key.nameCount) ? key.names[index] : key.unknownText;
}

const std::string& textAt(const unsigned char* at)
{
    // Returns the live member, not a copy: a std::string cannot be copied bytewise as `load` does.
    // Valid only for a key whose offset really holds a std::string.
    return *reinterpret_cast<const std::string*>(at);
}

const ax::Vec3& vectorAt(const unsigned char* at)
{
    return *reinterpret_cast<const ax::Vec3*>(at);
}

const float* floatsAt(const unsigned char* at)
{
    return reinterpret_cast<const float*>(at);
}

// Whether two members of the key are equal (floats within the key's tolerance when `loose`).
bool equalMembers(const KeyBase& key, const unsigned char* a, const unsigned char* b, bool loose)
{
    switch (key.kind) {
    case Kind::Float: {
        const float x = load<float>(a);
        const float y = load<float>(b);
        // The tolerance counts only in a loose comparison and includes its limit: with 0.01, the
        // values 1.0 and 1.005 are equal. With a tolerance of zero the test is plain ==, under
        // which 0.0 equals -0.0 and NaN differs from itself.
        if (loose && key.tolerance > 0.0)
            return std::fabs(static_cast<double>(x) - static_cast<double>(y)) <= key.tolerance;
        return x == y;
    }
    case Kind::Double: {
        const double x = load<double>(a);
        const double y = load<double>(b);
        if (loose && key.tolerance > 0.0)
            return std::fabs(x - y) <= key.tolerance;
        return x == y;
    }
    case Kind::Bool:
        return load<bool>(a) == load<bool>(b);
    case Kind::Integer:
    case Kind::Enum:
        // Equal bytes mean equal integers whatever the sign, so one comparison of the member's
        // size serves both kinds.
        return std::memcmp(a, b, key.size) == 0;
    case Kind::Pooled:
    case Kind::Pointer:
        // Compares the stored pointers, not the text or the definition behind them.
        return load<const void*>(a) == load<const void*>(b);
    case Kind::Text:
        return textAt(a) == textAt(b);
    case Kind::Vec3:
        return vectorAt(a) == vectorAt(b);
    case Kind::Floats:
        // Elements are compared exactly, even in a loose comparison; the key's tolerance is not
        // used for arrays or vectors.
        for (size_t i = 0; i < key.arrayLength; ++i)
            if (!(floatsAt(a)[i] == floatsAt(b)[i]))
                return false;
        return true;
    case Kind::None:
        break;
    }
    return true;
}

// Whether the member differs from a default-constructed struct's (keys with no member: always).
bool differs(const KeyBase& key, const void* value)
{
    // Must come first: a key without a member has nothing at its offset to compare. Answering true
    // lets its own writing code run under NotDefault.
    if (key.kind == Kind::None)
        return true;
    // The key's offset is applied to `defaults` too, so that pointer has to lead to a whole struct
    // of the table's type. The comparison is exact: a float that moved by less than its tolerance
    // is still written.
    return !equalMembers(key, memberOf(key, value), memberOf(key, key.defaults), false);
}

// Whether the member is unset: an empty text or name, or else its default.
bool empty(const KeyBase& key, const void* value)
{
    const unsigned char* at = memberOf(key, value);
    // Names and texts are judged by their content, not by their default. The remaining kinds with
    // a member count as empty when they equal the default, so for them NotEmpty works like
    // NotDefault.
    switch (key.kind) {
    case Kind::None:
        return false;
    case Kind::Pooled: {
        const auto handle = load<vdl::utils::StringPool::Handle>(at);
        return handle == nullptr || *vdl::utils::StringPool::c_str(handle) == '\0';
    }
    case Kind::Text:
        return textAt(at).empty();
    default:
        return !differs(key, value);
    }
}

// The member as a number, for the written-when conditions (0 for what is not a number).
double numberOf(const KeyBase& key, const void* value)
{
    const unsigned char* at = memberOf(key, value);
    // Kinds that are not numbers count as 0, which decides their conditions for good: a text key
    // under Positive is never written, while under NotNegative it passes.
    switch (key.kind) {
    case Kind::Bool:
        return load<bool>(at) ? 1.0 : 0.0;
    case Kind::Float:
        return static_cast<double>(load<float>(at));
    case Kind::Double:
        return load<double>(at);
    case Kind::Integer:
    case Kind::Enum:
        return withInteger(key.size, key.isSigned, [at](auto type) {
            return static_cast<double>(load<decltype(type)>(at));
        });
    default:
        return 0.0;
    }
}

void writeMember(const KeyBase& key, const void* value, vdl::utils::JsonWriter& writer)
{
    const unsigned char* at = memberOf(key, value);
    switch (key.kind) {
    case Kind::Bool: {
        const bool flag = load<bool>(at);
        // Only true has the number form. With `writeOne` set, true is written as 1 and false still
        // as the boolean.
        if (key.writeOne && flag)
            writer.uint32(1);
        else
            writer.boolean(flag);
        break;
    }
    case Kind::Float:
        writer.number(static_cast<double>(load<float>(at)));
        break;
    case Kind::Double:
        writer.number(load<double>(at));
        break;
    case Kind::Enum: {
        const int64_t index = loadInteger(key, at);
        // `writeNumber` wins over the names, and an enumeration without names has no other form
        // than its number.
        if (key.writeNumber || key.names == nullptr)
            writer.int64(index);
        else
            writer.string(nameOf(key, index));
        break;
    }
    case Kind::Integer: {
        const int64_t number = loadInteger(key, at);
        // An integer member can carry names too, and is then written like an enumeration.
        if (key.names != nullptr && !key.writeNumber)
            writer.string(nameOf(key, number));
        else if (key.isSigned)
            writer.int32(static_cast<int32_t>(number));
        else
            writer.uint32(static_cast<uint32_t>(number));
        break;
    }
    case Kind::Pooled: {
        const auto handle = load<vdl::utils::StringPool::Handle>(at);
        writer.string(handle == nullptr ? "" : vdl::utils::StringPool::c_str(handle));
        break;
    }
    case Kind::Text:
        writer.string(textAt(at));
        break;
    case Kind::Vec3: {
        const ax::Vec3& vector = vectorAt(at);
        writer.startArray();
        // The order x, y, z has to match `elementFromDouble`, which fills the vector by position.
        writer.number(vector.x);
        writer.number(vector.y);
        writer.number(vector.z);
        writer.endArray();
        break;
    }
    case Kind::Floats:
        writer.startArray();
        for (size_t i = 0; i < key.arrayLength; ++i)
            writer.number(static_cast<double>(floatsAt(at)[i]));
        writer.endArray();
        break;
    case Kind::Pointer:
        writer.string(key.nameOfMember(key.namer, at));
        break;
    // Nothing is written for a key without a member. `writeKeys` has put the JSON key out before
    // calling this, so such a key must write through `customWrite` or leave `writesMember` unset.
    case Kind::None:
        break;
    }
}

bool shouldWrite(const KeyBase& key, const void* value)
{
    // The key's own test can only veto. When it passes, the `when` condition below still has to
    // hold.
    if (key.writeTest != nullptr && !key.writeTest(key, value))
        return false;
    switch (key.when) {
    case When::Always:
        return true;
    case When::Never:
        return false;
    case When::NotDefault:
        return differs(key, value);
    case When::NotEmpty:
        return !empty(key, value);
    case When::Positive:
        return numberOf(key, value) > 0.0;
    case When::NotNegative:
        return numberOf(key, value) >= 0.0;
    case When::Above:
        return numberOf(key, value) > key.threshold;
    case When::Below:
        return numberOf(key, value) < key.threshold;
    // The sign is dropped and the limit itself is left out: with a threshold of 0.5, -0.7 is
    // written and 0.5 is not.
    case When::MagnitudeAbove:
        return std::fabs(numberOf(key, value)) > key.threshold;
    }
    return true;
}

// Stores a number into a float or integer member.
Read storeNumber(const KeyBase& key, ReadContext& context, void* target, double value)
{
    unsigned char* at = memberOf(key, target);
    switch (key.kind) {
    case Kind::Float:
        // Checked before the store, so a refused number leaves the member as it was.
        if (!fitsFloat(value))
            return refuseOutOfRange(context, key.name, value);
        store(at, static_cast<float>(value));
        return Read::Done;
    case Kind::Double:
        store(at, value);
        return Read::Done;
    case Kind::Integer:
        // Without a rounding, an integer key takes no double at all, not even 2.0. In a table that
        // reads integers as doubles, a key using this reader therefore needs one.
        if (key.rounding == Round::None)
            return Read::Refuse;
        withInteger(key.size, key.isSigned, [&](auto type) {
            store(at, toInteger<decltype(type)>(value, key.rounding));
        });
        return Read::Done;
    default:
        return Read::Refuse;
    }
}

} // namespace

// ---- The built-in readers ----

Read boolFromBool(const KeyBase& key, ReadContext&, void* target, bool value)
{
    store(memberOf(key, target), value);
    return Read::Done;
}

Read boolFromUint(const KeyBase& key, ReadContext&, void* target, uint32_t value)
{
    if (key.one == One::None)
        return Read::Refuse;
    // Exactly is compared as an integer here; the other modes share `isOne` with the double
    // reader.
    store(memberOf(key, target), key.one == One::Exactly ? value == 1 : isOne(static_cast<double>(value), key.one));
    return Read::Done;
}

Read boolFromDouble(const KeyBase& key, ReadContext&, void* target, double value)
{
    if (key.one == One::None || key.one == One::Exactly)
        return Read::Refuse;
    store(memberOf(key, target), isOne(value, key.one));
    return Read::Done;
}

// Going through the double reader means that a key set to Exactly refuses signed events: it takes
// its 1 only from an unsigned one.
Read boolFromInt(const KeyBase& key, ReadContext& context, void* target, int32_t value)
{
    return boolFromDouble(key, context, target, static_cast<double>(value));
}

Read floatFromUint(const KeyBase& key, ReadContext& context, void* target, uint32_t value)
{
    return storeNumber(key, context, target, static_cast<double>(value));
}

// `acceptSigned` guards signed integer events only. Negative numbers that arrive as doubles go to
// `floatFromDouble`, which does not ask, and so do integers in a table that reads them as doubles.
Read floatFromInt(const KeyBase& key, ReadContext& context, void* target, int32_t value)
{
    return key.acceptSigned ? storeNumber(key, context, target, static_cast<double>(value)) : Read::Refuse;
}

Read floatFromDouble(const KeyBase& key, ReadContext& context, void* target, double value)
{
    return storeNumber(key, context, target, value);
}

// In a 32-bit signed member, 3000000000 becomes -1294967296. A key that must refuse this instead
// sets a range, which `readUint` checks before calling the reader, or uses `readUintIntoInt32`.
Read integerFromUint(const KeyBase& key, ReadContext&, void* target, uint32_t value)
{
    // Integers keep their low bits, as a 32-bit signed reading of an unsigned event does.
    storeInteger(key, memberOf(key, target), static_cast<int64_t>(value));
    return Read::Done;
}

Read integerFromInt(const KeyBase& key, ReadContext&, void* target, int32_t value)
{
    storeInteger(key, memberOf(key, target), value);
    return Read::Done;
}

Read integerFromDouble(const KeyBase& key, ReadContext& context, void* target, double value)
{
    return storeNumber(key, context, target, value);
}

Read textFromString(const KeyBase& key, ReadContext&, void* target, std::string_view value)
{
    unsigned char* at = memberOf(key, target);
    // A pooled member holds only a handle, so the text is interned and the handle stored. Any
    // other kind is taken to be a std::string, so this reader must be set only on Pooled and Text
    // keys.
    if (key.kind == Kind::Pooled)
        store(at, vdl::utils::StringPool::intern(value));
    else
        reinterpret_cast<std::string*>(at)->assign(value);
    return Read::Done;
}

// Each number goes straight into the member as it arrives. A short array that the key allows
// leaves the later elements as they were, and a read that stops midway keeps the ones already
// stored. The index is not checked here: `readNumber` refuses an element beyond `arrayLength`
// before calling.
Read elementFromDouble(const KeyBase& key, ReadContext& context, void* target, size_t index, double value)
{
    if (!fitsFloat(value))
        return refuseOutOfRange(context, key.name, value);
    // An ax::Vec3 is read as its x, y and z, in that order.
    auto* floats = reinterpret_cast<float*>(memberOf(key, target));
    if (key.kind == Kind::Vec3) {
        auto& vector = *reinterpret_cast<ax::Vec3*>(memberOf(key, target));
        (index == 0 ? vector.x : index == 1 ? vector.y : vector.z) = static_cast<float>(value);
    } else {
        floats[index] = static_cast<float>(value);
    }
    return Read::Done;
}

Read nameFromUint(const KeyBase& key, ReadContext& context, void* target, uint32_t value)
{
    if (!key.namesAsNumbers)
        return Read::Refuse;
    // With three names, 2 is accepted and 3 is answered like an unknown name. Without
    // `numbersInTable`, a number past the table is stored too, and writing it by name later gives
    // the unknown text.
    if (key.numbersInTable && value >= key.nameCount)
        return refuseName(key, context, std::to_string(value));
    storeInteger(key, memberOf(key, target), static_cast<int64_t>(value));
    return Read::Done;
}

Read nameFromString(const KeyBase& key, ReadContext& context, void* target, std::string_view value)
{
    // The match is exact, including case, and the first one wins. If two entries share a name, a
    // member holding the second index is written by that name and reads back as the first.
    for (size_t i = 0; i < key.nameCount; ++i) {
        if (value == key.names[i]) {
            storeInteger(key, memberOf(key, target), asNameIndex(key, static_cast<int64_t>(i)));
            return Read::Done;
        }
    }
    return refuseName(key, context, value);
}

Read lookupFromString(const KeyBase& key, ReadContext& context, void* target, std::string_view value)
{
    // The resolver stores the result through the member's address itself. It also gets the
    // context, so it can report its own reason, after which `finish` adds no message to a Stop.
    if (!key.resolveInto(key.resolver, context, value, memberOf(key, target)))
        return refuseName(key, context, value);
    return Read::Done;
}

bool sameMember(const KeyBase& key, const void* a, const void* b)
{
    return equalMembers(key, memberOf(key, a), memberOf(key, b), true);
}

} // namespace detail

// ---- Tables ----

void TableBase::add(const KeyBase& key)
{
    // What writing and comparing need: a save writes the names and compares every component
    // with its blueprint's.
    const auto index = static_cast<uint32_t>(m_keys.size());
    // Only the address is kept, so the key must outlive the table. `m_names` grows in step with
    // `m_keys`, because `writeKeys` uses one index for both.
    m_keys.push_back(&key);
    m_names.emplace_back(key.name);
    // A key without `same` is left out here, so two objects that differ only in that key count as
    // equal.
    if (key.same != nullptr)
        m_compared.push_back({key.plain, key.offset, index});
}

// Writes the keys in the order they were added, without the braces, which the caller supplies.
void TableBase::writeKeys(const void* value, vdl::utils::JsonWriter& writer) const
{
    for (size_t i = 0; i < m_keys.size(); ++i) {
        const KeyBase& key = *m_keys[i];
        if (!detail::shouldWrite(key, value))
            continue;
        // A custom writer takes over the whole entry, including the key's name. A key with neither
        // a custom writer nor `writesMember` is read but leaves nothing in the output.
        if (key.customWrite != nullptr) {
            key.customWrite(key, value, writer);
        } else if (key.writesMember) {
            writer.key(m_names[i]);
            detail::writeMember(key, value, writer);
        }
    }
}

namespace {

template <typename V>
bool sameValueAt(const unsigned char* a, const unsigned char* b)
{
    V x;
    V y;
    std::memcpy(&x, a, sizeof(V));
    std::memcpy(&y, b, sizeof(V));
    return x == y;
}

} // namespace

bool TableBase::sameKeys(const void* a, const void* b) const
{
    const auto* bytesA = static_cast<const unsigned char*>(a);
    const auto* bytesB = static_cast<const unsigned char*>(b);
    for (const Compared& compared : m_compared) {
        const unsigned char* x = bytesA + compared.offset;
        const unsigned char* y = bytesB + compared.offset;
        bool same = true;
        switch (compared.plain) {
        // Plain kinds are compared in place, without looking up the key. The plain float cases are
        // exact, so a key whose tolerance should count has to be Plain::None and go through
        // `same`, which receives the whole structs and applies the offset itself.
        case Plain::None: {
            const KeyBase& key = *m_keys[compared.index];
            same = key.same(key, a, b);
            break;
        }
        case Plain::Bytes1:
            same = *x == *y;
            break;
        case Plain::Bytes2:
            same = sameValueAt<uint16_t>(x, y);
            break;
        case Plain::Bytes4:
            same = sameValueAt<uint32_t>(x, y);
            break;
        case Plain::Bytes8:
            same = sameValueAt<uint64_t>(x, y);
            break;
        case Plain::Float:
            same = sameValueAt<float>(x, y);
            break;
        case Plain::Double:
            same = sameValueAt<double>(x, y);
            break;
        case Plain::String:
            same = *reinterpret_cast<const std::string*>(x) == *reinterpret_cast<const std::string*>(y);
            break;
        }
        if (!same)
            return false;
    }
    return true;
}

// ---- Describing a key ----

namespace {

std::string keyIntegerRangeOf(uint8_t size, bool isSigned)
{
    return detail::withInteger(size, isSigned, [](auto type) {
        using I = decltype(type);
        // A signed one-byte type gives "(-128 to 127)".
        return fmt::format("({} to {})", std::numeric_limits<I>::min(), std::numeric_limits<I>::max());
    });
}

std::string keyIntegerOf(const void* at, uint8_t size, bool isSigned)
{
    return detail::withInteger(size, isSigned, [at](auto type) {
        decltype(type) value{};
        std::memcpy(&value, at, sizeof value);
        return fmt::format("{}", value);
    });
}

} // namespace

std::string numbersTaken(const KeyBase& key)
{
    // A range set on the key replaces the one that follows from its type, as it is the narrower
    // rule that `outOfRange` enforces.
    if (key.bounded) {
        const std::string numbers = vdl::utils::numbersText(key.range);
        return key.kind == Kind::Integer ? "whole numbers " + numbers : numbers;
    }
    switch (key.kind) {
    case Kind::Integer:
        return "whole numbers " + keyIntegerRangeOf(key.size, key.isSigned);
    case Kind::Float:
    case Kind::Double:
    case Kind::Vec3:
    case Kind::Floats:
        return "any finite number";
    default:
        return "";
    }
}

std::string formOf(const KeyBase& key)
{
    switch (key.kind) {
    case Kind::None:
        return key.readString ? "as its reader takes it" : "number or flag, as its reader takes it";
    case Kind::Bool:
        return key.one == One::None ? "true or false" : "true or false (or 1 for true)";
    case Kind::Float:
    case Kind::Double:
        return "number";
    case Kind::Integer:
        return key.rounding == Round::None ? "whole number" : "number, rounded to a whole number";
    case Kind::Enum:
        return key.namesAsNumbers ? "name (or its index)" : "name";
    case Kind::Text:
        return "string";
    case Kind::Pooled:
        return "name";
    case Kind::Vec3:
        return "[x, y, z]";
    case Kind::Floats:
        // With a length of 4 this reads "array of 4 numbers" for a full array and "array of at
        // most 4 numbers" otherwise, matching the count check in `endArray`.
        return fmt::format("array of {}{} numbers", key.fullArray ? "" : "at most ", key.arrayLength);
    case Kind::Pointer:
        return "name of a definition";
    }
    return "";
}

std::string defaultOf(const KeyBase& key)
{
    if (key.defaults == nullptr)
        return "";
    const auto* at = static_cast<const unsigned char*>(key.defaults) + key.offset;
    switch (key.kind) {
    case Kind::Bool:
        return *reinterpret_cast<const bool*>(at) ? "true" : "false";
    case Kind::Float:
        return fmt::format("{}", *reinterpret_cast<const float*>(at));
    case Kind::Double:
        return fmt::format("{}", *reinterpret_cast<const double*>(at));
    case Kind::Integer:
        return keyIntegerOf(at, key.size, key.isSigned);
    case Kind::Text:
        return fmt::format("\"{}\"", *reinterpret_cast<const std::string*>(at));
    case Kind::Vec3: {
        const auto* v = reinterpret_cast<const ax::Vec3*>(at);
        return fmt::format("[{}, {}, {}]", v->x, v->y, v->z);
    }
    default:
        return "";
    }
}

// ---- Reading a flat object ----

namespace {

vdl::utils::JsonHandler& handlerOf(ReadContext& context)
{
    return context.factory<ComponentFactory>();
}

} // namespace

bool KeyedReaderBase::takesArray() const
{
    // An array is accepted only under a key with a nonzero `arrayLength`, so vector keys must set
    // it as well.
    return m_inArray || (m_pending >= 0 && m_table.keyAt(static_cast<size_t>(m_pending)).arrayLength > 0);
}

const KeyBase* KeyedReaderBase::current() const
{
    // Gives null inside an array although a key is still pending there, because the array's
    // numbers belong to `readElement` and not to the key's single-value readers.
    return m_pending >= 0 && !m_inArray ? &m_table.keyAt(static_cast<size_t>(m_pending)) : nullptr;
}

bool KeyedReaderBase::readString(ReadContext& context, void* target, std::string_view text)
{
    if (m_inArray)
        return refuseInArray(context, text);
    // Keys and string values arrive as the same event, and only the pending key tells them apart.
    // If "speed" is the table's third key, it sets `m_pending` to 2 and `state` to 3; the next
    // value then goes to that key and clears it.
    if (m_pending < 0) {
        const int index = m_table.find(text);
        if (index >= 0) {
            m_pending = index;
            return true;
        }
        const Refusal& unknown = m_table.messages().unknownKey;
        if (unknown.kind == Refusal::Kind::Silent) {
            context.report("Unrecognised key '" + std::string(text) + "'");
            return false;
        }
        // The unknown key does not become pending. A number or flag after it therefore arrives
        // without a key, and `finish` answers it from `valueWithoutKey` when the table has one.
        if (unknown.kind == Refusal::Kind::Ignore) {
            // Passed over, so a misspelt key would do nothing unseen: warned of once per file.
            std::vector<std::string_view> known;
            for (size_t i = 0; i < m_table.size(); ++i)
                known.emplace_back(m_table.nameAt(i));
            vdl::utils::unknown_keys::report(text, known, handlerOf(context).name());
        }
        return detail::answer(unknown, handlerOf(context), detail::Event::String, text, 0);
    }
    const KeyBase& key = m_table.keyAt(static_cast<size_t>(m_pending));
    return finish(context, key.readString ? key.readString(key, context, target, text) : Read::Refuse,
        &ValueRefusals::onString, detail::Event::String, text);
}

bool KeyedReaderBase::readBool(ReadContext& context, void* target, bool value)
{
    if (m_inArray)
        return refuseInArray(context, value ? "true" : "false");
    const KeyBase* key = current();
    // With no key pending, or a key that takes no flags, the result is Refuse, and `finish` picks
    // the answer that fits the case.
    return finish(context, key && key->readBool ? key->readBool(*key, context, target, value) : Read::Refuse,
        &ValueRefusals::onBool, detail::Event::Bool, value ? "true" : "false");
}

bool KeyedReaderBase::outOfRange(ReadContext& context, const KeyBase* key, double value) const
{
    // A missing key is not an error here; `finish` answers it. When a number is out of range the
    // callers return at once, before the key's reader can touch the member, and the key stays
    // pending until the next `begin`.
    if (key == nullptr || !key->bounded || key->range.holds(value))
        return false;
    context.report("Number " + detail::numberText(value) + " is out of range for '" + key->name + "' " + key->range.text());
    return true;
}

bool KeyedReaderBase::readUint(ReadContext& context, void* target, uint32_t value)
{
    // The event's own refusal and kind are passed along, so an unsigned number read as a double is
    // still refused under the table's rule for unsigned values.
    if (m_inArray || m_table.messages().integers == Integers::AsDoubles)
        return readNumber(context, target, static_cast<double>(value), &ValueRefusals::onUint, detail::Event::Uint);
    const KeyBase* key = current();
    if (outOfRange(context, key, static_cast<double>(value)))
        return false;
    return finish(context, key && key->readUint ? key->readUint(*key, context, target, value) : Read::Refuse,
        &ValueRefusals::onUint, detail::Event::Uint, std::to_string(value));
}

bool KeyedReaderBase::readInt(ReadContext& context, void* target, int32_t value)
{
    if (m_inArray || m_table.messages().integers == Integers::AsDoubles)
        return readNumber(context, target, static_cast<double>(value), &ValueRefusals::onInt, detail::Event::Int);
    const KeyBase* key = current();
    if (outOfRange(context, key, static_cast<double>(value)))
        return false;
    return finish(context, key && key->readInt ? key->readInt(*key, context, target, value) : Read::Refuse,
        &ValueRefusals::onInt, detail::Event::Int, std::to_string(value));
}

bool KeyedReaderBase::readDouble(ReadContext& context, void* target, double value)
{
    return readNumber(context, target, value, &ValueRefusals::onDouble, detail::Event::Double);
}

bool KeyedReaderBase::startArray(ReadContext& context)
{
    if (m_inArray || m_pending < 0)
        return detail::answer(baseDefault(), handlerOf(context), detail::Event::StartArray, {}, state());
    // `m_pending` is kept while the array is open: the elements and the closing check find their
    // key through it.
    m_inArray = true;
    m_count = 0;
    return true;
}

bool KeyedReaderBase::endArray(ReadContext& context)
{
    if (!m_inArray)
        return detail::answer(baseDefault(), handlerOf(context), detail::Event::EndArray, {}, state());
    const KeyBase& key = m_table.keyAt(static_cast<size_t>(m_pending));
    // Surplus numbers were already stopped in `readNumber`, so a mismatch here means too few. A
    // full array of 3 closed after 2 numbers is refused with both counts in the message.
    if (key.fullArray && m_count != key.arrayLength) {
        context.report("Expected " + std::to_string(key.arrayLength) + " numbers in '" + key.name + "', found " +
            std::to_string(m_count));
        return false;
    }
    m_inArray = false;
    m_pending = -1;
    return true;
}

bool KeyedReaderBase::readNumber(
    ReadContext& context, void* target, double value, Refusal ValueRefusals::*kind, detail::Event event)
{
    if (m_inArray) {
        const KeyBase& key = m_table.keyAt(static_cast<size_t>(m_pending));
        // This check keeps `readElement` inside the member: with a length of 3, indices 0 to 2 are
        // stored and a fourth number stops the read.
        if (m_count >= key.arrayLength) {
            context.report(std::string("Too many numbers in '") + key.name + "'");
            return false;
        }
        if (outOfRange(context, &key, value))
            return false;
        // The index passed is the count before this element. Elements bypass `finish`, which would
        // clear the pending key after the first one, and any result other than Stop lets the array
        // go on.
        const Read read = key.readElement(key, context, target, m_count++, value);
        return read != Read::Stop;
    }
    const KeyBase* key = current();
    if (outOfRange(context, key, value))
        return false;
    return finish(context, key && key->readDouble ? key->readDouble(*key, context, target, value) : Read::Refuse,
        kind, event, detail::numberText(value));
}

bool KeyedReaderBase::finish(
    ReadContext& context, Read read, Refusal ValueRefusals::*kind, detail::Event event, std::string_view text)
{
    // Kept aside because `m_pending` is cleared below, before the message that needs the key's
    // name is built.
    const int pending = m_pending;
    switch (read) {
    case Read::Done:
        m_pending = -1;
        return true;
    // The reader wants a further value for the same key, so it stays pending.
    case Read::KeepKey:
        return true;
    case Read::Stop:
        m_pending = -1;
        if (!context.reported() && pending >= 0)
            refuseForKey(context, pending, event, text);
        return false;
    case Read::Refuse:
        break;
    }
    const Messages& messages = m_table.messages();
    // A value that came without any key can have its own set of answers; a table that gives none
    // uses the wrong-value set for both cases.
    const ValueRefusals& refusals =
        m_pending < 0 && messages.valueWithoutKey != nullptr ? *messages.valueWithoutKey : messages.wrongValue;
    // Taken before the reset: afterwards `state` would give 0 for every refusal text.
    const int pendingState = state();
    m_pending = -1;
    if ((refusals.*kind).kind == Refusal::Kind::Silent && pending >= 0)
        return refuseForKey(context, pending, event, text);
    return detail::answer(refusals.*kind, handlerOf(context), event, text, pendingState);
}

// A value stopped with no reason of its own is named with the key it was meant for, so that the
// message points into the file (false: the read stops).
bool KeyedReaderBase::refuseForKey(ReadContext& context, int pending, detail::Event event, std::string_view text)
{
    // Strings are quoted and other values are not. For 2.5 on an unsigned one-byte key without a
    // range, the report reads "Did not expect 2.5 for 'n', which takes whole numbers (0 to 255)".
    const std::string value = event == detail::Event::String ? "'" + std::string(text) + "'" : std::string(text);
    const KeyBase& key = m_table.keyAt(static_cast<size_t>(pending));
    const bool number = event == detail::Event::Int || event == detail::Event::Uint || event == detail::Event::Double;
    const std::string numbers = number ? numbersTaken(key) : std::string();
    context.report("Did not expect " + value + " for '" + key.name + "'" +
        (numbers.empty() ? std::string() : ", which takes " + numbers));
    return false;
}

// A key's array holds numbers only. Anything else in it stops the read: answering it as a wrong
// value would clear the pending key and leave the array open under no key.
bool KeyedReaderBase::refuseInArray(ReadContext& context, std::string_view value)
{
    // The message has to be built before `begin`, which forgets the key it names.
    context.report(std::string("Expected only numbers in '") + m_table.nameAt(static_cast<size_t>(m_pending)) +
        "', found '" + std::string(value) + "'");
    begin();
    return false;
}

// ---- Factories ----

std::unique_ptr<Component> KeyedFactoryBase::takeComponent()
{
    // `m_target` points into the component being handed over, so it must not outlive the transfer.
    // A second call without a new `beginTarget` returns null.
    m_target = nullptr;
    return std::move(m_component);
}

void KeyedFactoryBase::startValue()
{
    m_inObject = false;
    m_reader->begin();
}

void* KeyedFactoryBase::beginTarget()
{
    // Replaces, and so destroys, a component that was not taken. `m_target` is a plain pointer to
    // the same object in its own class, since key offsets count from there and not from the
    // Component base.
    m_target = create(m_component);
    m_reader->begin();
    return m_target;
}

void KeyedFactoryBase::writeObject(const TableBase& table, const void* value, vdl::utils::JsonWriter& writer)
{
    writer.startObject();
    table.writeKeys(value, writer);
    writer.endObject();
}

bool KeyedFactoryBase::onStartObject()
{
    // Only the outermost object belongs to the table; one nested inside it gets the base's answer
    // unless a derived factory takes it first.
    if (m_inObject)
        return ComponentFactory::onStartObject();
    beginTarget();
    m_inObject = true;
    return true;
}

bool KeyedFactoryBase::onEndObject(uint32_t memberCount)
{
    if (!m_inObject || m_reader->inArray())
        return ComponentFactory::onEndObject(memberCount);
    m_inObject = false;
    // `finishTarget` runs before `complete` pops this handler, so its reports are still made while
    // the factory is the active one. The handler is popped even when the check fails, and the
    // failure is passed on as the result.
    return complete(finishTarget());
}

bool KeyedFactoryBase::onString(const char* chars, uint32_t length, bool copy)
{
    // Outside an object there is no target to write to, so a bare value goes to the base. A
    // factory with a bare form overrides the event and calls `begin` first.
    if (!m_inObject)
        return ComponentFactory::onString(chars, length, copy);
    ReadContext context(*this);
    return m_reader->readString(context, m_target, std::string_view(chars, length));
}

bool KeyedFactoryBase::onBool(bool value)
{
    if (!m_inObject)
        return ComponentFactory::onBool(value);
    ReadContext context(*this);
    return m_reader->readBool(context, m_target, value);
}

bool KeyedFactoryBase::onInt(int32_t value)
{
    if (!m_inObject)
        return ComponentFactory::onInt(value);
    ReadContext context(*this);
    return m_reader->readInt(context, m_target, value);
}

bool KeyedFactoryBase::onUint(uint32_t value)
{
    if (!m_inObject)
        return ComponentFactory::onUint(value);
    ReadContext context(*this);
    return m_reader->readUint(context, m_target, value);
}

bool KeyedFactoryBase::onDouble(double value)
{
    if (!m_inObject)
        return ComponentFactory::onDouble(value);
    ReadContext context(*this);
    return m_reader->readDouble(context, m_target, value);
}

bool KeyedFactoryBase::onStartArray()
{
    // Refuses an array without a key, under a key that takes none, and inside another array. The
    // last test is needed because `takesArray` is also true while an array is open.
    if (!m_inObject || !m_reader->takesArray() || m_reader->inArray())
        return ComponentFactory::onStartArray();
    ReadContext context(*this);
    return m_reader->startArray(context);
}

bool KeyedFactoryBase::onEndArray(uint32_t elementCount)
{
    // An end that matches no array opened by the reader goes to the base, so the reader's count
    // and pending key are left alone.
    if (!m_inObject || !m_reader->inArray())
        return ComponentFactory::onEndArray(elementCount);
    ReadContext context(*this);
    return m_reader->endArray(context);
}

} // namespace components::keyed
