// Readers of one member of a parsed JSON object, with defaults: a member that is missing or of
// the wrong type gives the default and, except where noted, no message. Nothing is written.
#pragma once

#include "base/Color3B.h"
#include "base/Color4B.h"
#include "base/Vec2.h"
#include "base/Vec3.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vdl::utils {

// True only when the member exists and is the literal true.
bool readJsonTrue(const rapidjson::Value& object, const char* name);
// A boolean member's value; otherwise `defaultValue`.
bool readJsonBool(const rapidjson::Value& object, const char* name, bool defaultValue);
// A number that is a 32-bit integer; otherwise (missing, not a number, fractional, out of range) the default.
int32_t readJsonInt(const rapidjson::Value& object, const char* name, int32_t defaultValue);
// Any number, converted to float; otherwise the default.
float readJsonFloat(const rapidjson::Value& object, const char* name, float defaultValue);
// A non-negative integer; otherwise the default.
uint64_t readJsonUint64(const rapidjson::Value& object, const char* name, uint64_t defaultValue);
// A string member's text; otherwise the empty string.
std::string readJsonString(const rapidjson::Value& object, const char* name);
// The default (at most four floats) with its entries replaced by the member's first numbers. A
// member that is not an array of exactly four elements, or whose first entries are not numbers,
// gives the default and a warning; a missing member gives the default silently.
std::vector<float> readJsonFloatArray(const rapidjson::Value& object, const char* name,
                                      const std::vector<float>& defaultValue);

// An array of at least 2 numbers: (first, second) as floats; otherwise (0, 0).
ax::Vec2 readJsonVec2(const rapidjson::Value& object, const char* name);
// An array of at least 3 numbers: the first three; otherwise (0, 0, 0).
ax::Vec3 readJsonVec3(const rapidjson::Value& object, const char* name);
// An array of at least 3 elements that are all 32-bit integers: the low 8 bits of each as red,
// green, blue; otherwise the default.
ax::Color3B readJsonColor3B(const rapidjson::Value& object, const char* name, const ax::Color3B& defaultValue);
// The same with 4 elements and alpha.
ax::Color4B readJsonColor4B(const rapidjson::Value& object, const char* name, const ax::Color4B& defaultValue);

} // namespace vdl::utils
