// One attacker's ranged attacks of a turn, weapon by weapon, with the dice rolled for them, as one
// line of plain English for the battle log.
#pragma once

#include "gamerules/RandomValuesRecord.h"

#include "base/Vec3.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace replay {

struct RangedAttackRecord;

class AttackSequenceSummary {
public:
    // Empties the entries and starts a sequence; the current weapon is kept.
    void start(int32_t attacker, int32_t side, int32_t initialDefender, ax::Vec3 defenderPosition);
    void addAttack(const RangedAttackRecord& attack);
    void addRandomValues(const RandomValuesRecord& record);
    // "Attacking with '<weapon>': <lines joined by "; ">" items joined by ".\n", ending with ".".
    std::string text() const;

    bool isEmpty() const { return m_entries.empty(); }
    int32_t attacker() const { return m_attacker; }
    int32_t side() const { return m_side; }
    int32_t initialDefender() const { return m_initialDefender; }
    ax::Vec3 defenderPosition() const { return m_defenderPosition; }

private:
    struct Entry {
        std::string displayName;
        std::vector<std::string> lines;
    };
    Entry* find(const std::string& weapon);

    // In the order the weapons were first used, so the text is the same on every run.
    std::vector<std::pair<std::string, Entry>> m_entries;
    std::string m_currentWeapon;
    int32_t m_attacker = -1;
    int32_t m_side = -1;
    int32_t m_initialDefender = -1;
    ax::Vec3 m_defenderPosition;
};

} // namespace replay
