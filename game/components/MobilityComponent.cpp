/*
 * Maps a mobility component to and from short keys through one static table, which serves reading,
 * writing and comparing. Movement rules are stored as pointers, so the table turns names into rule
 * objects by asking the factory and turns them back through the rule's kind. Reading "da" also
 * sets a flag in the factory, which its finish step later uses to decide on the Air defaults; the
 * write condition for "da" is the other half of that arrangement, and the two must change
 * together.
 */
#include "components/MobilityComponent.h"

#include "components/KeyedValue.h"
#include "components/MobilityComponentFactory.h"

namespace components {

namespace mobility_component_keys {

using C = MobilityComponent;

// Null comes back in two cases, a name outside the table and a known name whose rule object the
// factory was not given. The caller cannot tell them apart, so both count as unrecognised.
const gamerules::MovementAbility* findAbility(keyed::ReadContext& context, std::string_view name)
{
    gamerules::MovementAbilityType kind{};
    if (!movementAbilityTypeNames.find(name, kind))
        return nullptr;
    return context.factory<MobilityComponentFactory>().ability(kind);
}

// A component with no rule is written as "Land", so reading it back gives it the factory's Land
// rule instead of null.
std::string_view abilityName(const gamerules::MovementAbility* ability)
{
    return movementAbilityTypeNames.nameOf(
        ability == nullptr ? gamerules::MovementAbilityType::Land : ability->kind());
}

keyed::Read readDa(const keyed::Key<C>& key, keyed::ReadContext& context, C& target, double value)
{
    // Ties go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    target.da = keyed::toInteger<int32_t>(value, keyed::Round::HalfEvenAfterFloat);
    // Must accompany every read of "da", even one of 0: without the flag, finish would replace the
    // value just stored with the Air default.
    context.factory<MobilityComponentFactory>().noteDaRead();
    return keyed::Read::Done;
}

// An Air entity without "da" reads as da 5 with "aa" set, so its "da" is written whenever it is
// Air: otherwise a da of 0 would come back as 5.
bool writesDa(const C& mobility)
{
    return mobility.da != 0 || mobility.abilityKind() == gamerules::MovementAbilityType::Air;
}

} // namespace mobility_component_keys

// Testing for null here lets writesDa and the factory's finish ask for the kind before any rule
// has been set.
gamerules::MovementAbilityType MobilityComponent::abilityKind() const
{
    return ability == nullptr ? gamerules::MovementAbilityType::Land : ability->kind();
}

const keyed::Table<MobilityComponent>& MobilityComponent::keys()
{
    using namespace mobility_component_keys;
    using keyed::When;
    // Built on the first call and shared by all later ones. Keys marked NotDefault are left out
    // when the member still has its initial value, so changing an initialiser in the header also
    // changes what existing data without that key means.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised key {}"),
         .wrongValue = {.onBool = keyed::report("Did not expect Boolean"),
             .onInt = keyed::report("Did not expect number"),
             .onUint = keyed::report("Did not expect number"),
             .onDouble = keyed::report("Did not expect number"),
             .onString = keyed::silent()},
         .integers = keyed::Integers::AsDoubles},
        {
            keyed::named<&C::moved>("m", movedThisTurnNames).unknown(keyed::report("Unrecognised movedThisTurn value {}")),
            keyed::field<&C::movement>("a").within(vdl::utils::ranges::kMovement),
            keyed::field<&C::secondMovement>("sa").within(vdl::utils::ranges::kMovement).writeWhen(When::NotDefault),
            keyed::lookup<&C::ability, gamerules::MovementAbility>("ma", &findAbility, &abilityName)
                .unknown(keyed::report("Unrecognised movementAbility value {}")),
            keyed::named<&C::routedOrEvaded>("re", routedOrEvadedNames)
                .unknown(keyed::report("Unrecognised routedOrEvaded value {}"))
                .writeWhen(When::NotDefault),
            keyed::field<&C::rc>("rc").within(vdl::utils::ranges::kMoveCost).writeWhen(When::NotDefault),
            keyed::field<&C::prc>("prc").within(vdl::utils::ranges::kMoveCost).writeWhen(When::NotDefault),
            keyed::field<&C::al>("al").oneIsTrue(keyed::One::NearOne).writtenAsOne().writeWhen(When::NotDefault),
            keyed::field<&C::fie>("fie").oneIsTrue(keyed::One::NearOne).writtenAsOne().writeWhen(When::NotDefault),
            keyed::field<&C::forceMarched>("fm").oneIsTrue(keyed::One::NearOne).onBool(nullptr).writtenAsOne()
                .writeWhen(When::NotDefault),
            keyed::field<&C::forceMarchRolled>("fmr").oneIsTrue(keyed::One::NearOne).onBool(nullptr).writtenAsOne()
                .writeWhen(When::NotDefault),
            keyed::field<&C::mr>("mr").rounded(keyed::Round::TowardZero).writeWhen(When::NotDefault),
            keyed::field<&C::rpu>("rpu").writeWhen(When::NotDefault),
            keyed::field<&C::aac>("aac").writeWhen(When::NotDefault),
            keyed::field<&C::da>("da").onDouble(&readDa).writeIf(&writesDa),
            keyed::field<&C::aa>("aa").writeWhen(When::NotDefault),
            keyed::field<&C::fwom>("fwom").writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
