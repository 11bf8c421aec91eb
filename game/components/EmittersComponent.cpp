/*
 * Maps one emitter entry to its keys, and copies and compares whole emitter lists. The entry's
 * table serves reading and writing alike, with conditions that leave values at or near their
 * defaults out of the output. Equality does not use the table but walks both lists in step, so the
 * same entries in another order count as different.
 */
#include "components/EmittersComponent.h"

#include "components/KeyedValue.h"

#include <cmath>

namespace components {

const keyed::Table<EmitterEntry>& EmitterEntry::keys()
{
    using E = EmitterEntry;
    using keyed::When;
    // Static because the table keeps a pointer to it for values that arrive with no key pending.
    static const keyed::ValueRefusals numbersIgnored{.onInt = keyed::ignore(), .onUint = keyed::ignore(),
        .onDouble = keyed::ignore(), .onString = keyed::silent()};
    static const keyed::Table<E> table{
        {.unknownKey = keyed::report("Unrecognised key '{}'"), .wrongValue = numbersIgnored,
            .valueWithoutKey = &numbersIgnored},
        {
            keyed::field<&E::position>("pos").writeIf(
                [](const E& e) { return e.position.length() > static_cast<float>(keyed::kEpsilon); }),
            keyed::named<&E::activation>("act", emitterActivationNames)
                .unknown(keyed::report("Unrecognised activation '{}'"))
                .writeWhen(When::NotDefault),
            keyed::field<&E::scale>("s").signedIntegers().writeIf(
                [](const E& e) { return std::fabs(e.scale - 1.0f) > static_cast<float>(keyed::kEpsilon); }),
            keyed::field<&E::emitterName>("f").writeWhen(When::NotDefault),
        }};
    return table;
}

std::unique_ptr<Component> EmittersComponent::clone() const
{
    return std::make_unique<EmittersComponent>(*this);
}

bool EmittersComponent::equals(const Component& other) const
{
    // The cast is unchecked, so callers must pass another Emitters component.
    const auto& o = static_cast<const EmittersComponent&>(other);
    if (emitters.size() != o.emitters.size())
        return false;
    const auto epsilon = static_cast<float>(keyed::kEpsilon);
    for (size_t i = 0; i < emitters.size(); ++i) {
        const EmitterEntry& a = emitters[i];
        const EmitterEntry& b = o.emitters[i];
        // A scale of 1 and the next float above it count as equal, but from 2 upward neighbouring
        // floats lie further apart than the tolerance, so scales there must match exactly.
        if (a.emitterName != b.emitterName || a.position.distance(b.position) > epsilon
            || std::fabs(a.scale - b.scale) > epsilon || a.activation != b.activation)
            return false;
    }
    return true;
}

} // namespace components
