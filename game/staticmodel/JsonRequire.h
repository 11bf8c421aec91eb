// Checked reads of required members of parsed definition documents.
//
// Each function either returns the member's value or throws InvalidDefinition naming the key and
// pointing at the offending value, so a reader can state its required keys in one line each.
// Optional members are read with the defaulting readers of vdl::utils instead.
#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

namespace staticmodel {

// The largest magnitude a number read from game data may have: the largest whole number a float
// holds exactly. No count, score, strength, distance, height or turn comes near it, and the
// rules' sums and products of such numbers stay inside 32-bit integers, where a file's 2^31-1 or
// 1e38 would overflow them.
constexpr double kLargestNumber = 16777216.0;

// Whether `value` lies within kLargestNumber either side of 0 (false for NaN).
constexpr bool isGameNumber(double value) { return value >= -kLargestNumber && value <= kLargestNumber; }

// The number `value` (named `key` in the message), which must be a game number.
double requireGameNumber(const rapidjson::Value& value, const char* key);

// The value itself must be an object; `what` names it in the message.
void requireObject(const rapidjson::Value& value, const char* what);

// The member `key` of `object` must exist (any type).
const rapidjson::Value& requireMember(const rapidjson::Value& object, const char* key);

std::string requireString(const rapidjson::Value& object, const char* key);
const rapidjson::Value& requireArray(const rapidjson::Value& object, const char* key);
const rapidjson::Value& requireObjectMember(const rapidjson::Value& object, const char* key);
float requireNumber(const rapidjson::Value& object, const char* key);
uint32_t requireUint(const rapidjson::Value& object, const char* key);
int32_t requireInt(const rapidjson::Value& object, const char* key);
bool requireBool(const rapidjson::Value& object, const char* key);

// An optional member: absent gives `fallback`, present must be of the stated type.
bool optionalBool(const rapidjson::Value& object, const char* key, bool fallback);
int32_t optionalInt(const rapidjson::Value& object, const char* key, int32_t fallback);
uint32_t optionalUint(const rapidjson::Value& object, const char* key, uint32_t fallback);
std::string optionalString(const rapidjson::Value& object, const char* key, const std::string& fallback);

} // namespace staticmodel
