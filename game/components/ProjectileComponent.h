// An entity in flight: created when a weapon fires a projectile, removed when it lands.
#pragma once

#include "components/KeyedComponent.h"
#include "staticmodel/Forward.h"
#include "utils/StringPool.h"

#include <cstdint>

namespace components {

class ProjectileComponent final : public keyed::KeyedComponent<ProjectileComponent, ComponentType::Projectile> {
public:
    // The keys, in written order.
    static const keyed::Table<ProjectileComponent>& keys();
    // Never equal: a saved entity always carries its projectile in full.
    bool equals(const Component&) const override { return false; }

    uint32_t attacker = 0;                                  // "a": the entity that fired it
    uint32_t ia = 0;                                        // "ia"
    uint32_t target = 0;                                    // "t"
    int32_t launchValue = -1;                               // not saved; set at launch
    uint64_t launchData = 0;                                // not saved; set at launch
    const staticmodel::RangedWeaponSpec* weapon = nullptr;  // "w" (owned by the weapon manager)
    bool anim = false;                                      // "anim"
    vdl::utils::StringPool::Handle f = nullptr;             // "f", saved when not empty
    // The projectile system resolves the impact only while this is false.
    bool s = false;                                         // "s"
    int32_t targetHex = -1;                                 // not saved: the hex aimed at, -1 for an entity
    uint32_t weaponIndex = 0;                               // not saved: the weapon's place in the firer's list
    bool noAmmunition = false;                              // not saved: fired with no ammunition left
    bool smoke = false;                                     // not saved: a smoke shot
};

} // namespace components
