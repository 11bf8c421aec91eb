/*
 * Resolves model names in two steps, name to specification and specification to resources, and
 * reports components left without a model. One check covers a whole store, the other a single
 * draft.
 */
#include "components/ModelDrawComponentFactory.h"

#include "art/ModelResourceManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "components/EntityAccess.h"
#include "utils/Log.h"

#include <algorithm>
#include <vector>

namespace components {

ModelDrawComponentFactory::ModelDrawComponentFactory(
    staticmodel::ModelSpecManager* specs, art::ModelResourceManager* resources)
    : m_specs(specs)
    , m_resources(resources)
{
}

const art::ModelResources* ModelDrawComponentFactory::findModel(const std::string& name) const
{
    // Both managers are needed, so having just one still resolves nothing.
    if (m_specs == nullptr || m_resources == nullptr)
        return nullptr;
    const staticmodel::ModelSpec* spec = m_specs->getModelSpec(name);
    return spec == nullptr ? nullptr : m_resources->getResources(*spec);
}

bool ModelDrawComponentFactory::validateAll(const EntityAccess& entities) const
{
    // Warn in identifier order, so the log reads the same on every run.
    std::vector<uint32_t> missing;
    // The result is dereferenced unchecked, which relies on the list naming only entities that
    // hold this component. The loop does not stop at the first failure, so each affected entity
    // gets its own warning.
    for (const uint32_t id : entities.holdersInIdOrder(ComponentType::ModelDraw))
        if (entities.getComponent<ModelDrawComponent>(id)->model == nullptr)
            missing.push_back(id);
    for (uint32_t id : missing)
        logger_log(LOGGER_WARNING, "No model resource for entity %u", id);
    return missing.empty();
}

bool ModelDrawComponentFactory::validateOne(const Component& component, const DraftEntity&, const std::string& context) const
{
    // The cast is unchecked: callers must pass a ModelDraw component.
    if (static_cast<const ModelDrawComponent&>(component).model != nullptr)
        return true;
    logger_log(LOGGER_WARNING, "No model resource %s", context.c_str());
    return false;
}

} // namespace components
