/*
 * Loads every transporter definition in the folder when the manager is constructed, then serves
 * lookups from memory. Each file is handled on its own, so one that cannot be loaded or holds
 * invalid data is skipped and the others still load. After construction the map is not changed, so
 * pointers from find() stay valid as long as the manager lives.
 */
#include "staticmodel/TransporterSpecManager.h"

#include "staticmodel/DefinitionCache.h"
#include "staticmodel/InvalidDefinition.h"
#include "staticmodel/JsonRequire.h"
#include "utils/Files.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <rapidjson/document.h>

namespace staticmodel {

TransporterSpecManager::TransporterSpecManager()
{
    const std::string folder = "data/transporter-specs/";
    for (const auto& entry : vdl::utils::listDirectory(vdl::utils::getExecutableDirectory() + folder)) {
        // ".json" has 5 characters, so a file with nothing before the extension is skipped too.
        // "truck.json" is stored as "truck".
        if (entry.isFolder || entry.name.size() <= 5 || !vdl::utils::endsWith(entry.name, ".json"))
            continue;
        const std::string name = entry.name.substr(0, entry.name.size() - 5);
        rapidjson::Document document;
        if (!loadDefinitionFile(document, folder, name, "TransporterSpecManager"))
            continue;
        // Only InvalidDefinition is handled here; any other exception leaves the constructor.
        try {
            requireObject(document, "the transporter specification");
            auto spec = std::make_unique<TransporterSpec>();
            spec->capacity = optionalIntWithin(document, "capacity", 0, vdl::utils::ranges::kUnitCount);
            spec->contentsVisible = optionalBool(document, "contents-visible", false);
            spec->forwardLoadingPoint = vdl::utils::readJsonVec3(document, "forward-loading-point");
            spec->aftLoadingPoint = vdl::utils::readJsonVec3(document, "aft-loading-point");
            spec->containedUnitsCanShoot = optionalBool(document, "contained-units-can-shoot", false);
            spec->destroysContainedUnits = optionalBool(document, "destroys-contained-units", false);
            spec->containedUnitsCannotLeave = optionalBool(document, "contained-units-cannot-leave", false);
            spec->leaveMapOnUnload = optionalBool(document, "leave-map-on-unload", false);
            spec->name = name;
            // Stored last, so a definition that throws halfway never reaches the map. The key is
            // the file name without its extension, and find() needs that exact spelling and case.
            m_specs[name] = std::move(spec);
        } catch (const InvalidDefinition& fault) {
            logger_log(LOGGER_WARNING, "TransporterSpecManager: Invalid data in '%s': %s", name.c_str(), fault.what());
        }
    }
}

const TransporterSpec* TransporterSpecManager::find(const std::string& name) const
{
    auto it = m_specs.find(name);
    return it == m_specs.end() ? nullptr : it->second.get();
}

} // namespace staticmodel
