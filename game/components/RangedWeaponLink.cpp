/*
 * Describes one weapon mount as a table of keys, used for links in a list and for a single link
 * whose keys lie directly in the component's object. Most keys map straight to a field. The weapon
 * goes through a name lookup, "s" also accepts a boolean, and the muzzle list has its own writer
 * and comparison because its elements are read by the component's factory.
 */
#include "components/RangedWeaponLink.h"

#include "components/KeyedValue.h"
#include "components/RangedWeaponComponentFactory.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"

namespace components {

namespace {

using L = RangedWeaponLink;

// Works only when a RangedWeaponComponentFactory is reading, because the manager is taken from it.
// Without a manager the result is null, as for a weapon that is not found.
const staticmodel::RangedWeaponSpec* findWeapon(keyed::ReadContext& context, std::string_view name)
{
    staticmodel::WeaponSpecManager* weapons = context.factory<RangedWeaponComponentFactory>().weaponSpecs();
    return weapons == nullptr ? nullptr : weapons->get(std::string(name));
}

std::string_view weaponName(const staticmodel::RangedWeaponSpec* weapon)
{
    return weapon == nullptr ? std::string_view() : std::string_view(weapon->name);
}

// Lets "s" be given as true or false, stored as 1 or 0; numbers take the field's own rounding
// instead.
keyed::Read readSFlag(const keyed::Key<L>&, keyed::ReadContext&, L& link, bool value)
{
    link.s = value ? 1 : 0;
    return keyed::Read::Done;
}

// The muzzle list is written unless it is the one read from an absent "m" ([0]).
bool writesMuzzles(const L& link)
{
    // An empty list is left out too and comes back as [0], while [2] and [0, 1] are written.
    return !(link.muzzles.empty() || (link.muzzles.size() == 1 && link.muzzles[0] == 0));
}

void writeMuzzles(const L& link, vdl::utils::JsonWriter& writer, const char* key)
{
    writer.key(key);
    writer.startArray();
    for (int32_t muzzle : link.muzzles)
        writer.int32(muzzle);
    writer.endArray();
}

// Order and length count: [0, 1] differs from [1, 0], and an empty list differs from [0].
bool sameMuzzles(const keyed::Key<L>&, const L& a, const L& b)
{
    return a.muzzles == b.muzzles;
}

} // namespace

const keyed::Table<L>& RangedWeaponLink::keys()
{
    // The messages and number rules are the component's (the factory reads both tables alike).
    // Every value that differs from its default is written, so that a link reads back equal.
    using keyed::Round;
    using keyed::When;
    // No name here may match one in the component's table. The factory searches that table first,
    // so a shared name would never reach the link.
    static const keyed::Table<L> table{
        {.unknownKey = keyed::report("Unrecognised key {}"),
         .wrongValue = {.onBool = keyed::silent(), .onInt = keyed::silent(), .onUint = keyed::silent(),
             .onDouble = keyed::silent(), .onString = keyed::report("Did not expect string at this point {}")},
         .integers = keyed::Integers::AsDoubles},
        {
            keyed::lookup<&L::weapon, staticmodel::RangedWeaponSpec>("w", &findWeapon, &weaponName)
                .unknown(keyed::report("Could not load ranged weapon spec: {}"))
                .writeWhen(When::NotDefault),
            keyed::field<&L::fired>("f"),
            keyed::field<&L::moveRateMultiplier>("masm").within(vdl::utils::ranges::kMultiplier),
            keyed::field<&L::rd>("rd").writeWhen(When::NotDefault),
            keyed::field<&L::sfo>("sfo").writeWhen(When::NotDefault),
            keyed::field<&L::arc>("as").writeWhen(When::NotDefault),
            keyed::custom<L>("m").writeIf(&writesMuzzles).writtenBy(&writeMuzzles).comparedBy(&sameMuzzles),
            keyed::field<&L::swf>("swf").writeWhen(When::NotDefault),
            keyed::field<&L::g>("g").within(vdl::utils::ranges::kWeaponGroup).rounded(Round::TowardZero),
            keyed::field<&L::rf>("rf").rounded(Round::HalfEven).writeWhen(When::NotDefault),
            keyed::field<&L::s>("s").rounded(Round::HalfEvenAfterFloat).onBool(&readSFlag).writeWhen(When::NotDefault),
            keyed::field<&L::o>("o").oneIsTrue(keyed::One::RoundsToOne).writeWhen(When::NotDefault),
            keyed::field<&L::li>("li").rounded(Round::HalfEvenAfterFloat).writeWhen(When::NotDefault),
        }};
    return table;
}

} // namespace components
