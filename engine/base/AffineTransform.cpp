/*
 * Maps points and rectangles through 2D affine transforms or 4x4 matrices, and combines, inverts
 * and extracts the 2D form. Both rectangle functions pass their point mapping to one helper, which
 * boxes the mapped corners. No state is kept between calls.
 */
#include "base/AffineTransform.h"

#include "base/Mat4.h"

#include <algorithm>

namespace ax {

namespace {
// Bounding box of four mapped corners, in the order (minX, minY), (maxX, minY), (minX, maxY), (maxX, maxY).
template <typename Map>
Rect boundingRect(const Rect& rect, Map map)
{
    // All four corners are mapped because a rotation can make any of them the extreme one. With a
    // 0, b 1, c -1, d 0 the rectangle (0, 0, 2, 1) becomes (-1, 0, 1, 2).
    const Vec2 corners[4] = {map(rect.getMinX(), rect.getMinY()), map(rect.getMaxX(), rect.getMinY()),
                             map(rect.getMinX(), rect.getMaxY()), map(rect.getMaxX(), rect.getMaxY())};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& p : corners) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}
} // namespace

Vec2 PointApplyTransform(const Vec2& point, const Mat4& m)
{
    Vec3 v;
    m.transformVector(point.x, point.y, 0.0f, 1.0f, &v);
    return {v.x, v.y};
}

Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t)
{
    const double x = point.x;
    const double y = point.y;
    return {static_cast<float>(double(t.a) * x + double(t.c) * y + t.tx),
            static_cast<float>(double(t.b) * x + double(t.d) * y + t.ty)};
}

Rect RectApplyTransform(const Rect& rect, const Mat4& m)
{
    return boundingRect(rect, [&m](float x, float y) { return PointApplyTransform(Vec2(x, y), m); });
}

Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t)
{
    // Worked in float, so a corner can differ in its last bits from PointApplyAffineTransform.
    return boundingRect(rect, [&t](float x, float y) {
        return Vec2(t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty);
    });
}

AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2)
{
    // t1's translation also passes through t2: a move by 10 and then a scale by 2 gives tx = 20,
    // the other order 10.
    return {t1.a * t2.a + t1.b * t2.c,
            t1.a * t2.b + t1.b * t2.d,
            t1.c * t2.a + t1.d * t2.c,
            t1.c * t2.b + t1.d * t2.d,
            t1.tx * t2.a + t1.ty * t2.c + t2.tx,
            t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

AffineTransform AffineTransformInvert(const AffineTransform& t)
{
    // For a = d = 2, tx = 10 and the rest 0, k is 0.25, so a becomes 0.5 and tx -5: x / 2 - 5
    // undoes 2x + 10.
    const float k = 1.0f / (t.a * t.d - t.b * t.c);
    return {t.d * k, -t.b * k, -t.c * k, t.a * k, k * (t.c * t.ty - t.d * t.tx), k * (t.b * t.tx - t.a * t.ty)};
}

void AffineTransformFromMat4(const Mat4& m, AffineTransform* t)
{
    t->a = m.m[0];
    t->b = m.m[1];
    t->c = m.m[4];
    t->d = m.m[5];
    t->tx = m.m[12];
    t->ty = m.m[13];
}

} // namespace ax
