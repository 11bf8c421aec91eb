#include "staticmodel/DefinitionCache.h"

#include "utils/Files.h"
#include "utils/JsonLoading.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

namespace staticmodel {

bool isDefinitionName(std::string_view name)
{
    return !name.empty() && name.front() != '.' && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

bool loadDefinitionFile(rapidjson::Document& document, const std::string& folder, std::string_view name, const char* context)
{
    if (!isDefinitionName(name)) {
        logger_log(LOGGER_WARNING, "%s: invalid name '%s'", context, std::string(name).c_str());
        return false;
    }
    // A definition that does not parse refuses what needs it: an error, named in the refusal.
    return vdl::utils::loadJsonResourceLogging(document, folder + std::string(name) + ".json", context, LOGGER_ERROR);
}

} // namespace staticmodel
