// What the movement abilities ask of the query services above them: zones of control and static
// obstructions (logic::MoveInfo), the forms a unit can take and whether it may merge
// (logic::EntityInfo), and whether an entity is a pure minefield (logic::CombatInfo).
#pragma once

#include "components/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>

namespace gamerules {

// A unit that moves into a hex held by a friendly unit it might merge with (it may not exist yet).
struct MergeMover {
    int32_t troopCategory = 3;
    int32_t hitPoints = 0;
    const components::RangedWeaponComponent* rangedWeapon = nullptr;
    uint32_t side = 0xFFFFFFFFu;
    const staticmodel::SideSpec* nation = nullptr;
    const components::QualityComponent* quality = nullptr;
    const components::ChildLinksComponent* childLinks = nullptr;
    bool broken = false;
    const components::Blueprint* blueprint = nullptr;
};

class ZoneQueries {
public:
    virtual bool otherEntityInZone(uint32_t side, int32_t hexIndex) const = 0;
    virtual bool isInVisibleEnemyZone(uint32_t side, int32_t hexIndex) const = 0;
    virtual bool isNextToEnemyZone(uint32_t side, int32_t hexIndex) const = 0;
    virtual bool isNextToVisibleEnemyZone(uint32_t side, int32_t hexIndex) const = 0;
    // The interpenetration type of a static obstruction in the hex, or null.
    virtual const staticmodel::InterpenetrationType* interpenetrationAt(int32_t hexIndex) const = 0;
    virtual bool isMinefieldHex(int32_t hexIndex) const = 0;

protected:
    ~ZoneQueries() = default;
};

class UnitFormQueries {
public:
    virtual bool canMergeInto(const MergeMover& mover, uint32_t target) const = 0;
    virtual const components::Blueprint* getLeaderVariantBlueprint(uint32_t id) const = 0;
    virtual const components::Blueprint* getArtilleryVariantBlueprint(uint32_t id) const = 0;
    // 0 foot, 1 mounted, 2 artillery, 3 other.
    virtual int32_t getTroopCategory(uint32_t id) const = 0;

protected:
    ~UnitFormQueries() = default;
};

class WeaponQueries {
public:
    // A CloseWeapon with a minefield specification and no ranged weapon on it or its passengers.
    virtual bool isMinefield(uint32_t id) const = 0;

protected:
    ~WeaponQueries() = default;
};

} // namespace gamerules
