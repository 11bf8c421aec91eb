#pragma once

#include "base/StringHash.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ax {

class Value;

/// Values in insertion order.
using ValueVector = std::vector<Value>;
/// Values by string key; lookups accept a string view. Iteration order is the bucket order.
using ValueMap = StringMap<Value>;
/// Values by 32-bit integer key.
using ValueMapIntKey = std::unordered_map<int, Value>;

/// A tagged value, as property lists hold them: nothing, a number, a bool, a string, a vector or
/// a map of values. A value owns its heap payload; copies are deep, moves steal and leave NONE.
class Value {
public:
    /// The kind. Low 16 bits name it; the integer kinds carry bit 17 (unsigned) and bit 18 (64-bit).
    enum class Type : std::uint32_t {
        NONE = 0,
        INTEGER = 1,
        UNSIGNED = 0x20001,
        INT64 = 0x40001,
        UINT64 = 0x60001,
        FLOAT = 2,
        DOUBLE = 3,
        BOOLEAN = 4,
        STRING = 5,
        VECTOR = 6,
        MAP = 7,
        INT_KEY_MAP = 8,
    };

    /// A shared NONE value, for look-ups that find nothing.
    static const Value Null;

    // --- Construction ---------------------------------------------------------------------------

    Value() = default;
    explicit Value(int v);
    explicit Value(unsigned int v);
    explicit Value(std::int64_t v);
    explicit Value(std::uint64_t v);
    explicit Value(float v);
    explicit Value(double v);
    explicit Value(bool v);
    /// STRING with a copy of the text; null gives the empty string.
    explicit Value(const char* v);
    /// STRING with exactly these bytes (zero bytes kept).
    explicit Value(std::string_view v);
    explicit Value(const std::string& v) : Value(std::string_view(v)) {}
    explicit Value(const ValueVector& v);
    /// VECTOR taking the argument's elements (the argument is left empty).
    explicit Value(ValueVector&& v);
    explicit Value(const ValueMap& v);
    explicit Value(ValueMap&& v);
    explicit Value(const ValueMapIntKey& v);
    explicit Value(ValueMapIntKey&& v);
    Value(const Value& other);
    Value(Value&& other) noexcept;
    ~Value();

    // --- Assignment -----------------------------------------------------------------------------

    /// Deep copy; self-assignment does nothing.
    Value& operator=(const Value& other);
    /// Takes other's payload; other becomes NONE.
    Value& operator=(Value&& other) noexcept;
    Value& operator=(int v);
    Value& operator=(float v);
    Value& operator=(double v);
    Value& operator=(bool v);
    /// Becomes a STRING with the text (null gives the empty string).
    Value& operator=(const char* v);
    Value& operator=(std::string_view v);
    Value& operator=(const std::string& v) { return *this = std::string_view(v); }
    Value& operator=(std::string&& v);

    // --- Access ---------------------------------------------------------------------------------

    Type getType() const { return _type; }
    /// True for NONE.
    bool isNull() const { return _type == Type::NONE; }

    /// As a 32-bit integer: numbers converted (floats truncated, saturating), text read as C atoi,
    /// bools 0 or 1, containers and NONE give defaultValue.
    int asInt(int defaultValue = 0) const;
    /// As an unsigned integer: text read as C strtoul (base 10) cut to 32 bits; otherwise as asInt.
    unsigned int asUnsignedInt(unsigned int defaultValue = 0) const;
    /// As a float: text read by utils::atof (seven digits after the point).
    float asFloat(float defaultValue = 0.0f) const;
    /// As a double: text read by utils::atof.
    double asDouble(double defaultValue = 0.0) const;
    /// As a bool: numbers ≠ 0; text is false only when exactly "false" or "0".
    bool asBool(bool defaultValue = false) const;
    /// As text: numbers in decimal (floats "%.7g", doubles "%.17g"), "true"/"false"; containers "".
    std::string asString() const;
    /// The held text for a STRING, an empty view otherwise.
    std::string_view asStringView() const;

    /// The held vector. Of another kind: a warning and an empty vector (writes to it are lost).
    ValueVector& asValueVector();
    const ValueVector& asValueVector() const;
    /// The held map. Of another kind: a warning and an empty map (writes to it are lost).
    ValueMap& asValueMap();
    const ValueMap& asValueMap() const;
    /// The held integer-keyed map. Of another kind: a warning and an empty one.
    ValueMapIntKey& asIntKeyMap();
    const ValueMapIntKey& asIntKeyMap() const;

    /// Releases the payload and becomes NONE.
    void clear();
    /// A multi-line dump for logs: a newline, then the value with containers indented by tabs.
    std::string getDescription() const;

private:
    // A string's length and bytes (then a terminator) in one heap block: one allocation per
    // string, and freeing it reads nothing but the block. Its address never changes while the
    // value holds it, so a view of it survives moves of the value.
    struct Text;

    // Releases the payload if the kind differs, then sets up an empty payload of the new kind.
    void reset(Type type);
    // Holds exactly these bytes as the string (any kind before).
    void setText(std::string_view text);

    union Payload {
        std::int32_t intVal;
        std::uint32_t unsignedVal;
        std::int64_t int64Val;
        std::uint64_t uint64Val;
        float floatVal;
        double doubleVal;
        bool boolVal;
        Text* strVal;
        ValueVector* vectorVal;
        ValueMap* mapVal;
        ValueMapIntKey* intKeyMapVal;
    };

    Payload _field{.uint64Val = 0};
    Type _type = Type::NONE;
};

} // namespace ax
