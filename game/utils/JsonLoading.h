// Loading a JSON file with the level its parse failure is logged at: a file whose failure refuses
// what is being loaded (a unit's weapon, a behaviour tree) logs it as an error, so the one-line
// refusal names it rather than a note logged before it. `loadJsonFile` and `loadJsonResource`
// (utils/Files.h) log at warning level.
#pragma once

#include <rapidjson/fwd.h>

#include <string>
#include <string_view>

namespace vdl::utils {

bool loadJsonFileLogging(rapidjson::Document& document, const std::string& path, std::string_view caller, unsigned level);
bool loadJsonResourceLogging(rapidjson::Document& document, const std::string& resource, std::string_view caller,
    unsigned level);

} // namespace vdl::utils
