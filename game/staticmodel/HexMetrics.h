// The measures of the hex grid in map units, in single precision: one row is one unit high and
// horizontal neighbours are 2/sqrt(3) apart. Every conversion between points and hexes, and every
// figure drawn on the grid, uses these values, so that what is drawn, what is tapped and what the
// rules read meet on the same hex.
#pragma once

namespace staticmodel {

inline constexpr float kHexWidth = 1.1547005f;         // 2 / sqrt(3): from a centre to the next in a row
inline constexpr float kHalfHexWidth = 0.57735026f;    // 1 / sqrt(3): the shift of odd rows, a hex's inner radius
inline constexpr float kQuarterHexWidth = 0.28867513f; // 1 / (2 sqrt(3))
inline constexpr float kTwoThirds = 0.6666667f;        // a hex's outer radius
inline constexpr float kOneThird = 0.33333334f;
// Just below 2/3: the offset that makes a point on the boundary between two row bands fall into
// the lower one.
inline constexpr float kRowBandOffset = 0.6666666f;

} // namespace staticmodel
