// Ground height: which slope a point lies on.
//
// The point's hex H at level L is flat unless some neighbour is lower. Otherwise the corner of H
// nearest to the point's direction picks the two sides next to it (a, c) and the two beyond
// (b, e). Where a side next to the corner is not lower, the ground stays high along the line
// from the centre towards that neighbour (a ridge) and falls with the distance from the line; where
// both are lower, a qualifying far side gives the ridge, else the ground falls radially (a cone).
// The fall is eased with a sine. Arithmetic is in 32-bit floats, as the rules rely on exact bits;
// the sine arguments are formed in double and narrowed, as stated.
#include "staticmodel/HeightModel.h"

#include "staticmodel/Hex.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Geometry.h"

#include <algorithm>
#include <cmath>

namespace staticmodel {

namespace {

constexpr double kPi = 3.14159265358979323846;

constexpr ax::Vec2 kSideOffsets[6] = {
    {kHalfHexWidth, 1.0f}, {kHexWidth, 0.0f}, {kHalfHexWidth, -1.0f},
    {-kHalfHexWidth, -1.0f}, {-kHexWidth, 0.0f}, {-kHalfHexWidth, 1.0f}};

float levelOn(const Hex& hex, int side, float own)
{
    const Hex* other = hex.neighbour(side);
    return other ? static_cast<float>(other->height()) : own;
}

float length(float x, float y) { return std::sqrt(x * x + y * y); }

// Whether the neighbour on `side` stands higher than `threshold` and lies towards `v`.
bool qualifies(const Hex& hex, int side, float threshold, ax::Vec2 centre, ax::Vec2 v)
{
    const Hex* other = hex.neighbour(side);
    if (!other || !(static_cast<float>(other->height()) > threshold))
        return false;
    const ax::Vec2 oc = other->centre();
    const double dot = static_cast<double>((oc.x - centre.x) * v.x + (oc.y - centre.y) * v.y);
    return std::acos(std::clamp(dot, -1.0, 1.0)) < kPi / 2.0;
}

} // namespace

HeightModel::HeightModel(const Mod& mod, const World& world) : m_world(world), m_hillHeight(mod.getHillHeight()) {}

float HeightModel::groundHeightAt(HeightScale scale, float x, float y) const
{
    const Hex* hex = m_world.hexAtPoint(ax::Vec2(x, y));
    if (!hex)
        return 0.0f;
    const float level = static_cast<float>(hex->height());
    const float base = level - 1.0f;
    const ax::Vec2 c = hex->centre();
    float h = level;

    if (hex->hasLowerNeighbour()) {
        const ax::Vec2 v(x - c.x, y - c.y);
        const int s = vdl::utils::cornerFromVector(v);
        const int a = s;
        const int b = (s + 1) % 6;
        const int cs = (s + 5) % 6;
        const int e = (s + 4) % 6;
        const float threshold = base + 0.1f;
        const float la = levelOn(*hex, a, level);
        const float lc = levelOn(*hex, cs, level);

        if (!(la > threshold && lc > threshold)) {
            const ax::Vec2* ridge = nullptr;
            if (la > threshold)
                ridge = &kSideOffsets[a];
            else if (lc > threshold)
                ridge = &kSideOffsets[cs];
            else if (qualifies(*hex, b, threshold, c, v))
                ridge = &kSideOffsets[b];
            else if (qualifies(*hex, e, threshold, c, v))
                ridge = &kSideOffsets[e];

            if (ridge) {
                const float wx = ridge->x;
                const float wy = ridge->y;
                const float qx = c.x + wx;
                const float qy = c.y + wy;
                float t = (v.x * wx + v.y * wy) / (wx * wx + wy * wy);
                t = std::clamp(t, 0.0f, 1.0f);
                const float rx = c.x + t * wx;
                const float ry = c.y + t * wy;
                const float d1 = length(x - rx, y - ry);
                const float d2 = length(qx - rx, qy - ry);
                const float k = (d2 - kHalfHexWidth) / kHalfHexWidth;
                const float angle = static_cast<float>(static_cast<double>(k) * kPi - kPi / 2.0);
                const float w = std::sin(angle);
                const float m = (w + 1.0f) * 0.5f * 0.24405026f + 0.3333f;
                h = (base + 1.0f) - d1 / m;
            } else {
                h = (base + 1.0f) + length(v.x, v.y) * (-kHexWidth) * 1.5f;
            }
            if (h < base)
                h = base;
        }
    }

    const float angle = static_cast<float>(static_cast<double>(h - base) * kPi - kPi / 2.0);
    float result = base + (std::sin(angle) + 1.0f) * 0.5f;
    if (scale == HeightScale::MapUnits)
        result *= m_hillHeight;
    return result;
}

} // namespace staticmodel
