// The state of one side (an army in the battle). A side is itself an entity, and that entity's
// identifier is the side number every allegiance, command, query and event uses.
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/Forward.h"
#include "staticmodel/NameTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace components {

enum class AIDifficulty : int32_t {
    Casual = 0,
    Standard = 1,
    Hard = 2,
};

enum class HomeEdge : int32_t {
    Unset = 0,
    North = 1,
    South = 2,
};

// Name tables ("COUNT" ends them in the data format but is not a value, so it is not listed).
extern const staticmodel::NameTable<AIDifficulty, 3> kAIDifficultyNames;
extern const staticmodel::NameTable<HomeEdge, 3> kHomeEdgeNames;

class SideComponent final : public keyed::KeyedComponent<SideComponent, ComponentType::Side> {
public:
    // The keys of the saved form, in written order.
    static const keyed::Table<SideComponent>& keys();
    // Never equal: a side is written in every save.
    bool equals(const Component&) const override { return false; }

    int32_t initialUnitCount = 0;          // "iuc": units at the start of the game
    int32_t initialUnitVictoryPoints = 0;  // "iuvp"
    int32_t lossesCount = 0;               // "lc"
    int32_t lossesVictoryPoints = 0;       // "lvp"
    int32_t spawnedUnitCount = 0;          // "suc": units that joined during the game
    int32_t spawnedUnitVictoryPoints = 0;  // "suvp"
    int32_t exitedUnitVictoryPoints = 0;   // "euvp": of units that left the map by exiting
    int32_t adHocVPs = 0;                  // "ahvp": awarded by scripts
    float lossesLimitLine = 0.0f;          // "lll": shown on the losses meters
    float score = 0.0f;                    // "sc"
    bool resigned = false;                 // "s"
    const staticmodel::SideSpec* sideSpec = nullptr; // "code": nation or faction, not owned
    std::vector<bool> hexVisibility;       // "vis": per hex in hex-index order, in view of this side
    AIDifficulty aiDifficulty = AIDifficulty::Standard; // "aid"
    std::string alliance;                  // "al"
    HomeEdge homeEdge = HomeEdge::Unset;   // "h"
};

} // namespace components
