/*
 * Walks scenario arrays, checking the two required members before passing an entry to the
 * callback, and reads optional text members without throwing.
 */
#include "staticmodel/ScenarioEntryReading.h"

#include "staticmodel/JsonRequire.h"

#include <rapidjson/document.h>

namespace staticmodel {

void forEachScenarioEntry(const rapidjson::Value& scenarios,
    const std::function<void(const rapidjson::Value& element, int position)>& read)
{
    if (!scenarios.IsArray())
        return;
    int position = 0;
    for (const auto& element : scenarios.GetArray()) {
        if (element.IsObject() && element.HasMember("state") && element.HasMember("humanside")) {
            requireString(element, "state");
            requireUint(element, "humanside");
            read(element, position);
        }
        // Skipped elements count too: if element 0 lacks "state", element 1 is still passed as
        // position 1.
        ++position;
    }
}

std::string stringMember(const rapidjson::Value& object, const char* key)
{
    if (!object.IsObject())
        return {};
    auto it = object.FindMember(key);
    // Passing the length keeps text that contains null characters whole.
    return it != object.MemberEnd() && it->value.IsString() ? std::string(it->value.GetString(), it->value.GetStringLength())
                                                            : std::string();
}

} // namespace staticmodel
