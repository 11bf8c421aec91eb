/*
 * Checks the matrix, quaternion and raw MathUtil routines against hand-worked numbers and a
 * product written out here. The constructor takes its numbers row by row, while storage runs
 * column by column. Translate, scale and rotate multiply on the right, so the one called last acts
 * on a point first. Results that must be reproduced exactly are compared with equality, and those
 * that pass through rounding or trigonometry mostly with a tolerance.
 */
#include "base/Mat4.h"
#include "base/MathUtil.h"
#include "base/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using ax::Mat4;
using ax::Quaternion;
using ax::Vec3;
using ax::Vec4;

namespace {
Mat4 randomMatrix(std::mt19937& rng)
{
    std::uniform_real_distribution<float> d(-10.0f, 10.0f);
    Mat4 m;
    for (float& v : m.m)
        v = d(rng);
    return m;
}

// The product written out element by element, in the documented accumulation order.
Mat4 referenceProduct(const Mat4& a, const Mat4& b)
{
    Mat4 r;
    for (int j = 0; j < 4; ++j)
        for (int row = 0; row < 4; ++row) {
            // Element (row, j) is that row of a times column j of b. The four terms are added one
            // at a time in this order because float addition isn't associative: another grouping
            // could change the last bits, which the exact comparison would notice.
            float acc = a.m[row] * b.m[4 * j];
            acc = acc + a.m[4 + row] * b.m[4 * j + 1];
            acc = acc + a.m[8 + row] * b.m[4 * j + 2];
            acc = acc + a.m[12 + row] * b.m[4 * j + 3];
            r.m[4 * j + row] = acc;
        }
    return r;
}

void expectNear(const Mat4& a, const Mat4& b, float tolerance)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}
} // namespace

TEST(Mat4Test, LayoutIsColumnMajor)
{
    // The 2 is second in the first row and so opens the second column at m[4]; the 5 opens the
    // second row and lands at m[1]. The 4 that ends the first row goes to m[12], the place of the
    // x translation.
    const Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    EXPECT_EQ(m.m[0], 1);
    EXPECT_EQ(m.m[1], 5);
    EXPECT_EQ(m.m[4], 2);
    EXPECT_EQ(m.m[12], 4);
    EXPECT_EQ(m.m[15], 16);
    EXPECT_EQ(Mat4(), Mat4::IDENTITY);
    Mat4 t = m;
    t.setIdentity();
    EXPECT_EQ(t, Mat4::IDENTITY);
}

TEST(Mat4Test, ProductMatchesReferenceBitForBitAndMayAlias)
{
    // The fixed seed gives the same matrices on each run with a given standard library, so a
    // failure can be repeated.
    std::mt19937 rng(7);
    for (int i = 0; i < 50; ++i) {
        const Mat4 a = randomMatrix(rng);
        const Mat4 b = randomMatrix(rng);
        const Mat4 expected = referenceProduct(a, b);
        EXPECT_EQ(a * b, expected);
        Mat4 dst;
        Mat4::multiply(a, b, &dst);
        EXPECT_EQ(dst, expected);
        // The destination may also be the left or right operand, so multiply must not overwrite an
        // element that it still has to read.
        Mat4 left = a;
        Mat4::multiply(left, b, &left);
        EXPECT_EQ(left, expected);
        Mat4 right = b;
        Mat4::multiply(a, right, &right);
        EXPECT_EQ(right, expected);
        Mat4 self = a;
        self.multiply(b);
        EXPECT_EQ(self, expected);
    }
}

TEST(Mat4Test, TranslateScaleRotateMultiplyOnTheRight)
{
    Mat4 m;
    // Builds T * S: the point (1, 1, 1) becomes (2, 3, 4) by the scale and (3, 5, 7) by the
    // translation.
    m.translate(1, 2, 3);
    m.scale(2, 3, 4);
    Vec3 p(1, 1, 1);
    m.transformPoint(&p);
    EXPECT_EQ(p, Vec3(3, 5, 7)) << "scale applies first, then the translation";

    Vec3 dir;
    m.transformVector(Vec3(1, 1, 1), &dir);
    EXPECT_EQ(dir, Vec3(2, 3, 4)) << "directions ignore the translation";

    Mat4 rz;
    // A positive quarter turn about z carries the x axis onto y; the one about x below carries y
    // onto z.
    rz.rotateZ(static_cast<float>(M_PI / 2));
    Vec3 x(1, 0, 0);
    rz.transformPoint(&x);
    EXPECT_NEAR(x.x, 0.0f, 1e-6f);
    EXPECT_NEAR(x.y, 1.0f, 1e-6f);

    Mat4 rx;
    rx.rotateX(static_cast<float>(M_PI / 2));
    Vec3 y(0, 1, 0);
    rx.transformPoint(&y);
    EXPECT_NEAR(y.y, 0.0f, 1e-6f);
    EXPECT_NEAR(y.z, 1.0f, 1e-6f);

    // With w = 1 the translation applies in full, giving 1 + 10, 2 + 20 and 3 + 30, and w itself
    // stays 1.
    Vec4 v(1, 2, 3, 1);
    Mat4 t;
    Mat4::createTranslation(Vec3(10, 20, 30), &t);
    t.transformVector(&v);
    EXPECT_EQ(v, Vec4(11, 22, 33, 1));
}

TEST(Mat4Test, InverseAndSingularMatrices)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 20; ++i) {
        const Mat4 a = randomMatrix(rng);
        Mat4 inv = a;
        ASSERT_TRUE(inv.inverse());
        // The tolerance is wide because inverting divides by the determinant, which magnifies
        // rounding errors when it is small.
        expectNear(a * inv, Mat4::IDENTITY, 1e-3f);
    }
    Mat4 singular(1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 1); // zero second column
    const Mat4 before = singular;
    // A failed inverse must leave the matrix as it was, and getInversed then hands back an equal
    // copy, so only the return value of inverse tells the two cases apart.
    EXPECT_FALSE(singular.inverse());
    EXPECT_EQ(singular, before);
    EXPECT_EQ(before.getInversed(), before);
}

TEST(Mat4Test, TransposeSwapsRowsAndColumns)
{
    Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    m.transpose();
    EXPECT_EQ(m, Mat4(1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16));
}

TEST(Mat4Test, PerspectiveMapsDepthZeroToOne)
{
    Mat4 m;
    // With near 1 and far 1000, m[10] is -1000 / (1000 - 1), and m[14] is the same value because
    // near is 1. A point at z = -1 then gets z = 1000/999 - 1000/999 = 0 and w = 1, so the near
    // plane lies at depth 0. The 0.5235988 below is half of 60 degrees in radians.
    Mat4::createPerspective(60, 1, 1, 1000, &m);
    EXPECT_FLOAT_EQ(m.m[10], -1000.0f / 999.0f);
    EXPECT_FLOAT_EQ(m.m[14], -1000.0f / 999.0f);
    EXPECT_EQ(m.m[11], -1.0f);
    EXPECT_EQ(m.m[15], 0.0f);
    EXPECT_FLOAT_EQ(m.m[5], 1.0f / std::tan(0.5235988f));
    Vec4 nearPoint(0, 0, -1, 1);
    m.transformVector(&nearPoint);
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0.0f, 1e-6f);

    // Half of these angles is 0, 90 and 180 degrees, where the tangent is zero or has no finite
    // value. No matrix can be built, so the output must be left alone.
    for (float fov : {0.0f, 180.0f, 360.0f}) {
        Mat4 untouched(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
        const Mat4 before = untouched;
        Mat4::createPerspective(fov, 1, 1, 1000, &untouched);
        EXPECT_EQ(untouched, before) << "fov " << fov;
    }
}

TEST(Mat4Test, OrthographicProjections)
{
    Mat4 m;
    // The widths 100 and 50 are scaled to 2, giving 2/100 and 2/50, and the offsets of -1 put the
    // left and bottom edges at -1. Depth covers 0 to 1: z = 1 gives -0.5 + 0.5 = 0 and z = -1
    // gives 0.5 + 0.5 = 1.
    Mat4::createOrthographicOffCenter(0, 100, 0, 50, -1, 1, &m);
    EXPECT_FLOAT_EQ(m.m[0], 0.02f);
    EXPECT_FLOAT_EQ(m.m[5], 0.04f);
    EXPECT_EQ(m.m[12], -1.0f);
    EXPECT_EQ(m.m[13], -1.0f);
    EXPECT_EQ(m.m[10], -0.5f);
    EXPECT_EQ(m.m[14], 0.5f);
    EXPECT_EQ(m.m[15], 1.0f);
    for (int i : {1, 2, 3, 4, 6, 7, 8, 9, 11})
        EXPECT_EQ(m.m[i], 0.0f);

    Mat4 c;
    Mat4::createOrthographic(200, 100, 0, 10, &c);
    EXPECT_EQ(c.m[0], 0.01f);
    EXPECT_EQ(c.m[5], 0.02f);
    EXPECT_EQ(c.m[12], 0.0f);
    // Negative zero compares equal to zero, so only signbit can tell that the sign is there.
    EXPECT_TRUE(std::signbit(c.m[12])) << "centred projections give a negative zero offset";
    EXPECT_TRUE(std::signbit(c.m[13]));
}

TEST(Mat4Test, LookAtPlacesEyeAtOrigin)
{
    Mat4 m;
    Mat4::createLookAt(Vec3(0, 0, 10), Vec3(0, 0, 0), Vec3(0, 1, 0), &m);
    Vec3 eye(0, 0, 10);
    m.transformPoint(&eye);
    EXPECT_EQ(eye, Vec3(0, 0, 0));
    Vec3 target(0, 0, 0);
    m.transformPoint(&target);
    // The view looks down its own negative z axis, so a target ten units ahead of the eye lands at
    // -10.
    EXPECT_EQ(target, Vec3(0, 0, -10));
    Mat4 nine;
    Mat4::createLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0, &nine);
    EXPECT_EQ(nine, m);
}

TEST(Mat4Test, RotationFromQuaternionAndAxisAgree)
{
    // The axis isn't of unit length, so the two routes must also deal with its length alike to
    // agree.
    const Vec3 axis(1, 2, 3);
    const float angle = 0.7f;
    Mat4 fromAxis, fromQuat;
    Mat4::createRotation(axis, angle, &fromAxis);
    Mat4::createRotation(Quaternion(axis, angle), &fromQuat);
    expectNear(fromAxis, fromQuat, 1e-6f);

    Mat4 rotated;
    rotated.rotate(Quaternion(axis, angle));
    expectNear(rotated, fromAxis, 1e-6f);
}

TEST(Mat4Test, DecomposeScaleRotationTranslation)
{
    Mat4 m;
    // Translation, rotation, scale in this order gives T * R * S, the product that decompose is
    // asked to take apart again.
    m.translate(5, 6, 7);
    m.rotate(Quaternion(Vec3(0, 0, 1), 0.5f));
    m.scale(2, 3, 4);
    Vec3 s, t;
    // Starts with values that the expected rotation doesn't have, so leaving q unwritten would
    // fail the checks below.
    Quaternion q(9, 9, 9, 9);
    ASSERT_TRUE(m.decompose(&s, &q, &t));
    EXPECT_EQ(t, Vec3(5, 6, 7));
    EXPECT_NEAR(s.x, 2.0f, 1e-5f);
    EXPECT_NEAR(s.y, 3.0f, 1e-5f);
    EXPECT_NEAR(s.z, 4.0f, 1e-5f);
    // A quaternion stores the half angle, so a turn of 0.5 about z gives sin(0.25) in z and
    // cos(0.25) in w.
    EXPECT_NEAR(q.z, std::sin(0.25f), 1e-5f);
    EXPECT_NEAR(q.w, std::cos(0.25f), 1e-5f);

    // Each fallback branch of the quaternion extraction (trace near zero): half turns about x, y and z.
    for (const Vec3& axis : {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}) {
        Mat4 r;
        Mat4::createRotation(axis, static_cast<float>(M_PI), &r);
        Quaternion h;
        Quaternion::createFromRotationMatrix(r, &h);
        Mat4 back;
        Mat4::createRotation(h, &back);
        // Matrices are compared, not quaternions, because q and -q stand for the same rotation.
        expectNear(back, r, 1e-5f);
    }
}

TEST(Mat4Test, DecomposeMirrorAndZeroScale)
{
    Mat4 mirror;
    mirror.scale(1, 1, -1);
    Vec3 s;
    ASSERT_TRUE(mirror.decompose(&s, nullptr, nullptr));
    // The columns all have length 1, so lengths alone would hide the mirroring; the expected sign
    // is carried by z.
    EXPECT_EQ(s, Vec3(1, 1, -1));

    Mat4 flat;
    flat.translate(1, 2, 3);
    flat.scale(1, 0, 1);
    Vec3 scale, translation;
    Quaternion untouched(9, 9, 9, 9);
    // A zero y scale flattens one axis, so no rotation can be recovered. The call fails and leaves
    // the quaternion alone, yet still fills in scale and translation. When no rotation is asked
    // for, as in the last call, it succeeds.
    EXPECT_FALSE(flat.decompose(&scale, &untouched, &translation));
    EXPECT_EQ(scale, Vec3(1, 0, 1));
    EXPECT_EQ(translation, Vec3(1, 2, 3));
    EXPECT_EQ(untouched, Quaternion(9, 9, 9, 9));
    EXPECT_TRUE(flat.decompose(nullptr, nullptr, &translation));
}

TEST(Mat4Test, NormalMatrixIsInverseTransposeOfRotationScale)
{
    Mat4 m;
    m.translate(10, 20, 30);
    m.scale(2, 4, 8);
    const auto n = ax::utils::getNormalMatrix(m);
    // Three columns, each padded to four floats. The diagonal holds 1/2, 1/4 and 1/8, and the
    // translation has no influence.
    const std::array<float, 12> expected = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0};
    EXPECT_EQ(n, expected);
}

TEST(MathUtilTest, RawRoutines)
{
    const Mat4 m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    float scaled[16];
    ax::MathUtil::multiplyMatrix(m.m, 2.0f, scaled);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(scaled[i], m.m[i] * 2);
    float v[4] = {1, 0, 0, 1};
    // Source and destination are the same array, so the inputs must be read before they are
    // overwritten. The vector adds the first and fourth columns.
    ax::MathUtil::transformVec4(m.m, v, v);
    EXPECT_EQ(v[0], 1 + 4);
    EXPECT_EQ(v[1], 5 + 8);
    EXPECT_EQ(v[3], 13 + 16);
    float three[3] = {-1, -1, -1};
    // Picks out the second column: 2, 6, 10. The array has room for three floats, so this form
    // must not write a fourth.
    ax::MathUtil::transformVec4(m.m, 0, 1, 0, 0, three);
    EXPECT_EQ(three[0], 2);
    EXPECT_EQ(three[2], 10);
}
