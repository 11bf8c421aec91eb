// Keeps the members of linked units where they belong: the figures of a regiment in their
// formation slots, the crew on a vehicle, a turret on its hull. Every step it lays out each parent
// that moved, turned, morphed or unloaded in the last 31 steps: it computes a target position and
// facing for every member and moves the members towards them, so formations walk, wheel and
// reform smoothly. Second in the step order, right after the move system, whose wheel-turn list it
// reads and empties.
#pragma once

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "components/Forward.h"
#include "core/Forward.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"
#include "systems/System.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <vector>

namespace behaviours {
class PathTrack;
}

namespace systems {

class MoveSystem;

class EntityLinkSystem final : public System {
public:
    // Steps a parent is laid out for after it last moved (the countdown starts here).
    static constexpr int kRecentSteps = 32;

    // Subscribes SpawnedOnMorph, Morph and UnloadUnit.
    EntityLinkSystem(state::EntityManager& entities, const staticmodel::Mod& mod, MoveSystem& moves,
        const core::AccelerationControl& speed, scripting::EventManager& events);
    ~EntityLinkSystem() override;
    EntityLinkSystem(const EntityLinkSystem&) = delete;
    EntityLinkSystem& operator=(const EntityLinkSystem&) = delete;

    // The parent moved or turned: lay it out for the next 31 steps.
    void entityMoved(uint32_t entity) { m_recentlyMoved[entity] = kRecentSteps; }
    bool isRecentlyMoved(uint32_t entity) const { return m_recentlyMoved.count(entity) != 0; }

    // ---- System ----
    void update(bool moreStepsThisFrame, float dt) override;
    // Wheel directions go with the entities too: a stale one would lay out a later entity of the
    // same id differently on a machine that played earlier.
    void clear() override
    {
        m_recentlyMoved.clear();
        m_wheelDirection.clear();
    }
    void entityRemoved(uint32_t entity) override
    {
        m_recentlyMoved.erase(entity);
        m_wheelDirection.erase(entity);
    }
    // Keeps the world and lays out every top-level parent.
    void scenarioLoaded(const staticmodel::World& world) override;
    void scenarioClosed() override;

private:
    struct Target {
        ax::Vec3 position;
        ax::Vec2 facing{0.0f, 1.0f};
        bool valid = false;
    };

    static constexpr size_t kNoCarrier = static_cast<size_t>(-1);

    bool hasOwnParent(uint32_t entity) const;
    void layOutMembers(uint32_t parent, float dt);
    void placeOnAttachmentPoints(uint32_t parent);
    // For each link, the link of the member it rides on, or kNoCarrier.
    std::vector<size_t> findRiders(const components::ChildLinksComponent& links) const;
    void placeInFormation(uint32_t parent, ax::Vec2 layoutDirection, float dt, std::vector<Target>& targets);
    // The parent's running path-move track, or null.
    const behaviours::PathTrack* runningTrack(uint32_t parent) const;
    void placeAlongPath(uint32_t parent, const behaviours::PathTrack& track, std::vector<Target>& targets);
    void placeOnSeats(uint32_t parent, std::vector<Target>& targets);
    void swapForWheel(uint32_t parent, std::vector<Target>& targets);
    // A nested parent inside an untransported unit shows only its first ranged-combat figure;
    // true when it did (the others were hidden and stay where they are).
    bool showOnlyFiringFigure(uint32_t parent);
    void moveMembers(uint32_t parent, float dt, const std::vector<Target>& targets, const std::vector<size_t>& carriers);
    float groundAt(float x, float y) const;

    state::EntityManager& m_entities;
    const staticmodel::Mod& m_mod;
    MoveSystem& m_moves;
    const core::AccelerationControl& m_speed;
    scripting::EventManager& m_events;
    const staticmodel::World* m_world = nullptr;
    // Ordered by id, so that parents are laid out in the same order on every machine.
    std::map<uint32_t, int> m_recentlyMoved;
    std::set<uint32_t> m_spawnedOnMorph;
    std::map<uint32_t, ax::Vec2> m_wheelDirection;
    std::deque<uint32_t> m_queue;
    // The parents laid out in this update: links that loop back are not followed twice.
    std::set<uint32_t> m_laidOut;
};

} // namespace systems
