/*
 * Describes the close-combat weapon's keys in one table, which the keyed templates use for
 * reading, writing and comparing. The weapon travels as a name: findWeapon turns it into a spec
 * through the factory's weapon manager, and weaponName turns the spec back into text. The other
 * keys map straight to members.
 */
#include "components/CloseWeaponComponent.h"

#include "components/CloseWeaponComponentFactory.h"
#include "components/KeyedIntegers.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"

namespace components {

namespace close_weapon_component_keys {

using C = CloseWeaponComponent;

// Gives null when the factory was built without a weapon manager; otherwise the manager's load
// decides what the name yields.
const staticmodel::WeaponSpec* findWeapon(keyed::ReadContext& context, std::string_view name)
{
    staticmodel::WeaponSpecManager* weapons = context.factory<CloseWeaponComponentFactory>().weaponSpecs();
    return weapons == nullptr ? nullptr : weapons->load(std::string(name));
}

// No weapon gives an empty view. Otherwise the view points into the spec's own name, so it must
// not outlive the spec.
std::string_view weaponName(const staticmodel::WeaponSpec* weapon)
{
    return weapon == nullptr ? std::string_view() : std::string_view(weapon->name);
}

} // namespace close_weapon_component_keys

// Built on the first call and shared by later ones. For the counts, 3 is stored, while -1 and
// 2147483648 (one above the largest int32) are not accepted. Values equal to the member's default
// are left out when writing: strength 1 is omitted, strength 0 is written.
const keyed::Table<CloseWeaponComponent>& CloseWeaponComponent::keys()
{
    using namespace close_weapon_component_keys;
    // Counts take unsigned integers only, and only those a signed member holds, so that whatever
    // is read is written back readable.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("CloseWeaponComponent unrecognised key {}"),
         .wrongValue = {.onBool = keyed::report("Did not expect bool here"),
             .onUint = keyed::report("Did not expect Uint here"),
             .onString = keyed::report("CloseWeaponComponent did not expect string {}")}},
        {
            keyed::lookup<&C::weapon, staticmodel::WeaponSpec>("w", &findWeapon, &weaponName)
                .unknown(keyed::report("CloseWeaponComponent missing weapon {}"))
                .writeWhen(keyed::When::NotDefault),
            keyed::field<&C::a>("a").writeWhen(keyed::When::NotDefault),
            keyed::field<&C::strength>("st").onInt(nullptr).onUint(&readUintIntoInt32<&C::strength>)
                .writeWhen(keyed::When::NotDefault),
            keyed::field<&C::attacks>("at").onInt(nullptr).onUint(&readUintIntoInt32<&C::attacks>)
                .writeWhen(keyed::When::NotDefault),
            // Written too, so that a skill that differs from the blueprint's survives a save.
            keyed::field<&C::skill>("ws").onInt(nullptr).onUint(&readUintIntoInt32<&C::skill>)
                .writeWhen(keyed::When::NotDefault),
        }};
    return table;
}

} // namespace components
