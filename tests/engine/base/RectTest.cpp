/*
 * Checks rectangle edges and comparison, then maps points and rectangles through affine and 4x4
 * transforms. The transform test builds on its own results: the rectangle mapped by the combined
 * transform is sent back through the inverse and must match the one it started from.
 */
#include "base/AffineTransform.h"
#include "base/Mat4.h"
#include "base/Rect.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using ax::AffineTransform;
using ax::Mat4;
using ax::Rect;
using ax::Size;
using ax::Vec2;

TEST(RectTest, EdgesAndContainment)
{
    const Rect r(10, 20, 30, 40);
    EXPECT_EQ(r.getMinX(), 10);
    EXPECT_EQ(r.getMaxX(), 40);
    EXPECT_EQ(r.getMinY(), 20);
    EXPECT_EQ(r.getMaxY(), 60);
    struct Case {
        Vec2 p;
        bool inside;
    };
    // All four edges belong to the rectangle, so the far corner (40, 60) is inside.
    const Case cases[] = {{{10, 20}, true}, {{40, 60}, true}, {{25, 30}, true},
                          {{40.001f, 30}, false}, {{9.999f, 30}, false}, {{20, 60.01f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(r.containsPoint(c.p), c.inside) << c.p.x << "," << c.p.y;
}

TEST(RectTest, EqualsUsesEpsilonAndSetRectReplaces)
{
    Rect r;
    EXPECT_EQ(r, Rect(0, 0, 0, 0));
    r.setRect(1, 2, 3, 4);
    EXPECT_EQ(r, Rect(Vec2(1, 2), Size(3, 4)));
    EXPECT_TRUE(r.equals(Rect(1, 2, 3, 4 + FLT_EPSILON)));
    EXPECT_FALSE(r.equals(Rect(1, 2, 3, 4.001f)));
    // A difference of exactly FLT_EPSILON already counts as unequal.
    EXPECT_FALSE(Rect(0, 0, 0, 0).equals(Rect(0, 0, FLT_EPSILON, 0)));
}

TEST(AffineTransformTest, ConcatInvertAndBoundingRects)
{
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform move{1, 0, 0, 1, 5, 7};
    const AffineTransform both = ax::AffineTransformConcat(scale, move);
    // The corner (1, 1) scales to (2, 3) and moves to (7, 10). Moving first would give (12, 24).
    const Rect mapped = ax::RectApplyAffineTransform(Rect(1, 1, 1, 1), both);
    EXPECT_EQ(mapped, Rect(7, 10, 2, 3)) << "scale first, then move";

    const AffineTransform inv = ax::AffineTransformInvert(both);
    const Rect back = ax::RectApplyAffineTransform(mapped, inv);
    EXPECT_TRUE(back.equals(Rect(1, 1, 1, 1)));

    Mat4 m;
    m.translate(5, 7, 0);
    // The rotation is applied to a point before the earlier translation: (1, 0) turns to (0, 1),
    // then moves to (5, 8).
    m.rotateZ(static_cast<float>(M_PI / 2));
    const Vec2 p = ax::PointApplyTransform(Vec2(1, 0), m);
    EXPECT_NEAR(p.x, 5, 1e-6f);
    EXPECT_NEAR(p.y, 8, 1e-6f);
    // The result is the box around the turned corners: x runs from -1 to 0 and y from 0 to 2
    // before the move, hence origin (4, 7) and size 1 by 2.
    const Rect rotated = ax::RectApplyTransform(Rect(0, 0, 2, 1), m);
    EXPECT_NEAR(rotated.origin.x, 4, 1e-6f);
    EXPECT_NEAR(rotated.origin.y, 7, 1e-6f);
    EXPECT_NEAR(rotated.size.width, 1, 1e-6f);
    EXPECT_NEAR(rotated.size.height, 2, 1e-6f);

    AffineTransform fromMat{};
    // The Mat4 arguments run row by row. Only the x, y and translation columns of the first two
    // rows are kept, so b is 5 and c is 2.
    ax::AffineTransformFromMat4(Mat4(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), &fromMat);
    EXPECT_EQ(fromMat.a, 1);
    EXPECT_EQ(fromMat.b, 5);
    EXPECT_EQ(fromMat.c, 2);
    EXPECT_EQ(fromMat.d, 6);
    EXPECT_EQ(fromMat.tx, 4);
    EXPECT_EQ(fromMat.ty, 8);
}
