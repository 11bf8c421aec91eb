// Army choices: one army built from a specification (for each leaf group whether it is taken, and
// whether as reserve) within a points limit, kept as army files in the player's "armies/" folder,
// parsed from a challenge's army text, or drawn for a computer side.
#pragma once

#include "core/Forward.h"

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace armies {

// The range of an army's points limit in a file or a challenge's army text; any other number is
// refused where it is read.
inline constexpr int32_t kSmallestArmyLimit = 1;
inline constexpr int32_t kLargestArmyLimit = 1'000'000;

class ArmyRandom;
class ArmySpec;
class ArmySpecList;

class ArmySpecChoice {
public:
    // The default selection of `spec` within `maxPointsSize`.
    ArmySpecChoice(std::string name, const ArmySpec& spec, int32_t maxPointsSize, const core::PlayerFolder* playerFolder);
    // From the "state" array of an army file (an invalid value keeps its place and reads 0).
    ArmySpecChoice(std::string name, const ArmySpec& spec, const rapidjson::Value& state, int32_t maxPointsSize,
        const core::PlayerFolder* playerFolder);

    const std::string& name() const { return m_name; }
    const ArmySpec& spec() const { return *m_spec; }
    int32_t maxPointsSize() const { return m_maxPointsSize; }
    const std::vector<int32_t>& state() const { return m_state; }
    int32_t points() const;
    int32_t reservePoints() const;
    // 0 outside the list.
    int32_t stateAt(int32_t index) const;
    // True when the group's state changed; a change that the limit refuses restores every state.
    bool toggle(int32_t index);
    // What makes the army break the rules of its army list, "" when nothing does: more points than its
    // limit allows (the limit, or the default selection's points when even those are over it),
    // more than one of a chain of alternatives, a non-optional group left out, a reserve where the
    // group may not be held back or a reserve-only group that is not. The editor makes none of
    // these; only a file can hold them, and such an army is not played.
    std::string brokenRule() const;

    // Writes the army file; false (with a warning, and the reason in saveProblem) when it could
    // not be written. A failed save leaves an earlier file of the army as it was.
    bool save();
    // Why the last save failed, in words for the person ("No space left on device").
    const std::string& saveProblem() const { return m_saveProblem; }
    // The army file of `name`; an army that breaks the rules of its army list loads (the editor mends it),
    // with a warning naming the file and the rule.
    static std::unique_ptr<ArmySpecChoice> load(const std::string& name, ArmySpecList& specs,
        const core::PlayerFolder* playerFolder);
    static std::unique_ptr<ArmySpecChoice> parseChoice(const std::string& text, ArmySpecList& specs);
    static const ArmySpec* peek(const std::string& name, int32_t& points, int32_t& maxPointsSize, ArmySpecList& specs,
        const core::PlayerFolder* playerFolder);
    static bool remove(const std::string& name, const core::PlayerFolder* playerFolder);
    // The path of an army file, "" without a player folder or for a name that is no file name.
    static std::string filePath(const std::string& name, const core::PlayerFolder* playerFolder);

private:
    // The chains of alternatives: first and last leaf index, in leaf order.
    std::vector<std::pair<int32_t, int32_t>> chains() const;
    void defaultSelection();
    int32_t leafPoints(int32_t index) const;

    std::string m_name;
    std::vector<int32_t> m_state;
    const ArmySpec* m_spec;
    int32_t m_maxPointsSize;
    const core::PlayerFolder* m_playerFolder;
    std::string m_saveProblem;
};

// A computer side's army: the default selection, then random further groups while they fit.
std::unique_ptr<ArmySpecChoice> makeAIChoice(const ArmySpec& spec, int32_t maxPointsSize,
    const core::PlayerFolder* playerFolder, ArmyRandom& random);

} // namespace armies
