#include "art/ModelResourceManager.h"

namespace art {

const ModelResources* ModelResourceManager::getResources(const staticmodel::ModelSpec& spec)
{
    auto& slot = resources_[&spec];
    if (!slot)
        slot = std::make_unique<ModelResources>(spec);
    return slot.get();
}

} // namespace art
