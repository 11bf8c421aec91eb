// The one turn counter of a state: game turn, phasing side, stage, winner and the scenario-wide
// switches the rules keep between turns.
#pragma once

#include "components/Component.h"

#include <cstdint>
#include <set>

namespace components {

enum class TurnCounterStage : int32_t {
    Pregame = 0,
    Playing = 1,
    Over = 2,
};

enum class DayNightCycle : int32_t {
    Dawn = 0,
    Day = 1,
    Dusk = 2,
    Night = 3,
};

class TurnCounterComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::TurnCounter;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Never equal: the turn counter is written in every save.
    bool equals(const Component&) const override { return false; }

    int32_t gameTurn = 0;                 // "gt"
    int32_t stepIndex = 0;                // "si"
    uint32_t phasingSide = 0;             // "ps"
    uint32_t firstSide = 4294967295u;     // "fs"
    uint32_t winner = 0;                  // "wi"
    std::set<uint32_t> pendingEntities;   // not saved
    std::set<uint32_t> pendingEntities2;  // not saved
    TurnCounterStage stage = TurnCounterStage::Pregame; // "st"
    int32_t sightRange = 5;               // "sr"
    bool startFlag = false;               // "dls"
    bool deploymentPhase = false;         // "d"
    int32_t deploymentPending = 0;        // "ds"
    bool ceasefire = false;               // "c"
    DayNightCycle dayNightCycle = DayNightCycle::Day; // "dnc"
    float reservesPercentage = 0.0f;      // "rp"
};

} // namespace components
