#include "systems/PresentationSystems.h"

#include "components/ChildLinksComponent.h"
#include "components/ModelDrawComponent.h"
#include "state/EntityManager.h"

#include <algorithm>

namespace systems {

namespace {

// The duration of one model's animation of an action kind. Models hold no frame animations until
// the map presentation loads them, so no model has frames for any action yet.
float modelActionDuration(const components::ModelDrawComponent& draw, int kind)
{
    (void)draw;
    (void)kind;
    return 0.0f;
}

} // namespace

float DrawSystem::longestActionDuration(uint32_t entity, int kind) const
{
    float longest = 0.0f;
    if (const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity))
        longest = modelActionDuration(*draw, kind);
    if (const auto* links = m_entities.getComponent<components::ChildLinksComponent>(entity)) {
        for (const components::ChildLink& link : links->links) {
            if (const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(link.entity))
                longest = std::max(longest, modelActionDuration(*draw, kind));
        }
    }
    return longest;
}

float DrawSystem::firingAnimation(uint32_t entity, Action action, float& releaseTime) const
{
    releaseTime = 0.0f;
    return longestActionDuration(entity, static_cast<int>(action));
}

float DrawSystem::meleeAttackTime(uint32_t entity) const
{
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity);
    return draw != nullptr ? modelActionDuration(*draw, static_cast<int>(Action::Melee)) : 0.0f;
}

float DrawSystem::doorAnimation(uint32_t entity) const
{
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity);
    return draw != nullptr ? modelActionDuration(*draw, static_cast<int>(Action::Door)) : -1.0f;
}

} // namespace systems
