// The services the possible-orders list and the candidate generators read, gathered once so each
// generator takes one reference instead of a dozen. Every member outlives the objects holding
// the bundle; the pointers may be null where noted.
#pragma once

#include "components/Forward.h"
#include "logic/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

namespace combat {
struct CombatContext;
class CombatFactory;
} // namespace combat

namespace orders {

class OffMapEntities;

struct OrderServices {
    state::EntityManager& entities;
    const staticmodel::Mod& mod;
    const staticmodel::World& world;
    logic::CombatInfo& combat;
    const logic::EntityInfo& entityInfo;
    logic::PositionInfo& positions;
    const logic::MoveInfo& moves;
    logic::VisionInfo& vision;
    // What the behaviour trees answer: whether a tree takes an order kind, the morph target.
    const logic::BehaviourQueries& behaviours;
    // The records of the turn (follow-up move, last charger, last ranged attack ...).
    const state::TurnRecords& records;
    components::BlueprintManager& blueprints;
    // The combat rules' predictions; null where no generator needs them (tools, tests).
    const combat::CombatFactory* combatFactory = nullptr;
    // What the close-combat rules read when they predict a melee or charge; null: no prediction
    // (both expected values 0).
    const combat::CombatContext* combatContext = nullptr;
    // The entities waiting off the map; null when there are none.
    const OffMapEntities* offMap = nullptr;
};

} // namespace orders
