#include "components/EmittersComponent.h"

#include <cfloat>
#include <cmath>

namespace components {

std::unique_ptr<Component> EmittersComponent::clone() const
{
    return std::make_unique<EmittersComponent>(*this);
}

bool EmittersComponent::equals(const Component& other) const
{
    const auto& o = static_cast<const EmittersComponent&>(other);
    if (emitters.size() != o.emitters.size())
        return false;
    for (size_t i = 0; i < emitters.size(); ++i) {
        const EmitterEntry& a = emitters[i];
        const EmitterEntry& b = o.emitters[i];
        if (a.emitterName != b.emitterName || a.position.distance(b.position) > FLT_EPSILON
            || std::fabs(a.scale - b.scale) > FLT_EPSILON || a.activation != b.activation)
            return false;
    }
    return true;
}

} // namespace components
