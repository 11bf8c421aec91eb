// One objective of the scenario as the objectives view shows it; its side is the entity's
// allegiance.
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/NameTable.h"

#include <cstdint>
#include <string>

namespace components {

enum class ObjectiveState : uint32_t {
    Blank = 0,
    Attained = 1,
    Failed = 2,
    Info = 3,
};

// State names, for logs ("COUNT" ends the table in the data format but is not a state).
extern const staticmodel::NameTable<ObjectiveState, 4> kObjectiveStateNames;

class ObjectiveComponent final : public keyed::KeyedComponent<ObjectiveComponent, ComponentType::Objective> {
public:
    // The keys of the saved form, in written order.
    static const keyed::Table<ObjectiveComponent>& keys();
    // Never equal: objectives are written in every save.
    bool equals(const Component&) const override { return false; }

    ObjectiveState state = ObjectiveState::Blank; // "s": any 32-bit number is kept as read
    std::string text;                             // "t": as shown to the player
};

} // namespace components
