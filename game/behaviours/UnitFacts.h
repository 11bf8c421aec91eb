// Small facts about units that several actions read the same way: side, leadership, whether it
// stands, what stands around a hex, and whether it would evade a close attack.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "components/ComponentType.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace behaviours {

struct BehaviourContext;

uint64_t componentMask(std::initializer_list<components::ComponentType> types);
// The side of the entity's allegiance, or none.
uint32_t sideOf(const state::EntityManager& entities, uint32_t entity);
// Its Quality has the leader flag.
bool isLeader(const state::EntityManager& entities, uint32_t entity);
// It has no HitPoints component, or more than 0 hit points.
bool isAlive(const state::EntityManager& entities, uint32_t entity);
// It has a parent link naming an entity.
bool hasParent(const state::EntityManager& entities, uint32_t entity);
// The entities in the six hexes around `hex` with every component of `mask`.
std::vector<uint32_t> entitiesAround(BehaviourContext& context, const staticmodel::Hex& hex, uint64_t mask);
// The close-combat rules' evasion answer (0: no evasion; 1 or 2: evades) for `defender` attacked by
// `attacker` from `hex`; 0 without a world.
int32_t evasionOf(const staticmodel::Mod& mod, BehaviourContext& context, uint32_t defender, uint32_t attacker,
    const staticmodel::Hex* hex);

} // namespace behaviours
