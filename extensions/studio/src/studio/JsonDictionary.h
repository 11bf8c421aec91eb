// Typed reading of the members of a JSON object, each with the caller's value when the member is
// missing or of another type; the older scene and widget forms are read through it.
#pragma once

#include <cstdint>

#include <rapidjson/document.h>

namespace studio {

class JsonDictionary {
public:
    static JsonDictionary* getInstance();

    bool hasJsonMember(const rapidjson::Value& object, const char* key) const;
    int32_t getJsonInt(const rapidjson::Value& object, const char* key, int32_t fallback) const;
    float getJsonFloat(const rapidjson::Value& object, const char* key, float fallback) const;
    bool getJsonBool(const rapidjson::Value& object, const char* key, bool fallback) const;
    // The string member, or `fallback` (which may be null).
    const char* getJsonString(const rapidjson::Value& object, const char* key, const char* fallback) const;
    // The member, or an empty object when it is missing.
    const rapidjson::Value& getJsonObject(const rapidjson::Value& object, const char* key) const;

private:
    JsonDictionary() = default;
};

}  // namespace studio
