// The static item specifications, read on demand from "data/static-item-specs/<name>.json".
#pragma once

#include "staticmodel/DefinitionCache.h"
#include "staticmodel/StaticItemSpec.h"

#include <string>

namespace staticmodel {

class StaticItemSpecManager {
public:
    StaticItemSpecManager();

    // The static item spec `name`, reading its file on first use; null when it cannot be read.
    const StaticItemSpec* get(const std::string& name);

private:
    DefinitionCache<StaticItemSpec> m_specs;
};

} // namespace staticmodel
