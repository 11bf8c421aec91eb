/*
 * Holds a reference on each sprite handed to `own` until the destructor takes it off its parent
 * and drops that reference; visibility is switched over the same list.
 */
#include "staticview/WorldRepresentation.h"

#include "2d/Sprite.h"

namespace staticview {

WorldRepresentation::WorldRepresentation(int32_t hexCount)
    : m_hexes(static_cast<size_t>(hexCount > 0 ? hexCount : 0)), m_samples(m_hexes.size())
{
}

WorldRepresentation::~WorldRepresentation()
{
    for (ax::Sprite* sprite : m_sprites) {
        // Detaching comes first: the reference taken in own() keeps the sprite alive through the
        // call.
        sprite->removeFromParent();
        sprite->release();
    }
}

void WorldRepresentation::showOnly(const ax::Rect& area)
{
    for (ax::Sprite* sprite : m_sprites)
        sprite->setVisible(area.containsPoint(sprite->getPosition()));
}

void WorldRepresentation::showAll()
{
    for (ax::Sprite* sprite : m_sprites)
        sprite->setVisible(true);
}

void WorldRepresentation::own(ax::Sprite* sprite)
{
    sprite->retain();
    m_sprites.push_back(sprite);
}

} // namespace staticview
