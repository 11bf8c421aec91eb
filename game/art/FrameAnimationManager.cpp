/*
 * Builds animations from the folder listings of the art index and keeps them by folder name. A
 * request searches the map first and touches the index and the sprite-frame cache only on a miss.
 */
#include "art/FrameAnimationManager.h"

#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"

namespace art {

FrameAnimationManager::FrameAnimationManager(const ArtInfo& art, ax::SpriteFrameCache* cache)
    : m_art(art), m_cache(cache != nullptr ? cache : ax::SpriteFrameCache::getInstance())
{
}

const FrameAnimation* FrameAnimationManager::get(std::string_view name)
{
    if (const auto found = m_animations.find(name); found != m_animations.end())
        return found->second.get();
    std::vector<std::string> names = m_art.framesInFolder(name);
    // An empty folder is not remembered, so a later request sees frames added since.
    if (names.empty())
        return nullptr;
    std::vector<ax::SpriteFrame*> frames;
    frames.reserve(names.size());
    // Null results are kept, so that frames and names stay equally long and index for index.
    for (const std::string& frame : names)
        frames.push_back(m_cache->getSpriteFrameByName(frame));
    auto animation = std::make_unique<FrameAnimation>(std::move(frames), std::move(names), m_cache);
    const FrameAnimation* result = animation.get();
    m_animations.emplace(std::string(name), std::move(animation));
    return result;
}

} // namespace art
