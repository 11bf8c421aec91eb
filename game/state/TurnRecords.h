// The records of the current turn that the rules consult: the last ranged attack, the entity last
// turned to an angle, the last charge, the attack under way, the follow-up move granted after an
// overrun, the facing before a run of Face or RangedAttack orders and a unit's state before its
// last morph. Plain data owned by the game: the rules read and write the members directly, the
// replay system notes fires, buffs and orders into them, and the state writer and reader keep
// those a saved game needs (the "replay" object).
#pragma once

#include "base/Vec2.h"
#include "components/Component.h"
#include "components/ComponentType.h"
#include "components/Forward.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

namespace vdl::utils {
class JsonWriter;
}

namespace state {

class EntityFactory;
class EntityManager;

// The last ranged attack ("lra", "lrai", "lrd", "lrwg").
struct LastRangedAttack {
    // The attacker, or its carrier when a permanent passenger fired.
    uint32_t attacker = 0xFFFFFFFFu;
    // The entity that fired.
    uint32_t firer = 0xFFFFFFFFu;
    uint32_t target = 0xFFFFFFFFu;
    // The group of the first weapon link with the fired weapon; 0 when none has it.
    int32_t weaponGroup = 0;
};

struct TurnRecords {
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    using Components = std::array<std::unique_ptr<components::Component>, components::kComponentTypeCount>;

    // ---- Kept in a saved game ----
    // The unit whose state before its last morph is held ("lm"), with its blueprint and a copy of
    // its components. Any order for another entity drops it; it outlives the turn.
    uint32_t preMorphEntity = kNone;
    const components::Blueprint* preMorphBlueprint = nullptr;
    Components preMorphComponents;
    // The entity last turned to an angle by a Face order ("lr").
    uint32_t rotatedEntity = kNone;
    LastRangedAttack lastRangedAttack;
    // The unit granted a follow-up move after an overrun ("loa"), and the hexes it may enter.
    // Every order forgets it.
    uint32_t followUpEntity = kNone;
    std::set<int32_t> followUpHexes;

    // ---- Run-time only ----
    // The last charge: who charged and along which hexes (start first). Only charges record
    // their route, so this is also the unit whose move was last recorded.
    uint32_t lastChargedEntity = kNone;
    std::vector<int32_t> lastChargePath;
    // The attack under way: the attacker of the last buff 4 and the entities it was given to.
    uint32_t attackingEntity = kNone;
    std::set<uint32_t> attackTargets;
    // The entity of the last Face or RangedAttack order, and its facing before the first order
    // of that run (the modern rules read it in place of the unit's Facing).
    uint32_t lastAttackerId = kNone;
    ax::Vec2 lastAttackerFacing{1.0f, 0.0f};

    // Whether `attacker` is the attacker under way and `target` already among its targets.
    bool isCurrentAttackTarget(uint32_t attacker, uint32_t target) const
    {
        return attacker == attackingEntity && attackTargets.count(target) != 0;
    }
    // A buff 4 given to `entity` by `attacker`: a new attacker starts a new list of targets.
    void noteAttackTarget(uint32_t entity, uint32_t attacker);

    // ---- The pre-morph snapshot ----
    // Holds a copy of every component of `entity`, and its blueprint.
    void snapshotEntity(uint32_t entity, const EntityManager& entities);
    // Hands the held components over and forgets the snapshot; empty slots when none is held.
    Components takeSnapshotComponents();
    // Forgets the snapshot (its components deleted).
    void clearSnapshot();
    // The held component of `type`, or null.
    const components::Component* preMorphComponent(components::ComponentType type) const;
    // A saved snapshot: its entity, the drafted components (taken out of `draft`) and blueprint.
    void restoreSnapshot(uint32_t entity, components::DraftEntity& draft, const components::Blueprint* blueprint);

    // ---- Lifetime ----
    // A new turn: every record back to none but the pre-morph snapshot.
    void startTurn();
    // Before a saved game's records are read: those it keeps back to none.
    void clearSaved();
    // Writes the members of the "replay" object a saved game keeps ("lm", "lr", "lra", "lrai",
    // "lrd", "lrwg", "loa"), each only when it holds something.
    void write(vdl::utils::JsonWriter& writer, const EntityFactory& entityFactory) const;
};

} // namespace state
