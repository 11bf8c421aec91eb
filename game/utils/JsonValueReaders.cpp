#include "utils/JsonValueReaders.h"

#include "utils/Log.h"

#include <rapidjson/document.h>

namespace vdl::utils {

namespace {
// The member's value, or null when the object is not an object or lacks the member.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The member when it is an array of at least `count` elements that all satisfy `accept`.
template <typename Accept>
const rapidjson::Value* findArray(const rapidjson::Value& object, const char* name, rapidjson::SizeType count,
                                  Accept accept)
{
    const rapidjson::Value* value = findMember(object, name);
    if (value == nullptr || !value->IsArray() || value->Size() < count)
        return nullptr;
    for (rapidjson::SizeType i = 0; i < count; ++i)
        if (!accept((*value)[i]))
            return nullptr;
    return value;
}

bool isNumber(const rapidjson::Value& v)
{
    return v.IsNumber();
}

bool isInt(const rapidjson::Value& v)
{
    return v.IsInt();
}

float floatAt(const rapidjson::Value& array, rapidjson::SizeType i)
{
    return static_cast<float>(array[i].GetDouble());
}

uint8_t byteAt(const rapidjson::Value& array, rapidjson::SizeType i)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(array[i].GetInt()) & 0xFF);
}
} // namespace

ax::Vec2 readJsonVec2(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* array = findArray(object, name, 2, isNumber);
    return array != nullptr ? ax::Vec2(floatAt(*array, 0), floatAt(*array, 1)) : ax::Vec2();
}

ax::Vec3 readJsonVec3(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* array = findArray(object, name, 3, isNumber);
    return array != nullptr ? ax::Vec3(floatAt(*array, 0), floatAt(*array, 1), floatAt(*array, 2)) : ax::Vec3();
}

ax::Color3B readJsonColor3B(const rapidjson::Value& object, const char* name, const ax::Color3B& defaultValue)
{
    const rapidjson::Value* array = findArray(object, name, 3, isInt);
    return array != nullptr ? ax::Color3B(byteAt(*array, 0), byteAt(*array, 1), byteAt(*array, 2)) : defaultValue;
}

ax::Color4B readJsonColor4B(const rapidjson::Value& object, const char* name, const ax::Color4B& defaultValue)
{
    const rapidjson::Value* array = findArray(object, name, 4, isInt);
    return array != nullptr
               ? ax::Color4B(byteAt(*array, 0), byteAt(*array, 1), byteAt(*array, 2), byteAt(*array, 3))
               : defaultValue;
}

bool readJsonTrue(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = findMember(object, name);
    return value != nullptr && value->IsTrue();
}

bool readJsonBool(const rapidjson::Value& object, const char* name, bool defaultValue)
{
    const rapidjson::Value* value = findMember(object, name);
    return value != nullptr && value->IsBool() ? value->GetBool() : defaultValue;
}

int32_t readJsonInt(const rapidjson::Value& object, const char* name, int32_t defaultValue)
{
    const rapidjson::Value* value = findMember(object, name);
    return value != nullptr && value->IsInt() ? value->GetInt() : defaultValue;
}

float readJsonFloat(const rapidjson::Value& object, const char* name, float defaultValue)
{
    const rapidjson::Value* value = findMember(object, name);
    return value != nullptr && value->IsNumber() ? static_cast<float>(value->GetDouble()) : defaultValue;
}

uint64_t readJsonUint64(const rapidjson::Value& object, const char* name, uint64_t defaultValue)
{
    const rapidjson::Value* value = findMember(object, name);
    return value != nullptr && value->IsUint64() ? value->GetUint64() : defaultValue;
}

std::string readJsonString(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = findMember(object, name);
    return value != nullptr && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                                 : std::string();
}

std::vector<float> readJsonFloatArray(const rapidjson::Value& object, const char* name,
                                      const std::vector<float>& defaultValue)
{
    if (defaultValue.empty())
        return {};
    const rapidjson::Value* value = findMember(object, name);
    if (value == nullptr)
        return defaultValue;
    bool usable = value->IsArray() && value->Size() == 4 && defaultValue.size() <= 4;
    for (size_t i = 0; usable && i < defaultValue.size(); ++i)
        usable = (*value)[static_cast<rapidjson::SizeType>(i)].IsNumber();
    if (!usable) {
        logger_log(LOGGER_WARNING, "Value could not be read while reading JSON. Using default value instead.");
        return defaultValue;
    }
    std::vector<float> result = defaultValue;
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<float>((*value)[static_cast<rapidjson::SizeType>(i)].GetDouble());
    return result;
}

} // namespace vdl::utils
