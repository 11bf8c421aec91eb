// How and how far an entity may move, and what it has done this turn.
#pragma once

#include "components/Component.h"
#include "staticmodel/NameTable.h"

#include <cstdint>

namespace gamerules {
class MovementAbility;
}

namespace components {

// What kind of move an entity made this turn.
enum class MovedThisTurn : int32_t { No, Normal, Strategic, Leader, Force, Charge };
inline constexpr staticmodel::NameTable<MovedThisTurn, 6> movedThisTurnNames{
    "[Unknown MovedThisTurn]", {"No", "Normal", "Strategic", "Leader", "Force", "Charge"}};

// Progress of a rout or evasion this turn.
enum class RoutedOrEvaded : int32_t { No, InProgress, Completed };
inline constexpr staticmodel::NameTable<RoutedOrEvaded, 3> routedOrEvadedNames{
    "[Unknown RoutedOrEvaded]", {"No", "InProgress", "Completed"}};

class MobilityComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Mobility;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Every field exactly; the movement ability by identity.
    bool equals(const Component& other) const override;

    // The "da" an Air entity gets when its data does not give one.
    static constexpr int32_t kAirDefaultDa = 5;

    MovedThisTurn moved = MovedThisTurn::No;              // "m"
    RoutedOrEvaded routedOrEvaded = RoutedOrEvaded::No;   // "re"
    // Movement value; a leader survives the loss of the entity it is attached to only while this
    // is above the float epsilon.
    float movement = 1.0f;                                // "a"
    float secondMovement = 0.0f;                          // "sa"
    float rc = 0.99f;                                     // "rc"
    float prc = 0.99f;                                    // "prc"
    bool al = false;                                      // "al"
    bool fie = false;                                     // "fie"
    const gamerules::MovementAbility* ability = nullptr;  // "ma" (not owned); Land once read
    bool forceMarched = false;                            // "fm"
    bool forceMarchRolled = false;                        // "fmr"
    int32_t mr = -1;                                      // "mr", -1 meaning none
    bool rpu = false;                                     // "rpu"
    bool aac = false;                                     // "aac"
    int32_t da = 0;                                       // "da"
    bool aa = false;                                      // "aa"
    bool fwom = false;                                    // "fwom"
};

} // namespace components
