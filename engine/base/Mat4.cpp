/*
 * Builds, combines and takes apart 4x4 float matrices stored column by column: the first three
 * columns hold the images of the x, y and z axes, and m[12] to m[14] the translation. The create
 * functions fill dst from parameters, while rotate, scale and translate build a temporary matrix
 * and pass it to multiply as the right-hand operand. inverse and decompose share the determinant
 * code in Minors. Products and transposes are left to MathUtil, whose routines must accept a
 * destination that is also an input.
 */
#include "base/Mat4.h"

#include "base/MathUtil.h"
#include "base/Quaternion.h"

#include <cmath>
#include <cstring>

namespace ax {

namespace {
void setZero(Mat4* dst) { std::memset(dst->m, 0, sizeof(dst->m)); }

// The cofactor pairs shared by the inverse and the determinant.
struct Minors {
    // The a values are the 2x2 determinants of columns 0 and 1, the b values those of columns 2
    // and 3, both for the row pairs 01, 02, 03, 12, 13, 23.
    float a0, a1, a2, a3, a4, a5, b0, b1, b2, b3, b4, b5;
    explicit Minors(const float* m)
        : a0(m[0] * m[5] - m[1] * m[4]), a1(m[0] * m[6] - m[2] * m[4]), a2(m[0] * m[7] - m[3] * m[4]),
          a3(m[1] * m[6] - m[2] * m[5]), a4(m[1] * m[7] - m[3] * m[5]), a5(m[2] * m[7] - m[3] * m[6]),
          b0(m[8] * m[13] - m[9] * m[12]), b1(m[8] * m[14] - m[10] * m[12]), b2(m[8] * m[15] - m[11] * m[12]),
          b3(m[9] * m[14] - m[10] * m[13]), b4(m[9] * m[15] - m[11] * m[13]), b5(m[10] * m[15] - m[11] * m[14])
    {
    }
    // Expands along the first two columns, so each a value meets the b value of the two rows it
    // leaves out: a0 (rows 0, 1) with b5 (rows 2, 3).
    float determinant() const { return a0 * b5 - a1 * b4 + a2 * b3 + a3 * b2 - a4 * b1 + a5 * b0; }
};
} // namespace

// Arguments come row by row but are stored by column, so m12 lands in m[4] and the translation x,
// m14, in m[12].
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : m{m11, m21, m31, m41, m12, m22, m32, m42, m13, m23, m33, m43, m14, m24, m34, m44}
{
}

void Mat4::createScale(float sx, float sy, float sz, Mat4* dst)
{
    dst->setIdentity();
    dst->m[0] = sx;
    dst->m[5] = sy;
    dst->m[10] = sz;
}

void Mat4::createTranslation(float tx, float ty, float tz, Mat4* dst)
{
    dst->setIdentity();
    dst->m[12] = tx;
    dst->m[13] = ty;
    dst->m[14] = tz;
}

void Mat4::createTranslation(const Vec3& t, Mat4* dst) { createTranslation(t.x, t.y, t.z, dst); }

// Expects a unit quaternion, since nothing here normalises it. A quarter turn about z (z = w =
// 0.7071) gives zz2 = wz2 = 1, hence m[0] = 0 and m[1] = 1: the x axis turns onto y.
void Mat4::createRotation(const Quaternion& q, Mat4* dst)
{
    const float x2 = q.x + q.x, y2 = q.y + q.y, z2 = q.z + q.z;
    const float xx2 = q.x * x2, yy2 = q.y * y2, zz2 = q.z * z2;
    const float xy2 = q.x * y2, xz2 = q.x * z2, yz2 = q.y * z2;
    const float wx2 = q.w * x2, wy2 = q.w * y2, wz2 = q.w * z2;
    float* m = dst->m;
    m[0] = 1.0f - yy2 - zz2;
    m[1] = xy2 + wz2;
    m[2] = xz2 - wy2;
    m[3] = 0.0f;
    m[4] = xy2 - wz2;
    m[5] = 1.0f - xx2 - zz2;
    m[6] = yz2 + wx2;
    m[7] = 0.0f;
    m[8] = xz2 + wy2;
    m[9] = yz2 - wx2;
    m[10] = 1.0f - xx2 - yy2;
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

// Rotates by angle, in radians, about an axis of any length that is not close to zero.
void Mat4::createRotation(const Vec3& axis, float angle, Mat4* dst)
{
    float x = axis.x, y = axis.y, z = axis.z;
    float n = x * x + y * y + z * z;
    if (n != 1.0f) {
        n = std::sqrt(n);
        // A near-zero length is not divided by; the axis then stays as given and the result is no
        // proper rotation.
        if (n > MathUtil::MATH_SMALL) {
            n = 1.0f / n;
            x *= n;
            y *= n;
            z *= n;
        }
    }
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1.0f - c;
    const float tx = t * x, ty = t * y, tz = t * z;
    const float txy = tx * y, txz = tx * z, tyz = ty * z;
    const float sx = s * x, sy = s * y, sz = s * z;
    float* m = dst->m;
    m[0] = c + tx * x;
    m[1] = txy + sz;
    m[2] = txz - sy;
    m[3] = 0.0f;
    m[4] = txy - sz;
    m[5] = c + ty * y;
    m[6] = tyz + sx;
    m[7] = 0.0f;
    m[8] = txz + sy;
    m[9] = tyz - sx;
    m[10] = c + tz * z;
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

// Produces a view matrix that moves the eye to the origin with the target on the negative z axis.
// The camera axes go into the rows, which inverts their rotation. up must not be parallel to the
// viewing direction, or the first cross product vanishes and leaves no x axis.
void Mat4::createLookAt(const Vec3& eye, const Vec3& target, const Vec3& up, Mat4* dst)
{
    Vec3 upv(up);
    upv.normalize();
    Vec3 zaxis;
    Vec3::subtract(eye, target, &zaxis);
    zaxis.normalize();
    Vec3 xaxis;
    Vec3::cross(upv, zaxis, &xaxis);
    xaxis.normalize();
    Vec3 yaxis;
    // Recomputed rather than taken from up, which need not be perpendicular to the viewing
    // direction.
    Vec3::cross(zaxis, xaxis, &yaxis);
    yaxis.normalize();
    float* m = dst->m;
    m[0] = xaxis.x;
    m[1] = yaxis.x;
    m[2] = zaxis.x;
    m[3] = 0.0f;
    m[4] = xaxis.y;
    m[5] = yaxis.y;
    m[6] = zaxis.y;
    m[7] = 0.0f;
    m[8] = xaxis.z;
    m[9] = yaxis.z;
    m[10] = zaxis.z;
    m[11] = 0.0f;
    // The translation is the eye position measured along the new axes, negated, so the eye itself
    // maps to (0, 0, 0).
    m[12] = -Vec3::dot(xaxis, eye);
    m[13] = -Vec3::dot(yaxis, eye);
    m[14] = -Vec3::dot(zaxis, eye);
    m[15] = 1.0f;
}

void Mat4::createLookAt(float eyeX, float eyeY, float eyeZ, float targetX, float targetY, float targetZ,
                        float upX, float upY, float upZ, Mat4* dst)
{
    createLookAt(Vec3(eyeX, eyeY, eyeZ), Vec3(targetX, targetY, targetZ), Vec3(upX, upY, upZ), dst);
}

void Mat4::createPerspective(float fieldOfView, float aspectRatio, float zNear, float zFar, Mat4* dst)
{
    // Half the field of view, converted from degrees to radians: 60 becomes about 0.524.
    const float theta = fieldOfView * 0.017453292f * 0.5f;
    // A zero angle would divide by a zero tangent. On this return dst keeps its earlier content,
    // and the caller gets no signal.
    if (std::fabs(std::fmod(theta, 1.5707964f)) < MathUtil::MATH_SMALL)
        return;
    const float divisor = 1.0f / (zFar - zNear);
    const float factor = 1.0f / std::tan(theta);
    setZero(dst);
    dst->m[0] = (1.0f / aspectRatio) * factor;
    dst->m[5] = factor;
    // Depth runs from 0 at zNear to 1 at zFar after the divide by w, which m[11] sets to -z. With
    // planes 1 and 101, m[10] and m[14] are both -1.01, so z = -1 gives 0 and z = -101 gives 101 /
    // 101.
    dst->m[10] = -zFar * divisor;
    dst->m[11] = -1.0f;
    dst->m[14] = -(zFar * zNear) * divisor;
}

void Mat4::createOrthographic(float width, float height, float zNear, float zFar, Mat4* dst)
{
    const float halfWidth = width / 2.0f;
    const float halfHeight = height / 2.0f;
    createOrthographicOffCenter(-halfWidth, halfWidth, -halfHeight, halfHeight, zNear, zFar, dst);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNear, float zFar,
                                       Mat4* dst)
{
    setZero(dst);
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    // Shifts the box centre to 0: for left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x =
    // 800 maps to 1. Depth again runs from 0 to 1. Opposite bounds must differ.
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (bottom + top) / (bottom - top);
    dst->m[10] = 1.0f / (zNear - zFar);
    dst->m[14] = zNear / (zNear - zFar);
    dst->m[15] = 1.0f;
}

void Mat4::setIdentity() { std::memcpy(m, IDENTITY.m, sizeof(m)); }

void Mat4::multiply(const Mat4& mat) { MathUtil::multiplyMatrix(m, mat.m, m); }

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst) { MathUtil::multiplyMatrix(m1.m, m2.m, dst->m); }

Mat4 Mat4::operator*(const Mat4& mat) const
{
    Mat4 result(*this);
    result.multiply(mat);
    return result;
}

void Mat4::transpose() { MathUtil::transposeMatrix(m, m); }

// Divides the adjugate by the determinant. When the determinant is within MATH_TOLERANCE of zero
// it returns false and leaves the matrix unchanged. The limit applies to the raw determinant,
// which shrinks fast with scale: a uniform 0.01 gives 0.000001.
bool Mat4::inverse()
{
    const Minors k(m);
    const float det = k.determinant();
    if (std::fabs(det) <= MathUtil::MATH_TOLERANCE)
        return false;
    // Collected in a separate array because the later terms still read the old m.
    const float inv[16] = {
        m[5] * k.b5 - m[6] * k.b4 + m[7] * k.b3,
        -m[1] * k.b5 + m[2] * k.b4 - m[3] * k.b3,
        m[13] * k.a5 - m[14] * k.a4 + m[15] * k.a3,
        -m[9] * k.a5 + m[10] * k.a4 - m[11] * k.a3,
        -m[4] * k.b5 + m[6] * k.b2 - m[7] * k.b1,
        m[0] * k.b5 - m[2] * k.b2 + m[3] * k.b1,
        -m[12] * k.a5 + m[14] * k.a2 - m[15] * k.a1,
        m[8] * k.a5 - m[10] * k.a2 + m[11] * k.a1,
        m[4] * k.b4 - m[5] * k.b2 + m[7] * k.b0,
        -m[0] * k.b4 + m[1] * k.b2 - m[3] * k.b0,
        m[12] * k.a4 - m[13] * k.a2 + m[15] * k.a0,
        -m[8] * k.a4 + m[9] * k.a2 - m[11] * k.a0,
        -m[4] * k.b3 + m[5] * k.b1 - m[6] * k.b0,
        m[0] * k.b3 - m[1] * k.b1 + m[2] * k.b0,
        -m[12] * k.a3 + m[13] * k.a1 - m[14] * k.a0,
        m[8] * k.a3 - m[9] * k.a1 + m[10] * k.a0,
    };
    MathUtil::multiplyMatrix(inv, 1.0f / det, m);
    return true;
}

Mat4 Mat4::getInversed() const
{
    Mat4 result(*this);
    // The result is ignored, so a matrix that cannot be inverted comes back as a plain copy.
    result.inverse();
    return result;
}

// Any output may be null. Translation and scale are written before the rotation is attempted, so
// they are valid even when false is returned; rotation is then untouched.
bool Mat4::decompose(Vec3* scale, Quaternion* rotation, Vec3* translation) const
{
    if (translation)
        translation->set(m[12], m[13], m[14]);
    if (!scale && !rotation)
        return true;

    Vec3 xaxis(m[0], m[1], m[2]);
    Vec3 yaxis(m[4], m[5], m[6]);
    Vec3 zaxis(m[8], m[9], m[10]);
    const float sx = xaxis.length();
    const float sy = yaxis.length();
    float sz = zaxis.length();
    // Lengths cannot show mirroring, so a negative determinant is charged to z. A scale of (-1, 1,
    // 1) comes out as (1, 1, -1) with a half turn about y, which is the same matrix.
    if (Minors(m).determinant() < 0.0f)
        sz = -sz;
    if (scale)
        scale->set(sx, sy, sz);
    if (!rotation)
        return true;
    if (sx < MathUtil::MATH_TOLERANCE || sy < MathUtil::MATH_TOLERANCE || std::fabs(sz) < MathUtil::MATH_TOLERANCE)
        return false;

    xaxis *= 1.0f / sx;
    yaxis *= 1.0f / sy;
    zaxis *= 1.0f / sz;

    // For a pure rotation this sum equals 4w², so the first branch divides by w only while it is
    // clear of zero. The other branches solve for the largest of x, y and z first, for the same
    // reason.
    const float trace = xaxis.x + yaxis.y + zaxis.z + 1.0f;
    if (trace > MathUtil::MATH_SMALL) {
        const float s = 0.5f / std::sqrt(trace);
        rotation->w = 0.25f / s;
        rotation->x = (yaxis.z - zaxis.y) * s;
        rotation->y = (zaxis.x - xaxis.z) * s;
        rotation->z = (xaxis.y - yaxis.x) * s;
    } else if (xaxis.x > zaxis.z && xaxis.x > yaxis.y) {
        const float s = 0.5f / std::sqrt(1.0f + xaxis.x - yaxis.y - zaxis.z);
        rotation->x = 0.25f / s;
        rotation->y = (yaxis.x + xaxis.y) * s;
        rotation->z = (zaxis.x + xaxis.z) * s;
        rotation->w = (yaxis.z - zaxis.y) * s;
    } else if (yaxis.y > zaxis.z) {
        const float s = 0.5f / std::sqrt(1.0f + yaxis.y - xaxis.x - zaxis.z);
        rotation->x = (yaxis.x + xaxis.y) * s;
        rotation->y = 0.25f / s;
        rotation->z = (zaxis.y + yaxis.z) * s;
        rotation->w = (zaxis.x - xaxis.z) * s;
    } else {
        const float s = 0.5f / std::sqrt(1.0f + zaxis.z - xaxis.x - yaxis.y);
        rotation->x = (zaxis.x + xaxis.z) * s;
        rotation->y = (zaxis.y + yaxis.z) * s;
        rotation->z = 0.25f / s;
        rotation->w = (xaxis.y - yaxis.x) * s;
    }
    return true;
}

bool Mat4::getRotation(Quaternion* rotation) const { return decompose(nullptr, rotation, nullptr); }

void Mat4::rotate(const Quaternion& q)
{
    Mat4 r;
    createRotation(q, &r);
    multiply(r);
}

void Mat4::rotateX(float angle)
{
    // Four entries are set and the rest rely on a default-constructed Mat4 being the identity;
    // rotateZ does the same.
    Mat4 r;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    r.m[5] = c;
    r.m[6] = s;
    r.m[9] = -s;
    r.m[10] = c;
    multiply(r);
}

void Mat4::rotateZ(float angle)
{
    Mat4 r;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    multiply(r);
}

void Mat4::scale(float sx, float sy, float sz)
{
    Mat4 s;
    createScale(sx, sy, sz, &s);
    multiply(s);
}

void Mat4::translate(float tx, float ty, float tz)
{
    Mat4 t;
    createTranslation(tx, ty, tz, &t);
    multiply(t);
}

// Passing the address of x requires the four components of Vec4 to lie next to each other in
// order.
void Mat4::transformVector(const Vec4& v, Vec4* dst) const { MathUtil::transformVec4(m, &v.x, &dst->x); }

// Compares exactly, without tolerance; a matrix holding a NaN is not even equal to itself.
bool Mat4::operator==(const Mat4& other) const
{
    for (int i = 0; i < 16; ++i)
        if (m[i] != other.m[i])
            return false;
    return true;
}

namespace utils {
// Takes the inverse transpose of the upper 3x3 part, which keeps normals perpendicular to surfaces
// under uneven scaling: a scale of (2, 1, 1) gives 0.5 for x. The three columns are padded to four
// floats, and the results are not normalised.
std::array<float, 12> getNormalMatrix(const Mat4& mv)
{
    Mat4 t(mv);
    t.m[12] = t.m[13] = t.m[14] = 0.0f;
    t.inverse();
    t.transpose();
    const float* m = t.m;
    return {m[0], m[1], m[2], 0.0f, m[4], m[5], m[6], 0.0f, m[8], m[9], m[10], 0.0f};
}
} // namespace utils

} // namespace ax
