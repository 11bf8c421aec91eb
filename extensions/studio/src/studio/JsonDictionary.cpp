#include "studio/JsonDictionary.h"

#include "base/Log.h"

namespace studio {

namespace json_dictionary {

const rapidjson::Value* find(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The member when it has the asked type; a member of another type reads as missing, with a log
// line, so a damaged record takes its defaults.
const rapidjson::Value* typed(const rapidjson::Value& object, const char* key, bool (rapidjson::Value::*is)() const,
                              const char* kind) {
    const rapidjson::Value* value = find(object, key);
    if (value && !(value->*is)()) {
        ax::log(ax::LogLevel::Warn, "{}Legacy JSON key '{}' is not {}; its default is used\n", key, kind);
        return nullptr;
    }
    return value;
}

}  // namespace json_dictionary

JsonDictionary* JsonDictionary::getInstance() {
    static JsonDictionary* instance = new JsonDictionary();
    return instance;
}

bool JsonDictionary::hasJsonMember(const rapidjson::Value& object, const char* key) const {
    return json_dictionary::find(object, key) != nullptr;
}

int32_t JsonDictionary::getJsonInt(const rapidjson::Value& object, const char* key, int32_t fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(object, key, &rapidjson::Value::IsInt, "an integer");
    return value ? value->GetInt() : fallback;
}

float JsonDictionary::getJsonFloat(const rapidjson::Value& object, const char* key, float fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(object, key, &rapidjson::Value::IsNumber, "a number");
    return value ? static_cast<float>(value->GetDouble()) : fallback;
}

bool JsonDictionary::getJsonBool(const rapidjson::Value& object, const char* key, bool fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(object, key, &rapidjson::Value::IsBool, "a bool");
    return value ? value->GetBool() : fallback;
}

const char* JsonDictionary::getJsonString(const rapidjson::Value& object, const char* key, const char* fallback) const {
    const rapidjson::Value* value = json_dictionary::typed(object, key, &rapidjson::Value::IsString, "a string");
    return value ? value->GetString() : fallback;
}

const rapidjson::Value& JsonDictionary::getJsonObject(const rapidjson::Value& object, const char* key) const {
    static const rapidjson::Value* empty = new rapidjson::Value(rapidjson::kObjectType);
    const rapidjson::Value* value = json_dictionary::find(object, key);
    return value ? *value : *empty;
}

}  // namespace studio
