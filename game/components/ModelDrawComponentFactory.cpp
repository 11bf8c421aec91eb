#include "components/ModelDrawComponentFactory.h"

#include "art/ModelResourceManager.h"
#include "staticmodel/ModelSpecManager.h"
#include "state/EntityManager.h"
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
    if (m_specs == nullptr || m_resources == nullptr)
        return nullptr;
    const staticmodel::ModelSpec* spec = m_specs->getModelSpec(name);
    return spec == nullptr ? nullptr : m_resources->getResources(*spec);
}

bool ModelDrawComponentFactory::validateAll(const state::EntityManager& entities) const
{
    // Warn in identifier order, so the log reads the same on every run.
    std::vector<state::EntityID> missing;
    for (const auto& [id, component] : entities.componentsOfType(ComponentType::ModelDraw))
        if (static_cast<const ModelDrawComponent&>(*component).model == nullptr)
            missing.push_back(id);
    std::sort(missing.begin(), missing.end());
    for (state::EntityID id : missing)
        logger_log(LOGGER_WARNING, "No model resource for entity %u", id);
    return missing.empty();
}

bool ModelDrawComponentFactory::validateOne(const Component& component, const DraftEntity&, const std::string& context) const
{
    if (static_cast<const ModelDrawComponent&>(component).model != nullptr)
        return true;
    logger_log(LOGGER_WARNING, "No model resource %s", context.c_str());
    return false;
}

} // namespace components
