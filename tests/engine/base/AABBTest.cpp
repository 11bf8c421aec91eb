/*
 * Checks box arithmetic on small boxes whose results can be worked out by hand: growth from empty,
 * corner order, overlap, containment and the bounds after a matrix. The last test has nothing to
 * do with boxes and covers the names of vertex attributes.
 */
#include "base/AABB.h"
#include "base/Mat4.h"
#include "base/VertexAttribute.h"

#include <gtest/gtest.h>

#include <cmath>

using ax::AABB;
using ax::Vec3;

TEST(AABBTest, EmptyBoxTakesTheFirstBoxOrPoint)
{
    AABB box;
    // The empty box is inverted, min above max, so the first merge wins on each axis: min(99999,
    // 0) = 0 and max(-99999, 1) = 1.
    EXPECT_EQ(box._min, Vec3(99999, 99999, 99999));
    EXPECT_EQ(box._max, Vec3(-99999, -99999, -99999));
    box.merge(AABB(Vec3(0, 0, 0), Vec3(1, 1, 1)));
    EXPECT_EQ(box._min, Vec3(0, 0, 0));
    EXPECT_EQ(box._max, Vec3(1, 1, 1));

    AABB point;
    const Vec3 p(2, 3, 4);
    point.expandToPoints(&p, 1);
    EXPECT_EQ(point._min, p);
    EXPECT_EQ(point._max, p);
    // A count of zero or less must leave the box as it was, without reading the null pointer.
    point.expandToPoints(nullptr, 0);
    point.expandToPoints(nullptr, -3);
    EXPECT_EQ(point._min, p);
}

TEST(AABBTest, CornersInDocumentedOrder)
{
    const AABB box(Vec3(0, 0, 0), Vec3(1, 2, 3));
    Vec3 c[8];
    box.getCorners(c);
    // The first four corners lie on the z = 3 face, the last four on z = 0. The sides 1, 2 and 3
    // differ, so swapped axes would show.
    const Vec3 expected[8] = {{0, 2, 3}, {0, 0, 3}, {1, 0, 3}, {1, 2, 3}, {1, 2, 0}, {1, 0, 0}, {0, 0, 0}, {0, 2, 0}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(c[i], expected[i]) << i;
}

TEST(AABBTest, IntersectionAndContainmentIncludeFaces)
{
    const AABB unit(Vec3(0, 0, 0), Vec3(1, 1, 1));
    struct Case {
        AABB other;
        bool intersects;
    };
    const Case cases[] = {
        {AABB(Vec3(1, 0, 0), Vec3(2, 1, 1)), true},       // shared face
        {AABB(Vec3(0.5f, 0.5f, 0.5f), Vec3(3, 3, 3)), true},
        {AABB(Vec3(-1, -1, -1), Vec3(2, 2, 2)), true},    // encloses
        {AABB(Vec3(1.01f, 0, 0), Vec3(2, 1, 1)), false},
        {AABB(Vec3(0, 0, -2), Vec3(1, 1, -0.5f)), false}, // apart on z only
    };
    for (const Case& c : cases) {
        // Asked both ways, since overlap must not depend on which box asks.
        EXPECT_EQ(unit.intersects(c.other), c.intersects);
        EXPECT_EQ(c.other.intersects(unit), c.intersects);
    }
    EXPECT_TRUE(unit.containsPoint(Vec3(1, 1, 1)));
    EXPECT_TRUE(unit.containsPoint(Vec3(0, 0.5f, 0)));
    EXPECT_FALSE(unit.containsPoint(Vec3(0, 1.5f, 0)));
}

TEST(AABBTest, TransformBoundsRotatedCorners)
{
    AABB box(Vec3(0, 0, 0), Vec3(1, 1, 1));
    ax::Mat4 r;
    r.rotateZ(static_cast<float>(M_PI / 4));
    box.transform(r);
    // Turned 45 degrees about z, the unit square spans x from -0.707 to 0.707 and y from 0 to
    // 1.414, so both widths are the square root of 2.
    EXPECT_NEAR(box._max.x - box._min.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(box._max.y - box._min.y, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(box._max.z - box._min.z, 1.0f, 1e-6f);

    AABB moved(Vec3(0, 0, 0), Vec3(1, 1, 1));
    ax::Mat4 t;
    t.translate(5, 0, 0);
    moved.transform(t);
    EXPECT_EQ(moved._min, Vec3(5, 0, 0));
}

TEST(VertexAttributeTest, NamesByKind)
{
    const char* expected[] = {"a_position", "a_color", "a_texCoord", "a_texCoord1", "a_texCoord2", "a_texCoord3",
                              "a_normal", "a_blendWeight", "a_blendIndex", "a_tangent", "a_binormal"};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(ax::vertexAttributeName(static_cast<ax::VertexAttributeKind>(i)), expected[i]);
    // Valid kinds run from 0 to 10; 11 and -1 are the nearest values outside.
    EXPECT_EQ(ax::vertexAttributeName(static_cast<ax::VertexAttributeKind>(11)), "");
    EXPECT_EQ(ax::vertexAttributeName(static_cast<ax::VertexAttributeKind>(-1)), "");
}
