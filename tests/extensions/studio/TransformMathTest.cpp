// Bone poses to matrices and back, and a pose re-expressed in its parent's frame.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Mat4.h"
#include "studio/ArmatureDataModel.h"
#include "studio/TransformMath.h"

namespace studiotest_transform_math {

using studio::BaseData;
using studio::TransformMath;

struct Pose {
    float x, y, skewX, skewY, scaleX, scaleY;
};

// Pose data (embedded, as a skin's data is) with the given fields.
struct PoseData : BaseData {
    explicit PoseData(const Pose& p) {
        x = p.x;
        y = p.y;
        skewX = p.skewX;
        skewY = p.skewY;
        scaleX = p.scaleX;
        scaleY = p.scaleY;
    }
};

TEST(TransformMathTest, OppositeSkewsArePureRotations) {
    const PoseData rotation({3, 4, 0.5f, -0.5f, 2, 3});
    ax::Mat4 m;
    TransformMath::nodeToMatrix(rotation, m);
    EXPECT_FLOAT_EQ(m.m[0], 2 * std::cos(0.5f));
    EXPECT_FLOAT_EQ(m.m[1], -(2 * std::sin(0.5f)));
    EXPECT_FLOAT_EQ(m.m[4], 3 * std::sin(0.5f));
    EXPECT_FLOAT_EQ(m.m[5], 3 * std::cos(0.5f));
    EXPECT_EQ(m.m[12], 3);
    EXPECT_EQ(m.m[13], 4);
    EXPECT_EQ(m.m[10], 1);
}

TEST(TransformMathTest, MatricesGiveTheirPosesBack) {
    const Pose poses[] = {{1, 2, 0.3f, 0.2f, 1.5f, 0.5f}, {-4, 0, -1, 1, 1, 1}, {0, 9, 0, 0, 2, 2}};
    for (const Pose& p : poses) {
        const PoseData original(p);
        ax::Mat4 m;
        TransformMath::nodeToMatrix(original, m);
        BaseData back;
        back.zOrder = 5;
        TransformMath::matrixToNode(m, back);
        EXPECT_NEAR(back.x, original.x, 1e-5);
        EXPECT_NEAR(back.y, original.y, 1e-5);
        EXPECT_NEAR(back.skewX, original.skewX, 1e-5);
        EXPECT_NEAR(back.skewY, original.skewY, 1e-5);
        EXPECT_NEAR(back.scaleX, original.scaleX, 1e-5);
        EXPECT_NEAR(back.scaleY, original.scaleY, 1e-5);
        EXPECT_EQ(back.zOrder, 5);
    }
}

TEST(TransformMathTest, ChildPosesAreExpressedInTheParentsFrame) {
    // A parent at (10, 0) turned a quarter (its x axis points down): a child at (10, 5) lies 5
    // against the parent's x axis, turned as much as the parent.
    const float quarter = 1.5707964f;
    const PoseData parent({10, 0, quarter, -quarter, 1, 1});
    PoseData child({10, 5, quarter, -quarter, 2, 2});
    TransformMath::relativeToParent(child, parent);
    EXPECT_NEAR(child.x, -5, 1e-4);
    EXPECT_NEAR(child.y, 0, 1e-4);
    EXPECT_NEAR(child.skewX, 0, 1e-5);
    EXPECT_NEAR(child.skewY, 0, 1e-5);
    EXPECT_NEAR(child.scaleX, 2, 1e-5);

    PoseData sum({1, 1, 1, 1, 1, 1});
    sum.a = 9;
    const PoseData step({1, 2, 3, 4, 5, 6});
    TransformMath::addNodeData(sum, step);
    EXPECT_EQ(sum.scaleY, 7);
    TransformMath::subtractNodeData(sum, step);
    EXPECT_EQ(sum.scaleY, 1);
    EXPECT_EQ(sum.a, 9);
}

}  // namespace studiotest_transform_math
