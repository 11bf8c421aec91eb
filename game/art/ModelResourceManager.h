// The model resource cache: one resource record per model specification, created on first
// request and kept for the program's life (records are never moved, so pointers stay valid).
#pragma once

#include "art/ModelResources.h"

#include <memory>
#include <unordered_map>

namespace art {

class ModelResourceManager {
public:
    ModelResourceManager() = default;
    ModelResourceManager(const ModelResourceManager&) = delete;
    ModelResourceManager& operator=(const ModelResourceManager&) = delete;

    // The resource record of `spec`, found or created.
    const ModelResources* getResources(const staticmodel::ModelSpec& spec);

private:
    std::unordered_map<const staticmodel::ModelSpec*, std::unique_ptr<ModelResources>> resources_;
};

} // namespace art
