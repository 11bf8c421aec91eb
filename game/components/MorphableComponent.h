// The entity can turn into another blueprint: which, how and when (the Morphable component).
#pragma once

#include "components/KeyedComponent.h"
#include "components/MorphTypes.h"
#include "utils/StringPool.h"

#include <set>

namespace components {

class MorphableComponent final : public keyed::KeyedComponent<MorphableComponent, ComponentType::Morphable> {
public:
    // Written: "b", "mt" always, "ps": false when false, one "mtd" per further type, "dv": true
    // when set, "ml" when not Never. The legacy "m" is read only. Every saved field is compared.
    static const keyed::Table<MorphableComponent>& keys();

    vdl::utils::StringPool::Handle blueprint = nullptr; // "b": the blueprint turned into (required)
    MorphType morphType = MorphType::Formation;         // "mt" (legacy "m": true Mount, false Dismount)
    bool psFlag = true;                                 // "ps": kept for the morph rules
    bool dvFlag = false;                                // "dv": kept for the morph rules
    std::set<MorphType> morphTypes;                     // "mtd", repeated: further morph types, ascending
    MorphLock morphLock = MorphLock::Never;             // "ml"
    bool leaderMorph = false;                           // run-time, not saved: the last morph brought a leader in
};

} // namespace components
