/*
 * Makes sprites from cached frames and gives each the art scale, which is fixed at construction.
 * The creation calls by name share one path through createSpriteQuiet and differ in how they
 * report a failure: a warning, silence or an exception.
 */
#include "art/Frames.h"

#include "2d/Sprite.h"
#include "2d/SpriteFrameCache.h"
#include "utils/Log.h"

#include <stdexcept>
#include <string>

namespace art {

// A content scale of 1 with density 2 gives an art scale of 0.5. If either is zero or negative the
// scale falls back to 1, which also avoids a division by zero.
Frames::Frames(ax::SpriteFrameCache& cache, float contentScale, float generalScale, float artDensity)
    : m_cache(cache)
    , m_contentScale(contentScale)
    , m_generalScale(generalScale)
    , m_artScale(artDensity > 0.0f && contentScale > 0.0f ? contentScale / artDensity : 1.0f)
{
}

void Frames::applyScale(ax::Node& node) const
{
    node.setScaleX(m_artScale);
    node.setScaleY(m_artScale);
}

// Builds on the scale the node has, so calling it twice scales twice, whereas applyScale
// overwrites and can be repeated.
void Frames::scaleNodeSize(ax::Node& node) const
{
    node.setScaleX(node.getScaleX() * m_artScale);
    node.setScaleY(node.getScaleY() * m_artScale);
}

ax::SpriteFrame* Frames::findFrame(std::string_view name) const
{
    return m_cache.getSpriteFrameByName(name);
}

ax::Sprite* Frames::createSprite(std::string_view name) const
{
    ax::Sprite* sprite = createSpriteQuiet(name);
    // The name is copied because a string_view need not end in the null that %s relies on.
    if (sprite == nullptr)
        logger_log(LOGGER_WARNING, "Missing frame: %s", std::string(name).c_str());
    return sprite;
}

ax::Sprite* Frames::createSpriteQuiet(std::string_view name) const
{
    return createSpriteFromFrame(findFrame(name));
}

ax::Sprite* Frames::createSpriteOrThrow(std::string_view name) const
{
    ax::Sprite* sprite = createSpriteQuiet(name);
    if (sprite == nullptr)
        throw std::runtime_error("Missing texture " + std::string(name));
    return sprite;
}

ax::Sprite* Frames::createSpriteFromFrame(ax::SpriteFrame* frame) const
{
    // Lets callers pass a failed lookup straight in.
    if (frame == nullptr)
        return nullptr;
    ax::Sprite* sprite = ax::Sprite::createWithSpriteFrame(frame);
    if (sprite != nullptr)
        applyScale(*sprite);
    return sprite;
}

ax::Sprite* Frames::createEmptySprite() const
{
    ax::Sprite* sprite = ax::Sprite::create();
    // Scaled already, so a frame set later appears at the same size as other sprites.
    if (sprite != nullptr)
        applyScale(*sprite);
    return sprite;
}

} // namespace art
