/*
 * Defines how a projectile is read from and written to its flat object, through one static table
 * built on the first call. The weapon is the one field that needs outside help: its name is turned
 * into a spec pointer on reading and back into the name on writing.
 */
#include "components/ProjectileComponent.h"

#include "components/KeyedValue.h"
#include "components/ProjectileComponentFactory.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/WeaponSpecManager.h"

namespace components {

namespace projectile_component_keys {

using C = ProjectileComponent;

// The context must belong to a ProjectileComponentFactory, as that is where the weapon manager
// comes from. The result is borrowed, and null when there is no manager.
const staticmodel::RangedWeaponSpec* findWeapon(keyed::ReadContext& context, std::string_view name)
{
    staticmodel::WeaponSpecManager* weapons = context.factory<ProjectileComponentFactory>().weaponSpecs();
    return weapons == nullptr ? nullptr : weapons->get(std::string(name));
}

// The view points into the spec's own name, so it is valid only while the spec lives. No weapon
// gives an empty view.
std::string_view weaponName(const staticmodel::RangedWeaponSpec* weapon)
{
    return weapon == nullptr ? std::string_view() : std::string_view(weapon->name);
}

} // namespace projectile_component_keys

const keyed::Table<ProjectileComponent>& ProjectileComponent::keys()
{
    using namespace projectile_component_keys;
    // Negative numbers and fractions get the handler base's answer; other misplaced values stop
    // the read quietly. A weapon that cannot be found leaves the projectile without one.
    static const keyed::Table<C> table{
        {.unknownKey = keyed::report("ProjectileComponent unrecognised key {}"),
         .wrongValue = {.onBool = keyed::silent(), .onUint = keyed::silent(), .onString = keyed::silent()}},
        {
            keyed::field<&C::attacker>("a"),
            keyed::field<&C::ia>("ia"),
            keyed::field<&C::target>("t"),
            keyed::lookup<&C::weapon, staticmodel::RangedWeaponSpec>("w", &findWeapon, &weaponName)
                .unknown(keyed::ignore())
                .writeWhen(keyed::When::NotDefault),
            keyed::field<&C::f>("f").writeWhen(keyed::When::NotEmpty),
            keyed::field<&C::anim>("anim").oneIsTrue(keyed::One::Exactly).writeWhen(keyed::When::NotDefault),
            keyed::field<&C::s>("s").oneIsTrue(keyed::One::Exactly).writeWhen(keyed::When::NotDefault),
        }};
    return table;
}

} // namespace components
