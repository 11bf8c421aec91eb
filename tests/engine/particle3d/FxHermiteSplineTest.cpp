/*
 * Checks the Hermite spline against the textbook weights, and two vector helpers that build
 * perpendicular and deviating directions. The spline test recomputes segments from points,
 * tangents and weights and compares them with interpolateSegment; the closed case looks at the
 * tangents through tiny steps at both ends. The helper test seeds the shared random engine and
 * resets it at the end, so that later tests in the process are not affected.
 */
#include "particle3d/FxHermiteSpline.h"

#include "particle3d/FxRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace fxhermitesplinetest {

void expectNear(const ax::Vec3& actual, const ax::Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(FxHermiteSpline, SegmentsFollowTheHermiteWeights) {
    ax::FxHermiteSpline spline;
    const ax::Vec3 p0(0, 0, 0), p1(4, 2, 0), p2(8, 0, 2);
    spline.appendPoint(p0);
    spline.appendPoint(p1);
    spline.appendPoint(p2);
    // Tangents: half the chord at the open ends, half the neighbours' difference inside.
    const ax::Vec3 tangents[] = {(p1 - p0) * 0.5f, (p2 - p0) * 0.5f, (p2 - p1) * 0.5f};
    const ax::Vec3 points[] = {p0, p1, p2};
    for (float t : {0.25f, 0.5f, 0.8f}) {
        // At t = 0.5 the weights are 0.5, 0.5, 0.125 and −0.125. Segment 0 then gives (2, 1, 0) +
        // ((2, 1, 0) − (4, 0, 1)) × 0.125 = (1.75, 1.125, −0.125).
        const float h00 = 2 * t * t * t - 3 * t * t + 1, h01 = -2 * t * t * t + 3 * t * t, h10 = t * t * t - 2 * t * t + t,
                    h11 = t * t * t - t * t;
        for (unsigned i = 0; i < 2; ++i) {
            SCOPED_TRACE(testing::Message() << "segment " << i << " at " << t);
            const ax::Vec3 expected = points[i] * h00 + points[i + 1] * h01 + tangents[i] * h10 + tangents[i + 1] * h11;
            expectNear(spline.interpolateSegment(i, t), expected);
        }
    }
    // The ends are the control points exactly.
    EXPECT_EQ(spline.interpolate(0), p0);
    EXPECT_EQ(spline.interpolate(1), p2);
    EXPECT_EQ(spline.interpolateSegment(0, 1), p1);
    EXPECT_EQ(spline.getPointCount(), 3);
}

TEST(FxHermiteSpline, ClosedSplineHasMatchingEndTangents) {
    ax::FxHermiteSpline closed;
    for (const ax::Vec3& p : {ax::Vec3(0, 0, 0), ax::Vec3(1, 0, 0), ax::Vec3(1, 1, 0), ax::Vec3(0, 0, 0)}) closed.appendPoint(p);
    // With equal end tangents, the curve leaves the first point as it arrives at the last.
    const ax::Vec3 leaving = closed.interpolateSegment(0, 0.001f) - closed.getPoint(0);
    // Dividing the small offsets by 0.001 approximates the tangents, hence the wider tolerance.
    // Treated as open ends they would be (0.5, 0, 0) and (−0.5, −0.5, 0) and fail the comparison.
    const ax::Vec3 arriving = closed.getPoint(3) - closed.interpolateSegment(2, 0.999f);
    expectNear(leaving * 1000.0f, arriving * 1000.0f, 1e-2f);
}

TEST(FxParticleMaths, PerpendicularAndDeviant) {
    expectNear(ax::perpendicular(ax::Vec3(3, 0, 0)), ax::Vec3(0, 0, 1));
    // Many vectors are perpendicular to this one, so the test checks the dot product and the unit
    // length, not a fixed answer.
    const ax::Vec3 any = ax::perpendicular(ax::Vec3(1, 2, 3));
    EXPECT_NEAR(any.x * 1 + any.y * 2 + any.z * 3, 0, 1e-5f);
    EXPECT_NEAR(any.length(), 1, 1e-5f);

    ax::fxRandomEngine().seed(7);
    const ax::Vec3 direction(0, 2, 0);
    expectNear(ax::randomDeviant(direction, 0, ax::Vec3()), direction);
    for (int i = 0; i < 20; ++i) {
        const ax::Vec3 turned = ax::randomDeviant(direction, 0.5f, ax::Vec3());
        EXPECT_NEAR(turned.length(), 2, 1e-4f);
        // The input points along y with length 2, so y / 2 is the cosine of the angle turned.
        EXPECT_NEAR(std::acos(turned.y / 2), 0.5f, 1e-3f);
    }
    ax::fxRandomEngine().seed();  // back to the state a fresh process has
}

}  // namespace fxhermitesplinetest
