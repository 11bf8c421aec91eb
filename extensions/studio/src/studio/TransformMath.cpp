/*
 * Converts poses between position, skews and scales on one side and 2D matrices on the other.
 * Going forward, the four linear terms are computed once and placed in either matrix type. Going
 * back, both conversions measure where the unit axes land and share one routine that turns those
 * directions into skews and the matrix columns into scales.
 */
#include "studio/TransformMath.h"

#include <cmath>

#include "base/AffineTransform.h"
#include "base/Mat4.h"
#include "studio/ArmatureDataModel.h"

namespace studio {

namespace transform_math {

constexpr float kHalfPi = 1.5707964f;

// The four rotation-and-scale terms of a pose; equal and opposite skews are a pure rotation.
struct Linear {
    float a, b, c, d;
};

Linear linearOf(const BaseData& node) {
    // For opposite skews cos(skewY) equals cos(skewX) and sin(skewY) equals -sin(skewX), so one
    // sine and cosine serve all four terms. With skewX at a quarter turn and scales of 1 this
    // gives about a = 0, b = -1, c = 1, d = 0.
    if (node.skewX == -node.skewY) {
        const float sine = std::sin(node.skewX);
        const float cosine = std::cos(node.skewX);
        return {node.scaleX * cosine, -(node.scaleX * sine), node.scaleY * sine, node.scaleY * cosine};
    }
    return {node.scaleX * std::cos(node.skewY), node.scaleX * std::sin(node.skewY), node.scaleY * std::sin(node.skewX),
            node.scaleY * std::cos(node.skewX)};
}

ax::AffineTransform affineOf(const BaseData& node) {
    const Linear l = linearOf(node);
    return {l.a, l.b, l.c, l.d, node.x, node.y};
}

// Skews and scales from the images of the two unit vectors (without translation).
void setFromAxes(BaseData& node, const ax::Vec2& unitY, const ax::Vec2& unitX, float a, float b, float c, float d) {
    // An unturned y axis points at a quarter turn, which is subtracted so that it yields skew 0.
    // An axis landing on (1, 0) has angle 0 and gives skewX = +pi/2. Scales are lengths, so they
    // are never negative.
    node.skewX = -(std::atan2(unitY.y, unitY.x) - kHalfPi);
    node.skewY = std::atan2(unitX.y, unitX.x);
    node.scaleX = std::sqrt(a * a + b * b);
    node.scaleY = std::sqrt(c * c + d * d);
}

}  // namespace transform_math

using namespace transform_math;

void TransformMath::nodeToMatrix(const BaseData& node, ax::Mat4& matrix) {
    matrix.setIdentity();
    const Linear l = linearOf(node);
    matrix.m[0] = l.a;
    matrix.m[1] = l.b;
    matrix.m[4] = l.c;
    matrix.m[5] = l.d;
    matrix.m[12] = node.x;
    matrix.m[13] = node.y;
}

void TransformMath::matrixToNode(const ax::Mat4& matrix, BaseData& node) {
    const ax::Vec2 origin(matrix.m[12], matrix.m[13]);
    // The transformed point includes the translation; subtracting the origin leaves only the axis
    // direction.
    const ax::Vec2 unitY = ax::PointApplyTransform(ax::Vec2(0.0f, 1.0f), matrix) - origin;
    const ax::Vec2 unitX = ax::PointApplyTransform(ax::Vec2(1.0f, 0.0f), matrix) - origin;
    setFromAxes(node, unitY, unitX, matrix.m[0], matrix.m[1], matrix.m[4], matrix.m[5]);
    node.x = matrix.m[12];
    node.y = matrix.m[13];
}

void TransformMath::addNodeData(BaseData& target, const BaseData& source) {
    target.x += source.x;
    target.y += source.y;
    target.skewX += source.skewX;
    target.skewY += source.skewY;
    // Scales are added, not multiplied, so these sums suit offsets: 1.5 against a rest scale of 1
    // is stored as 0.5.
    target.scaleX += source.scaleX;
    target.scaleY += source.scaleY;
}

void TransformMath::subtractNodeData(BaseData& target, const BaseData& source) {
    target.x -= source.x;
    target.y -= source.y;
    target.skewX -= source.skewX;
    target.skewY -= source.skewY;
    target.scaleX -= source.scaleX;
    target.scaleY -= source.scaleY;
}

void TransformMath::relativeToParent(BaseData& node, const BaseData& parent) {
    // The node's transform is applied first, then the parent's inverse, so the parent needs
    // non-zero scales. With an unturned, unscaled parent at x = 10, a node at x = 15 ends at x =
    // 5.
    const ax::AffineTransform t =
        ax::AffineTransformConcat(affineOf(node), ax::AffineTransformInvert(affineOf(parent)));
    const ax::Vec2 origin(t.tx, t.ty);
    const ax::Vec2 unitY = ax::PointApplyAffineTransform(ax::Vec2(0.0f, 1.0f), t) - origin;
    const ax::Vec2 unitX = ax::PointApplyAffineTransform(ax::Vec2(1.0f, 0.0f), t) - origin;
    setFromAxes(node, unitY, unitX, t.a, t.b, t.c, t.d);
    node.x = t.tx;
    node.y = t.ty;
}

}  // namespace studio
