/*
 * Replaces a destroyed unit with an entity that carries only copies of the components needed to
 * draw it, then ages that entity until it is removed. entityWillBeRemoved chooses between a symbol
 * copy and a model copy while the dying entity's components can still be read. From then on a
 * single float, the countdown, holds the state: update lowers it, onStartTurn pushes it from the
 * resting value into the fade, and remnantVisual turns it into a number for drawing. A wreck that
 * has finished its countdown therefore stays until a StartTurn event arrives, however many updates
 * run.
 */
#include "systems/RemnantSystem.h"

#include "art/ModelResources.h"
#include "components/AllegianceComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/ParentLinkComponent.h"
#include "components/PositionComponent.h"
#include "components/RemnantComponent.h"
#include "components/SymbolDrawComponent.h"
#include "gamerules/Die.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/Mod.h"
#include "staticmodel/World.h"
#include "utils/Log.h"

#include <cmath>
#include <vector>

namespace systems {

using components::ComponentType;
using scripting::EventTypeId;

namespace {

// Lies between kFadeStart and zero, where neither branch of update touches the countdown, so a
// remnant rests here.
constexpr float kExpired = -1.0f;
constexpr float kFadeStart = -2.0f;
// This is -2 - 16.66667, the point where the fade formula in remnantVisual reaches zero. Change it
// together with that divisor.
constexpr float kFadeEnd = -18.66667f;
constexpr float kRemnantEpsilon = 1.1920929e-7f;
constexpr float kFullCircle = 6.2831853f;

// A component the source lacks is skipped, so the copy has no more components than the original
// had.
template <typename T>
void copyComponent(state::EntityManager& entities, uint32_t from, uint32_t to)
{
    if (const T* component = entities.getComponent<T>(from))
        entities.addComponent(component->clone(), to);
}

} // namespace

RemnantSystem::RemnantSystem(
    state::EntityManager& entities, scripting::EventManager& events, const staticmodel::Mod& mod, gamerules::Die& die)
    : m_entities(entities)
    , m_events(events)
    , m_mod(mod)
    , m_die(die)
{
    // The callback captures `this`, so the destructor has to unsubscribe before the object goes
    // away.
    m_events.subscribe(EventTypeId::StartTurn, this, [this] { onStartTurn(); });
}

RemnantSystem::~RemnantSystem() { m_events.unsubscribe(EventTypeId::StartTurn, this); }

// With `minLinks` 0 an empty ChildLinks component on the parent is enough; an entity without a
// parent link is not a member.
bool RemnantSystem::isFormationMember(uint32_t entity, size_t minLinks) const
{
    const auto* parent = m_entities.getComponent<components::ParentLinkComponent>(entity);
    if (parent == nullptr)
        return false;
    const auto* links = m_entities.getComponent<components::ChildLinksComponent>(parent->parent);
    return links != nullptr && links->links.size() >= minLinks;
}

void RemnantSystem::entityWillBeRemoved(uint32_t entity, int reason)
{
    if (reason != kRemovedDestroyed || m_world == nullptr)
        return;
    // The second test keeps a destroyed remnant from leaving a remnant of its own.
    if (m_entities.getComponent<components::PositionComponent>(entity) == nullptr
        || m_entities.getComponent<components::RemnantComponent>(entity) != nullptr)
        return;
    // The symbol takes precedence: an entity with both draw components never gets a model remnant,
    // and a symbol inside a formation leaves nothing at all.
    if (m_entities.getComponent<components::SymbolDrawComponent>(entity) != nullptr) {
        if (!isFormationMember(entity, 0))
            createSymbolRemnant(entity);
    } else if (!m_mod.supportsSymbolView() && m_entities.getComponent<components::ModelDrawComponent>(entity) != nullptr) {
        createModelRemnant(entity);
    }
}

void RemnantSystem::createSymbolRemnant(uint32_t entity)
{
    const ax::Vec3& p = m_entities.getComponent<components::PositionComponent>(entity)->position;
    if (m_world->hexAtPoint(ax::Vec2{p.x, p.y}) == nullptr)
        return;
    const uint32_t remnant = m_entities.createEntity(true);
    if (remnant == state::kNoEntity)
        return;
    copyComponent<components::PositionComponent>(m_entities, entity, remnant);
    copyComponent<components::FacingComponent>(m_entities, entity, remnant);
    copyComponent<components::SymbolDrawComponent>(m_entities, entity, remnant);
    copyComponent<components::AllegianceComponent>(m_entities, entity, remnant);
    if (auto* symbol = m_entities.getComponent<components::SymbolDrawComponent>(remnant))
        symbol->destroyed = true;
    auto component = std::make_unique<components::RemnantComponent>();
    // Each update takes off dt / 10, so the countdown of 1 lasts for 10 units of dt.
    component->countdown = 1.0f;
    component->smoke = false;
    m_entities.addComponent(std::move(component), remnant);
}

void RemnantSystem::createModelRemnant(uint32_t entity)
{
    const ax::Vec3& p = m_entities.getComponent<components::PositionComponent>(entity)->position;
    if (m_world->hexAtPoint(ax::Vec2{p.x, p.y}) == nullptr)
        return;
    const auto* draw = m_entities.getComponent<components::ModelDrawComponent>(entity);
    const staticmodel::ModelSpec* spec = draw->model != nullptr ? &draw->model->spec() : nullptr;
    const uint32_t remnant = m_entities.createEntity(true);
    if (remnant == state::kNoEntity)
        return;
    copyComponent<components::PositionComponent>(m_entities, entity, remnant);
    if (m_entities.getComponent<components::FacingComponent>(entity) != nullptr) {
        copyComponent<components::FacingComponent>(m_entities, entity, remnant);
        // A scattered figure of a larger formation lies at a random angle. The draw comes from
        // the game's die so that a seeded battle leaves the same wrecks.
        if (isFormationMember(entity, 3) && (spec == nullptr || !spec->lockedToParent)) {
            // A draw of 0 gives angle 0 and 2147483647 a full circle; cosine and sine make it a
            // unit direction. The draw advances the shared die, so adding or moving one shifts the
            // later results of a seeded battle.
            const float angle = static_cast<float>(m_die.next()) * kFullCircle / 2147483647.0f;
            m_entities.getComponent<components::FacingComponent>(remnant)->direction = ax::Vec2{std::cos(angle), std::sin(angle)};
        }
    }
    copyComponent<components::ModelDrawComponent>(m_entities, entity, remnant);
    m_entities.getComponent<components::ModelDrawComponent>(remnant)->changed = true;
    auto component = std::make_unique<components::RemnantComponent>();
    component->smoke = false;
    if (spec != nullptr) {
        // remnantVisual divides by this same destructionTime, so its countdown fraction starts at
        // exactly 1.
        component->countdown = spec->destructionTime;
    } else {
        // Without a model there is no destruction time to count, so the remnant starts at rest and
        // fades from the next turn start.
        component->countdown = kExpired;
        logger_log(LOGGER_WARNING, "No modelResource when creating remnant for %u", entity);
    }
    m_entities.addComponent(std::move(component), remnant);
}

void RemnantSystem::update(bool, float dt)
{
    // Ids are gathered here and destroyed after the loop, so no entity is removed while the
    // holders are being walked.
    std::vector<uint32_t> expired;
    for (uint32_t id : m_entities.holdersInIdOrder(ComponentType::Remnant)) {
        auto* remnant = m_entities.getComponent<components::RemnantComponent>(id);
        if (remnant->smoke)
            continue;
        const float c = remnant->countdown;
        const float next = c - dt / 10.0f;
        if (c >= 0.0f) {
            // Snapping to exactly -1 matters: 0.01 with dt 0.5 would give -0.04, a value that
            // neither this loop nor onStartTurn would ever move again.
            remnant->countdown = next <= 0.0f ? kExpired : next;
        } else if (c <= kFadeStart) {
            remnant->countdown = next;
            if (next <= kFadeEnd)
                expired.push_back(id);
        }
    }
    for (uint32_t id : expired) {
        // This reason differs from kRemovedDestroyed, so entityWillBeRemoved ignores the removal.
        m_entities.destroyEntity(id, kRemovedLeftGame);
        m_events.fire(scripting::EventData::make(EventTypeId::EntityRemoved, id));
    }
}

void RemnantSystem::onStartTurn()
{
    for (const auto& [id, component] : m_entities.componentsOfType(ComponentType::Remnant)) {
        auto& remnant = static_cast<components::RemnantComponent&>(*component);
        if (!remnant.smoke && std::fabs(remnant.countdown - kExpired) <= kRemnantEpsilon)
            remnant.countdown = kFadeStart;
    }
}

float RemnantSystem::remnantVisual(
    const components::RemnantComponent* remnant, const components::ModelDrawComponent* draw, int kind)
{
    const float a = draw != nullptr && draw->model != nullptr ? draw->model->spec().destructionTime : 4.4f;
    if (remnant == nullptr)
        return 0.5f;
    const float c = remnant->countdown;
    if (c >= 0.0f) {
        switch (kind) {
        case kVisualWreck:
            // A model rises from 0 to 1: with a = 4.4 and c = 1.1 it gives 0.75. A symbol falls
            // from 1 to a third, the value it then keeps while expired.
            return draw != nullptr ? 1.0f - c / a : c * 0.666667f + 0.333333f;
        case kVisualCountdown:
            return c / a;
        case kVisualOpacity:
            return 1.0f;
        default:
            return 0.5f;
        }
    }
    if (c > kFadeStart) {
        if (kind == kVisualCountdown)
            return 0.0f;
        return draw != nullptr ? 1.0f : 0.333333f;
    }
    if (kind == kVisualCountdown)
        return 0.0f;
    // Runs from 1 at c = -2 through 0.5 near -10.33 to 0 at kFadeEnd; symbols scale it by a third
    // so that the fade continues from their resting value.
    const float v = (c + 2.0f) / 16.66667f + 1.0f;
    return draw != nullptr ? v : v * 0.333333f;
}

} // namespace systems
