/*
 * Answers small questions about units by reading one component each, and gathers what stands in
 * the hexes around a given one. A missing component counts as an answer and not as an error: the
 * side becomes kNoEntity, leadership and parenthood become false, and the unit is held to be
 * alive. The evasion question is passed to the combat rules with a context assembled on the spot.
 */
#include "behaviours/UnitFacts.h"

#include "behaviours/BehaviourContext.h"
#include "components/AllegianceComponent.h"
#include "components/HitPointsComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/QualityComponent.h"
#include "combat/CloseAttackKind.h"
#include "combat/CombatContext.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/Hex.h"

namespace behaviours {

// Bits are combined with OR, so order and duplicates do not matter, and an empty list gives 0.
uint64_t componentMask(std::initializer_list<components::ComponentType> types)
{
    uint64_t mask = 0;
    for (components::ComponentType type : types)
        mask |= components::componentBit(type);
    return mask;
}

uint32_t sideOf(const state::EntityManager& entities, uint32_t entity)
{
    const auto* allegiance = entities.getComponent<components::AllegianceComponent>(entity);
    return allegiance == nullptr ? kNoEntity : allegiance->side;
}

bool isLeader(const state::EntityManager& entities, uint32_t entity)
{
    const auto* quality = entities.getComponent<components::QualityComponent>(entity);
    return quality != nullptr && quality->l;
}

bool isAlive(const state::EntityManager& entities, uint32_t entity)
{
    const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(entity);
    return hitPoints == nullptr || hitPoints->c > 0;
}

bool hasParent(const state::EntityManager& entities, uint32_t entity)
{
    const auto* link = entities.getComponent<components::ParentLinkComponent>(entity);
    return link != nullptr && link->parent != kNoEntity;
}

std::vector<uint32_t> entitiesAround(BehaviourContext& context, const staticmodel::Hex& hex, uint64_t mask)
{
    std::vector<uint32_t> found;
    // The centre hex itself is not searched, and sides without a neighbour, as at the map edge,
    // are skipped.
    for (int side = 0; side < 6; ++side) {
        if (const staticmodel::Hex* next = hex.neighbour(side))
            context.positions.findEntitiesInHex(next->index(), mask, found);
    }
    return found;
}

int32_t evasionOf(const staticmodel::Mod& mod, BehaviourContext& context, uint32_t defender, uint32_t attacker,
    const staticmodel::Hex* hex)
{
    // The combat context needs a world, so this check must come before it is built.
    if (context.world == nullptr)
        return 0;
    combat::CombatContext rules{mod, context.entities, context.positions, context.combat, context.world};
    return combat::getCloseAttackKind(defender, attacker, hex, rules);
}

} // namespace behaviours
