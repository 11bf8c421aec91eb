/*
 * Maps the component's own keys to its fields, with custom handlers where a plain field is not
 * enough: the links, the "at" set and the read-only "tg". The links take one of two written forms
 * depending on how many there are. Arrays are not read here: the handlers for "l" and "at" only
 * write and compare, and the component's factory fills both containers.
 */
#include "components/RangedWeaponComponent.h"

#include "components/KeyedValue.h"

namespace components {

namespace ranged_weapon_component_keys {

using C = RangedWeaponComponent;

// No links write nothing, one link writes its keys straight into the component's open object, and
// two or more write the key and an array. The single form relies on link keys and component keys
// having different names.
void writeLinks(const C& weapons, vdl::utils::JsonWriter& writer, const char* key)
{
    if (weapons.links.size() == 1) {
        RangedWeaponLink::keys().write(weapons.links.front(), writer);
        return;
    }
    if (weapons.links.empty())
        return;
    writer.key(key);
    writer.startArray();
    for (const RangedWeaponLink& link : weapons.links) {
        writer.startObject();
        RangedWeaponLink::keys().write(link, writer);
        writer.endObject();
    }
    writer.endArray();
}

// Compares in order, so the same links in another order count as a change: the position is the
// weapon index.
bool sameLinks(const keyed::Key<C>&, const C& a, const C& b)
{
    return a.links == b.links;
}

bool hasAt(const C& weapons)
{
    return !weapons.at.empty();
}

// Written unsigned, as they are read: a value past the signed range must read back the same.
void writeAt(const C& weapons, vdl::utils::JsonWriter& writer, const char* key)
{
    writer.key(key);
    writer.startArray();
    // The set yields its values in ascending order without duplicates, so 7, 3, 7 in a file is
    // written back as 3, 7.
    for (uint32_t value : weapons.at)
        writer.uint32(value);
    writer.endArray();
}

bool sameAt(const keyed::Key<C>&, const C& a, const C& b)
{
    return a.at == b.at;
}

// The boolean itself is ignored: "tg": false also sets gc to 2. The key has no writer; the effect
// survives a save because 2 differs from gc's default of 1 and is written as "gc".
keyed::Read readTg(const keyed::Key<C>&, keyed::ReadContext&, C& weapons, bool)
{
    weapons.gc = 2;
    return keyed::Read::Done;
}

} // namespace ranged_weapon_component_keys

const keyed::Table<RangedWeaponComponent>& RangedWeaponComponent::keys()
{
    using namespace ranged_weapon_component_keys;
    using keyed::Round;
    using keyed::When;
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("Unrecognised key {}"),
         .wrongValue = {.onBool = keyed::silent(), .onInt = keyed::silent(), .onUint = keyed::silent(),
             .onDouble = keyed::silent(), .onString = keyed::report("Did not expect string at this point {}")},
         .integers = keyed::Integers::AsDoubles},
        {
            keyed::custom<C>("l").writtenBy(&writeLinks).comparedBy(&sameLinks),
            keyed::field<&C::ballisticSkill>("bs").within(vdl::utils::ranges::kSkill).rounded(Round::HalfEvenAfterFloat).writeWhen(When::NotDefault),
            keyed::field<&C::arc>("has").writeWhen(When::NotDefault),
            keyed::field<&C::gc>("gc").rounded(Round::HalfEven).writeWhen(When::NotDefault),
            keyed::field<&C::ogpt>("ogpt").writeWhen(When::NotDefault),
            keyed::custom<C>("at").writeIf(&hasAt).writtenBy(&writeAt).comparedBy(&sameAt),
            keyed::field<&C::fawog>("fawog").writeWhen(When::NotDefault),
            keyed::field<&C::ta>("ta").rounded(Round::HalfEven).writeWhen(When::NotDefault),
            keyed::field<&C::firedLastTurn>("flt").writeWhen(When::NotDefault),
            keyed::custom<C>("tg").onBool(&readTg),
        }};
    return table;
}

} // namespace components
