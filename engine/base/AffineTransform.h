#pragma once

#include "base/Rect.h"
#include "base/Vec2.h"

namespace ax {

class Mat4;

/// A 2D affine transform: (x, y) maps to (a·x + c·y + tx, b·x + d·y + ty). Callers fill all six.
struct AffineTransform {
    float a, b, c, d;
    float tx, ty;
};

/// The (x, y) of m·(point, 0, 1).
Vec2 PointApplyTransform(const Vec2& point, const Mat4& m);
/// (a·x + c·y + tx, b·x + d·y + ty), worked in double precision and rounded to float.
Vec2 PointApplyAffineTransform(const Vec2& point, const AffineTransform& t);
/// The bounding rectangle of rect's four corners transformed by m as points (z 0, w 1).
Rect RectApplyTransform(const Rect& rect, const Mat4& m);
/// The bounding rectangle of rect's four corners mapped by t.
Rect RectApplyAffineTransform(const Rect& rect, const AffineTransform& t);
/// The transform that applies t1 first, then t2.
AffineTransform AffineTransformConcat(const AffineTransform& t1, const AffineTransform& t2);
/// The inverse of t (a singular t gives infinities, it is not checked).
AffineTransform AffineTransformInvert(const AffineTransform& t);
/// t = the 2D part of m (m[0], m[1], m[4], m[5], m[12], m[13]).
void AffineTransformFromMat4(const Mat4& m, AffineTransform* t);

} // namespace ax
