// The entity can turn into another blueprint: which, how and when (the Morphable component).
#pragma once

#include "components/Component.h"
#include "components/MorphTypes.h"
#include "utils/StringPool.h"

#include <set>

namespace components {

class MorphableComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Morphable;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Compares every saved field; the blueprint by identity.
    bool equals(const Component& other) const override;

    vdl::utils::StringPool::Handle blueprint = nullptr; // "b": the blueprint turned into (required)
    MorphType morphType = MorphType::Formation;         // "mt" (legacy "m": true Mount, false Dismount)
    bool psFlag = true;                                 // "ps": kept for the morph rules
    bool dvFlag = false;                                // "dv": kept for the morph rules
    std::set<MorphType> morphTypes;                     // "mtd", repeated: further morph types, ascending
    MorphLock morphLock = MorphLock::Never;             // "ml"
};

} // namespace components
