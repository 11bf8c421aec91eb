/*
 * Creates resource records on demand, keyed by the specification's address and not its name, so a
 * specification must stay in place while its record is used.
 */
#include "art/ModelResourceManager.h"

namespace art {

const ModelResources* ModelResourceManager::getResources(const staticmodel::ModelSpec& spec)
{
    auto& slot = m_resources[&spec];
    if (!slot)
        slot = std::make_unique<ModelResources>(spec, m_animations);
    return slot.get();
}

void ModelResourceManager::releaseUnusedModelResources(bool release)
{
    if (!release)
        return;
    for (const auto& [name, resources] : m_resources)
        resources->forgetFrames();
}

} // namespace art
