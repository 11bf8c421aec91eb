// A small store on the Napoleonic test mod's 6 x 5 map (hex = row * 6 + column, odd rows half a
// column to the left) with the battle's read-only questions over it, the world lent: for the parts
// that ask where units stand, their sides and plans.
#pragma once

#include "components/DeploymentComponent.h"
#include "components/PlanComponent.h"
#include "components/SelectableComponent.h"
#include "game/combat/CombatFixture.h"
#include "gameui/common/BattleQueries.h"
#include "gameui/common/CombatServices.h"

#include <cstdint>

namespace gameui_test {

struct QueriesFixture {
    QueriesFixture() { queries.setWorld(battle.world.get()); }

    // A unit of `side` on `hex`.
    void place(uint32_t id, int hex, uint32_t side)
    {
        battle.unit(id, hex, side, 4);
        battle.add<components::SelectableComponent>(id);
    }
    // A unit of `side` off the hexes.
    void placeOffMap(uint32_t id, uint32_t side)
    {
        battle.add<components::SelectableComponent>(id);
        battle.add<components::AllegianceComponent>(id).side = side;
        battle.add<components::HitPointsComponent>(id).c = 4;
    }

    vdl::test::CombatBattle battle{"napoleonic"};
    gameui::CombatServices services{battle.mod(), battle.entities, battle.positions, battle.combat, battle.entityInfo};
    gameui::BattleQueries queries{services};
};

// Changes a value the mod read, through its accessor: every fixture reads a mod of its own, so
// nothing outlives the test.
template <typename T>
void setModValue(const T& accessorResult, T value)
{
    const_cast<T&>(accessorResult) = value;
}

} // namespace gameui_test
