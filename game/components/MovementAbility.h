// The movement rule of a unit: how it moves over the map (on land, in the air or at sea). Three
// rule objects exist, built once by the composition root; Mobility components hold plain pointers
// to them. Declared beside the component that holds it; the rules (game/gamerules) implement it.
//
// For one step between two hexes a rule answers whether the step may be taken and on what terms
// (`checkStep`), and for one hex whether a unit may stand there at all (`checkHex`). The cost of a
// step is not decided here: the path searches add terrain costs on top.
#pragma once

#include "staticmodel/Forward.h"

#include <cstdint>

namespace components {
class Blueprint;
class ChildLinksComponent;
class QualityComponent;
class RangedWeaponComponent;
class SideComponent;
} // namespace components

namespace gamerules {

struct MovementContext;

// The kind of a movement rule, as data files name it ("Land", "Air", "Sea").
enum class MovementAbilityType : int32_t {
    Land = 0,
    Air = 1,
    Sea = 2,
};

// Whether a step may be taken.
enum class StepAccess : int32_t {
    Forbidden = 0,  // the step may not be taken
    Free = 1,       // the move may go on or end there
    MustStop = 2,   // the move ends in that hex
    CannotStop = 3, // the move must go on beyond that hex
};

// Merges two answers: Forbidden wins, Free changes nothing, MustStop with CannotStop is Forbidden.
constexpr StepAccess combineStepAccess(StepAccess a, StepAccess b)
{
    if (a == StepAccess::Forbidden || b == StepAccess::Forbidden)
        return StepAccess::Forbidden;
    if (a == StepAccess::Free)
        return b;
    if (b == StepAccess::Free)
        return a;
    return a == b ? a : StepAccess::Forbidden;
}

// What entering the hex implies besides moving.
enum class StepAction : int32_t {
    None = 0,
    JoinAsLeader = 1,    // the moving leader may join a unit there (it has a "-leader" variant)
    Embark = 2,          // the mover may board a transporter or ship there
    AttachArtillery = 3, // the moving artillery may join a unit there (it has an "-artillery" variant)
    Merge = 4,           // the mover may merge with a unit of its own kind there
};

// Everything a step check is told about the move and the mover (the mover may not exist yet).
struct StepRequest {
    const components::SideComponent* visibility = nullptr; // the moving side's Side ("vis")
    const staticmodel::InterpenetrationType* moverType = nullptr;
    int32_t fromHex = -1; // -1: no start (a unit being placed or unloaded)
    int32_t toHex = -1;
    bool limitedInfo = false; // obstacles the side cannot see are ignored
    const staticmodel::World* world = nullptr;
    uint32_t side = 0xFFFFFFFFu;
    int32_t mustEndInContact = 0; // 1: the move has to end next to the enemy
    const components::QualityComponent* moverQuality = nullptr;
    int32_t moverCategory = 3; // troop category (2 is artillery)
    uint32_t moverId = 0xFFFFFFFFu;
    uint8_t footprint = 0; // the further hexes the mover covers (Obstruction "no")
    bool mayEmbark = false;
    int32_t zoneRule = 2; // 0 zones ignored, 1 entering one ends the move, 2 they may not be entered
    const components::ChildLinksComponent* childLinks = nullptr;
    bool mergeForbidden = false;
    int32_t hitPoints = 0;
    const components::RangedWeaponComponent* rangedWeapon = nullptr;
    const staticmodel::SideSpec* nation = nullptr;
    const components::Blueprint* blueprint = nullptr;
    int32_t direction = 0;     // direction of travel 0..5 from the centre of fromHex towards toHex
    int32_t disembarkHex = -1; // the hex where the move starts from a vessel
};

class MovementAbility {
public:
    // Answers of `moveCost`: 1 and 2 let the unit in, 0 and 3 keep it out.
    static constexpr int kMayNotEnter = 0;
    static constexpr int kMayEnter = 1;
    // The boarding value `moveCost` reports when the unit gets in by boarding a carrier there.
    static constexpr int kNotBoarding = 0;
    static constexpr int kBoards = 2;

    // Whether a `moveCost` answer lets the unit in.
    static constexpr bool allows(int answer) { return answer == 1 || answer == 2; }

    virtual ~MovementAbility() = default;

    // One step of a move; `action` receives what entering the hex implies.
    virtual StepAccess checkStep(const StepRequest& request, StepAction& action) const = 0;
    // Standing in `toHex` without regard to other units' sides or visibility.
    virtual StepAccess checkHex(const staticmodel::InterpenetrationType* moverType, int32_t fromHex, int32_t toHex,
        const staticmodel::World& world, bool largeMover, const components::ChildLinksComponent* childLinks) const = 0;
    virtual MovementAbilityType getType() const = 0;

    // Placement of a new unit: whether the unit described by `context` may enter or stand in `hex`
    // (see the answers above); `boarding` becomes kBoards when it gets in only by boarding a carrier.
    virtual int moveCost(const MovementContext& context, const staticmodel::Hex& hex, int& boarding) const = 0;
    MovementAbilityType kind() const { return getType(); }
};

} // namespace gamerules
