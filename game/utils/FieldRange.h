// The numbers a field of a scenario, a saved game or a mod file may hold, by what the field means.
// The rules convert these fields to integers and add them up; a number outside its field's range
// would overflow there, so the readers refuse it, naming the file and the field. Each range is far
// wider than any battle needs and narrow enough that the rules' sums and counts stay in int32.
#pragma once

#include <fmt/format.h>

#include <string>

namespace vdl::utils {

struct FieldRange {
    double low;
    double high;

    // NaN lies in no range.
    constexpr bool holds(double value) const { return value >= low && value <= high; }
    // "(0 to 1000000)", for the refusal.
    std::string text() const { return fmt::format("({} to {})", low, high); }
};

namespace ranges {

// Any number that rounds to a finite float: beyond it, the conversion to float is undefined. (The
// largest float written with the fewest digits reads back a little above it and still rounds to it.)
inline constexpr FieldRange kFloat{-0x1.fffffefffffffp127, 0x1.fffffefffffffp127};
// A place or a direction in the world, in hexes: anything a float holds (markers may stand off the
// map); the queries convert places to hexes with checked conversions.
inline constexpr FieldRange kWorldCoordinate = kFloat;
// A game turn, or a count of turns: the turn after it is counted too.
inline constexpr FieldRange kTurn{-1'000'000, 1'000'000};
// A multiplayer step of a battle (negative: none yet): the next one is counted too.
inline constexpr FieldRange kStep{-1'000'000'000, 1'000'000'000};
// A count of a side's units over a battle, or a correction to one: the scores add and compare them.
inline constexpr FieldRange kUnitCount{-1'000'000, 1'000'000};
// Victory points a side's units or a script's awards add up to (a score may be lost, so negative too);
// a score adds a handful of these.
inline constexpr FieldRange kSidePoints{-100'000'000, 100'000'000};
// A factor that multiplies a weapon's rate or strength.
inline constexpr FieldRange kMultiplier{0, 1'000};
// A weapon's strength at a range, in dice.
inline constexpr FieldRange kStrength{0, 1'000};
// A range in hexes, and the number of hexes a weapon reaches.
inline constexpr FieldRange kHexDistance{-1, 10'000};
// A count of attacks or dice that a weapon rolls.
inline constexpr FieldRange kAttackCount{-1, 1'000};
// A unit's skill with a weapon (compared with, and taken from, its opponent's).
inline constexpr FieldRange kSkill{-1'000, 1'000};
// A weapon group's index among a unit's weapons (negative: in none).
inline constexpr FieldRange kWeaponGroup{-1'000, 1'000};
// A hex's height in levels (the line of sight compares and subtracts them).
inline constexpr FieldRange kElevation{-100'000, 100'000};
// What a step costs a unit's movement (a terrain, a hex side, a hill, a road): never less than
// nothing, or a route round a loop would grow cheaper each time round and a search never end.
inline constexpr FieldRange kMoveCost{0, 1'000'000};
// A unit's movement allowance in the same measure (negative: it cannot move at all).
inline constexpr FieldRange kMovement{-1'000'000, 1'000'000};
// The height of one hill level in map units (0: every hex is drawn flat); heights are divided by
// it with conversions that hold at the limits of int32.
inline constexpr FieldRange kHillHeight{0, 1'000};
// The ground scale and the gravity of falling and flying things: one is divided by the other, and
// a fall's time is the root of a height over them.
inline constexpr FieldRange kPhysicsScale{0.001, 1'000'000};
// A number added to a die roll or a combat factor by a modifier or a troop type.
inline constexpr FieldRange kDieModifier{-1'000, 1'000};
// A unit's hit points or morale points, or a limit on them: the rules add up a side's.
inline constexpr FieldRange kHitPoints{0, 1'000'000};
// Victory points of one unit or place; a side's units add up to no more than kSidePoints.
inline constexpr FieldRange kUnitPoints{-10'000, 10'000};
// An army's size in points, or the step between the sizes offered (none above 0: the smallest
// alone is offered).
inline constexpr FieldRange kArmyPoints{-1'000'000, 1'000'000};
// A probability.
inline constexpr FieldRange kProbability{0, 1};
// A size, count or scale of what is drawn (fonts, trees, bars, images).
inline constexpr FieldRange kDrawnSize{-100'000, 100'000};
// The game clock's reading in simulation steps (a step is 1/6 s): its reading in milliseconds, and
// that minus a turn's elapsed milliseconds, stay in int64.
inline constexpr FieldRange kClockSteps{0, 1'000'000'000'000};
// How long a side's turn has lasted, in milliseconds: a clock reading minus it stays in int64.
inline constexpr FieldRange kElapsedMilliseconds{0, 1'000'000'000'000};

} // namespace ranges

} // namespace vdl::utils
