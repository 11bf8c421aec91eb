// Reading the "scenarios" arrays that campaigns and scenario packs share.
#pragma once

#include <rapidjson/fwd.h>

#include <functional>
#include <string>

namespace staticmodel {

// Calls `read(element, position)` for each element of `scenarios` that is an object holding both
// "state" and "humanside" (others are skipped; their positions still count). Throws
// InvalidDefinition when such an element's "state" is not a string or its "humanside" is not an
// unsigned integer.
void forEachScenarioEntry(const rapidjson::Value& scenarios,
    const std::function<void(const rapidjson::Value& element, int position)>& read);

// The member `key` when it is a string, else the empty text.
std::string stringMember(const rapidjson::Value& object, const char* key);

} // namespace staticmodel
