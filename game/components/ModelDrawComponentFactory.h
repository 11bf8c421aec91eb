// Reads and writes the ModelDraw component: {"s": model name, "vfow": true}. Model names resolve
// through the model specifications and the model resource cache; a component without a model
// fails validation.
#pragma once

#include "components/KeyedFactory.h"
#include "components/ModelDrawComponent.h"
#include "staticmodel/Forward.h"

#include <string>

namespace art {
class ModelResourceManager;
}

namespace components {

class ModelDrawComponentFactory final : public keyed::KeyedFactory<ModelDrawComponent> {
public:
    // Either may be null (tools, tests): every model name then reads as unknown.
    ModelDrawComponentFactory(staticmodel::ModelSpecManager* specs, art::ModelResourceManager* resources);

    // The resources of the model `name`, loading its specification on first use; null when none.
    const art::ModelResources* findModel(const std::string& name) const;

    // Every ModelDraw in the store has a model ("No model resource for entity %u" otherwise).
    bool validateAll(const EntityAccess& entities) const override;
    // The drafted component has a model ("No model resource <context>" otherwise).
    bool validateOne(const Component& component, const DraftEntity& draft, const std::string& context) const override;

private:
    staticmodel::ModelSpecManager* m_specs;
    art::ModelResourceManager* m_resources;
};

} // namespace components
