#pragma once

namespace ax {

/// Raw routines on column-major 16-float matrices and float vectors: the only place where the
/// matrix product and the vector transforms are computed, so that their hot loops live in one spot.
class MathUtil {
public:
    /// The single-precision machine epsilon.
    static constexpr float FLOAT_EPSILON = 1.1920929e-7f;
    /// Below this a length or determinant counts as zero.
    static constexpr float MATH_TOLERANCE = 2e-37f;
    /// A small threshold for angles and quaternion lengths.
    static constexpr float MATH_SMALL = 1e-6f;

    /// dst = m1·m2; dst may alias m1 or m2.
    static void multiplyMatrix(const float* m1, const float* m2, float* dst);
    /// dst[i] = m[i]·scalar for all 16 elements; dst may alias m.
    static void multiplyMatrix(const float* m, float scalar, float* dst);
    /// dst = transpose of m; dst may alias m.
    static void transposeMatrix(const float* m, float* dst);
    /// dst (three floats) = first three components of m·(x, y, z, w). Inline: every sprite
    /// vertex goes through it.
    static void transformVec4(const float* m, float x, float y, float z, float w, float* dst)
    {
        const float rx = m[0] * x + m[4] * y + m[8] * z + m[12] * w;
        const float ry = m[1] * x + m[5] * y + m[9] * z + m[13] * w;
        const float rz = m[2] * x + m[6] * y + m[10] * z + m[14] * w;
        dst[0] = rx;
        dst[1] = ry;
        dst[2] = rz;
    }
    /// dst (four floats) = m·v; dst may alias v.
    static void transformVec4(const float* m, const float* v, float* dst);
    /// dst = a × b for three-float arrays; reads exactly three floats of each.
    static void crossVec3(const float* a, const float* b, float* dst);
};

} // namespace ax
