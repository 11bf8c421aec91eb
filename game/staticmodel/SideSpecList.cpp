/*
 * Loads side definitions through a cache and keeps a sorted list of the codes that loaded. The
 * constructor passes each JSON file name in the folder to get(), which parses, validates and
 * records the code. findByDisplayName() then walks that list, so it sees only sides that get() has
 * already returned.
 */
#include "staticmodel/SideSpecList.h"

#include "staticmodel/DefinitionCacheImpl.h"
#include "utils/Files.h"
#include "utils/JsonValueReaders.h"
#include "utils/Log.h"
#include "utils/Strings.h"

#include <algorithm>

namespace staticmodel {

SideSpecList::SideSpecList() : m_sides("data/sides/", "SideSpecList")
{
    for (const auto& entry : vdl::utils::listDirectory(vdl::utils::getExecutableDirectory() + "data/sides/")) {
        // The size test rejects a file named just ".json", whose code would be empty; "abc.json"
        // gives "abc".
        if (!entry.isFolder && entry.name.size() > 5 && vdl::utils::endsWith(entry.name, ".json"))
            get(entry.name.substr(0, entry.name.size() - 5));
    }
}

const SideSpec* SideSpecList::get(const std::string& code)
{
    const SideSpec* found = m_sides.get(code, [](const rapidjson::Document& document, const std::string& requested) {
        std::unique_ptr<SideSpec> side;
        if (!document.IsObject()) {
            logger_log(LOGGER_WARNING, "SideSpecList: '%s' is not an object", requested.c_str());
            return side;
        }
        side = std::make_unique<SideSpec>();
        side->code = vdl::utils::readJsonString(document, "code");
        side->displayName = vdl::utils::readJsonString(document, "displayName");
        side->collective = vdl::utils::readJsonString(document, "collective");
        side->fallbackCode = vdl::utils::readJsonString(document, "fallbackCode");
        // A mismatch discards the side, so a record's code equals the code it was requested by.
        if (side->code != requested) {
            logger_log(LOGGER_WARNING, "side spec code mismatch '%s' '%s'", requested.c_str(), side->code.c_str());
            side.reset();
        }
        return side;
    });
    // Repeated calls add no duplicates, and inserting at the upper bound keeps the order that
    // binary_search depends on.
    if (found && !std::binary_search(m_codes.begin(), m_codes.end(), code))
        m_codes.insert(std::upper_bound(m_codes.begin(), m_codes.end(), code), code);
    return found;
}

const SideSpec* SideSpecList::findByDisplayName(std::string_view displayName) const
{
    for (const auto& code : m_codes) {
        const SideSpec* side = m_sides.cached(code);
        if (side && side->displayName == displayName)
            return side;
    }
    return nullptr;
}

} // namespace staticmodel
