#include "art/ModelResourceManager.h"

namespace art {

const ModelResources* ModelResourceManager::getResources(const staticmodel::ModelSpec& spec)
{
    auto& slot = resources_[&spec];
    if (!slot)
        slot = std::make_unique<ModelResources>(spec, animations_);
    return slot.get();
}

void ModelResourceManager::releaseUnusedModelResources(bool release)
{
    if (!release)
        return;
    for (const auto& [name, resources] : resources_)
        resources->forgetFrames();
}

} // namespace art
