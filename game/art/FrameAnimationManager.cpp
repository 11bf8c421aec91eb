#include "art/FrameAnimationManager.h"

#include "2d/SpriteFrameCache.h"
#include "art/ArtInfo.h"

namespace art {

FrameAnimationManager::FrameAnimationManager(const ArtInfo& art, ax::SpriteFrameCache* cache)
    : m_art(art), m_cache(cache != nullptr ? cache : ax::SpriteFrameCache::getInstance())
{
}

std::vector<ax::SpriteFrame*> FrameAnimationManager::lookUp(const std::vector<std::string>& names) const
{
    std::vector<ax::SpriteFrame*> frames;
    frames.reserve(names.size());
    for (const std::string& name : names)
        frames.push_back(m_cache->getSpriteFrameByName(name));
    return frames;
}

const FrameAnimation* FrameAnimationManager::get(std::string_view name)
{
    if (const auto found = m_animations.find(name); found != m_animations.end()) {
        Entry& entry = found->second;
        if (entry.animation->hasMissingFrames())
            entry.animation->fillMissingFrames(lookUp(entry.frameNames));
        return entry.animation.get();
    }
    std::vector<std::string> names = m_art.framesInFolder(name);
    if (names.empty())
        return nullptr;
    auto animation = std::make_unique<FrameAnimation>(lookUp(names));
    const FrameAnimation* result = animation.get();
    m_animations.emplace(std::string(name), Entry{std::move(names), std::move(animation)});
    return result;
}

} // namespace art
