// Keeps the art a battle pinned and frees cached art nothing uses: on the "freeResources" command,
// before each scenario is loaded, and when the system warns of low memory. The local player's
// score store lives beside it.
#pragma once

#include "scores/AchievementManager.h"
#include "scripting/Forward.h"

#include <memory>
#include <set>
#include <string>

namespace scores {
class LocalPlayerCollection;
struct LocalPlayerContext;
}

namespace core {

// The art caches (sprite frames, textures, model resources) the resource manager frees.
class ArtCaches {
public:
    virtual ~ArtCaches() = default;
    virtual void loadSpriteSheet(const std::string&) {}
    virtual void releaseUnusedModelResources() {}
    virtual void removeUnusedSpriteFrames() {}
    virtual void removeUnusedTextures() {}
};

class ResourceManager {
public:
    ResourceManager(scripting::CommandManager& commands, ArtCaches& caches);
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Loads a sheet once and keeps its frames for the life of the process.
    void keepSpriteSheet(const std::string& sheet);
    void freeResources(bool memoryWarning);
    const std::set<std::string>& keptSheets() const { return m_kept; }

private:
    scripting::CommandManager& m_commands;
    ArtCaches& m_caches;
    std::set<std::string> m_kept;
};

// Owns the current local player's scores and hands them to the windows and achievement checks.
class LocalPlayerHolder final : public scores::LocalPlayerSource {
public:
    LocalPlayerHolder();
    ~LocalPlayerHolder() override;
    void setLocalPlayer(const scores::LocalPlayerContext& context);
    scores::LocalPlayerCollection* current() const override;

private:
    std::unique_ptr<scores::LocalPlayerCollection> m_current;
};

} // namespace core
