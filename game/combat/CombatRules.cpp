/*
 * Answers small questions about entities and hexes for the combat families, mostly by reading one
 * component and giving a neutral value when it is missing. The functions keep no battle state;
 * what they need comes in through the context. Only the averaging of hits draws from the die, so
 * the others can be called during evaluation without shifting later rolls.
 */
#include "combat/CombatRules.h"

#include "components/CoverComponent.h"
#include "components/HitPointsComponent.h"
#include "components/QualityComponent.h"
#include "components/TurnCounterComponent.h"
#include "gamerules/Die.h"
#include "gamerules/LineOfSight.h"
#include "combat/CombatContext.h"
#include "logic/EntityInfo.h"
#include "state/TurnCounter.h"
#include "staticmodel/MoraleModifierTable.h"
#include "logic/PositionInfo.h"
#include "state/EntityManager.h"
#include "staticmodel/World.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace combat::rules {

const staticmodel::Hex* hexOf(const CombatContext& context, uint32_t id)
{
    return context.world != nullptr ? context.positions.getHex(id) : nullptr;
}

bool usesRolledHits(const CombatContext& context)
{
    const auto* turns = state::turnCounter(context.entities);
    return turns != nullptr && turns->startFlag;
}

std::string displayNameOf(const CombatContext& context, uint32_t id)
{
    return context.entityInfo != nullptr ? context.entityInfo->getDisplayName(id) : std::to_string(id);
}

std::string sideAndNameOf(const CombatContext& context, uint32_t id)
{
    return context.entityInfo != nullptr ? context.entityInfo->getFullDisplayName(id) : std::to_string(id);
}

int32_t averagedHits(float expected, int32_t rolled, gamerules::Die& die)
{
    // Drawn before the fraction is known, so a whole average uses up one value too and the die's
    // sequence does not depend on the hits.
    const float u = static_cast<float>(die.uniform());
    const float x = (expected + static_cast<float>(rolled)) * 0.5f;
    const float whole = std::floor(x);
    // With 2.5 expected and 4 rolled, x is 3.25: a draw of 0.1 gives 4 hits, a draw of 0.25 or
    // more gives 3.
    return static_cast<int32_t>(whole) + (x - whole > u ? 1 : 0);
}

int32_t largestEntityCover(const CombatContext& context, int32_t hexIndex, CoverAgainst kind)
{
    std::vector<uint32_t> holders;
    context.positions.findEntitiesInHex(hexIndex, components::componentBit(components::ComponentType::Cover), holders);
    // Starting from 0 covers an empty list and keeps the result from going negative.
    int32_t level = 0;
    for (uint32_t id : holders) {
        const auto* cover = context.entities.getComponent<components::CoverComponent>(id);
        level = std::max(level, static_cast<int32_t>(kind == CoverAgainst::Hard ? cover->h : cover->s));
    }
    return level;
}

int32_t qualityOf(const CombatContext& context, uint32_t id)
{
    const auto* quality = context.entities.getComponent<components::QualityComponent>(id);
    // Callers must test for the negative value before calculating with it, as the leadership tests
    // do.
    return quality ? static_cast<int32_t>(quality->q) : -1;
}

bool isLeader(const CombatContext& context, uint32_t id)
{
    const auto* quality = context.entities.getComponent<components::QualityComponent>(id);
    return quality != nullptr && quality->l;
}

int32_t hitPointsOf(const CombatContext& context, uint32_t id)
{
    const auto* hitPoints = context.entities.getComponent<components::HitPointsComponent>(id);
    return hitPoints ? static_cast<int32_t>(hitPoints->c) : -1;
}

bool lineOfSightClear(const CombatContext& context, const staticmodel::Hex& from, int32_t fromLevel,
    const staticmodel::Hex& to, int32_t toLevel, gamerules::Smoke noteSmoke, bool& smoke)
{
    // Cleared first, so the early return without a World leaves it defined.
    smoke = false;
    if (context.world == nullptr)
        return true;
    const gamerules::ScopedLineOfSightRule rule(context.mod, *context.world, context.entities, context.positions, gamerules::LowSightBlocks::Ignored, noteSmoke);
    const bool clear = gamerules::LineOfSightRule::traceBetweenHexes(*context.world, from.index(), fromLevel, to.index(), toLevel, *rule);
    // Read after the trace, from the same rule object that the trace was given.
    smoke = rule->crossesSmoke();
    return clear;
}

const staticmodel::MoraleModifierTable& moraleTable(const CombatContext& context)
{
    // Built once, on the first call, and kept for the whole run, so the returned reference stays
    // valid. A table from the context lives only as long as its owner keeps it.
    static const staticmodel::MoraleModifierTable zeros = staticmodel::readMoraleModifiers(nullptr);
    return context.morale ? *context.morale : zeros;
}

} // namespace combat::rules
