// The entity is an aircraft that supports its side from off the map (the AirSupport component).
#pragma once

#include "components/Component.h"
#include "staticmodel/NameTable.h"

#include <cstdint>

namespace components {

// How readily the aircraft comes and how long it stays; saved as its number.
enum class AirSupportFrequency : uint32_t { Dedicated, Normal, Sporadic };
inline constexpr staticmodel::NameTable<AirSupportFrequency, 3> airSupportFrequencyNames{
    "[Unknown AirSupportFrequency]", {"Dedicated", "Normal", "Sporadic"}};

class AirSupportComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::AirSupport;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares all three fields.
    bool equals(const Component& other) const override;

    AirSupportFrequency frequency = AirSupportFrequency::Dedicated; // "f"
    int32_t returnCountdown = 0;                                    // "rc": turns before it can return
    bool hasAttacked = false;                                       // "da", saved as 1
};

} // namespace components
