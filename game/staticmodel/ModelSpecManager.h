// The model specifications of the mod, read on demand from "data/models/<name>.json" and kept
// for the run. A failed read is not remembered; the next request reads the file again.
#pragma once

#include "staticmodel/DefinitionCache.h"
#include "staticmodel/ModelSpec.h"

#include <string>

namespace staticmodel {

class ModelSpecManager {
public:
    ModelSpecManager();

    // The model definition `name`, reading its file on first use; null when it cannot be read.
    const ModelSpec* getModelSpec(const std::string& name);

private:
    DefinitionCache<ModelSpec> specs_;
};

} // namespace staticmodel
