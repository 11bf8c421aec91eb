// Which side an entity belongs to, and whether it counts in the side's statistics.
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace components {

// The side number that means "no side".
constexpr uint32_t kNoSide = 0xFFFFFFFFu;

class AllegianceComponent final : public keyed::KeyedComponent<AllegianceComponent, ComponentType::Allegiance> {
public:
    // The keys of the saved form, in written order.
    static const keyed::Table<AllegianceComponent>& keys();

    uint32_t side = 0;                               // "s": the side entity; kNoSide for none
    const staticmodel::SideSpec* sideSpec = nullptr; // "n": nation shown, by display name; not owned
    bool excludedFromStats = false;                  // "i"
    bool inInitialCount = false;                     // "iic": counted in the side's initial units
};

} // namespace components
