/*
 * Looks up members and array elements of parsed RapidJSON values and turns them into plain C++
 * values. The getters go through find() or element(), which answer nullptr when the container has
 * the wrong type or the entry is absent. Most scalar getters then pass the result through typed(),
 * which also rejects null and other types, and return the caller's fallback on nullptr. Getters
 * that return a reference give the shared null value instead, so lookups can be chained without
 * testing each step.
 */
#include "studio/JsonDictionary.h"

#include "base/Log.h"

namespace studio {

namespace json_dictionary {

// Allocated once and not freed, so a reference handed out stays valid even while static objects
// are being destroyed.
const rapidjson::Value& null() {
    static const rapidjson::Value* value = new rapidjson::Value();
    return *value;
}

// The type test must come first because FindMember requires an object. The result points into the
// document and lasts only while that document is alive and unchanged.
const rapidjson::Value* find(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The value when it has the asked type; null reads as missing, and a value of another type reads
// as missing with a log line, so a damaged record takes its defaults.
const rapidjson::Value* typed(const rapidjson::Value* value, const char* key, bool (rapidjson::Value::*is)() const,
                              const char* kind) {
    if (!value || value->IsNull()) {
        return nullptr;
    }
    if (!(value->*is)()) {
        ax::log(ax::LogLevel::Warn, "{}Legacy JSON key '{}' is not {}; its default is used\n", key, kind);
        return nullptr;
    }
    return value;
}

const rapidjson::Value* typed(const rapidjson::Value& object, const char* key, bool (rapidjson::Value::*is)() const,
                              const char* kind) {
    return typed(find(object, key), key, is, kind);
}

// IsArray is tested before Size, which requires an array. A negative index is refused before the
// cast to the unsigned size type.
const rapidjson::Value* element(const rapidjson::Value& array, int32_t index) {
    if (!array.IsArray() || index < 0 || static_cast<rapidjson::SizeType>(index) >= array.Size()) {
        return nullptr;
    }
    return &array[static_cast<rapidjson::SizeType>(index)];
}

const rapidjson::Value* arrayElement(const rapidjson::Value& object, const char* key, int32_t index) {
    const rapidjson::Value* array = find(object, key);
    return array ? element(*array, index) : nullptr;
}

}  // namespace json_dictionary

JsonDictionary* JsonDictionary::getInstance() {
    static JsonDictionary* instance = new JsonDictionary();
    return instance;
}

bool JsonDictionary::hasJsonMember(const rapidjson::Value& object, const char* key) const {
    return json_dictionary::find(object, key) != nullptr;
}

// IsInt looks at how the number was parsed: 3 is accepted, while 3.0 or 5000000000 gives the
// fallback and a log line.
int32_t JsonDictionary::getJsonInt(const rapidjson::Value& object, const char* key, int32_t fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(object, key, &rapidjson::Value::IsInt, "an integer");
    return value ? value->GetInt() : fallback;
}

float JsonDictionary::getJsonFloat(const rapidjson::Value& object, const char* key, float fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(object, key, &rapidjson::Value::IsNumber, "a number");
    return value ? static_cast<float>(value->GetDouble()) : fallback;
}

// Skips typed(), so a wrong type is neither logged nor replaced: with a fallback of true, a member
// holding 1 still reads as false.
bool JsonDictionary::getJsonBool(const rapidjson::Value& object, const char* key, bool fallback) const {
    const rapidjson::Value* value = json_dictionary::find(object, key);
    return value && !value->IsNull() ? value->IsTrue() : fallback;
}

// The text belongs to the document, so copy it if it must outlive that.
const char* JsonDictionary::getJsonString(const rapidjson::Value& object, const char* key, const char* fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(object, key, &rapidjson::Value::IsString, "a string");
    return value ? value->GetString() : fallback;
}

// The type isn't checked, so the result may be something other than an object. Passing it to
// another getter still works, since find() refuses values that aren't objects.
const rapidjson::Value& JsonDictionary::getJsonObject(const rapidjson::Value& object, const char* key) const {
    const rapidjson::Value* value = json_dictionary::find(object, key);
    return value ? *value : json_dictionary::null();
}

// An empty array counts 0; the fallback is for a member that is missing, null or not an array.
int32_t JsonDictionary::getJsonArrayCount(const rapidjson::Value& object, const char* key, int32_t fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(object, key, &rapidjson::Value::IsArray, "an array");
    return value ? static_cast<int32_t>(value->Size()) : fallback;
}

const rapidjson::Value& JsonDictionary::getJsonArrayObject(const rapidjson::Value& object, const char* key,
                                                           int32_t index) const {
    const rapidjson::Value* value = json_dictionary::arrayElement(object, key, index);
    return value ? *value : json_dictionary::null();
}

const rapidjson::Value& JsonDictionary::getJsonElement(const rapidjson::Value& array, int32_t index) const {
    const rapidjson::Value* value = json_dictionary::element(array, index);
    return value ? *value : json_dictionary::null();
}

// An index past the end gives the fallback silently; an element of the wrong type is logged under
// the array's key, without its index.
float JsonDictionary::getJsonArrayFloat(const rapidjson::Value& object, const char* key, int32_t index,
                                        float fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(json_dictionary::arrayElement(object, key, index), key,
                                                           &rapidjson::Value::IsNumber, "a number");
    return value ? static_cast<float>(value->GetDouble()) : fallback;
}

const char* JsonDictionary::getJsonArrayString(const rapidjson::Value& object, const char* key, int32_t index,
                                               const char* fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(json_dictionary::arrayElement(object, key, index), key,
                                                           &rapidjson::Value::IsString, "a string");
    return value ? value->GetString() : fallback;
}

bool JsonDictionary::hasJsonElement(const rapidjson::Value& value, int32_t index) const {
    return json_dictionary::element(value, index) != nullptr;
}

}  // namespace studio
