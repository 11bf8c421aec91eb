/*
 * Forwards art requests to the caches, dropping repeated sheets, and owns the score collection,
 * replaced whole by each setLocalPlayer.
 */
#include "core/session/ResourceManager.h"

#include "scores/LocalPlayerCollection.h"
#include "scripting/CommandManager.h"
#include "utils/Log.h"

namespace core {

ResourceManager::ResourceManager(scripting::CommandManager& commands, ArtCaches& caches)
    : m_commands(commands)
    , m_caches(caches)
{
    m_commands.registerCommand("freeResources", [this] { freeResources(false); }, "", this);
}

ResourceManager::~ResourceManager()
{
    // The command's lambda captures this, so it must not outlive the object.
    m_commands.unregisterOwner(this);
}

void ResourceManager::keepSpriteSheet(const std::string& sheet)
{
    // A name already in the set never reaches the caches again.
    if (m_kept.insert(sheet).second)
        m_caches.loadSpriteSheet(sheet);
}

void ResourceManager::freeResources(bool memoryWarning)
{
    if (memoryWarning)
        logger_log(LOGGER_INFO, "Received memory warning");
    m_caches.releaseUnusedModelResources();
    m_caches.removeUnusedSpriteFrames();
    m_caches.removeUnusedTextures();
}

LocalPlayerHolder::LocalPlayerHolder() = default;
// Defined here, where LocalPlayerCollection is complete, as unique_ptr needs to delete it.
LocalPlayerHolder::~LocalPlayerHolder() = default;

void LocalPlayerHolder::setLocalPlayer(const scores::LocalPlayerContext& context)
{
    // Destroys the previous collection, so pointers current() gave out earlier dangle.
    m_current = std::make_unique<scores::LocalPlayerCollection>(context);
}

scores::LocalPlayerCollection* LocalPlayerHolder::current() const
{
    // Before the first setLocalPlayer this logs and still returns null.
    if (!m_current)
        logger_log(LOGGER_ERROR, "Current local player requested too early.");
    return m_current.get();
}

} // namespace core
