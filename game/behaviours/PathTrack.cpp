/*
 * Turns a route of hex centres into lines and arcs joined end to end, and answers questions about
 * distances along them. A track is built by adding items and then calling finish, which numbers
 * them and sums their lengths; closestPointInRange and straightAhead depend on those sums. The
 * item and point that closestPoint returns are what pointAhead and pointBehind take as input to
 * walk from item to item. Each item does its own geometry, and the track asks for an item's kind
 * only in straightAhead.
 */
#include "behaviours/PathTrack.h"

#include "gamerules/HexGeometry.h"
#include "staticmodel/Hex.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace behaviours {

namespace {

using gamerules::kHexWidth;
constexpr float kAlmostStraight = 0.08726647f;
constexpr float kSixtyDegrees = 1.0471976f;
constexpr float kHundredTwentyDegrees = 2.0943952f;
constexpr float kThirtyDegrees = 0.5235988f;
constexpr float kNinetyDegrees = 1.5707964f;

// A vector without length gives the zero vector, so two equal centres in a route yield a zero
// cross product and count as straight.
ax::Vec2 unit(ax::Vec2 v)
{
    const float length = v.length();
    return length > 0.0f ? v / length : ax::Vec2{};
}

ax::Vec2 centreOf(const staticmodel::World& world, int32_t index)
{
    if (const staticmodel::Hex* hex = world.hexAt(index))
        return hex->centre();
    return staticmodel::Hex::pointForIndex(world.grid(), index);
}

} // namespace

PathLine::PathLine(ax::Vec2 start, ax::Vec2 end)
    : m_start(start)
    , m_end(end)
    , m_length((end - start).length())
{
}

ax::Vec2 PathLine::closestPoint(ax::Vec2 p) const
{
    const ax::Vec2 span = m_end - m_start;
    const float squared = span.lengthSquared();
    if (squared <= 0.0f)
        return m_start;
    // The clamp keeps the result between the ends: on a line from (0,0) to (4,0), p (6,1) gives 24
    // / 16 = 1.5, which becomes 1.
    const float t = std::clamp((p - m_start).dot(span) / squared, 0.0f, 1.0f);
    return m_start + span * t;
}

ax::Vec2 PathLine::pointBeyond(ax::Vec2 p, ax::Vec2& direction, float s) const
{
    direction = unit(m_end - m_start);
    return p + direction * s;
}

ax::Vec2 PathLine::pointAt(float s) const
{
    if (m_length <= 0.0f)
        return m_start;
    return m_start * (1.0f - s / m_length) + m_end * (s / m_length);
}

// The radius comes from the end point alone, so start must lie equally far from centre. The length
// uses an unsigned angle of at most pi, so an arc may not exceed a half circle.
PathArc::PathArc(ax::Vec2 start, ax::Vec2 end, ax::Vec2 centre, bool counterClockwise)
    : m_start(start)
    , m_end(end)
    , m_centre(centre)
    , m_radius((end - centre).length())
    , m_counterClockwise(counterClockwise)
    , m_length(m_radius * angleBetween(start - centre, end - centre))
{
}

ax::Vec2 PathArc::closestPoint(ax::Vec2 p) const
{
    const ax::Vec2 offset = p - m_centre;
    const float distance = offset.length();
    const ax::Vec2 projection = distance > 0.0f ? m_centre + offset * (m_radius / distance) : m_start;
    // Ordered so that the arc runs clockwise from a to b, which puts it left of the chord. turned
    // points right, so a dot product of zero or less means the projection is on the arc.
    const ax::Vec2 a = m_counterClockwise ? m_end : m_start;
    const ax::Vec2 b = m_counterClockwise ? m_start : m_end;
    const ax::Vec2 chord = b - a;
    const ax::Vec2 turned{chord.y, -chord.x};
    if (turned.dot(projection - a) <= 0.0f)
        return projection;
    return p.distance(a) <= p.distance(b) ? a : b;
}

float PathArc::distanceToStart(ax::Vec2 p) const
{
    return m_radius * angleBetween(m_start - m_centre, p - m_centre);
}

float PathArc::distanceToEnd(ax::Vec2 p) const
{
    return m_radius * angleBetween(p - m_centre, m_end - m_centre);
}

ax::Vec2 PathArc::pointBeyond(ax::Vec2 p, ax::Vec2& direction, float s) const
{
    const ax::Vec2 offset = p - m_centre;
    float angle = std::atan2(offset.y, offset.x);
    // A distance s covers s / radius radians, and a zero radius does not move. A negative s walks
    // back while direction still points forwards.
    const float turn = m_radius > 0.0f ? s / m_radius : 0.0f;
    angle = m_counterClockwise ? angle + turn : angle - turn;
    const float heading = m_counterClockwise ? angle + kNinetyDegrees : angle - kNinetyDegrees;
    direction = {std::cos(heading), std::sin(heading)};
    return m_centre + ax::Vec2{std::cos(angle), std::sin(angle)} * m_radius;
}

ax::Vec2 PathArc::pointAt(float s) const
{
    ax::Vec2 direction;
    return pointBeyond(m_start, direction, s);
}

float angleBetween(ax::Vec2 a, ax::Vec2 b)
{
    const float lengths = a.length() * b.length();
    if (lengths <= 0.0f)
        return 0.0f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    return std::acos(std::clamp(a.dot(b) / lengths, -1.0f, 1.0f));
}

std::unique_ptr<PathTrack> PathTrack::fromRoute(
    const std::vector<int32_t>& route, int32_t finalHex, const staticmodel::World& world)
{
    auto track = std::make_unique<PathTrack>();
    const size_t n = route.size();
    // The last hex is dereferenced below, so it must exist. A route of one hex passes but never
    // enters the loop, and its track is empty too.
    if (n == 0 || world.hexAt(route[n - 1]) == nullptr)
        return track;
    const ax::Vec2 end = world.hexAt(route[n - 1])->centre();
    ax::Vec2 previous = centreOf(world, route[0]);
    ax::Vec2 lastNext = end;
    bool arcOpen = false;

    for (size_t i = 1; i < n; ++i) {
        const ax::Vec2 corner = i == n - 1 ? end : centreOf(world, route[i]);
        ax::Vec2 next;
        if (i < n - 1) {
            next = i + 1 == n - 1 ? end : centreOf(world, route[i + 1]);
        } else if (finalHex < 0) {
            next = corner + (corner - previous);
        } else {
            const ax::Vec2 towards = centreOf(world, finalHex);
            // Keeps the aim point close to the corner: an eighth of the way to a far hex, a
            // quarter to a near one. Hexes 2.0 and 1.0 away both put it 0.25 out.
            next = (towards - corner).length() > 1.5f ? (corner * 7.0f + towards) / 8.0f : (corner * 3.0f + towards) / 4.0f;
        }
        lastNext = next;

        const ax::Vec2 m1 = (previous + corner) / 2.0f;
        // Arcs run from the middle of one leg to the middle of the next, so this m2 is the next
        // corner's m1.
        const ax::Vec2 m2 = (corner + next) / 2.0f;
        const ax::Vec2 g = unit(corner - previous);
        const ax::Vec2 h = unit(next - corner);
        const float turnAngle = std::acos(std::clamp(g.dot(h), -1.0f, 1.0f));
        // Negative for a counter-clockwise turn: g (1,0) and h (0.5,0.87) give -0.87.
        const float cross = h.x * g.y - h.y * g.x;

        // cross is the sine of the turn, so a full reversal lands here too. After an arc the line
        // starts at m1, where that arc ended.
        if (std::fabs(cross) < kAlmostStraight) {
            track->add(std::make_unique<PathLine>(arcOpen ? m1 : previous, corner));
            arcOpen = false;
        } else {
            if (!arcOpen)
                track->add(std::make_unique<PathLine>(previous, m1));
            const float theta = std::atan2(g.y, g.x);
            float distance = 0.0f;
            float t = 0.0f;
            if (std::fabs(turnAngle - kSixtyDegrees) < 0.5f) {
                distance = kHexWidth;
                t = cross >= 0.0f ? -kSixtyDegrees : kSixtyDegrees;
            } else if (std::fabs(turnAngle - kHundredTwentyDegrees) < 0.5f) {
                distance = 0.6666667f;
                t = cross >= 0.0f ? -kThirtyDegrees : kThirtyDegrees;
            }
            if (distance > 0.0f) {
                // The centre lies on the inner side of the turn. With hex centres one kHexWidth
                // apart along x and a 60 degree left turn, it is (0.5, 0.87) widths from previous,
                // and m1 and m2 are both 0.87 widths from it.
                const ax::Vec2 centre = previous + ax::Vec2{std::cos(theta + t), std::sin(theta + t)} * distance;
                track->add(std::make_unique<PathArc>(m1, m2, centre, cross < 0.0f));
                arcOpen = true;
            } else {
                arcOpen = false;
            }
        }
        previous = corner;
    }

    // Must come before the end point is looked up, because closestPoint reads the start distances.
    track->finish();
    if (track->empty())
        return track;
    track->m_endPoint = track->closestPoint(finalHex < 0 ? end : lastNext).point;
    return track;
}

std::unique_ptr<PathTrack> PathTrack::line(ax::Vec2 from, ax::Vec2 to)
{
    auto track = std::make_unique<PathTrack>();
    track->add(std::make_unique<PathLine>(from, to));
    track->finish();
    track->m_endPoint = to;
    return track;
}

// Has to run after the last add. Lengths 0.5, 0.9 and 0.5 give starts 0, 0.5 and 1.4 and a total
// of 1.9.
void PathTrack::finish()
{
    m_starts.clear();
    float along = 0.0f;
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i]->index = static_cast<int32_t>(i);
        m_starts.push_back(along);
        along += m_items[i]->getLength();
    }
    m_length = along;
}

PathTrack::Place PathTrack::closestPoint(ax::Vec2 point) const
{
    return closestPointInRange(point, -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
}

// The earlier item wins a tie. The range selects items, not points, so the result can lie outside
// it on an item that overlaps only partly. With no match, item stays -1.
PathTrack::Place PathTrack::closestPointInRange(ax::Vec2 point, float from, float to) const
{
    Place best;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < m_items.size(); ++i) {
        const PathItem& item = *m_items[i];
        const float start = m_starts[i];
        if (!(start < to && start + item.getLength() > from))
            continue;
        const ax::Vec2 candidate = item.closestPoint(point);
        const float distance = candidate.distance(point);
        if (distance < bestDistance) {
            bestDistance = distance;
            best.point = candidate;
            best.item = static_cast<int32_t>(i);
            best.along = start + item.distanceToStart(candidate);
        }
    }
    return best;
}

ax::Vec2 PathTrack::pointAhead(int32_t item, ax::Vec2 point, float s, ax::Vec2& direction) const
{
    if (m_items.empty() || item < 0) {
        direction = {};
        return point;
    }
    size_t index = static_cast<size_t>(item);
    while (index < m_items.size()) {
        const PathItem& current = *m_items[index];
        const float toEnd = current.distanceToEnd(point);
        // With 0.3 left on this item and s at 0.5, the walk jumps to the item's end and carries
        // 0.2 into the next.
        if (s > toEnd) {
            s -= toEnd;
            point = current.getEnd();
            ++index;
            continue;
        }
        return current.pointBeyond(point, direction, s);
    }
    const PathItem& last = *m_items.back();
    last.pointBeyond(last.getEnd(), direction, 0.0f);
    return point + direction * s;
}

ax::Vec2 PathTrack::pointBehind(int32_t item, ax::Vec2 point, float s, ax::Vec2& direction) const
{
    if (m_items.empty() || item < 0) {
        direction = {};
        return point;
    }
    int32_t index = std::min(item, static_cast<int32_t>(m_items.size()) - 1);
    while (index >= 0) {
        const PathItem& current = *m_items[static_cast<size_t>(index)];
        const float toStart = current.distanceToStart(point);
        if (s > toStart) {
            s -= toStart;
            point = current.getStart();
            --index;
            continue;
        }
        // Only the distance is negated; direction stays the direction of travel, so the extension
        // below subtracts it.
        return current.pointBeyond(point, direction, -s);
    }
    const PathItem& first = *m_items.front();
    first.pointBeyond(first.getStart(), direction, 0.0f);
    return point - direction * s;
}

float PathTrack::straightAhead(float d) const
{
    if (d < 0.0f)
        return -d;
    if (d >= m_length)
        return 0.0f;
    for (size_t i = 0; i < m_items.size(); ++i) {
        const float start = m_starts[i];
        const float end = start + m_items[i]->getLength();
        if (d >= end)
            continue;
        if (m_items[i]->isArc() && d >= start)
            return 0.0f;
        // d lies in a line (or before an arc): straight until the next arc begins.
        for (size_t j = i; j < m_items.size(); ++j) {
            // With a line up to 0.5 and then an arc, d 0.2 gives 0.3. Without a later arc, the
            // rest of the track counts.
            if (m_items[j]->isArc() && m_starts[j] > d)
                return m_starts[j] - d;
        }
        return m_length - d;
    }
    return 0.0f;
}

} // namespace behaviours
