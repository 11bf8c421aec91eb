/*
 * Reads members of a parsed JSON tree through layered checks: requireMember finds the key, the
 * typed readers test the JSON type, and numberWithin tests the range. A failure throws
 * InvalidDefinition with a pointer to the value at fault, or to the enclosing object when the key
 * is absent. The optional readers follow two policies: those built on memberIf also fall back on a
 * wrong type, while those that test HasMember fall back only when the key is absent. References
 * returned from here point into the caller's document and last no longer than it does.
 */
#include "staticmodel/JsonRequire.h"

#include "staticmodel/InvalidDefinition.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

// The exception carries the address of `where`, not a copy, so the document has to be alive
// wherever the exception is caught and the position used.
[[noreturn]] void fail(const rapidjson::Value& where, const char* key, const char* problem)
{
    throw InvalidDefinition(std::string("'") + key + "' " + problem, &where);
}

} // namespace

void requireObject(const rapidjson::Value& value, const char* what)
{
    if (!value.IsObject())
        throw InvalidDefinition(std::string(what) + " is not an object", &value);
}

const rapidjson::Value& requireMember(const rapidjson::Value& object, const char* key)
{
    // FindMember may only be called on an object, so this test has to come first.
    if (!object.IsObject())
        throw InvalidDefinition(std::string("expected an object holding '") + key + "'", &object);
    auto it = object.FindMember(key);
    if (it == object.MemberEnd())
        fail(object, key, "is missing");
    return it->value;
}

std::string requireString(const rapidjson::Value& object, const char* key)
{
    const auto& value = requireMember(object, key);
    if (!value.IsString())
        fail(value, key, "is not a string");
    // Passing the length keeps any characters that follow an embedded null character.
    return std::string(value.GetString(), value.GetStringLength());
}

const rapidjson::Value& requireArray(const rapidjson::Value& object, const char* key)
{
    const auto& value = requireMember(object, key);
    if (!value.IsArray())
        fail(value, key, "is not an array");
    return value;
}

const rapidjson::Value& requireObjectMember(const rapidjson::Value& object, const char* key)
{
    const auto& value = requireMember(object, key);
    if (!value.IsObject())
        fail(value, key, "is not an object");
    return value;
}

namespace {

// A number within `range`, or the refusal naming `key`.
double numberWithin(const rapidjson::Value& value, const char* key, vdl::utils::FieldRange range)
{
    if (!value.IsNumber())
        fail(value, key, "is not a number");
    // The test runs on the double, before the callers narrow the result to a float or an integer.
    if (!range.holds(value.GetDouble()))
        fail(value, key, ("is out of range " + range.text()).c_str());
    return value.GetDouble();
}

} // namespace

float requireNumber(const rapidjson::Value& object, const char* key)
{
    return requireNumberWithin(requireMember(object, key), key, vdl::utils::ranges::kFloat);
}

float requireNumberWithin(const rapidjson::Value& value, const char* key, vdl::utils::FieldRange range)
{
    return static_cast<float>(numberWithin(value, key, range));
}

int32_t requireIntWithin(const rapidjson::Value& object, const char* key, vdl::utils::FieldRange range)
{
    return requireIntValueWithin(requireMember(object, key), key, range);
}

int32_t requireIntValueWithin(const rapidjson::Value& value, const char* key, vdl::utils::FieldRange range)
{
    // IsInt looks at how the number was parsed: 3 passes, while 3.0 and 3000000000 are refused. A
    // 32-bit integer is exact as a double, so the detour through numberWithin loses nothing.
    if (!value.IsInt())
        fail(value, key, "is not an integer");
    return static_cast<int32_t>(numberWithin(value, key, range));
}

namespace {

// The member `key` of `object` when there is one and it passes `accepted`; null otherwise.
const rapidjson::Value* memberIf(const rapidjson::Value& object, const char* key, bool (*accepted)(const rapidjson::Value&))
{
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    return it != object.MemberEnd() && accepted(it->value) ? &it->value : nullptr;
}

bool isNumber(const rapidjson::Value& value) { return value.IsNumber(); }
bool isInt(const rapidjson::Value& value) { return value.IsInt(); }
// The size is tested before the elements are touched, because a shorter array has no value[1].
// Elements after the second are ignored.
bool isPair(const rapidjson::Value& value) { return value.IsArray() && value.Size() >= 2 && value[0].IsNumber() && value[1].IsNumber(); }

} // namespace

float optionalNumberWithin(const rapidjson::Value& object, const char* key, float fallback, vdl::utils::FieldRange range)
{
    const rapidjson::Value* value = memberIf(object, key, &isNumber);
    return value != nullptr ? requireNumberWithin(*value, key, range) : fallback;
}

int32_t optionalIntValueWithin(const rapidjson::Value& object, const char* key, int32_t fallback, vdl::utils::FieldRange range)
{
    // A fraction such as 2.5 counts as another type here and gives the fallback, whereas
    // optionalNumberWithin would take it.
    const rapidjson::Value* value = memberIf(object, key, &isInt);
    return value != nullptr ? requireIntValueWithin(*value, key, range) : fallback;
}

ax::Vec2 optionalPairWithin(const rapidjson::Value& object, const char* key, vdl::utils::FieldRange range)
{
    const rapidjson::Value* pair = memberIf(object, key, &isPair);
    if (pair == nullptr)
        return {};
    return {requireNumberWithin((*pair)[0], key, range), requireNumberWithin((*pair)[1], key, range)};
}

uint32_t requireUint(const rapidjson::Value& object, const char* key)
{
    const auto& value = requireMember(object, key);
    if (!value.IsUint())
        fail(value, key, "is not an unsigned integer");
    return value.GetUint();
}

uint32_t requireUintWithin(const rapidjson::Value& object, const char* key, vdl::utils::FieldRange range)
{
    const auto& value = requireMember(object, key);
    // A negative number fails this test, so -1 is reported as a wrong type and not as out of
    // range.
    if (!value.IsUint())
        fail(value, key, "is not an unsigned integer");
    return static_cast<uint32_t>(numberWithin(value, key, range));
}

int32_t requireInt(const rapidjson::Value& object, const char* key)
{
    const auto& value = requireMember(object, key);
    if (!value.IsInt())
        fail(value, key, "is not an integer");
    return value.GetInt();
}

bool requireBool(const rapidjson::Value& object, const char* key)
{
    const auto& value = requireMember(object, key);
    if (!value.IsBool())
        fail(value, key, "is not a boolean");
    return value.GetBool();
}

bool optionalBool(const rapidjson::Value& object, const char* key, bool fallback)
{
    // A value that is not an object goes on to requireBool and throws there, so the fallback
    // covers nothing but a missing key. A member that is present but null is refused too. The
    // optional readers below work the same way.
    return object.IsObject() && !object.HasMember(key) ? fallback : requireBool(object, key);
}

int32_t optionalInt(const rapidjson::Value& object, const char* key, int32_t fallback)
{
    return object.IsObject() && !object.HasMember(key) ? fallback : requireInt(object, key);
}

int32_t optionalIntWithin(const rapidjson::Value& object, const char* key, int32_t fallback, vdl::utils::FieldRange range)
{
    // The fallback is returned as given; only a value from the document is checked against
    // `range`.
    return object.IsObject() && !object.HasMember(key) ? fallback : requireIntWithin(object, key, range);
}

uint32_t optionalUint(const rapidjson::Value& object, const char* key, uint32_t fallback)
{
    return object.IsObject() && !object.HasMember(key) ? fallback : requireUint(object, key);
}

uint32_t optionalUintWithin(const rapidjson::Value& object, const char* key, uint32_t fallback, vdl::utils::FieldRange range)
{
    return object.IsObject() && !object.HasMember(key) ? fallback : requireUintWithin(object, key, range);
}

std::string optionalString(const rapidjson::Value& object, const char* key, const std::string& fallback)
{
    return object.IsObject() && !object.HasMember(key) ? fallback : requireString(object, key);
}

} // namespace staticmodel
