#pragma once

#include "base/MathUtil.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

#include <array>

namespace ax {

class Quaternion;

/// A 4×4 float matrix stored column-major: row r, column c at m[4c + r]; the translation sits in
/// m[12..14]. Vectors are columns (M·v) and A·B applies B first. Default identity. Angles in radians.
class Mat4 {
public:
    float m[16];

    /// The identity matrix.
    static const Mat4 IDENTITY;

    /// The identity.
    constexpr Mat4() : m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1} {}
    /// Sixteen values given row by row (m11 is row 1 column 1, m12 row 1 column 2, ...).
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24,
         float m31, float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    Mat4(const Mat4& copy) = default;
    Mat4& operator=(const Mat4& copy) = default;
    ~Mat4() = default;

    // --- Construction (static, results into dst) --------------------------------------------

    /// dst = scale matrix.
    static void createScale(float sx, float sy, float sz, Mat4* dst);
    /// dst = translation matrix.
    static void createTranslation(float tx, float ty, float tz, Mat4* dst);
    static void createTranslation(const Vec3& t, Mat4* dst);
    /// dst = the rotation of q (q is used as given, not normalised).
    static void createRotation(const Quaternion& q, Mat4* dst);
    /// dst = the rotation by angle about axis (normalised first unless of length 1 or nearly 0).
    static void createRotation(const Vec3& axis, float angle, Mat4* dst);
    /// dst = the view matrix of a camera at eye looking at target.
    static void createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst);
    static void createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                             float upX, float upY, float upZ, Mat4* dst);
    /// dst = perspective projection, field of view in degrees, depth mapped to 0..1. A field of
    /// view that is a multiple of 180 degrees leaves dst untouched.
    static void createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst);
    /// dst = centred orthographic projection, depth mapped to 0..1.
    static void createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst);
    /// dst = off-centre orthographic projection, depth mapped to 0..1.
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear,
                                            float zFar, Mat4* dst);

    // --- Whole-matrix operations -------------------------------------------------------------

    /// Copies the 16 values of mat.
    void set(const Mat4& mat) { *this = mat; }
    /// Becomes the identity.
    void setIdentity();
    /// this = this·mat.
    void multiply(const Mat4& mat);
    /// dst = m1·m2; dst may be m1 or m2.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    /// this·mat.
    Mat4 operator*(const Mat4& mat) const;
    Mat4& operator*=(const Mat4& mat) { multiply(mat); return *this; }
    /// Transposes in place.
    void transpose();
    /// Inverts in place; false (unchanged) when singular.
    bool inverse();
    /// An inverted copy; an unchanged copy when singular.
    Mat4 getInversed() const;
    /// Splits into scale, rotation and translation; any output may be null. False when a scale
    /// axis is zero (scale and translation are written, rotation is not).
    bool decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const;
    /// The rotation part, as decompose(nullptr, rotation, nullptr).
    bool getRotation(Quaternion* rotation) const;

    // --- Multiplying on the right -------------------------------------------------------------

    /// this = this·R(q).
    void rotate(const Quaternion& q);
    /// this = this·Rx(angle).
    void rotateX(float angle);
    /// this = this·Rz(angle).
    void rotateZ(float angle);
    /// this = this·S.
    void scale(float sx, float sy, float sz);
    void scale(const Vec3& s) { scale(s.x, s.y, s.z); }
    /// this = this·T.
    void translate(float tx, float ty, float tz);

    // --- Transforming vectors ------------------------------------------------------------------

    /// dst = first three components of M·(x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const
    {
        MathUtil::transformVec4(m, x, y, z, w, &dst->x);
    }
    /// dst = M·(v, 0): a direction, translation ignored.
    void transformVector(const Vec3& v, Vec3* dst) const { transformVector(v.x, v.y, v.z, 0.0f, dst); }
    /// v = M·v, all four components.
    void transformVector(Vec4* v) const { transformVector(*v, v); }
    /// dst = M·v, all four components.
    void transformVector(const Vec4& v, Vec4* dst) const;
    /// p = M·(p, 1): a point, translation applied.
    void transformPoint(Vec3* p) const { transformVector(p->x, p->y, p->z, 1.0f, p); }
    /// dst = M·(p, 1).
    void transformPoint(const Vec3& p, Vec3* dst) const { transformVector(p.x, p.y, p.z, 1.0f, dst); }

    /// Exact comparison of all 16 values.
    bool operator==(const Mat4& other) const;
    bool operator!=(const Mat4& other) const { return !(*this == other); }
};

inline constexpr Mat4 Mat4::IDENTITY{};

namespace utils {
/// The normal matrix of a model-view matrix: the inverse transpose of its rotation-scale part,
/// as three columns of four floats (the fourth of each zero).
std::array<float, 12> getNormalMatrix(const Mat4& mv);
} // namespace utils

} // namespace ax
