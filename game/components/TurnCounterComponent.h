// The one turn counter of a state: game turn, phasing side, stage, winner and the scenario-wide
// switches the rules keep between turns.
#pragma once

#include "components/KeyedComponent.h"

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

class TurnCounterComponent final : public keyed::KeyedComponent<TurnCounterComponent, ComponentType::TurnCounter> {
public:
    // Fog-of-war sight ranges are capped at this many hexes.
    static constexpr int32_t kMaxSightRange = 50;

    // The keys of the saved form, in written order.
    static const keyed::Table<TurnCounterComponent>& keys();
    // Never equal: the turn counter is written in every save.
    bool equals(const Component&) const override { return false; }

    int32_t gameTurn = 0;                 // "gt"
    int32_t stepIndex = 0;                // "si": last multiplayer step included in this state
    uint32_t phasingSide = 0;             // "ps"
    uint32_t firstSide = 4294967295u;     // "fs": takes "ps" when read while still unset
    uint32_t winner = 0;                  // "wi": 4294967295 for a draw or no winner
    std::set<uint32_t> pendingEntities;   // not saved: marked by rules during the turn
    std::set<uint32_t> pendingEntities2;  // not saved
    TurnCounterStage stage = TurnCounterStage::Pregame; // "st"
    int32_t sightRange = 5;               // "sr": at most kMaxSightRange
    bool startFlag = false;               // "dls": from the start options, kept by saved games
    bool deploymentPhase = false;         // "d": a deployment phase comes before play
    int32_t deploymentPending = 0;        // "ds"
    bool ceasefire = false;               // "c"
    DayNightCycle dayNightCycle = DayNightCycle::Day; // "dnc"
    float reservesPercentage = 0.0f;      // "rp"
};

} // namespace components
