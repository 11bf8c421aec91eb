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
    const auto flag = [&](const char* key) {
        const auto member = document.FindMember(key);
        return member != document.MemberEnd() && member->value.IsBool() && member->value.GetBool();
    };
    if (const auto time = document.FindMember("destruction-time"); time != document.MemberEnd() && time->value.IsNumber())
        spec->destructionTime = static_cast<float>(time->value.GetDouble()) / 1000.0f;
    spec->lockedToParent = flag("locked-to-parent");
    spec->offsetOnlyAffectsZOrder = flag("formation-member-offset-only-affects-z-order");
    spec->delayMultiMuzzleFirings = flag("delay-multi-muzzle-firings");
    if (const auto muzzles = document.FindMember("muzzles"); muzzles != document.MemberEnd() && muzzles->value.IsArray()) {
        for (const auto& muzzle : muzzles->value.GetArray()) {
            if (!muzzle.IsArray() || muzzle.Size() != 3 || !muzzle[0].IsNumber() || !muzzle[1].IsNumber() || !muzzle[2].IsNumber()) {
                logger_log(LOGGER_WARNING, "ModelSpecManager: muzzle of '%s' is not three numbers, skipped", name.c_str());
                continue;
            }
            spec->muzzles.emplace_back(static_cast<float>(muzzle[0].GetDouble()), static_cast<float>(muzzle[1].GetDouble()),
                static_cast<float>(muzzle[2].GetDouble()));
        }
    }
    return spec;
}

} // namespace

ModelSpecManager::ModelSpecManager() : specs_("data/models/", "ModelSpecManager") {}

const ModelSpec* ModelSpecManager::getModelSpec(const std::string& name)
{
    return specs_.get(name, readModelSpec);
}

} // namespace staticmodel
