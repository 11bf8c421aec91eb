/*
 * Defines how the Obstruction fields map to JSON keys, through one table and a few handlers for
 * values that need more than a plain store. The type name under "it" is resolved by the factory
 * that is doing the reading, so the table has to be read through ObstructionComponentFactory. The
 * legacy "l" has no field of its own and ends up in the side mask of "no".
 */
#include "components/ObstructionComponent.h"

#include "components/KeyedValue.h"
#include "components/ObstructionComponentFactory.h"

namespace components {

namespace obstruction_component_keys {

using C = ObstructionComponent;
using keyed::Read;

Read readInterpenetration(const keyed::Key<C>&, keyed::ReadContext& context, C& target, std::string_view name)
{
    // The factory has already reported an unknown name, so stopping here needs no second message.
    return context.factory<ObstructionComponentFactory>().readInterpenetration(target, name) ? Read::Done : Read::Stop;
}

bool sameInterpenetration(const keyed::Key<C>&, const C& a, const C& b)
{
    // Compares addresses, not names: two components match when both have no type or both point to
    // the same type object.
    return a.interpenetration == b.interpenetration;
}

// The legacy "l": every side occupied, or none.
Read readAllSidesFlag(const keyed::Key<C>&, keyed::ReadContext&, C& target, bool all)
{
    // 63 is 0b111111, one bit for each of the six sides. "no" and "l" set the same mask, so the
    // later key wins: "no": 5 followed by "l": false leaves 0.
    target.occupiedSides = all ? 63 : 0;
    return Read::Done;
}

Read readAllSidesNumber(const keyed::Key<C>&, keyed::ReadContext&, C& target, uint32_t value)
{
    // Just 1 means all sides; 0, 2 or any larger number clears the mask.
    target.occupiedSides = value == 1 ? 63 : 0;
    return Read::Done;
}

Read readAllSidesNegative(const keyed::Key<C>&, keyed::ReadContext&, C& target, int32_t)
{
    target.occupiedSides = 0;
    return Read::Done;
}

Read readSidesNegative(const keyed::Key<C>&, keyed::ReadContext&, C& target, int32_t value)
{
    // The cast keeps the value modulo 256, so -1 becomes 255, which has all six side bits set, and
    // -256 becomes 0.
    target.occupiedSides = static_cast<uint8_t>(value);
    return Read::Done;
}

// A text under a flag or mask key is passed over.
Read passOver(const keyed::Key<C>&, keyed::ReadContext&, C&, std::string_view)
{
    // The key is finished with the field unchanged, so a text under "lt" leaves the flag as it
    // was.
    return Read::Done;
}

} // namespace obstruction_component_keys

const keyed::Table<ObstructionComponent>& ObstructionComponent::keys()
{
    using namespace obstruction_component_keys;
    using keyed::When;
    // "fee" is written whenever it is set, also when it equals "fe": left out, it would read back
    // as Standard.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised string '{}'"),
            .wrongValue = {.onBool = keyed::report("Did not expect Bool here"),
                .onInt = keyed::report("Did not expect Int here"),
                .onUint = keyed::report("Did not expect Uint here")}},
        {
            keyed::custom<C>("it").onString(&readInterpenetration).comparedBy(&sameInterpenetration),
            keyed::named<&C::formationOnEntry>("fe", morphToNames)
                .unknown(keyed::report("Unrecognised MorphTo '{}'"))
                .writeWhen(When::NotDefault),
            keyed::named<&C::formationOnEntryAlternative>("fee", morphToNames)
                .unknown(keyed::report("Unrecognised MorphTo '{}'"))
                .writeWhen(When::NotDefault),
            keyed::field<&C::occupiedSides>("no").onInt(&readSidesNegative).onString(&passOver).writeWhen(When::NotDefault),
            keyed::named<&C::endsMovement>("em", staticmodel::terrainEndsMovementNames)
                .unknown(keyed::report("Unrecognised EndsMovement '{}'"))
                .writeWhen(When::NotDefault),
            keyed::field<&C::lt>("lt").onString(&passOver).writeWhen(When::NotDefault),
            keyed::field<&C::ro>("ro").onString(&passOver).writeWhen(When::NotDefault),
            keyed::custom<C>("l")
                .onBool(&readAllSidesFlag)
                .onUint(&readAllSidesNumber)
                .onInt(&readAllSidesNegative)
                .onString(&passOver),
        }};
    return table;
}

} // namespace components
