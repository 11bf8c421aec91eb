// The payload is a union; the type's low 16 bits say which member is live. Kinds 5 to 8 own a
// heap container. Every kind change goes through reset(), which frees the old container first.
#include "base/Value.h"

#include "base/Log.h"
#include "base/Utils.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

namespace ax {

// A string payload in a single heap block: this header, then the characters, then a terminating
// zero. Where size_t is 8 bytes, a text of 5 characters takes 8 + 5 + 1 = 14 bytes. The characters
// start right behind the header, so a Text may only be created by make and must be freed by
// release; a plain Text object would have no room for them.
struct Value::Text {
    std::size_t size;

    char* bytes() { return reinterpret_cast<char*>(this + 1); }
    const char* c_str() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {c_str(), size}; }

    static Text* make(std::string_view text)
    {
        auto* block = static_cast<Text*>(::operator new(sizeof(Text) + text.size() + 1));
        block->size = text.size();
        if (!text.empty())
            std::memcpy(block->bytes(), text.data(), text.size());
        // The terminator is not counted in size. It lets c_str go straight to strtol and atof,
        // which stop at the first zero byte, while view still covers the full length.
        block->bytes()[text.size()] = '\0';
        return block;
    }
    static void release(Text* block) { ::operator delete(block); }
};

namespace {
// Types that differ only in their upper 16 bits share a kind, and so the same copy and release
// code.
constexpr std::uint32_t kindOf(Value::Type type) { return static_cast<std::uint32_t>(type) & 0xFFFFu; }

// These have to equal the low 16 bits of the matching Value::Type entries, because every switch
// over kindOf depends on it.
constexpr std::uint32_t kNone = 0, kInteger = 1, kFloat = 2, kDouble = 3, kBool = 4, kString = 5, kVector = 6,
                        kMap = 7, kIntKeyMap = 8;

// Whether a value of this kind holds other values (which an assignment may be given).
constexpr bool holdsElements(Value::Type type)
{
    const std::uint32_t kind = kindOf(type);
    return kind == kVector || kind == kMap || kind == kIntKeyMap;
}

// Float to integer without undefined behaviour: truncated toward zero, NaN gives 0, values
// beyond the 64-bit range saturate; the caller cuts the result to the width it needs.
std::int64_t truncateToInt64(double v)
{
    // Tested first because every ordered comparison with NaN is false, so it would fall through to
    // the cast.
    if (std::isnan(v))
        return 0;
    // The literal is 2^63. The largest int64 is 2^63 - 1, which a double cannot hold, so the test
    // is for reaching 2^63 rather than for exceeding the maximum.
    if (v >= 9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2233720368547758e18)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// Saturates at the int range instead of wrapping: 3e9 gives 2147483647 and -2.7 gives -2.
int truncateToInt(double v)
{
    const std::int64_t wide = truncateToInt64(v);
    if (wide > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (wide < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(wide);
}

std::string formatNumber(double v, int precision)
{
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof(buffer), "%.*g", precision, v);
    // snprintf returns the length it wanted to write, which may exceed the buffer, or a negative
    // number on failure. The length is therefore capped at the 63 characters that fit, and a
    // failure gives an empty string.
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(std::min(n, 63)) : 0);
}

// Gives asStringView something with static lifetime to point at when the value is not a string.
const std::string kEmptyString;

// Declared ahead because describeMap and describe call each other for nested containers.
void describe(const Value& value, int depth, std::ostringstream& out);

// One body for both map types, since it only needs keys that can be streamed. Each nesting level
// adds a tab, and entries appear in the map's own iteration order.
template <typename Map>
void describeMap(const Map& map, int depth, std::ostringstream& out)
{
    // A nested container follows its parent's "key: " on the same line, so it first breaks that
    // line; the outermost one has nothing before it.
    if (depth > 0)
        out << '\n';
    out << std::string(static_cast<std::size_t>(depth), '\t') << "{\n";
    for (const auto& [key, element] : map) {
        out << std::string(static_cast<std::size_t>(depth + 1), '\t') << key << ": ";
        describe(element, depth + 1, out);
    }
    out << std::string(static_cast<std::size_t>(depth), '\t') << "}\n";
}

// Writes scalars as their text plus a line break and containers as an indented block. A vector of
// 1 and "a" at depth 0 becomes "[", then a tab and "0: 1", then a tab and "1: a", then "]", each
// on its own line.
void describe(const Value& value, int depth, std::ostringstream& out)
{
    switch (kindOf(value.getType())) {
    case kVector: {
        if (depth > 0)
            out << '\n';
        out << std::string(static_cast<std::size_t>(depth), '\t') << "[\n";
        int index = 0;
        for (const Value& element : value.asValueVector()) {
            out << std::string(static_cast<std::size_t>(depth + 1), '\t') << index++ << ": ";
            describe(element, depth + 1, out);
        }
        out << std::string(static_cast<std::size_t>(depth), '\t') << "]\n";
        break;
    }
    case kMap:
        describeMap(value.asValueMap(), depth, out);
        break;
    case kIntKeyMap:
        describeMap(value.asIntKeyMap(), depth, out);
        break;
    case kNone:
    case kInteger:
    case kFloat:
    case kDouble:
    case kBool:
    case kString:
        out << value.asString() << '\n';
        break;
    default:
        break;
    }
}
} // namespace

const Value Value::Null;

Value::Value(int v) : _type(Type::INTEGER) { _field.intVal = v; }
Value::Value(unsigned int v) : _type(Type::UNSIGNED) { _field.unsignedVal = v; }
Value::Value(std::int64_t v) : _type(Type::INT64) { _field.int64Val = v; }
Value::Value(std::uint64_t v) : _type(Type::UINT64) { _field.uint64Val = v; }
Value::Value(float v) : _type(Type::FLOAT) { _field.floatVal = v; }
Value::Value(double v) : _type(Type::DOUBLE) { _field.doubleVal = v; }
Value::Value(bool v) : _type(Type::BOOLEAN) { _field.boolVal = v; }

// A null pointer becomes an empty string, not a value of type NONE.
Value::Value(const char* v) : _type(Type::STRING) { _field.strVal = Text::make(v ? std::string_view(v) : std::string_view()); }

Value::Value(std::string_view v) : _type(Type::STRING) { _field.strVal = Text::make(v); }

Value::Value(const ValueVector& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(v); }
Value::Value(ValueVector&& v) : _type(Type::VECTOR) { _field.vectorVal = new ValueVector(std::move(v)); }
Value::Value(const ValueMap& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(v); }
Value::Value(ValueMap&& v) : _type(Type::MAP) { _field.mapVal = new ValueMap(std::move(v)); }
Value::Value(const ValueMapIntKey& v) : _type(Type::INT_KEY_MAP) { _field.intKeyMapVal = new ValueMapIntKey(v); }
Value::Value(ValueMapIntKey&& v) : _type(Type::INT_KEY_MAP)
{
    _field.intKeyMapVal = new ValueMapIntKey(std::move(v));
}

// Both this and the move constructor go through assignment, which inspects and clears the current
// payload, so the members must already describe a value that owns nothing.
Value::Value(const Value& other) { *this = other; }

Value::Value(Value&& other) noexcept { *this = std::move(other); }

Value::~Value() { clear(); }

// Makes this value hold the given type. If the type already matches, the old contents stay and the
// caller has to overwrite them; otherwise the old payload is freed and a container or string
// starts empty, a scalar as zero bits.
void Value::reset(Type type)
{
    if (_type == type)
        return;
    clear();
    switch (kindOf(type)) {
    case kString:
        _field.strVal = Text::make({});
        break;
    case kVector:
        _field.vectorVal = new ValueVector();
        break;
    case kMap:
        _field.mapVal = new ValueMap();
        break;
    case kIntKeyMap:
        _field.intKeyMapVal = new ValueMapIntKey();
        _field.intKeyMapVal->max_load_factor(1.0f);
        break;
    default:
        break;
    }
    // Set last: if an allocation above throws, the value is still the NONE that clear left behind,
    // and no destructor will follow a pointer that was never made.
    _type = type;
}

Value& Value::operator=(const Value& other)
{
    if (this == &other)
        return *this;
    // Needs no copy even when other sits inside this value's container, because setText builds the
    // new text before it frees anything.
    if (other._type == Type::STRING) {
        setText(other._field.strVal->view());
        return *this;
    }
    // `other` may be an element of this value's own vector or map, which goes when this value
    // takes another kind or a container's contents are replaced: copy it out first.
    if (holdsElements(_type)) {
        // The copy starts out holding no elements, so its own assignment skips this branch and the
        // recursion ends there. Moving it in then releases the old container only after other has
        // been read in full.
        Value copy(other);
        return *this = std::move(copy);
    }
    // This value holds no elements at this point, so a container assigned below has just been
    // created empty by reset.
    reset(other._type);
    switch (kindOf(_type)) {
    case kInteger:
    case kDouble:
        // Copies all eight bytes, which covers each integer width as well as the bits of a double.
        _field.uint64Val = other._field.uint64Val;
        break;
    case kFloat:
        _field.floatVal = other._field.floatVal;
        break;
    case kBool:
        _field.boolVal = other._field.boolVal;
        break;
    case kVector:
        *_field.vectorVal = *other._field.vectorVal;
        break;
    case kMap:
        *_field.mapVal = *other._field.mapVal;
        break;
    case kIntKeyMap:
        _field.intKeyMapVal->max_load_factor(other._field.intKeyMapVal->max_load_factor());
        *_field.intKeyMapVal = *other._field.intKeyMapVal;
        break;
    default:
        break;
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    if (this == &other)
        return *this;
    // Taken before this value's payload goes: `other` may be an element of it.
    const Payload field = other._field;
    const Type type = other._type;
    other._field.uint64Val = 0;
    // Has to happen before clear: if other is an element of this value's container, clear destroys
    // it, and it must no longer own the payload taken from it.
    other._type = Type::NONE;
    clear();
    _field = field;
    _type = type;
    return *this;
}

Value& Value::operator=(int v)
{
    // reset comes before the write because a change of type zeroes the payload. The argument is
    // held by value, so it may have been read from an element that reset is about to destroy.
    reset(Type::INTEGER);
    _field.intVal = v;
    return *this;
}

Value& Value::operator=(float v)
{
    reset(Type::FLOAT);
    _field.floatVal = v;
    return *this;
}

Value& Value::operator=(double v)
{
    reset(Type::DOUBLE);
    _field.doubleVal = v;
    return *this;
}

Value& Value::operator=(bool v)
{
    reset(Type::BOOLEAN);
    _field.boolVal = v;
    return *this;
}

Value& Value::operator=(const char* v) { return *this = std::string_view(v ? v : ""); }

Value& Value::operator=(std::string_view v)
{
    setText(v);
    return *this;
}

Value& Value::operator=(std::string&& v)
{
    // The characters are copied into a Text block; the string's own buffer is not taken over.
    setText(v);
    return *this;
}

void Value::setText(std::string_view text)
{
    if (_type == Type::STRING && _field.strVal->size == text.size()) {
        // Same length: in place (memmove, as the text may be this string's own bytes).
        if (!text.empty())
            std::memmove(_field.strVal->bytes(), text.data(), text.size());
        return;
    }
    // The new block first: the text may be a view of the old one.
    Text* block = Text::make(text);
    clear();
    _field.strVal = block;
    _type = Type::STRING;
}

// The default is returned only for an empty value or a container. A string without a leading
// number gives 0, not the default, and "12px" gives 12.
int Value::asInt(int defaultValue) const
{
    switch (_type) {
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        return static_cast<int>(_field.unsignedVal);
    case Type::INT64:
    case Type::UINT64:
        // Keeps the low 32 bits: 2^32 + 5 reads as 5. Floating-point values saturate instead.
        return static_cast<int>(static_cast<std::uint32_t>(_field.uint64Val));
    case Type::FLOAT:
        return truncateToInt(_field.floatVal);
    case Type::DOUBLE:
        return truncateToInt(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1 : 0;
    case Type::STRING:
        return static_cast<int>(std::strtol(_field.strVal->c_str(), nullptr, 10));
    default:
        return defaultValue;
    }
}

unsigned int Value::asUnsignedInt(unsigned int defaultValue) const
{
    switch (_type) {
    case Type::INTEGER:
        return static_cast<unsigned int>(_field.intVal);
    case Type::UNSIGNED:
        return _field.unsignedVal;
    case Type::INT64:
    case Type::UINT64:
        return static_cast<std::uint32_t>(_field.uint64Val);
    case Type::FLOAT:
        // Goes through 64 bits so that values above the int range survive: 3e9 stays 3000000000,
        // while -1.0 wraps to 4294967295.
        return static_cast<unsigned int>(truncateToInt64(_field.floatVal));
    case Type::DOUBLE:
        return static_cast<unsigned int>(truncateToInt64(_field.doubleVal));
    case Type::BOOLEAN:
        return _field.boolVal ? 1u : 0u;
    case Type::STRING:
        return static_cast<unsigned int>(std::strtoul(_field.strVal->c_str(), nullptr, 10));
    default:
        return defaultValue;
    }
}

double Value::asDouble(double defaultValue) const
{
    switch (_type) {
    case Type::INTEGER:
        return _field.intVal;
    case Type::UNSIGNED:
        return _field.unsignedVal;
    case Type::INT64:
        return static_cast<double>(_field.int64Val);
    case Type::UINT64:
        return static_cast<double>(_field.uint64Val);
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return _field.doubleVal;
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0 : 0.0;
    case Type::STRING:
        // utils::atof reads at most seven digits after the point, so the text "0.123456789" gives
        // 0.1234567 even as a double.
        return utils::atof(_field.strVal->c_str());
    default:
        return defaultValue;
    }
}

float Value::asFloat(float defaultValue) const
{
    switch (_type) {
    case Type::INTEGER:
        return static_cast<float>(_field.intVal);
    case Type::UNSIGNED:
        return static_cast<float>(_field.unsignedVal);
    case Type::INT64:
        return static_cast<float>(_field.int64Val);
    case Type::UINT64:
        return static_cast<float>(_field.uint64Val);
    case Type::FLOAT:
        return _field.floatVal;
    case Type::DOUBLE:
        return static_cast<float>(_field.doubleVal);
    case Type::BOOLEAN:
        return _field.boolVal ? 1.0f : 0.0f;
    case Type::STRING:
        return static_cast<float>(utils::atof(_field.strVal->c_str()));
    default:
        return defaultValue;
    }
}

bool Value::asBool(bool defaultValue) const
{
    switch (_type) {
    case Type::INTEGER:
        return _field.intVal != 0;
    case Type::UNSIGNED:
        return _field.unsignedVal != 0;
    case Type::INT64:
    case Type::UINT64:
        return _field.uint64Val != 0;
    case Type::FLOAT:
        return _field.floatVal != 0.0f;
    case Type::DOUBLE:
        return _field.doubleVal != 0.0;
    case Type::BOOLEAN:
        return _field.boolVal;
    case Type::STRING:
        // Only these two exact texts read as false; an empty string and "False" both read as true.
        return !(_field.strVal->view() == "false" || _field.strVal->view() == "0");
    default:
        return defaultValue;
    }
}

std::string Value::asString() const
{
    switch (_type) {
    case Type::INTEGER:
        return std::to_string(_field.intVal);
    case Type::UNSIGNED:
        return std::to_string(_field.unsignedVal);
    case Type::INT64:
        return std::to_string(_field.int64Val);
    case Type::UINT64:
        return std::to_string(_field.uint64Val);
    case Type::FLOAT:
        // Seven significant digits print 0.1f as "0.1". The 17 used for a double are enough to
        // read the same double back, but print 0.1 as "0.10000000000000001".
        return formatNumber(_field.floatVal, 7);
    case Type::DOUBLE:
        return formatNumber(_field.doubleVal, 17);
    case Type::BOOLEAN:
        return _field.boolVal ? "true" : "false";
    case Type::STRING:
        return std::string(_field.strVal->view());
    default:
        // Containers and empty values have no text here; getDescription is the call that spells
        // out a container.
        return {};
    }
}

// The view points into this value's own block and ends with it, so it must not be kept across an
// assignment. A new text of equal length is written in place and would show through an old view.
std::string_view Value::asStringView() const
{
    if (_type == Type::STRING)
        return _field.strVal->view();
    return kEmptyString;
}

// A container asked of a value of another kind (a property list that does not hold what its
// reader expects) warns and answers an empty container of the asked kind. The writable forms
// answer a scratch container of the calling thread, emptied on each such call: what is written
// into it is lost, and no other value shares it.
namespace {

template <typename Container>
Container& wrongKind(const char* asked, Value::Type held)
{
    ax::log(LogLevel::Warn, "{}Value: asked for {} of a value holding kind {:#x}; answering an empty one\n", asked,
        static_cast<uint32_t>(held));
    // One container per type and thread, used by the const accessors as well. A returned reference
    // stays valid, but the next mismatched request for the same type on this thread empties what
    // it refers to.
    thread_local Container scratch;
    scratch.clear();
    return scratch;
}

} // namespace

// Does not convert: on a mismatch this value keeps its type, so a caller who wants to fill it has
// to assign a ValueVector first.
ValueVector& Value::asValueVector()
{
    return _type == Type::VECTOR ? *_field.vectorVal : wrongKind<ValueVector>("a vector", _type);
}

const ValueVector& Value::asValueVector() const
{
    return _type == Type::VECTOR ? *_field.vectorVal : wrongKind<ValueVector>("a vector", _type);
}

ValueMap& Value::asValueMap()
{
    return _type == Type::MAP ? *_field.mapVal : wrongKind<ValueMap>("a map", _type);
}

const ValueMap& Value::asValueMap() const
{
    return _type == Type::MAP ? *_field.mapVal : wrongKind<ValueMap>("a map", _type);
}

ValueMapIntKey& Value::asIntKeyMap()
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : wrongKind<ValueMapIntKey>("an integer-keyed map", _type);
}

const ValueMapIntKey& Value::asIntKeyMap() const
{
    return _type == Type::INT_KEY_MAP ? *_field.intKeyMapVal : wrongKind<ValueMapIntKey>("an integer-keyed map", _type);
}

// Frees whatever the current kind owns and leaves type NONE with a zero payload, so a second call
// finds nothing to free. The destructor, reset, setText and move assignment all release through
// here.
void Value::clear()
{
    switch (kindOf(_type)) {
    case kString:
        Text::release(_field.strVal);
        break;
    case kVector:
        // Elements go from last to first, as a vector of values is torn down.
        while (!_field.vectorVal->empty())
            _field.vectorVal->pop_back();
        delete _field.vectorVal;
        break;
    case kMap:
        delete _field.mapVal;
        break;
    case kIntKeyMap:
        delete _field.intKeyMapVal;
        break;
    default:
        break;
    }
    _field.uint64Val = 0;
    _type = Type::NONE;
}

// The text starts with a line break so that a dump begins on a line of its own in a log.
std::string Value::getDescription() const
{
    std::ostringstream out;
    out << '\n';
    describe(*this, 0, out);
    return out.str();
}

} // namespace ax
