// Reads and writes the Emitters component: an array of entry objects {"pos": [x, y, z], "act":
// activation, "s": scale, "f": emitter name}; every entry needs "f".
#pragma once

#include "components/EmittersComponent.h"
#include "components/EntryListFactory.h"

namespace components {

class EmittersComponentFactory final
    : public keyed::EntryListFactory<EmittersComponent, EmitterEntry, &EmittersComponent::emitters> {
public:
    EmittersComponentFactory();

protected:
    // An entry needs a non-empty emitter name.
    bool acceptEntry(const EmitterEntry& entry) override;
};

} // namespace components
