// The entity is an aircraft that supports its side from off the map (the AirSupport component).
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/NameTable.h"

#include <cstdint>

namespace components {

// How readily the aircraft comes and how long it stays; saved as its number.
enum class AirSupportFrequency : uint32_t { Dedicated, Normal, Sporadic };
inline constexpr staticmodel::NameTable<AirSupportFrequency, 3> airSupportFrequencyNames{
    "[Unknown AirSupportFrequency]", {"Dedicated", "Normal", "Sporadic"}};

class AirSupportComponent final : public keyed::KeyedComponent<AirSupportComponent, ComponentType::AirSupport> {
public:
    // "f" (read by name or number, written as a number), "rc" when not 0, "da": 1 when set.
    static const keyed::Table<AirSupportComponent>& keys();

    AirSupportFrequency frequency = AirSupportFrequency::Dedicated; // "f"
    int32_t returnCountdown = 0;                                    // "rc": turns before it can return
    bool hasAttacked = false;                                       // "da"
};

} // namespace components
