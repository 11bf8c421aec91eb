// How and how far an entity may move, and what it has done this turn.
#pragma once

#include "components/KeyedComponent.h"
#include "components/MovementAbility.h"
#include "staticmodel/NameTable.h"

#include <cstdint>

namespace components {

// What kind of move an entity made this turn.
enum class MovedThisTurn : int32_t { No, Normal, Strategic, Leader, Force, Charge };
inline constexpr staticmodel::NameTable<MovedThisTurn, 6> movedThisTurnNames{
    "[Unknown MovedThisTurn]", {"No", "Normal", "Strategic", "Leader", "Force", "Charge"}};

// Progress of a rout or evasion this turn.
enum class RoutedOrEvaded : int32_t { No, InProgress, Completed };
inline constexpr staticmodel::NameTable<RoutedOrEvaded, 3> routedOrEvadedNames{
    "[Unknown RoutedOrEvaded]", {"No", "InProgress", "Completed"}};

// The names data files give the kinds of movement rule.
inline constexpr staticmodel::NameTable<gamerules::MovementAbilityType, 3> movementAbilityTypeNames{
    "[Unknown MovementAbilityType]", {"Land", "Air", "Sea"}};

class MobilityComponent final : public keyed::KeyedComponent<MobilityComponent, ComponentType::Mobility> {
public:
    // The keys, in written order; every key is compared (the movement rule by identity).
    static const keyed::Table<MobilityComponent>& keys();

    // The "da" an Air entity gets when its data does not give one.
    static constexpr int32_t kAirDefaultDa = 5;

    MovedThisTurn moved = MovedThisTurn::No;              // "m"
    // Movement value; a leader survives the loss of the entity it is attached to only while this
    // is above the float epsilon.
    float movement = 1.0f;                                // "a"
    float secondMovement = 0.0f;                          // "sa"
    const gamerules::MovementAbility* ability = nullptr;  // "ma" (not owned); Land once read
    RoutedOrEvaded routedOrEvaded = RoutedOrEvaded::No;   // "re"
    float rc = 0.99f;                                     // "rc"
    float prc = 0.99f;                                    // "prc"
    bool al = false;                                      // "al"
    bool fie = false;                                     // "fie"
    bool forceMarched = false;                            // "fm": force-marched this turn
    bool forceMarchRolled = false;                        // "fmr": made its force-march roll
    int32_t mr = -1;                                      // "mr", -1 meaning none
    bool rpu = false;                                     // "rpu"
    bool aac = false;                                     // "aac"
    int32_t da = 0;                                       // "da"
    bool aa = false;                                      // "aa"
    bool fwom = false;                                    // "fwom"

    // The kind of the movement rule; Land when there is none.
    gamerules::MovementAbilityType abilityKind() const;
};

} // namespace components
