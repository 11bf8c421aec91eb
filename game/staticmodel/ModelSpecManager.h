// The model specifications of the mod, read on demand from "data/models/<name>.json" and kept
// for the run. A failed read is not remembered; the next request reads the file again.
#pragma once

#include "staticmodel/DefinitionCache.h"
#include "staticmodel/ModelSpec.h"

#include <memory>
#include <string>

namespace staticmodel {

// One model file's document as the manager reads it: null, with a warning, when it is not an
// object; keys of the wrong type keep their defaults, bad attachment and muzzle points are skipped.
std::unique_ptr<ModelSpec> readModelSpec(const rapidjson::Document& document, const std::string& name);

class ModelSpecManager {
public:
    ModelSpecManager();

    // The model definition `name`, reading its file on first use; null when it cannot be read.
    const ModelSpec* getModelSpec(const std::string& name);
    // Whether `name` is a model that can be read (reading it when not yet read).
    bool hasModelSpec(const std::string& name) { return getModelSpec(name) != nullptr; }

private:
    DefinitionCache<ModelSpec> m_specs;
};

} // namespace staticmodel
