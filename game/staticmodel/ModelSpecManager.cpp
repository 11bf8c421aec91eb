#include "staticmodel/ModelSpecManager.h"

#include "staticmodel/DefinitionCacheImpl.h"
#include "utils/Log.h"

namespace staticmodel {

namespace {

std::unique_ptr<ModelSpec> readModelSpec(const rapidjson::Document& document, const std::string& name)
{
    if (!document.IsObject()) {
        logger_log(LOGGER_WARNING, "ModelSpecManager: Invalid data in '%s': not an object", name.c_str());
        return nullptr;
    }
    auto spec = std::make_unique<ModelSpec>();
    spec->name = name;
    return spec;
}

} // namespace

ModelSpecManager::ModelSpecManager() : specs_("data/models/", "ModelSpecManager") {}

const ModelSpec* ModelSpecManager::getModelSpec(const std::string& name)
{
    return specs_.get(name, readModelSpec);
}

} // namespace staticmodel
