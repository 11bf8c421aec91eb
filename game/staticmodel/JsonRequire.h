// Checked reads of required members of parsed definition documents.
//
// Each function either returns the member's value or throws InvalidDefinition naming the key and
// pointing at the offending value, so a reader can state its required keys in one line each.
// Optional members are read with the defaulting readers of vdl::utils instead.
#pragma once

#include "base/Vec2.h"
#include "utils/FieldRange.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

namespace staticmodel {

// The value itself must be an object; `what` names it in the message.
void requireObject(const rapidjson::Value& value, const char* what);

// The member `key` of `object` must exist (any type).
const rapidjson::Value& requireMember(const rapidjson::Value& object, const char* key);

std::string requireString(const rapidjson::Value& object, const char* key);
const rapidjson::Value& requireArray(const rapidjson::Value& object, const char* key);
const rapidjson::Value& requireObjectMember(const rapidjson::Value& object, const char* key);
// A number beyond a float's range is refused with the rest.
float requireNumber(const rapidjson::Value& object, const char* key);
// A number (the value itself, or the member `key`) that must lie within `range`, for fields the
// rules convert to integers or add up; `key` names the field in the refusal.
float requireNumberWithin(const rapidjson::Value& value, const char* key, vdl::utils::FieldRange range);
int32_t requireIntWithin(const rapidjson::Value& object, const char* key, vdl::utils::FieldRange range);
// The value itself must be an integer within `range` (an element of a list named `key`).
int32_t requireIntValueWithin(const rapidjson::Value& value, const char* key, vdl::utils::FieldRange range);
// An optional number: absent, or of another JSON type, gives `fallback`; a number outside `range`
// is refused.
float optionalNumberWithin(const rapidjson::Value& object, const char* key, float fallback, vdl::utils::FieldRange range);
// An optional integer, likewise.
int32_t optionalIntValueWithin(const rapidjson::Value& object, const char* key, int32_t fallback, vdl::utils::FieldRange range);
// An optional pair of numbers (an array whose first two elements are numbers, else (0, 0)), each
// within `range`.
ax::Vec2 optionalPairWithin(const rapidjson::Value& object, const char* key, vdl::utils::FieldRange range);
uint32_t requireUint(const rapidjson::Value& object, const char* key);
uint32_t requireUintWithin(const rapidjson::Value& object, const char* key, vdl::utils::FieldRange range);
int32_t requireInt(const rapidjson::Value& object, const char* key);
bool requireBool(const rapidjson::Value& object, const char* key);

// An optional member: absent gives `fallback`, present must be of the stated type.
bool optionalBool(const rapidjson::Value& object, const char* key, bool fallback);
int32_t optionalInt(const rapidjson::Value& object, const char* key, int32_t fallback);
int32_t optionalIntWithin(const rapidjson::Value& object, const char* key, int32_t fallback, vdl::utils::FieldRange range);
uint32_t optionalUint(const rapidjson::Value& object, const char* key, uint32_t fallback);
uint32_t optionalUintWithin(const rapidjson::Value& object, const char* key, uint32_t fallback, vdl::utils::FieldRange range);
std::string optionalString(const rapidjson::Value& object, const char* key, const std::string& fallback);

} // namespace staticmodel
