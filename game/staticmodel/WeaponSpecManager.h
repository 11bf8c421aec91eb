// The weapons of the mod, one file per name in "data/weapons/", read on first request and kept.
// A failed read is not remembered; the next request reads the file again.
#pragma once

#include "staticmodel/DefinitionCache.h"
#include "staticmodel/WeaponSpec.h"

#include <string>
#include <vector>

namespace staticmodel {

class WeaponSpecManager {
public:
    WeaponSpecManager();

    // The ranged record of `name`; null for "none" and for a weapon without a valid ranged part.
    const RangedWeaponSpec* get(const std::string& name);
    // The same, without the debug messages about weapons that cannot fire (weapon charts, drawing).
    const RangedWeaponSpec* getForDisplay(const std::string& name);
    // The close-combat record of `name`; null for "none" and for a weapon that is not for close combat.
    const WeaponSpec* load(const std::string& name);
    // The names of every weapon file of the mod, sorted.
    std::vector<std::string> listWeapons() const;

private:
    enum class Mode { Normal, Display };
    const RangedWeaponSpec* loadRanged(const std::string& name, Mode mode);

    DefinitionCache<RangedWeaponSpec> m_ranged;
    DefinitionCache<WeaponSpec> m_close;
};

} // namespace staticmodel
