// The lasting effects (buffs) on the entity, each a type and a value (the Buff component).
#pragma once

#include "components/KeyedComponent.h"
#include "scripting/Forward.h"
#include "staticmodel/SymbolLayout.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace components {

class BuffComponent final : public Component {
public:
    struct Buff {
        staticmodel::BuffType type = staticmodel::BuffType::Immobilised; // "t"
        int32_t value = 0;                                               // "v"
        bool operator==(const Buff&) const = default;
        // {"t": type as an unsigned integer, "v": value as a signed integer}, both always written.
        static const keyed::Table<Buff>& keys();
    };

    static constexpr ComponentType kType = ComponentType::Buff;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Same list, entry by entry in order.
    bool equals(const Component& other) const override;

    // Whether an entry of `type` exists.
    bool hasBuff(staticmodel::BuffType type) const;
    // Appends (type, value) unless an entry of that type exists (then false, nothing changes).
    bool addBuff(staticmodel::BuffType type, int32_t value);
    // Removes the last entry of `type` and fires "BuffRemoved" (entity, type); false, firing
    // nothing, when there is none.
    bool removeBuff(staticmodel::BuffType type, uint32_t entity, scripting::EventManager& events);

    std::vector<Buff> buffs;
};

} // namespace components
