// Particle emitters attached to the entity and when each runs (the Emitters component).
#pragma once

#include "base/Vec3.h"
#include "components/KeyedComponent.h"
#include "staticmodel/NameTable.h"
#include "utils/StringPool.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace components {

// When an emitter runs.
enum class EmitterActivation : int32_t { Constant, Moving, Destruction, Hit, HitSoft, HitArmoured };
inline constexpr staticmodel::NameTable<EmitterActivation, 6> emitterActivationNames{"[Unknown EmitterActivation]",
    {"Constant", "Moving", "Destruction", "Hit", "HitSoft", "HitArmoured"}};

struct EmitterEntry {
    // Written: "pos" when the offset is longer than 1.1920929e-7, "act" when not Constant, "s"
    // when it differs from 1 by more than 1.1920929e-7, "f" when set.
    static const keyed::Table<EmitterEntry>& keys();

    vdl::utils::StringPool::Handle emitterName = nullptr;       // "f": the emitter definition (required)
    ax::Vec3 position;                                          // "pos": offset from the entity
    float scale = 1.0f;                                         // "s"
    EmitterActivation activation = EmitterActivation::Constant; // "act"
};

class EmittersComponent final : public Component {
public:
    static constexpr ComponentType kType = ComponentType::Emitters;
    ComponentType type() const override { return kType; }
    std::unique_ptr<Component> clone() const override;
    // Same length and, entry by entry: identical names, positions and scales within 1.1920929e-7,
    // equal activations.
    bool equals(const Component& other) const override;

    std::vector<EmitterEntry> emitters;
};

} // namespace components
