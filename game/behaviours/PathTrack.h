// The smooth track a unit follows instead of jumping from hex centre to hex centre: straight
// lines and circular arcs built from a route of hex indices, in map units on the map plane.
#pragma once

#include "base/Vec2.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace behaviours {

// The angle between two directions, 0 when either has no length.
float angleBetween(ax::Vec2 a, ax::Vec2 b);

class PathItem {
public:
    virtual ~PathItem() = default;
    virtual ax::Vec2 getStart() const = 0;
    virtual ax::Vec2 getEnd() const = 0;
    virtual float getLength() const = 0;
    // The point of the item nearest to p.
    virtual ax::Vec2 closestPoint(ax::Vec2 p) const = 0;
    // Distances along the item between p (a point on it) and its start or end.
    virtual float distanceToStart(ax::Vec2 p) const = 0;
    virtual float distanceToEnd(ax::Vec2 p) const = 0;
    // The point s further along from p (s may be negative) and the direction of travel there.
    virtual ax::Vec2 pointBeyond(ax::Vec2 p, ax::Vec2& direction, float s) const = 0;
    virtual ax::Vec2 pointAt(float s) const = 0;
    virtual bool isArc() const { return false; }

    int32_t index = 0; // position in its track
};

class PathLine final : public PathItem {
public:
    PathLine(ax::Vec2 start, ax::Vec2 end);
    ax::Vec2 getStart() const override { return m_start; }
    ax::Vec2 getEnd() const override { return m_end; }
    float getLength() const override { return m_length; }
    ax::Vec2 closestPoint(ax::Vec2 p) const override;
    float distanceToStart(ax::Vec2 p) const override { return p.distance(m_start); }
    float distanceToEnd(ax::Vec2 p) const override { return p.distance(m_end); }
    ax::Vec2 pointBeyond(ax::Vec2 p, ax::Vec2& direction, float s) const override;
    ax::Vec2 pointAt(float s) const override;

private:
    ax::Vec2 m_start;
    ax::Vec2 m_end;
    float m_length;
};

class PathArc final : public PathItem {
public:
    PathArc(ax::Vec2 start, ax::Vec2 end, ax::Vec2 centre, bool counterClockwise);
    ax::Vec2 getStart() const override { return m_start; }
    ax::Vec2 getEnd() const override { return m_end; }
    float getLength() const override { return m_length; }
    ax::Vec2 closestPoint(ax::Vec2 p) const override;
    float distanceToStart(ax::Vec2 p) const override;
    float distanceToEnd(ax::Vec2 p) const override;
    ax::Vec2 pointBeyond(ax::Vec2 p, ax::Vec2& direction, float s) const override;
    ax::Vec2 pointAt(float s) const override;
    bool isArc() const override { return true; }
    ax::Vec2 centre() const { return m_centre; }
    float radius() const { return m_radius; }
    bool counterClockwise() const { return m_counterClockwise; }

private:
    ax::Vec2 m_start;
    ax::Vec2 m_end;
    ax::Vec2 m_centre;
    float m_radius;
    bool m_counterClockwise;
    float m_length;
};

class PathTrack {
public:
    // A point of the track: where, on which item (-1 when none) and how far along the track.
    struct Place {
        ax::Vec2 point;
        int32_t item = -1;
        float along = 0.0f;
    };

    PathTrack() = default;
    // The track of a route (start hex first). With `finalHex` at or above 0 the last corner turns
    // towards that hex; with fewer than two route hexes the track is empty.
    static std::unique_ptr<PathTrack> fromRoute(const std::vector<int32_t>& route, int32_t finalHex,
        const staticmodel::World& world);
    // One straight line.
    static std::unique_ptr<PathTrack> line(ax::Vec2 from, ax::Vec2 to);

    Place closestPoint(ax::Vec2 point) const;
    // Only items whose span along the track overlaps the open interval (from, to) are considered.
    Place closestPointInRange(ax::Vec2 point, float from, float to) const;
    // The point s further along from `point` on item `item`, going straight on past the end.
    ax::Vec2 pointAhead(int32_t item, ax::Vec2 point, float s, ax::Vec2& direction) const;
    // The same towards the start, going straight back before the first item.
    ax::Vec2 pointBehind(int32_t item, ax::Vec2 point, float s, ax::Vec2& direction) const;
    // How far the track goes straight on from distance d (0 inside an arc or at the end).
    float straightAhead(float d) const;

    ax::Vec2 endPoint() const { return m_endPoint; }
    float length() const { return m_length; }
    bool empty() const { return m_items.empty(); }
    size_t itemCount() const { return m_items.size(); }
    const PathItem& item(size_t index) const { return *m_items[index]; }
    float itemStart(size_t index) const { return m_starts[index]; }

private:
    void add(std::unique_ptr<PathItem> item) { m_items.push_back(std::move(item)); }
    void finish();

    std::vector<std::unique_ptr<PathItem>> m_items;
    std::vector<float> m_starts;
    ax::Vec2 m_endPoint;
    float m_length = 0.0f;
};

} // namespace behaviours
