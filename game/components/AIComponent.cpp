/*
 * Ties each key of an AI component's saved form to a field, the values it takes and when it is
 * written. A stance arrives either as a name looked up in kAIStanceNames or as a number checked by
 * readStanceNumber, and the area names are turned into pooled handles by readArea. All four keys
 * have a write condition, so a value left at its default or empty is not saved.
 */
#include "components/AIComponent.h"

#include "components/KeyedValue.h"

namespace components {

const staticmodel::NameTable<AIStance, 4> kAIStanceNames{
    "[Unknown AIStance]", {"Default", "Passive", "Defensive", "Fanatical"}};

namespace ai_component_keys {

using C = AIComponent;
using keyed::Read;
using keyed::ReadContext;

// Takes the number as the enum's own value: 3 gives Fanatical, while 4 is reported and ends the
// read with the stance unchanged.
Read readStanceNumber(const keyed::Key<C>&, ReadContext& context, C& ai, uint32_t value)
{
    // The test must precede the cast, which would turn any number into an AIStance without
    // complaint.
    if (value >= kAIStanceNames.size()) {
        context.report("Invalid Uint value for stance");
        return Read::Stop;
    }
    ai.stance = static_cast<AIStance>(value);
    return Read::Done;
}

// An empty area name means no area, as the writer treats it: saving must not turn one into the other.
template <vdl::utils::StringPool::Handle C::*Member>
Read readArea(const keyed::Key<C>&, ReadContext&, C& ai, std::string_view text)
{
    // `Member` selects the field, so "da" and "aa" share this code; an empty text also clears an
    // area set earlier.
    ai.*Member = text.empty() ? nullptr : vdl::utils::StringPool::intern(text);
    return Read::Done;
}

} // namespace ai_component_keys

const keyed::Table<AIComponent>& AIComponent::keys()
{
    using namespace ai_component_keys;
    using keyed::When;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised key '{}'"),
         .wrongValue = {.onBool = keyed::report("Did not expect a bool here"),
             .onUint = keyed::report("Did not expect a Uint here"),
             .onString = keyed::report("Did not expect a string here")}},
        {
            keyed::named<&C::stance>("s", kAIStanceNames)
                .onUint(&readStanceNumber)
                .unknown(keyed::report("Invalid string value for stance: '{}'"))
                .writeWhen(When::NotDefault),
            keyed::field<&C::destinationArea>("da").onString(&readArea<&C::destinationArea>).writeWhen(When::NotEmpty),
            keyed::field<&C::avoidArea>("aa").onString(&readArea<&C::avoidArea>).writeWhen(When::NotEmpty),
            keyed::field<&C::destinationPriority>("dp").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
