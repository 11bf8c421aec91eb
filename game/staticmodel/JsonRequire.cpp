#include "staticmodel/JsonRequire.h"

#include "staticmodel/InvalidDefinition.h"

#include <rapidjson/document.h>

namespace staticmodel {

namespace {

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

float requireNumber(const rapidjson::Value& object, const char* key)
{
    const auto& value = requireMember(object, key);
    if (!value.IsNumber())
        fail(value, key, "is not a number");
    return static_cast<float>(value.GetDouble());
}

uint32_t requireUint(const rapidjson::Value& object, const char* key)
{
    const auto& value = requireMember(object, key);
    if (!value.IsUint())
        fail(value, key, "is not an unsigned integer");
    return value.GetUint();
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
    return object.IsObject() && !object.HasMember(key) ? fallback : requireBool(object, key);
}

int32_t optionalInt(const rapidjson::Value& object, const char* key, int32_t fallback)
{
    return object.IsObject() && !object.HasMember(key) ? fallback : requireInt(object, key);
}

uint32_t optionalUint(const rapidjson::Value& object, const char* key, uint32_t fallback)
{
    return object.IsObject() && !object.HasMember(key) ? fallback : requireUint(object, key);
}

std::string optionalString(const rapidjson::Value& object, const char* key, const std::string& fallback)
{
    return object.IsObject() && !object.HasMember(key) ? fallback : requireString(object, key);
}

} // namespace staticmodel
