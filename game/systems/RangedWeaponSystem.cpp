// The request procedure: find the target point, the shooting figures (the "rangedcombat"
// figures of a unit that has no model of its own, else the unit), the model whose muzzle offsets
// apply, then one projectile per muzzle and figure. Only the first projectile of a request counts
// in the rules (the others are marked secondary): it joins the busy set, spends the ammunition
// and, for a loitering munition, hides the unit.
#include "systems/RangedWeaponSystem.h"

#include "art/ModelResources.h"
#include "behaviours/RequestTables.h"
#include "components/AirSupportComponent.h"
#include "components/Blueprint.h"
#include "components/BlueprintManager.h"
#include "components/BuffComponent.h"
#include "components/ChildLinksComponent.h"
#include "components/FacingComponent.h"
#include "components/InventoryComponent.h"
#include "components/ModelDrawComponent.h"
#include "components/MoveComponent.h"
#include "components/PositionComponent.h"
#include "components/ProjectileComponent.h"
#include "components/RangedWeaponComponent.h"
#include "components/TurnCounterComponent.h"
#include "scripting/EventManager.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/FormationLayout.h"
#include "staticmodel/Mod.h"
#include "staticmodel/ModelSpec.h"
#include "staticmodel/SymbolLayout.h"
#include "staticmodel/WeaponSpec.h"
#include "staticmodel/World.h"
#include "systems/BehaviourTreeSystem.h"
#include "utils/Log.h"

#include <cmath>

namespace systems {

using components::ComponentType;
using scripting::EventData;
using scripting::EventTypeId;

namespace {

// Ten raises by a quarter multiply the speed by about 9.3 at most; a target still out of reach
// then gets the fallback angle, about 45 degrees.
constexpr float kRetryFactor = 1.25f;
constexpr int kRetries = 10;
constexpr float kFallbackAngle = 0.785f;
constexpr float kNinetyDegrees = 1.5707964f;

// The facing is borrowed from the entity's FacingComponent and is null when it has none; in that
// case the shot starts at the position itself, without a muzzle offset.
struct Source {
    ax::Vec3 position;
    const ax::Vec2* facing = nullptr;
};

// Null means that the entity has no model of its own. Besides yielding the muzzle offsets, that
// answer decides whether a unit shoots through its figures and how "Fire" is announced.
const staticmodel::ModelSpec* weaponModelOf(const state::EntityManager& entities, uint32_t entity)
{
    const auto* draw = entities.getComponent<components::ModelDrawComponent>(entity);
    return draw != nullptr && draw->model != nullptr ? &draw->model->spec() : nullptr;
}

// The link's index points into the formation's figures. A negative index, one past the end or a
// missing formation makes the figure a non-shooter. The sign is tested before the cast, which
// would turn -1 into a huge number.
bool figureShoots(const components::ChildLinksComponent& links, const components::ChildLink& link)
{
    return links.formation != nullptr && link.a >= 0 && static_cast<size_t>(link.a) < links.formation->figures.size()
        && links.formation->figures[static_cast<size_t>(link.a)].rangedCombat;
}

// Where the shots start: the unit's shooting figures, else the unit itself; empty when the unit
// stands nowhere.
std::vector<Source> rangedShotSources(const state::EntityManager& entities, const behaviours::RangedFireRequest& request,
    const components::ChildLinksComponent* unitLinks, const components::PositionComponent* unitPosition)
{
    std::vector<Source> sources;
    // The figures are used when the unit fires through another entity or has no model. A unit with
    // a model that is its own firer skips them and shoots from its own position.
    if ((request.firer != request.entity || weaponModelOf(entities, request.entity) == nullptr) && unitLinks != nullptr) {
        for (const components::ChildLink& link : unitLinks->links) {
            const auto* position = entities.getComponent<components::PositionComponent>(link.entity);
            if (figureShoots(*unitLinks, link) && position != nullptr) {
                const auto* facing = entities.getComponent<components::FacingComponent>(link.entity);
                sources.push_back({position->position, facing != nullptr ? &facing->direction : nullptr});
            }
        }
    }
    // This also catches units whose links hold no shooting figure with a position, so a unit that
    // stands somewhere has at least one source.
    if (sources.empty()) {
        if (unitPosition == nullptr)
            return sources;
        const auto* facing = entities.getComponent<components::FacingComponent>(request.entity);
        sources.push_back({unitPosition->position, facing != nullptr ? &facing->direction : nullptr});
    }
    return sources;
}

// The model whose muzzle offsets apply: the firer's, else that of the one shooting figure with a
// model.
const staticmodel::ModelSpec* rangedShotModel(const state::EntityManager& entities,
    const behaviours::RangedFireRequest& request, const components::ChildLinksComponent* unitLinks)
{
    const staticmodel::ModelSpec* model = weaponModelOf(entities, request.firer);
    if (model == nullptr && unitLinks != nullptr) {
        int withModel = 0;
        const staticmodel::ModelSpec* only = nullptr;
        for (const components::ChildLink& link : unitLinks->links) {
            if (figureShoots(*unitLinks, link) && weaponModelOf(entities, link.entity) != nullptr) {
                ++withModel;
                only = weaponModelOf(entities, link.entity);
            }
        }
        // With two or more modelled shooters it is not clear whose offsets should count, so none
        // apply and the shots start at the figures' positions.
        model = withModel == 1 ? only : nullptr;
    }
    return model;
}

// The projectile's launch: a bomb keeps the aircraft's velocity, a guided one flies straight and
// level, any other flies the ballistic arc (low, or high for a high-angle weapon) that reaches the
// target at the weapon's speed, raised a little at a time when the speed falls short.
void aimRangedShot(const state::EntityManager& entities, const staticmodel::Mod& mod,
    const staticmodel::RangedWeaponSpec& weapon, const behaviours::RangedFireRequest& request, const Source& source,
    const ax::Vec3& target, const ax::Vec3& unitAt, ax::Vec3& velocity, ax::Vec3& acceleration)
{
    // Speeds and gravity are given in metres and the map in its own units, with s metres to a
    // unit; everything is divided by s once so that the arc is worked out in map units. At s = 10,
    // a speed of 500 becomes 50.
    const float g = mod.getAccelerationDueToGravity();
    const float s = mod.getPhysicsGroundScale();
    acceleration = ax::Vec3{0.0f, 0.0f, -g / s};
    // The direction is taken from the unit and not from the single source, so the shots of all its
    // figures fly parallel. Only the height difference below depends on the source.
    const ax::Vec2 flat{target.x - unitAt.x, target.y - unitAt.y};
    const ax::Vec2 u = flat.getNormalized();
    const float V0 = weapon.projectileSpeed / s;
    if (weapon.airbomb) {
        // Without a move component the caller's velocity stays as it was; gravity applies to a
        // bomb in either case.
        if (const auto* move = entities.getComponent<components::MoveComponent>(request.entity))
            velocity = move->velocity;
    } else if (weapon.guided) {
        // Gravity is cancelled, so the flight stays level whatever the height of the target.
        velocity = ax::Vec3{u.x * V0, u.y * V0, 0.0f};
        acceleration = ax::Vec3{};
    } else {
        const float d = flat.length();
        const float dz = target.z - source.position.z;
        float V = V0;
        const float G = g / s;
        const float sigma = weapon.highAngle ? 1.0f : -1.0f;
        // The root decides between the two arcs that reach a point at distance d and height dz.
        // With G = 10, d = 100, dz = 0 and v = 40 the low arc rises at about 19 degrees and the
        // high one at about 71. When v is too small the value under the root is negative and the
        // result is NaN, which the caller below uses as the sign of a target out of reach.
        const auto solve = [&](float v) {
            return std::atan((v * v + sigma * std::sqrt(v * v * v * v - G * (G * d * d + 2.0f * dz * v * v))) / (G * d));
        };
        float theta = solve(V);
        // In the same example v = 30 is too slow (810000 under the root against 1000000), while
        // one raise to 37.5 is enough and gives about 23 degrees.
        for (int retry = 0; std::isnan(theta) && retry < kRetries; ++retry) {
            V *= kRetryFactor;
            theta = solve(V);
        }
        // The distances are multiplied by s again so that the message speaks of metres. The shot
        // is fired all the same.
        if (std::isnan(theta)) {
            logger_log(LOGGER_WARNING, "Tried to fire the weapon '%s' at a target %fm away and %fm up, which is beyond its range.",
                weapon.displayName.c_str(), static_cast<double>(d * s), static_cast<double>(dz * s));
            theta = kFallbackAngle;
        }
        // The raised speed V goes with the angle, not V0: the angle was solved for V, and with the
        // original speed the shot would fall short.
        velocity = ax::Vec3{std::cos(theta) * V * u.x, std::cos(theta) * V * u.y, std::sin(theta) * V};
    }
}

// The first projectile of a request spends one round of the weapon's (or its shared) ammunition,
// of smoke when the shot is smoke; with none left it carries no ammunition.
void spendRangedShotAmmunition(state::EntityManager& entities, scripting::EventManager& events,
    const staticmodel::RangedWeaponSpec& weapon, const behaviours::RangedFireRequest& request,
    components::ProjectileComponent* projectileFields)
{
    // A weapon with neither a maximum level nor shared ammunition is not counted at all, and a
    // unit without an inventory fires freely too.
    if ((weapon.maxAmmoLevel > 0 || !weapon.sharedAmmo.empty())) {
        if (auto* inventory = entities.getComponent<components::InventoryComponent>(request.entity)) {
            // Smoke has a stock of its own under the same key with a suffix, so smoke and live
            // rounds do not use each other up. The flag set here is what makes ProjectileSystem
            // lay clouds on the hex.
            std::string key = weapon.sharedAmmo.empty() ? weapon.name : weapon.sharedAmmo;
            if (request.smoke != 0) {
                key += "__s";
                projectileFields->smoke = true;
            }
            // No entry and a count of 0 both mean empty: the shot still flies, but carries the
            // mark that the modern combat rules are given. A negative count meets neither branch,
            // so it is not used up and the shot is not marked.
            const auto it = inventory->a.find(key);
            if (it == inventory->a.end() || it->second == 0) {
                projectileFields->noAmmunition = true;
            } else if (it->second > 0) {
                // The event carries the count before the shot. Going from 3 to 2 reports a level
                // change with 3; going from 1 to 0 reports a status change with 1.
                const int32_t old = it->second--;
                events.fire(EventData::make(it->second == 0 ? EventTypeId::AmmoStatusChange : EventTypeId::AmmoLevelChange,
                    request.entity, static_cast<uint32_t>(old), key));
            }
        }
    }
}

// "Fire" for every shooting figure of a unit without a model of its own (for the unit itself when
// it has none, as its shots then leave from it), else for every muzzle of the firer's entries of the
// weapon (only the last immediate muzzle when some shots wait); each drops the unit's caution.
void announceRangedFire(state::EntityManager& entities, scripting::EventManager& events,
    const staticmodel::RangedWeaponSpec& weapon, const behaviours::RangedFireRequest& request,
    const components::ChildLinksComponent* unitLinks, bool anyDelayed, int32_t lastImmediateMuzzle)
{
    // The buff is tested on each call, so only the first shot announced removes it and the later
    // calls do nothing. The callers fire the event first, so its listeners still see the unit as
    // cautious.
    auto* buffs = entities.getComponent<components::BuffComponent>(request.entity);
    const auto dropCautious = [&] {
        if (buffs != nullptr && buffs->hasBuff(staticmodel::BuffType::Cautious))
            buffs->removeBuff(staticmodel::BuffType::Cautious, request.entity, events);
    };
    if (weaponModelOf(entities, request.firer) == nullptr) {
        bool figureFired = false;
        if (unitLinks != nullptr) {
            for (const components::ChildLink& link : unitLinks->links) {
                if (figureShoots(*unitLinks, link)) {
                    events.fire(EventData::make(EventTypeId::Fire, link.entity, request.target, uint32_t{0}, weapon.name));
                    dropCautious();
                    figureFired = true;
                }
            }
        }
        if (!figureFired) {
            events.fire(EventData::make(EventTypeId::Fire, request.entity, request.target, uint32_t{0}, weapon.name));
            dropCautious();
        }
    } else if (const auto* weapons = entities.getComponent<components::RangedWeaponComponent>(request.firer); weapons != nullptr) {
        // Entries are matched by the address of the weapon spec, not by the index of the request,
        // so a firer that carries the same weapon in several entries announces the muzzles of all
        // of them.
        for (const components::RangedWeaponLink& link : weapons->links) {
            if (link.weapon != &weapon)
                continue;
            for (int32_t muzzle : link.muzzles) {
                // The waiting shots announce themselves in update() when they leave. With muzzles
                // 0, 1 and 2 where the last two wait, only muzzle 0 is announced now; without this
                // test 1 and 2 would be announced twice.
                if (anyDelayed && muzzle != lastImmediateMuzzle)
                    continue;
                events.fire(EventData::make(EventTypeId::Fire, request.firer, request.target, static_cast<uint32_t>(muzzle), weapon.name));
                dropCautious();
            }
        }
    }
}

} // namespace

// The services are held by reference and must outlive the system. The tree system is needed
// because the shot requests lie in its tables.
RangedWeaponSystem::RangedWeaponSystem(state::EntityManager& entities, components::BlueprintManager& blueprints,
    const staticmodel::Mod& mod, BehaviourTreeSystem& behaviourTrees, scripting::EventManager& events)
    : m_entities(entities)
    , m_blueprints(blueprints)
    , m_mod(mod)
    , m_behaviourTrees(behaviourTrees)
    , m_events(events)
{
}

void RangedWeaponSystem::scenarioClosed()
{
    // Waiting shots hold entity ids and components of the closed scenario, so they must not be
    // carried over into the next one.
    m_world = nullptr;
    m_delayed.clear();
}

uint32_t RangedWeaponSystem::createProjectile(ComponentSet& components)
{
    // If no entity can be had, the components stay with the caller. Otherwise they are moved out
    // one by one, so a set can make only one projectile; slots that the blueprint leaves empty are
    // skipped.
    const uint32_t id = m_entities.createEntity(true);
    if (id == state::kNoEntity)
        return id;
    for (auto& component : components) {
        if (component)
            m_entities.addComponent(std::move(component), id);
    }
    return id;
}

void RangedWeaponSystem::update(bool, float)
{
    if (m_world == nullptr)
        return;
    // Waiting shots are handled before the new requests, so a shot queued in this step is not
    // counted down until the next one. The walk runs backwards because erasing an entry shifts
    // only those behind it, which have already been seen.
    for (size_t i = m_delayed.size(); i-- > 0;) {
        DelayedShot& shot = m_delayed[i];
        // A countdown of 3 passes over two updates and fires on the third; 1 or less fires at the
        // next update.
        if (shot.countdown-- > 1)
            continue;
        createProjectile(shot.components);
        // The event waits until the projectile exists. The entry is erased last, as the event is
        // still read from it.
        m_events.fire(EventData::make(EventTypeId::Fire, shot.firer, shot.target, static_cast<uint32_t>(shot.muzzle), shot.weapon));
        m_delayed.erase(m_delayed.begin() + static_cast<std::ptrdiff_t>(i));
    }
    auto& table = m_behaviourTrees.requests().shotRequests;
    // The requests are cleared only after all have been fired, and clearing them is what keeps a
    // request from firing again in the next step. With no world loaded the table is left
    // untouched.
    for (const behaviours::RangedFireRequest& request : table)
        fire(request);
    table.clear();
}

void RangedWeaponSystem::fire(const behaviours::RangedFireRequest& request)
{
    const staticmodel::Hex* targetHex = m_world->hexAt(request.targetHex);
    const auto* targetPosition = m_entities.getComponent<components::PositionComponent>(request.target);
    // Either a hex or a target that stands somewhere will do. This and the following checks all
    // come before ammunition is spent or an event is fired, so a request refused here leaves no
    // trace in the game.
    if (targetHex == nullptr && targetPosition == nullptr)
        return;
    auto* weapons = m_entities.getComponent<components::RangedWeaponComponent>(request.firer);
    if (weapons == nullptr) {
        logger_log(LOGGER_WARNING, "RangedWeaponSystem: No ranged weapon component on %u", request.entity);
        return;
    }
    // The index comes from the request and may not fit the firer's present weapons, so it is
    // checked before use.
    if (request.weaponIndex >= weapons->links.size() || weapons->links[request.weaponIndex].weapon == nullptr)
        return;
    components::RangedWeaponLink& record = weapons->links[request.weaponIndex];
    // Each projectile keeps a pointer to this spec and reads it on arrival, so the spec has to
    // outlive the flight.
    const staticmodel::RangedWeaponSpec& weapon = *record.weapon;
    const components::Blueprint* blueprint = m_blueprints.findBlueprint(weapon.projectile);
    if (blueprint == nullptr) {
        // Only this shot is lost; the other units' requests of the step still fire.
        logger_log(LOGGER_WARNING, "RangedWeaponSystem: No blueprint '%s'", weapon.projectile.c_str());
        return;
    }

    const auto* unitLinks = m_entities.getComponent<components::ChildLinksComponent>(request.entity);
    const auto* unitPosition = m_entities.getComponent<components::PositionComponent>(request.entity);
    const std::vector<Source> sources = rangedShotSources(m_entities, request, unitLinks, unitPosition);
    if (sources.empty())
        return;
    const staticmodel::ModelSpec* model = rangedShotModel(m_entities, request, unitLinks);

    // One common starting point for the direction of all shots. A unit without a position borrows
    // that of its first figure.
    const ax::Vec3 unitAt = unitPosition != nullptr ? unitPosition->position : sources.front().position;
    // k counts across muzzles and sources together: 2 muzzles and 3 figures give 6 projectiles,
    // numbered 0 to 5, in the order of all figures for the first muzzle, then all for the second.
    // Number 0 alone counts in the rules.
    int k = 0;
    int32_t delay = 0;
    bool anyDelayed = false;
    int32_t lastImmediateMuzzle = -1;
    for (int32_t muzzle : record.muzzles) {
        for (const Source& source : sources) {
            // Each projectile needs clones of its own, because the entity takes over ownership of
            // the set. The position, move and projectile slots are replaced below.
            ComponentSet components;
            for (uint32_t t = 0; t < components::kComponentTypeCount; ++t) {
                if (const components::Component* c = blueprint->component(static_cast<ComponentType>(t)))
                    components[t] = c->clone();
            }
            ax::Vec3 position = source.position;
            // Offsets need a facing to turn them, a model to supply them and a muzzle number that
            // the model knows; otherwise the shot leaves from the source's position.
            const bool muzzleApplies = source.facing != nullptr && model != nullptr && muzzle >= 0
                && static_cast<size_t>(muzzle) < model->muzzles.size();
            if (muzzleApplies) {
                const ax::Vec3& o = model->muzzles[static_cast<size_t>(muzzle)];
                // The offset is turned in polar form. The quarter turn taken off makes the model's
                // y axis point forward and x to the right: for a unit facing along x, an offset of
                // (0, 2) lands at (2, 0) and (1, 0) lands at (0, -1). The height is not turned.
                const float r = std::sqrt(o.x * o.x + o.y * o.y);
                const float phi = std::atan2(o.y, o.x);
                const float alpha = std::atan2(source.facing->y, source.facing->x);
                position = position + ax::Vec3{std::cos(alpha - kNinetyDegrees + phi) * r, std::sin(alpha - kNinetyDegrees + phi) * r, o.z};
            }
            ax::Vec3 target;
            if (targetHex != nullptr) {
                // When the request names a hex, the launch is aimed at its centre, even if there
                // is a target entity as well.
                target = ax::Vec3{targetHex->centre().x, targetHex->centre().y, targetHex->z()};
            } else if (const auto* p = m_entities.getComponent<components::PositionComponent>(request.target)) {
                target = p->position;
            } else {
                // The target is looked up again for each projectile, since events fired within the
                // loop may have changed the world. If it has gone, this projectile is dropped
                // without using up a number.
                continue;
            }
            ax::Vec3 acceleration;
            ax::Vec3 velocity;
            aimRangedShot(m_entities, m_mod, weapon, request, source, target, unitAt, velocity, acceleration);
            // An instant shot starts on its target and stands still, so the launch just worked out
            // is thrown away. Aimed at a hex, it is already down at the hex's height, which
            // ProjectileSystem takes as arrival.
            if (request.instant != 0) {
                position = target;
                velocity = ax::Vec3{};
                acceleration = ax::Vec3{};
            }
            auto positionComponent = std::make_unique<components::PositionComponent>();
            positionComponent->position = position;
            components[static_cast<size_t>(ComponentType::Position)] = std::move(positionComponent);
            auto move = std::make_unique<components::MoveComponent>();
            // The blueprint's move component is copied first so that its other settings survive;
            // velocity and acceleration are then overwritten.
            if (const auto* fromBlueprint = blueprint->component<components::MoveComponent>())
                *move = *fromBlueprint;
            move->velocity = velocity;
            move->acceleration = acceleration;
            components[static_cast<size_t>(ComponentType::Move)] = std::move(move);
            // Unlike the move component, this one starts fresh and takes just two fields from the
            // blueprint; whatever else a blueprint sets here has no effect.
            auto projectile = std::make_unique<components::ProjectileComponent>();
            if (const auto* fromBlueprint = blueprint->component<components::ProjectileComponent>()) {
                projectile->anim = fromBlueprint->anim;
                projectile->f = fromBlueprint->f;
            }
            projectile->attacker = request.entity;
            projectile->ia = request.firer;
            projectile->target = request.target;
            projectile->targetHex = request.targetHex;
            projectile->weaponIndex = request.weaponIndex;
            projectile->weapon = &weapon;
            // ProjectileSystem removes projectiles with this mark on arrival without an impact, so
            // a salvo is resolved once.
            projectile->s = k > 0;
            // The plain pointer is taken because the next line moves the owner away. It is good
            // for the ammunition call below, which must come before the components are handed
            // over: the smoke and empty marks belong on the projectile before it enters the game.
            components::ProjectileComponent* projectileFields = projectile.get();
            components[static_cast<size_t>(ComponentType::Projectile)] = std::move(projectile);

            if (k == 0)
                spendRangedShotAmmunition(m_entities, m_events, weapon, request, projectileFields);
            // The first projectile is never held back, since the rules wait for it and the muzzle
            // announced at once depends on it.
            const bool delayed = muzzleApplies && model->delayMultiMuzzleFirings && k > 0;
            if (delayed) {
                // The delay adds up, so the shots leave one after another: the second waits one
                // kMuzzleDelay, the third two.
                delay += kMuzzleDelay;
                anyDelayed = true;
                m_delayed.push_back(DelayedShot{delay, std::move(components), request.firer, request.target, muzzle, weapon.name});
            } else {
                const uint32_t id = createProjectile(components);
                lastImmediateMuzzle = muzzle;
                // This is the entry that ProjectileSystem answers in pendingEntities2 when the
                // projectile arrives. Entering a secondary one would leave it unanswered, as those
                // are removed without a record.
                if (k == 0 && id != state::kNoEntity) {
                    if (auto* counter = state::turnCounter(m_entities))
                        counter->pendingEntities.insert(id);
                }
            }
            // The munition is now the projectile, so the unit is taken off the map display and can
            // no longer be selected. The entity itself must live on: on impact it is looked up as
            // the attacker, and ProjectileSystem destroys it after that.
            if (k == 0 && weapon.loiteringMunition) {
                for (ComponentType type : {ComponentType::ModelDraw, ComponentType::SymbolDraw, ComponentType::StaticDraw,
                         ComponentType::Selectable, ComponentType::SightBlock})
                    m_entities.removeComponent(request.entity, type);
                m_events.fire(EventData::make(EventTypeId::EntityHidden, request.entity));
            }
            // Set on the firer's own entry, which is why `record` is a reference; waiting shots
            // count as fired from the moment they are queued.
            record.fired = true;
            ++k;
        }
    }

    // This has to follow the loop, which finds out whether shots are waiting and which muzzle
    // fired last at once.
    announceRangedFire(m_entities, m_events, weapon, request, unitLinks, anyDelayed, lastImmediateMuzzle);
    if (auto* airSupport = m_entities.getComponent<components::AirSupportComponent>(request.entity))
        airSupport->hasAttacked = true;
}

} // namespace systems
