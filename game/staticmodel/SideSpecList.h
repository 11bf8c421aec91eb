// The side specifications of the mod, by code; every file of "data/sides/" is read at
// construction, and a code not seen then is still read on demand.
#pragma once

#include "staticmodel/DefinitionCache.h"
#include "staticmodel/SideSpec.h"

#include <string>
#include <string_view>
#include <vector>

namespace staticmodel {

class SideSpecList {
public:
    SideSpecList();

    // The side `code`, reading "data/sides/<code>.json" on first use; null when it cannot be read
    // or its "code" differs from the file name.
    const SideSpec* get(const std::string& code);
    // A side whose display name equals `displayName` (the first in code order), or null.
    const SideSpec* findByDisplayName(std::string_view displayName) const;

private:
    DefinitionCache<SideSpec> m_sides;
    std::vector<std::string> m_codes; // sorted, for a defined lookup order
};

} // namespace staticmodel
