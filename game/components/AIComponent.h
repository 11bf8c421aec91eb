// How the computer player fights with an entity: its stance and the areas it heads for or avoids.
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/NameTable.h"
#include "utils/StringPool.h"

#include <cstdint>

namespace components {

enum class AIStance : int32_t {
    Default = 0,
    Passive = 1,
    Defensive = 2,
    Fanatical = 3,
};

// Stance names ("COUNT" ends the table in the data format but is not a stance, so it is not listed).
extern const staticmodel::NameTable<AIStance, 4> kAIStanceNames;

class AIComponent final : public keyed::KeyedComponent<AIComponent, ComponentType::AI> {
public:
    // The keys of the saved form, in written order.
    static const keyed::Table<AIComponent>& keys();

    AIStance stance = AIStance::Default;                       // "s"
    vdl::utils::StringPool::Handle destinationArea = nullptr;  // "da": scripting area to head for
    vdl::utils::StringPool::Handle avoidArea = nullptr;        // "aa": scripting area to keep out of
    bool destinationPriority = false;                          // "dp": reaching the area comes first
};

} // namespace components
