// Typed reading of the members of a JSON object, each with the caller's value when the member is
// missing, JSON null or of another type; the older scene and widget forms are read through it.
#pragma once

#include <cstdint>

#include <rapidjson/document.h>

namespace studio {

class JsonDictionary {
public:
    static JsonDictionary* getInstance();

    // Whether the object has the member, even one holding null.
    bool hasJsonMember(const rapidjson::Value& object, const char* key) const;
    int32_t getJsonInt(const rapidjson::Value& object, const char* key, int32_t fallback) const;
    // Any number, integer or not.
    float getJsonFloat(const rapidjson::Value& object, const char* key, float fallback) const;
    // True exactly when the member is JSON true; a number or string is false.
    bool getJsonBool(const rapidjson::Value& object, const char* key, bool fallback) const;
    // The string member, or `fallback` (which may be null).
    const char* getJsonString(const rapidjson::Value& object, const char* key, const char* fallback) const;
    // The member, or JSON null when it is missing.
    const rapidjson::Value& getJsonObject(const rapidjson::Value& object, const char* key) const;
    // The element count of the array member.
    int32_t getJsonArrayCount(const rapidjson::Value& object, const char* key, int32_t fallback) const;
    // Element `index` of the array member; JSON null when there is no such element.
    const rapidjson::Value& getJsonArrayObject(const rapidjson::Value& object, const char* key, int32_t index) const;
    const rapidjson::Value& getJsonArrayItem(const rapidjson::Value& object, const char* key, int32_t index) const {
        return getJsonArrayObject(object, key, index);
    }
    // Element `index` of an array; JSON null when there is no such element.
    const rapidjson::Value& getJsonElement(const rapidjson::Value& array, int32_t index) const;
    float getJsonArrayFloat(const rapidjson::Value& object, const char* key, int32_t index, float fallback) const;
    const char* getJsonArrayString(const rapidjson::Value& object, const char* key, int32_t index,
                                   const char* fallback) const;
    bool isJsonValid(const rapidjson::Value& value) const { return !value.IsNull(); }
    bool hasJsonElement(const rapidjson::Value& value, int32_t index) const;

private:
    JsonDictionary() = default;
};

}  // namespace studio
