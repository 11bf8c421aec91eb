/*
 * Sets and compares rectangles and tests points against them.
 */
#include "base/Rect.h"

namespace ax {

void Rect::setRect(float x, float y, float width, float height)
{
    origin.set(x, y);
    size.setSize(width, height);
}

bool Rect::equals(const Rect& rect) const { return origin.equals(rect.origin) && size.equals(rect.size); }

bool Rect::containsPoint(const Vec2& p) const
{
    // With a negative width or height the maximum lies below the minimum, so no point matches.
    return getMinX() <= p.x && p.x <= getMaxX() && getMinY() <= p.y && p.y <= getMaxY();
}

} // namespace ax
