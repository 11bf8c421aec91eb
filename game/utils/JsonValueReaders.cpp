/*
 * Reads single members out of a parsed JSON object without failing: a missing member, a wrong type
 * or a parent that is no object gives a default or empty value. The scalar readers and the float
 * array look the member up through findMember(), while vectors and colours go through arrayOf(),
 * which also checks the elements before they are read. Only the float array logs a value it can't
 * use; the other readers fall back silently.
 */
#include "utils/JsonValueReaders.h"

#include "utils/Log.h"

#include <rapidjson/document.h>

namespace vdl::utils {

namespace {
// The member's value, or null when the object is not an object or lacks the member.
const rapidjson::Value* findMember(const rapidjson::Value& object, const char* name)
{
    // FindMember() may be called on objects only, so any other parent counts as lacking the
    // member.
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}
} // namespace

bool readJsonTrue(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = findMember(object, name);
    // Only a literal true counts; the number 1 and the string "true" give false.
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
    // IsInt() holds for whole numbers that fit 32 bits, so both 3.0 and 3000000000 give the
    // default.
    return value != nullptr && value->IsInt() ? value->GetInt() : defaultValue;
}

float readJsonFloat(const rapidjson::Value& object, const char* name, float defaultValue)
{
    const rapidjson::Value* value = findMember(object, name);
    // Integers are accepted too, since GetDouble() converts any JSON number; 2 reads as 2.0f.
    return value != nullptr && value->IsNumber() ? static_cast<float>(value->GetDouble()) : defaultValue;
}

uint64_t readJsonUint64(const rapidjson::Value& object, const char* name, uint64_t defaultValue)
{
    const rapidjson::Value* value = findMember(object, name);
    // Negative numbers and numbers written with a fraction give the default.
    return value != nullptr && value->IsUint64() ? value->GetUint64() : defaultValue;
}

std::string readJsonString(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* value = findMember(object, name);
    // The explicit length keeps text after an embedded NUL character, which a plain C string would
    // cut off.
    return value != nullptr && value->IsString() ? std::string(value->GetString(), value->GetStringLength())
                                                 : std::string();
}

std::vector<float> readJsonFloatArray(const rapidjson::Value& object, const char* name,
                                      const std::vector<float>& defaultValue)
{
    // The default's size sets the length of the result, so an empty default gives an empty list
    // whatever the JSON holds.
    if (defaultValue.empty())
        return {};
    const rapidjson::Value* value = findMember(object, name);
    if (value == nullptr)
        return defaultValue;
    // The JSON array must have exactly four elements, but only as many as the default has are
    // checked and used: with a default of two, [1, 2, 3, 4] gives {1, 2}, while [1, 2] is refused
    // with the warning.
    bool usable = value->IsArray() && value->Size() == 4 && defaultValue.size() <= 4;
    for (size_t i = 0; usable && i < defaultValue.size(); ++i)
        usable = (*value)[static_cast<rapidjson::SizeType>(i)].IsNumber();
    if (!usable) {
        logger_log(LOGGER_WARNING, "Value could not be read while reading JSON. Using default value instead.");
        return defaultValue;
    }
    // The copy only provides the size; the loop overwrites each element, so defaults and read
    // values never mix.
    std::vector<float> result = defaultValue;
    for (size_t i = 0; i < result.size(); ++i)
        result[i] = static_cast<float>((*value)[static_cast<rapidjson::SizeType>(i)].GetDouble());
    return result;
}

namespace {

// The member `name` when it is an array of at least `count` elements accepted by `accept`.
template <typename Accept>
const rapidjson::Value* arrayOf(const rapidjson::Value& object, const char* name, rapidjson::SizeType count, Accept accept)
{
    if (!object.IsObject())
        return nullptr;
    auto it = object.FindMember(name);
    // Longer arrays pass and their extra elements are ignored: [1, 2, 3] read as a Vec2 gives (1,
    // 2). The size test also keeps the loop below within bounds.
    if (it == object.MemberEnd() || !it->value.IsArray() || it->value.Size() < count)
        return nullptr;
    for (rapidjson::SizeType i = 0; i < count; ++i)
        if (!accept(it->value[i]))
            return nullptr;
    return &it->value;
}

bool isNumber(const rapidjson::Value& v) { return v.IsNumber(); }
bool isInt(const rapidjson::Value& v) { return v.IsInt(); }

} // namespace

ax::Vec2 readJsonVec2(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* a = arrayOf(object, name, 2, isNumber);
    return a ? ax::Vec2(static_cast<float>((*a)[0].GetDouble()), static_cast<float>((*a)[1].GetDouble())) : ax::Vec2();
}

ax::Vec3 readJsonVec3(const rapidjson::Value& object, const char* name)
{
    const rapidjson::Value* a = arrayOf(object, name, 3, isNumber);
    return a ? ax::Vec3(static_cast<float>((*a)[0].GetDouble()), static_cast<float>((*a)[1].GetDouble()),
                   static_cast<float>((*a)[2].GetDouble()))
             : ax::Vec3();
}

ax::Color3B readJsonColor3B(const rapidjson::Value& object, const char* name, const ax::Color3B& defaultValue)
{
    const rapidjson::Value* a = arrayOf(object, name, 3, isInt);
    // The lambda dereferences `a` only when called, which happens after the null test below. Just
    // the low eight bits are kept, with no clamping: 300 becomes 44 and -1 becomes 255.
    auto byte = [a](rapidjson::SizeType i) { return static_cast<std::uint8_t>((*a)[i].GetInt() & 0xFF); };
    return a ? ax::Color3B(byte(0), byte(1), byte(2)) : defaultValue;
}

ax::Color4B readJsonColor4B(const rapidjson::Value& object, const char* name, const ax::Color4B& defaultValue)
{
    // Alpha is required: an array of three elements gives the whole default colour, not an opaque
    // version of the three.
    const rapidjson::Value* a = arrayOf(object, name, 4, isInt);
    auto byte = [a](rapidjson::SizeType i) { return static_cast<std::uint8_t>((*a)[i].GetInt() & 0xFF); };
    return a ? ax::Color4B(byte(0), byte(1), byte(2), byte(3)) : defaultValue;
}

} // namespace vdl::utils
