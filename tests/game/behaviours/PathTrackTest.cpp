/*
 * Builds tracks from short hex routes on an 8 by 8 board and compares their geometry with points
 * and lengths worked out by hand. A route of hex indices goes through PathTrack::fromRoute, which
 * gives straight lines and, at a 60 degree bend, an arc between them; one test builds a single
 * line directly. The tests then query the track by item, by distance along it, or by nearest
 * point. Items count from 0, while distances run on from the start of the whole track.
 */
#include "BehaviourFixture.h"

#include "behaviours/PathTrack.h"
#include "staticmodel/Hex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace behaviours {
namespace {

using vdl::test::BehaviourBattle;

constexpr float kTolerance = 1e-4f;

void expectNear(ax::Vec2 actual, ax::Vec2 expected)
{
    EXPECT_NEAR(actual.x, expected.x, kTolerance);
    EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

class PathTrackTest : public ::testing::Test {
protected:
    // Hexes are numbered row by row, so index(2, 2) is 2 * 8 + 2 = 18. The column must stay below
    // 8: index(8, 0) would give 8, the first hex of row 1.
    int index(int col, int row) const { return row * battle.world->cols() + col; }
    ax::Vec2 centre(int hex) const { return battle.world->hexAt(hex)->centre(); }

    BehaviourBattle battle{8, 8};
};

TEST_F(PathTrackTest, EmptyAndOneHexRoutesGiveEmptyTracks)
{
    // The third route has two entries, but 999 lies beyond the board's 64 hexes (0 to 63), so only
    // one usable hex remains and no step can be formed.
    for (const std::vector<int32_t>& route : {std::vector<int32_t>{}, std::vector<int32_t>{index(2, 2)},
             std::vector<int32_t>{index(1, 1), 999}}) {
        auto track = PathTrack::fromRoute(route, -1, *battle.world);
        EXPECT_TRUE(track->empty());
        expectNear(track->endPoint(), {0.0f, 0.0f});
        expectNear(track->closestPoint({3.0f, 3.0f}).point, {0.0f, 0.0f});
        EXPECT_EQ(track->closestPoint({3.0f, 3.0f}).item, -1);
    }
}

TEST_F(PathTrackTest, StraightRouteIsOneLinePerStep)
{
    const std::vector<int32_t> route{index(1, 2), index(2, 2), index(3, 2), index(4, 2)};
    auto track = PathTrack::fromRoute(route, -1, *battle.world);
    ASSERT_EQ(track->itemCount(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(track->item(i).isArc());
        EXPECT_EQ(track->item(i).index, static_cast<int32_t>(i));
        // Item starts add up along the track: 0, 1.1547 and 2.3094, one centre-to-centre step of 2
        // / sqrt(3) for each line.
        EXPECT_NEAR(track->itemStart(i), 1.1547005f * static_cast<float>(i), kTolerance);
    }
    EXPECT_NEAR(track->length(), 3 * 1.1547005f, kTolerance);
    expectNear(track->endPoint(), centre(index(4, 2)));
    // Straight lines that follow one another count as one stretch: from 0.5 it runs to the end at
    // 3.4641, which leaves 2.9641.
    EXPECT_NEAR(track->straightAhead(0.5f), track->length() - 0.5f, kTolerance);
    EXPECT_EQ(track->straightAhead(track->length()), 0.0f);
    // A position before the track counts only the way to its start, so -2 gives 2 and not 2 plus
    // the track's length.
    EXPECT_EQ(track->straightAhead(-2.0f), 2.0f);
}

TEST_F(PathTrackTest, SixtyDegreeBendIsRoundedBetweenTheHalfwayPoints)
{
    const staticmodel::Hex* start = battle.world->hexAt(index(2, 2));
    const staticmodel::Hex* middle = start->neighbour(0);
    // The first neighbour of `middle` that turns the route by about 60 degrees.
    const staticmodel::Hex* last = nullptr;
    const ax::Vec2 g = (middle->centre() - start->centre()).getNormalized();
    // The dot product of two unit vectors is the cosine of the turn: 0.5 is 60 degrees to either
    // side, 1 is straight on and -1 is straight back.
    for (int side = 0; side < 6 && !last; ++side) {
        const staticmodel::Hex* candidate = middle->neighbour(side);
        if (candidate && std::fabs((candidate->centre() - middle->centre()).getNormalized().dot(g) - 0.5f) < 1e-3f)
            last = candidate;
    }
    ASSERT_NE(last, nullptr);
    auto track = PathTrack::fromRoute({start->index(), middle->index(), last->index()}, -1, *battle.world);
    ASSERT_EQ(track->itemCount(), 3u);
    EXPECT_FALSE(track->item(0).isArc());
    // This has to be an assertion that ends the test, because the cast to PathArc further down
    // relies on item 1 being an arc.
    ASSERT_TRUE(track->item(1).isArc());
    EXPECT_FALSE(track->item(2).isArc());
    const ax::Vec2 m1 = (start->centre() + middle->centre()) / 2.0f;
    const ax::Vec2 m2 = (middle->centre() + last->centre()) / 2.0f;
    expectNear(track->item(0).getEnd(), m1);
    expectNear(track->item(1).getStart(), m1);
    expectNear(track->item(1).getEnd(), m2);
    expectNear(track->item(2).getEnd(), last->centre());
    // The arc's radius reaches both half-way points, and its length is radius x 60 degrees.
    const auto& arc = static_cast<const PathArc&>(track->item(1));
    // With steps of 1.1547 the half-way points m1 and m2 lie 1.0 apart, and a 60 degree arc has a
    // radius equal to its chord, so the radius is 1.0 and the length about 1.0472.
    EXPECT_NEAR((m1 - arc.centre()).length(), arc.radius(), 1e-3f);
    EXPECT_NEAR(arc.getLength(), arc.radius() * 1.0471976f, 1e-3f);
    EXPECT_EQ(track->straightAhead(track->itemStart(1) + 0.1f), 0.0f);
    EXPECT_NEAR(track->straightAhead(0.1f), track->itemStart(1) - 0.1f, kTolerance);
    // Points on the arc stay on its circle, whichever way it turns.
    ax::Vec2 direction;
    const ax::Vec2 mid = arc.pointAt(arc.getLength() / 2.0f);
    EXPECT_NEAR((mid - arc.centre()).length(), arc.radius(), 1e-3f);
    expectNear(arc.closestPoint(mid), mid);
    expectNear(arc.pointBeyond(m1, direction, arc.getLength()), m2);
}

TEST_F(PathTrackTest, ReversalGetsNoArc)
{
    // Both steps share the same half-way point, so there are no two separate points for an arc to
    // join.
    const std::vector<int32_t> route{index(2, 2), index(3, 2), index(2, 2)};
    auto track = PathTrack::fromRoute(route, -1, *battle.world);
    for (size_t i = 0; i < track->itemCount(); ++i)
        EXPECT_FALSE(track->item(i).isArc());
}

TEST_F(PathTrackTest, PointAheadGoesStraightOnPastTheEnd)
{
    auto track = PathTrack::line({0.0f, 0.0f}, {2.0f, 0.0f});
    ax::Vec2 direction;
    expectNear(track->pointAhead(0, {1.0f, 0.0f}, 0.5f, direction), {1.5f, 0.0f});
    // The line has only 1.0 left after (1, 0); the other 2.0 carry on in its direction to x = 4.
    // The length and end point checked below stay those of the line itself.
    expectNear(track->pointAhead(0, {1.0f, 0.0f}, 3.0f, direction), {4.0f, 0.0f});
    expectNear(direction, {1.0f, 0.0f});
    expectNear(track->pointBehind(0, {1.0f, 0.0f}, 3.0f, direction), {-2.0f, 0.0f});
    EXPECT_NEAR(track->length(), 2.0f, kTolerance);
    expectNear(track->endPoint(), {2.0f, 0.0f});
}

TEST_F(PathTrackTest, PointAheadCrossesItems)
{
    const std::vector<int32_t> route{index(1, 2), index(2, 2), index(3, 2)};
    auto track = PathTrack::fromRoute(route, -1, *battle.world);
    ax::Vec2 direction;
    const ax::Vec2 start = centre(index(1, 2));
    // The first line is 1.1547 long, so the remaining 0.3453 must be taken from the second.
    expectNear(track->pointAhead(0, start, 1.5f, direction), start + ax::Vec2{1.5f, 0.0f});
}

TEST_F(PathTrackTest, ClosestPointTiesGoToTheEarlierItemAndRangesFilter)
{
    const std::vector<int32_t> route{index(1, 2), index(2, 2), index(3, 2)};
    auto track = PathTrack::fromRoute(route, -1, *battle.world);
    const ax::Vec2 joint = centre(index(2, 2));
    EXPECT_EQ(track->closestPoint(joint + ax::Vec2{0.0f, 1.0f}).item, 0);
    // The range picks items and does not clamp the point: item 0 ends at 1.1547, before 1.2, and
    // drops out, while item 1 overlaps the range and may still answer with its own start at
    // 1.1547.
    const auto ranged = track->closestPointInRange(joint, 1.2f, 5.0f);
    EXPECT_EQ(ranged.item, 1);
    EXPECT_NEAR(ranged.along, 1.1547005f, kTolerance);
}

TEST_F(PathTrackTest, FinalHexBendsTheEndTowardsIt)
{
    const std::vector<int32_t> route{index(1, 2), index(2, 2), index(3, 2)};
    const staticmodel::Hex* end = battle.world->hexAt(index(3, 2));
    const staticmodel::Hex* target = end->neighbour(0) != nullptr && end->neighbour(0)->index() != index(2, 2)
        ? end->neighbour(0)
        : end->neighbour(1);
    auto straight = PathTrack::fromRoute(route, -1, *battle.world);
    auto bent = PathTrack::fromRoute(route, target->index(), *battle.world);
    EXPECT_GE(bent->itemCount(), straight->itemCount());
    // The end point lies on the track, between the last centre and the half-way point towards the target.
    const ax::Vec2 halfway = (end->centre() * 3.0f + target->centre()) / 4.0f;
    // The reference point is a quarter of the way to the target, so the allowed circle around it
    // reaches from the last centre to the half-way point.
    EXPECT_LE(bent->endPoint().distance(halfway), end->centre().distance(halfway) + kTolerance);
}

} // namespace
} // namespace behaviours
