// What the combat rules tell the battle log. Implemented by the battle log (replay::GameLog);
// tests use a recording one.
#pragma once

namespace gamerules {

class RangedCombat;
struct RandomValuesRecord;

class CombatLog {
public:
    virtual ~CombatLog() = default;
    // An evaluated ranged attack (written as a RangedAttack event).
    virtual void logRangedAttack(const RangedCombat& combat) = 0;
    // One group of dice; the record is only valid during the call.
    virtual void logRandomValues(const RandomValuesRecord& record) = 0;
};

} // namespace gamerules
