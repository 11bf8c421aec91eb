// The formation layouts of the mod, read on demand from "data/formations/<name>.json".
#pragma once

#include "staticmodel/DefinitionCache.h"
#include "staticmodel/FormationLayout.h"

#include <string>

namespace staticmodel {

class FormationLayoutManager {
public:
    FormationLayoutManager();

    // The layout `name`, reading its file on first use; null when it cannot be read.
    const FormationLayout* layoutByName(const std::string& name);

private:
    DefinitionCache<FormationLayout> m_layouts;
};

} // namespace staticmodel
