// Reads and writes the Morphable component: {"b": blueprint, "mt": type, "ps", "mtd"..., "dv",
// "ml"}; a value without "b" fails.
#pragma once

#include "components/KeyedFactory.h"
#include "components/MorphableComponent.h"

namespace components {

class MorphableComponentFactory final : public keyed::KeyedFactory<MorphableComponent> {
protected:
    bool finish(MorphableComponent& component) override;
};

} // namespace components
