// Finds, loads and caches blueprints by name. A blueprint file lies under "data/blueprints/"
// (or its "weapon-spawn/" and "variants/" folders) of the resource root; its "blueprint" key in
// "components" names a parent, whose components it inherits for every type it does not define.
// Inheritance is resolved once, at load; every result, failures included, is kept for the run.
#pragma once

#include "components/Blueprint.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace state {
class EntityFactory;
}

namespace components {

class BlueprintManager {
public:
    // Blueprints found under `resourceRoot` (the folder holding data/, ending with '/'; by default
    // the game's resource folder).
    explicit BlueprintManager(state::EntityFactory& entityFactory, std::string resourceRoot = std::string());
    ~BlueprintManager();
    BlueprintManager(const BlueprintManager&) = delete;
    BlueprintManager& operator=(const BlueprintManager&) = delete;

    // Whether missing names are logged.
    enum class Warn { No, Yes };

    // The blueprint `name` from `source`, loading it (and its parents) on first request; null
    // when it is missing or broken. `depth` counts the parent steps taken so far (10 is the limit).
    const Blueprint* getBlueprint(const std::string& name, int depth, Warn warn, BlueprintSource source);
    // The usual lookup: the blueprints folder, then the weapon-spawn folder, then the variants.
    const Blueprint* findBlueprint(const std::string& name, Warn warn = Warn::Yes);
    // A lookup in `source`.
    const Blueprint* getBlueprintFrom(const std::string& name, Warn warn, BlueprintSource source);
    // Appends the names of the variant blueprints (files in "variants/" whose names contain '_')
    // that descend from `blueprint` within eight parent steps, in name order.
    void findVariants(const Blueprint& blueprint, std::vector<std::string>& out);

private:
    std::unique_ptr<Blueprint> load(const std::string& name, const std::string& relativePath, int depth);

    state::EntityFactory& m_entityFactory;
    std::string m_root;
    std::unordered_map<std::string, std::unique_ptr<Blueprint>> m_cache; // null: tried and failed
    std::vector<std::unique_ptr<Blueprint>> m_superseded; // replaced in the cache by a parent loop, still referred to
    std::vector<std::string> m_variantNames;
    bool m_variantsListed = false;
};

} // namespace components
