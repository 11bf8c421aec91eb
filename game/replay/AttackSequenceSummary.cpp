/*
 * Turns one attacker's shots and the dice rolled for them into English phrases. A caller starts a
 * sequence, then feeds attacks and roll records in the order they happen: addAttack opens an entry
 * and makes its weapon current, and addRandomValues adds a phrase to the current weapon's entry.
 * The weapon named inside a roll record is not consulted, so the order of calls alone decides
 * where a phrase lands. text joins the entries and changes nothing.
 */
#include "replay/AttackSequenceSummary.h"

#include "replay/GameLog.h"
#include "utils/Log.h"

#include <cmath>
#include <cstdio>

namespace replay {

void AttackSequenceSummary::start(int32_t attacker, int32_t side, int32_t initialDefender, ax::Vec3 defenderPosition)
{
    m_entries.clear();
    m_attacker = attacker;
    m_side = side;
    m_initialDefender = initialDefender;
    m_defenderPosition = defenderPosition;
}

// A linear search by weapon key. The pointer refers into m_entries, so it holds good until the
// next push_back or clear.
AttackSequenceSummary::Entry* AttackSequenceSummary::find(const std::string& weapon)
{
    for (auto& [name, entry] : m_entries) {
        if (name == weapon)
            return &entry;
    }
    return nullptr;
}

void AttackSequenceSummary::addAttack(const RangedAttackRecord& attack)
{
    if (static_cast<int32_t>(attack.attacker) != m_attacker) {
        logger_log(LOGGER_WARNING, "AttackSequenceSummary: Got attack by entity %u, expected %u", attack.attacker,
            static_cast<uint32_t>(m_attacker));
        return;
    }
    // A weapon gets one entry per sequence. A repeat leaves both the entry and the current weapon
    // as they are, with a warning when the defender is the initial one.
    if (find(attack.weapon)) {
        if (static_cast<int32_t>(attack.defender) == m_initialDefender)
            logger_log(LOGGER_WARNING, "AttackSequenceSummary: Already had an attack with weapon %s", attack.weapon.c_str());
        return;
    }
    m_entries.push_back({attack.weapon, Entry{attack.weaponDisplayName, {}}});
    m_currentWeapon = attack.weapon;
}

namespace {

std::string valueText(float value, bool floatingPoint)
{
    // Floating-point rolls print with six decimals, 0.5 as "0.500000"; others are rounded to whole
    // numbers, halves away from zero.
    if (floatingPoint) {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
        return text;
    }
    return std::to_string(static_cast<long long>(std::lround(value)));
}

// The word brings its own leading space: 0 gives "0 hits", 1 gives "1 hit", and 2 with " loss" and
// "es" gives "2 losses".
std::string plural(int count, const char* word, const char* suffix)
{
    return std::to_string(count) + word + (count == 1 ? "" : suffix);
}

} // namespace

void AttackSequenceSummary::addRandomValues(const RandomValuesRecord& record)
{
    if (m_currentWeapon.empty())
        return;
    // After start the current weapon may still name one from the sequence before. Its entry has
    // been cleared, so the lookup fails and the roll is dropped.
    Entry* entry = find(m_currentWeapon);
    if (!entry)
        return;
    std::string rolled;
    for (size_t i = 0; i < record.randomValues.size(); ++i)
        rolled += (i ? ", " : "") + valueText(record.randomValues[i].value, record.floatingPoint);
    const std::string threshold = valueText(record.threshold, record.floatingPoint);
    const std::string direction = record.higherAdvantagesRollingSide ? "more" : "less";
    // Outcomes are counted by the text the rules recorded, not by comparing values with the
    // threshold again.
    const auto count = [&](const char* outcome) {
        int n = 0;
        for (const auto& value : record.randomValues)
            n += value.outcome == outcome ? 1 : 0;
        return n;
    };
    const int total = static_cast<int>(record.randomValues.size());
    const std::string needed = threshold + " or " + direction;
    std::string line;
    // The longer phrase quoting the dice appears when the rolls achieved nothing. Rolls of 2 and 3
    // against a threshold of 4, higher being better, give "missed as needed 4 or more but rolled
    // 2, 3"; with one hit among them the line is "1 hit".
    switch (record.purpose) {
    case RandomValuePurpose::RollToHit:
        line = count("hit") == 0 && total > 0 ? "missed as needed " + needed + " but rolled " + rolled
                                              : plural(count("hit"), " hit", "s");
        break;
    case RandomValuePurpose::RollToSave:
        line = count("save") == total && total > 0 ? "all saved as saved on " + needed + " and rolled " + rolled
                                                   : std::to_string(total - count("save")) + " unsaved";
        break;
    case RandomValuePurpose::RollToDestroy:
        // Destroyed is what remains: 5 rolls with 2 "no effect" and 1 "suppress" give "1
        // suppressed, 2 destroyed".
        line = count("no effect") == total && total > 0
            ? "no effect as needed " + needed + " but rolled " + rolled
            : std::to_string(count("suppress")) + " suppressed, " +
                std::to_string(total - count("no effect") - count("suppress")) + " destroyed";
        break;
    case RandomValuePurpose::RollForDamage:
        line = count("no effect") == total && total > 0
            ? "no damage as needed " + needed + " but rolled " + rolled
            : std::to_string(total - count("no effect") - count("glance")) + " penetrating, " +
                std::to_string(count("glance")) + " glancing";
        break;
    case RandomValuePurpose::GlancingHitConsequences:
        line = total > 0 && count("suppress") == 0
            ? "glancing hits have no effect as needed " + needed + " but rolled " + rolled
            : "glancing hits cause suppression";
        break;
    case RandomValuePurpose::PenetratingHitConsequences:
        line = total > 0 && count("destroy") == 0 ? "penetrating hits only suppress as needed " + needed + " but rolled " + rolled
                                                  : "penetrating hits cause " + plural(count("destroy"), " loss", "es");
        break;
    case RandomValuePurpose::BlastEffect:
        // The first value alone decides the blast, so an empty list has to leave before front() is
        // called.
        if (total == 0)
            return;
        line = record.randomValues.front().outcome != "blast" ? "no blast effect as needed " + needed + " but got " + rolled
                                                              : "blast effect";
        break;
    default:
        return;
    }
    entry->lines.push_back(std::move(line));
}

std::string AttackSequenceSummary::text() const
{
    std::string text;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& entry = m_entries[i].second;
        if (i)
            text += ".\n";
        text += "Attacking with '" + entry.displayName + "': ";
        for (size_t j = 0; j < entry.lines.size(); ++j)
            text += (j ? "; " : "") + entry.lines[j];
    }
    return text + ".";
}

} // namespace replay
