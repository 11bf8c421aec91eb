// What the panels need to evaluate a proposed attack through its order: the mod, the entity store
// and the query services, with the turn records and the behaviour queries the rules read.
#pragma once

#include "combat/CombatContext.h"
#include "gameui/common/Forward.h"

#include <cstdint>

namespace gameui {

// The entity a ranged attack, charge or melee is aimed at; orders::kNoEntity for other orders.
uint32_t attackTarget(const orders::Order& order);

struct CombatServices {
    const staticmodel::Mod& mod;
    state::EntityManager& entities;
    logic::PositionInfo& positions;
    logic::CombatInfo& combat;
    const logic::EntityInfo& entityInfo;
    // Null reads as nothing recorded.
    state::TurnRecords* records = nullptr;
    // Null: nobody charges, no tree turns to face.
    const logic::BehaviourQueries* behaviours = nullptr;

    // The rules' view of the battle on `world`.
    combat::CombatContext context(const staticmodel::World& world) const
    {
        combat::CombatContext context{mod, entities, positions, combat, &world};
        context.records = records;
        context.entityInfo = &entityInfo;
        context.behaviours = behaviours;
        return context;
    }
};

} // namespace gameui
