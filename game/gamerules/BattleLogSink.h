// What the rules, orders, behaviours and systems report to the battle event log. The log itself
// sits above all of them (it reads every layer to describe what happened), so they see only this
// role; the battle log implements it and the composition hands it down.
#pragma once

#include "gamerules/RandomValuesRecord.h"

#include <cstdint>

namespace combat {
class RangedCombat;
}
namespace orders {
class Order;
}

namespace gamerules {

class BattleLogSink {
public:
    virtual ~BattleLogSink() = default;

    // Every order the dispatcher hands to a unit, with the ordering side and whether it came from
    // a remote player's steps or a replay (those are not recorded).
    virtual void logOrder(const orders::Order& order, uint32_t side, bool fromRemoteOrReplay) = 0;
    // A resolved ranged attack (only modern combat results are recorded).
    virtual void logRangedAttack(const combat::RangedCombat& result) = 0;
    // The next ranged attack recorded is an overwatch attack.
    virtual void markOverwatchAttack() = 0;
    // One described dice roll.
    virtual void logRandomValues(const replay::RandomValuesRecord& record) = 0;
    // True while the program is ending and uploading its log: no more orders are dispatched.
    virtual bool isExiting() const = 0;
};

// A sink that records nothing, for tests and tools that run the rules without a battle log.
class NullBattleLogSink final : public BattleLogSink {
public:
    void logOrder(const orders::Order&, uint32_t, bool) override {}
    void logRangedAttack(const combat::RangedCombat&) override {}
    void markOverwatchAttack() override {}
    void logRandomValues(const replay::RandomValuesRecord&) override {}
    bool isExiting() const override { return false; }
};

} // namespace gamerules
