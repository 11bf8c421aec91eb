/*
 * Converts between plane directions and hex facings, answers line questions, gives two-dice odds,
 * and saves or restores the random generator's state. A direction becomes a facing or corner in
 * two steps: sixths() measures its angle in sixths of a turn, then wrapSixth() rounds that to an
 * index; vectorFromFacing() inverts the facing formula. distanceToLine() and sideOfLine() rest on
 * the same cross product. The dice table is the one thing kept between calls.
 */
#include "utils/Geometry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace vdl::utils {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kOnLine = 1.1920929e-7f;

float cross(const ax::Vec2& u, const ax::Vec2& v)
{
    // Positive when v lies counter-clockwise of u with y up; the size is u's length times v's
    // distance from the line along u.
    return u.x * v.y - u.y * v.x;
}

// Rounds half to even, then brings the result into 0..5.
int wrapSixth(float value)
{
    int index = static_cast<int>(std::nearbyint(value));
    // The callers' values start at -2, so adding one turn is enough: left, (-1, 0), gives -2 and
    // becomes facing 4.
    if (index < 0)
        index += 6;
    if (index >= 6)
        index %= 6;
    return index;
}

// atan2(-y, x) + pi/2 as a fraction of a turn, times 6.
float sixths(const ax::Vec2& direction)
{
    // Zero along +y and growing towards +x: right, (1, 0), gives pi/2, a quarter turn, hence 1.5.
    float angle = std::atan2(-direction.y, direction.x) + kPi / 2.0f;
    return angle / (2.0f * kPi) * 6.0f;
}

} // namespace

int facingFromVector(const ax::Vec2& direction)
{
    // Facing centres sit half a sixth past the corners, so right gives 1.5 - 0.5 = 1.
    return wrapSixth(sixths(direction) - 0.5f);
}

int cornerFromVector(const ax::Vec2& direction)
{
    return wrapSixth(sixths(direction));
}

ax::Vec2 vectorFromFacing(int facing)
{
    float theta = ((static_cast<float>(-facing) - 0.5f) / 6.0f) * 2.0f * kPi + kPi / 2.0f;
    return {std::cos(theta), std::sin(theta)};
}

ax::Vec2 unitVectorFromAngle(float angle)
{
    return {std::cos(angle), std::sin(angle)};
}

float angleBetween(const ax::Vec2& a, const ax::Vec2& b)
{
    // Rounding can push the dot product slightly past 1, where acos would give NaN.
    return std::acos(std::clamp(a.x * b.x + a.y * b.y, -1.0f, 1.0f));
}

float distanceToLine(const ax::Vec2& a, const ax::Vec2& b, const ax::Vec2& p)
{
    ax::Vec2 line(b.x - a.x, b.y - a.y);
    ax::Vec2 toPoint(p.x - a.x, p.y - a.y);
    // The cross product divided by the base length leaves the height, so a and b must differ.
    return std::fabs(cross(line, toPoint)) / std::sqrt(line.x * line.x + line.y * line.y);
}

int sideOfLine(const ax::Vec2& a, const ax::Vec2& b, const ax::Vec2& p)
{
    float c = cross(ax::Vec2(b.x - a.x, b.y - a.y), ax::Vec2(p.x - a.x, p.y - a.y));
    // The tolerance applies to the cross product, so the distance it allows shrinks as a->b gets
    // longer.
    if (std::fabs(c) <= kOnLine)
        return 2;
    return c > 0 ? 1 : 0;
}

ax::Vec2 lineIntersection(const ax::Vec2& p1, const ax::Vec2& p2, const ax::Vec2& p3, const ax::Vec2& p4)
{
    float determinant = (p1.x - p2.x) * (p3.y - p4.y) - (p1.y - p2.y) * (p3.x - p4.x);
    if (determinant == 0.0f)
        return {0.0f, 0.0f};
    float first = p1.x * p2.y - p1.y * p2.x;
    float second = p3.x * p4.y - p3.y * p4.x;
    float x = (first * (p3.x - p4.x) - (p1.x - p2.x) * second) / determinant;
    float y = (first * (p3.y - p4.y) - (p1.y - p2.y) * second) / determinant;
    return {x, y};
}

bool vec2Equal(const ax::Vec2& a, const ax::Vec2& b)
{
    return a.x == b.x && a.y == b.y;
}

bool vec3Equal(const ax::Vec3& a, const ax::Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

float twoDiceAtLeastProbability(unsigned n)
{
    // Sums of the float 1/36 in a fixed order, so every platform gets the same bits.
    static const std::array<float, 11> table = [] {
        std::array<float, 11> sums{};
        const float sixth = 1.0f / 36.0f;
        // Each of the 36 rolls adds to every slot whose total it reaches; slot 5 (at least 7)
        // collects 21 of them, about 0.583.
        for (int a = 1; a <= 6; ++a)
            for (int b = 1; b <= 6; ++b)
                for (int index = 0; index < 11; ++index)
                    if (index + 2 <= a + b)
                        sums[static_cast<size_t>(index)] += sixth;
        return sums;
    }();
    // The range test comes first because n is unsigned and n - 2 would wrap for 0 and 1.
    return n >= 2 && n <= 12 ? table[n - 2] : 0.0f;
}

void reseedRandomFromClock(RandomState& state)
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    reseedRandomFromClock(state,
                          static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

void reseedRandomFromClock(RandomState& state, uint64_t monotonicMilliseconds)
{
    uint64_t seed = monotonicMilliseconds % 2147483646u;
    state.seed(static_cast<RandomState::result_type>(seed == 0 ? 1 : seed));
}

std::string randomStateText(const RandomState& state)
{
    std::ostringstream text;
    text << state;
    return text.str();
}

void setRandomStateFromText(RandomState& state, const std::string& text)
{
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // Stream extraction into an unsigned number would accept a minus sign and wrap the value, so a
    // digit is required first.
    if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        return;
    std::istringstream in(text.substr(at));
    // Read into a temporary, so a failed extraction leaves the caller's state alone.
    RandomState read;
    if (in >> read)
        state = read;
}

} // namespace vdl::utils
