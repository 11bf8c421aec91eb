// Directions and the six hex facings, lines, the two-dice odds table, and the state of the
// game's single random generator (a minimal-standard linear congruential engine).
//
// Facing f points along the unit vector at angle pi/2 - (f + 0.5) * pi/3 with y towards the next
// map row: 0 next row right, 1 right, 2 previous row right, 3 previous row left, 4 left, 5 next
// row left. Corners lie halfway between facings.
#pragma once

#include "base/Vec2.h"
#include "base/Vec3.h"

#include <cstdint>
#include <random>
#include <string>

namespace vdl::utils {

// ---- Directions and facings ----

// The facing 0..5 nearest to `direction`.
int facingFromVector(const ax::Vec2& direction);
// The unit vector of facing `facing`.
ax::Vec2 vectorFromFacing(int facing);
// The corner 0..5 nearest to `direction`.
int cornerFromVector(const ax::Vec2& direction);
// (cos angle, sin angle).
ax::Vec2 unitVectorFromAngle(float angle);
// The angle between two unit vectors (acos of their dot product clamped to -1..1).
float angleBetween(const ax::Vec2& a, const ax::Vec2& b);

// ---- Lines ----

// The distance from p to the infinite line through a and b.
float distanceToLine(const ax::Vec2& a, const ax::Vec2& b, const ax::Vec2& p);
// Where p lies relative to a->b: 1 left, 0 right, 2 on the line (within 1.1920929e-7).
int sideOfLine(const ax::Vec2& a, const ax::Vec2& b, const ax::Vec2& p);
// The intersection of the infinite lines p1p2 and p3p4; (0, 0) for parallel lines.
ax::Vec2 lineIntersection(const ax::Vec2& p1, const ax::Vec2& p2, const ax::Vec2& p3, const ax::Vec2& p4);
// Exact component equality.
bool vec2Equal(const ax::Vec2& a, const ax::Vec2& b);
bool vec3Equal(const ax::Vec3& a, const ax::Vec3& b);

// ---- Dice ----

// The probability that two six-sided dice total at least n (2..12); 0 for any other n.
float twoDiceAtLeastProbability(unsigned n);

// ---- Random state ----

// The random generator whose whole state is one unsigned number (multiplier 16807, modulus 2^31 - 1).
using RandomState = std::minstd_rand0;

// Reseeds from the monotonic clock: milliseconds modulo 2,147,483,646, 0 replaced by 1.
void reseedRandomFromClock(RandomState& state);
// The same with the clock reading `monotonicMilliseconds`.
void reseedRandomFromClock(RandomState& state, uint64_t monotonicMilliseconds);
// The state as a decimal number.
std::string randomStateText(const RandomState& state);
// Sets the state from a decimal unsigned number (leading whitespace skipped); unchanged when the
// text does not start with one.
void setRandomStateFromText(RandomState& state, const std::string& text);

} // namespace vdl::utils
