// Turns the ranged-fire requests that actions appended during the step into projectiles: one per
// muzzle and per shooting figure, with its launch velocity (ballistic arc, guided line, bomb drop
// or instant placement at the target), made from the weapon's projectile blueprint. It marks the
// weapon fired, spends ammunition and announces the shot with Fire. Models that ask for it fire
// their later muzzles one after another, six steps apart. Fifth in the step order, so requests of
// a step become projectiles in the same step.
#pragma once

#include "components/Component.h"
#include "components/ComponentType.h"
#include "components/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace behaviours {
struct RangedFireRequest;
}

namespace systems {

class BehaviourTreeSystem;

class RangedWeaponSystem final : public System {
public:
    // Steps between sequential muzzle firings.
    static constexpr int32_t kMuzzleDelay = 6;

    RangedWeaponSystem(state::EntityManager& entities, components::BlueprintManager& blueprints,
        const staticmodel::Mod& mod, BehaviourTreeSystem& behaviourTrees, scripting::EventManager& events);

    void update(bool moreStepsThisFrame, float dt) override;
    void scenarioLoaded(const staticmodel::World& world) override { m_world = &world; }
    // Forgets the world and drops every delayed shot.
    void scenarioClosed() override;

    size_t delayedShots() const { return m_delayed.size(); }

private:
    using ComponentSet = std::array<std::unique_ptr<components::Component>, components::kComponentTypeCount>;
    struct DelayedShot {
        int32_t countdown = 0;
        ComponentSet components;
        uint32_t firer = 0;
        uint32_t target = 0;
        int32_t muzzle = 0;
        std::string weapon;
    };

    void fire(const behaviours::RangedFireRequest& request);
    uint32_t createProjectile(ComponentSet& components);

    state::EntityManager& m_entities;
    components::BlueprintManager& m_blueprints;
    const staticmodel::Mod& m_mod;
    BehaviourTreeSystem& m_behaviourTrees;
    scripting::EventManager& m_events;
    const staticmodel::World* m_world = nullptr;
    std::vector<DelayedShot> m_delayed;
};

} // namespace systems
