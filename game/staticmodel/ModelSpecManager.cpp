/*
 * Turns a model's parsed JSON into a ModelSpec and serves the results from a cache. getModelSpec
 * hands readModelSpec to m_specs as the reader, so field-by-field reading stays apart from the
 * lookup by name. Only a document that is not an object gives null; a missing or mistyped key
 * still leaves a usable spec.
 */
#include "staticmodel/ModelSpecManager.h"

#include "staticmodel/DefinitionCacheImpl.h"
#include "utils/Log.h"

namespace staticmodel {

namespace {

// A list of [x, y, z] offsets under `key`; an entry that is not three numbers is skipped.
void readPoints(const rapidjson::Document& document, const char* key, const std::string& name, std::vector<ax::Vec3>& out)
{
    const auto member = document.FindMember(key);
    if (member == document.MemberEnd() || !member->value.IsArray())
        return;
    for (const auto& point : member->value.GetArray()) {
        // The size test comes before the indexing, since || stops at the first true part and
        // point[2] must exist when it is read. A skipped entry moves later ones up:
        // [[0,0,1],[5],[2,0,0]] gives two points, with (2,0,0) at index 1.
        if (!point.IsArray() || point.Size() != 3 || !point[0].IsNumber() || !point[1].IsNumber() || !point[2].IsNumber()) {
            logger_log(LOGGER_WARNING, "ModelSpecManager: %s entry of '%s' is not three numbers, skipped", key, name.c_str());
            continue;
        }
        out.emplace_back(static_cast<float>(point[0].GetDouble()), static_cast<float>(point[1].GetDouble()),
            static_cast<float>(point[2].GetDouble()));
    }
}

} // namespace

std::unique_ptr<ModelSpec> readModelSpec(const rapidjson::Document& document, const std::string& name)
{
    // FindMember may only be called on an object, so this check has to precede every read below.
    if (!document.IsObject()) {
        logger_log(LOGGER_WARNING, "ModelSpecManager: Invalid data in '%s': not an object", name.c_str());
        return nullptr;
    }
    auto spec = std::make_unique<ModelSpec>();
    spec->name = name;
    // Only a literal true sets a flag; 1 or "true" counts as false.
    const auto flag = [&](const char* key) {
        const auto member = document.FindMember(key);
        return member != document.MemberEnd() && member->value.IsBool() && member->value.GetBool();
    };
    spec->lockedToParent = flag("locked-to-parent");
    spec->offsetOnlyAffectsZOrder = flag("formation-member-offset-only-affects-z-order");
    spec->delayMultiMuzzleFirings = flag("delay-multi-muzzle-firings");
    const auto number = [&](const char* key) {
        const auto member = document.FindMember(key);
        return member != document.MemberEnd() && member->value.IsNumber() ? static_cast<float>(member->value.GetDouble()) : 0.0f;
    };
    // The file gives milliseconds: 1500 becomes 1.5 seconds. The attack times below are frame
    // numbers and stay unscaled.
    spec->destructionTime = number("destruction-time") / 1000.0f;
    spec->shootAttackTime = number("shoot-attack-time");
    spec->meleeAttackTime = number("melee-attack-time");
    readPoints(document, "muzzles", name, spec->muzzles);
    readPoints(document, "attachment-points", name, spec->attachmentPoints);
    return spec;
}

ModelSpecManager::ModelSpecManager() : m_specs("data/models/", "ModelSpecManager") {}

const ModelSpec* ModelSpecManager::getModelSpec(const std::string& name)
{
    return m_specs.get(name, readModelSpec);
}

} // namespace staticmodel
