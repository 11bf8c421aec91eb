// Blueprint loading: a file is read with a BlueprintFactory that hands "components" to the entity
// factory, filling a draft; the parent named inside is loaded first (one level deeper), and the
// blueprint then holds its own components plus copies of the parent's for the other types. The
// parent's set is itself complete, so one level of copying flattens the whole chain.
#include "components/BlueprintManager.h"

#include "components/BlueprintFactory.h"
#include "components/DraftEntity.h"
#include "components/EntityFactory.h"
#include "utils/Files.h"
#include "utils/Log.h"
#include "utils/NestedJsonReader.h"
#include "utils/UnknownKeys.h"

#include <algorithm>

namespace components {

namespace {

constexpr int kRecursionLimit = 10;
constexpr int kVariantParentSteps = 8;

const char* const kBlueprintFolder = "data/blueprints/";
const char* const kWeaponSpawnFolder = "data/blueprints/weapon-spawn/";
const char* const kVariantFolder = "data/blueprints/variants/";

} // namespace

BlueprintManager::BlueprintManager(state::EntityFactory& entityFactory, std::string resourceRoot)
    : m_entityFactory(entityFactory)
    , m_root(resourceRoot.empty() ? vdl::utils::getExecutableDirectory() : std::move(resourceRoot))
{
}

BlueprintManager::~BlueprintManager() = default;

const Blueprint* BlueprintManager::findBlueprint(const std::string& name, Warn warn)
{
    return getBlueprint(name, 0, warn, BlueprintSource::Any);
}

const Blueprint* BlueprintManager::getBlueprintFrom(const std::string& name, Warn warn, BlueprintSource source)
{
    return getBlueprint(name, 0, warn, source);
}

const Blueprint* BlueprintManager::getBlueprint(const std::string& name, int depth, Warn warn, BlueprintSource source)
{
    if (depth >= kRecursionLimit) {
        logger_log(LOGGER_ERROR, "BlueprintManager: Reached recursion limit: %d", kRecursionLimit);
        return nullptr;
    }
    if (const auto cached = m_cache.find(name); cached != m_cache.end()) {
        if (cached->second == nullptr && warn == Warn::Yes)
            logger_log(LOGGER_WARNING, "BlueprintManager: Missing blueprint '%s'", name.c_str());
        return cached->second.get();
    }

    // Loading reads other files through the entity factory, which may own the text `name` refers to
    // (its current blueprint name): keep a copy for the cache key and the messages.
    const std::string key(name);
    // The folders of the source, in search order; variants are never the path a warning names.
    std::vector<const char*> folders;
    switch (source) {
    case BlueprintSource::Blueprints:
        folders = {kBlueprintFolder, kVariantFolder};
        break;
    case BlueprintSource::WeaponSpawn:
        folders = {kWeaponSpawnFolder};
        break;
    case BlueprintSource::Any:
        folders = {kBlueprintFolder, kWeaponSpawnFolder, kVariantFolder};
        break;
    }
    std::string found;
    std::string lastTried;
    std::string folderInTheWay;
    // A name that climbs out of the blueprint folders is never looked up.
    const bool safeName = !key.empty() && key.find('/') == std::string::npos && key.find('\\') == std::string::npos
        && key != "." && key != "..";
    for (const char* folder : folders) {
        const std::string relative = std::string(folder) + key + ".json";
        if (folder != kVariantFolder)
            lastTried = relative;
        if (safeName && vdl::utils::isDirectory(m_root + relative)) {
            folderInTheWay = relative;
        } else if (safeName && vdl::utils::fileExists(m_root + relative)) {
            found = relative;
            break;
        }
    }

    std::unique_ptr<Blueprint> blueprint;
    if (found.empty() && !folderInTheWay.empty()) {
        logger_log(LOGGER_ERROR, "BlueprintManager: %s is a folder, not a blueprint file", folderInTheWay.c_str());
    } else if (found.empty()) {
        if (warn == Warn::Yes)
            logger_log(LOGGER_ERROR, "BlueprintManager: cannot find %s", lastTried.c_str());
    } else {
        blueprint = load(key, found, depth);
    }
    const Blueprint* result = blueprint.get();
    std::unique_ptr<Blueprint>& cached = m_cache[key];
    // A parent loop caches the name while its own load is still under way; blueprints further
    // down point at that earlier one as their parent, so it is kept rather than freed.
    if (cached != nullptr)
        m_superseded.push_back(std::move(cached));
    cached = std::move(blueprint);
    return result;
}

std::unique_ptr<Blueprint> BlueprintManager::load(const std::string& name, const std::string& relativePath, int depth)
{
    // A state reader may be between entities with its own draft set: keep it for afterwards.
    DraftEntity* const outerDraft = m_entityFactory.draft();
    m_entityFactory.setDraft(nullptr);
    DraftEntity draft;
    m_entityFactory.setDraft(&draft);
    BlueprintFactory reader(m_entityFactory);
    vdl::utils::NestedJsonReader json;
    const vdl::utils::unknown_keys::Reading reading(relativePath);
    const bool ok = json.read(vdl::utils::DataSource::fromFile(m_root + relativePath, relativePath), reader);
    m_entityFactory.setDraft(nullptr);
    m_entityFactory.setDraft(outerDraft);
    if (!ok) {
        logger_log(LOGGER_ERROR, "BlueprintManager: Can't parse '%s'", relativePath.c_str());
        return nullptr;
    }

    // Read before the parent loads: that load reads other files through the same entity factory.
    const std::string parentName = m_entityFactory.currentBlueprintName();
    auto blueprint = std::make_unique<Blueprint>(name, true);
    const Blueprint* parent = nullptr;
    if (!parentName.empty()) {
        parent = getBlueprint(parentName, depth + 1, Warn::Yes, BlueprintSource::Blueprints);
        // Without its parent a blueprint would be another unit than the one written: none is built.
        if (parent == nullptr) {
            logger_log(LOGGER_ERROR, "BlueprintManager: Needed a blueprint called '%s' for '%s'", parentName.c_str(),
                relativePath.c_str());
            return nullptr;
        }
    }
    for (uint32_t t = 0; t < kComponentTypeCount; ++t) {
        const auto type = static_cast<ComponentType>(t);
        if (std::unique_ptr<Component> own = draft.take(type))
            blueprint->setComponent(std::move(own));
        else if (parent != nullptr && parent->component(type) != nullptr)
            blueprint->setComponent(parent->component(type)->clone());
    }
    blueprint->setChildren(reader.takeChildren());
    blueprint->setParent(parent);
    return blueprint;
}

void BlueprintManager::findVariants(const Blueprint& blueprint, std::vector<std::string>& out)
{
    if (!m_variantsListed) {
        m_variantsListed = true;
        for (const vdl::utils::DirectoryEntry& entry : vdl::utils::listDirectory(m_root + kVariantFolder)) {
            const std::string& file = entry.name;
            if (entry.isFolder || file.size() <= 5 || file.compare(file.size() - 5, 5, ".json") != 0)
                continue;
            const std::string stem = file.substr(0, file.size() - 5);
            if (stem.find('_') != std::string::npos)
                m_variantNames.push_back(stem);
        }
        std::sort(m_variantNames.begin(), m_variantNames.end());
    }
    for (const std::string& variantName : m_variantNames) {
        const Blueprint* variant = getBlueprint(variantName, 0, Warn::No, BlueprintSource::Blueprints);
        if (variant == nullptr)
            continue;
        const Blueprint* ancestor = variant->parent();
        for (int step = 0; step < kVariantParentSteps && ancestor != nullptr; ++step, ancestor = ancestor->parent()) {
            if (ancestor->name() == blueprint.name()) {
                out.push_back(variantName);
                break;
            }
        }
    }
}

} // namespace components
