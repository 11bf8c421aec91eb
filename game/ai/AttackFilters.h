// Order filters that decide whether and how a unit fights: getting within range of a good firing
// position, close attacks, better firing positions, saving scarce anti-armour rounds, choosing the
// ranged attack and the hex attack. On the lower difficulties three of them play weaker; their
// draws come from the computer player's own random source, never from the rules' die.
#pragma once

#include "ai/OrderFilterNode.h"
#include "logic/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

namespace combat {
class CombatFactory;
} // namespace combat

namespace ai {

class AICache;
class AIRandom;
class PathFinder;
class SharedAICache;

// Brings a shooter to a hex from which it can fire well, or along routes towards such hexes.
class GetWithinRange final : public OrderFilterNode {
public:
    GetWithinRange(const staticmodel::Mod& mod, state::EntityManager& entities, AICache& cache,
                   SharedAICache& sharedCache, combat::CombatFactory& combatFactory, logic::CombatInfo& combat,
                   logic::PositionInfo& positions, logic::MoveInfo& moves, logic::EntityInfo& entityInfo,
                   PathFinder& pathFinder)
        : m_mod(mod)
        , m_entities(entities)
        , m_cache(cache)
        , m_sharedCache(sharedCache)
        , m_combatFactory(combatFactory)
        , m_combat(combat)
        , m_positions(positions)
        , m_moves(moves)
        , m_entityInfo(entityInfo)
        , m_pathFinder(pathFinder)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "get within range"; }

    // The best result the unit could hope for against the nearest enemy from any hex at its
    // weapons' best range (0.5 when that cannot be worked out).
    float bestReachableResult(uint32_t unit, const staticmodel::World& world);

    // After the approach scoring: every melee and charge takes the best score any move received
    // (0 when none scored). A close attack ends next to an enemy, where the approach leads, so it
    // goes on beside the best moves and the close-attack filter judges it next; declined there, it
    // is dropped by the later filters, which prefer a move to it.
    static void keepCloseAttacksBesideTheBestMove(const Candidates& candidates, std::vector<float>& scores);

private:
    void approach(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world);
    // The position of `side` among the sides in id order (for the comparison of computer versions).
    std::size_t sidePosition(uint32_t side) const;

    const staticmodel::Mod& m_mod;
    state::EntityManager& m_entities;
    AICache& m_cache;
    SharedAICache& m_sharedCache;
    combat::CombatFactory& m_combatFactory;
    logic::CombatInfo& m_combat;
    logic::PositionInfo& m_positions;
    logic::MoveInfo& m_moves;
    logic::EntityInfo& m_entityInfo;
    PathFinder& m_pathFinder;
};

// Marks the chosen melee or charge (sometimes a cheap, promising ranged attack instead).
class CloseAttack final : public OrderFilterNode {
public:
    CloseAttack(state::EntityManager& entities, const staticmodel::Mod& mod, AIRandom& random)
        : m_entities(entities), m_mod(mod), m_random(random)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "close attack"; }

private:
    state::EntityManager& m_entities;
    const staticmodel::Mod& m_mod;
    AIRandom& m_random;
};

// Marks moves whose ranged prospects are clearly better than staying.
class PositionForBetterAttack final : public OrderFilterNode {
public:
    PositionForBetterAttack(state::EntityManager& entities, logic::PositionInfo& positions, AICache& cache,
                            const staticmodel::Mod& mod, AIRandom& random)
        : m_entities(entities), m_positions(positions), m_cache(cache), m_mod(mod), m_random(random)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "position for better attack"; }

    // The marking step once the moves' ranged prospects are known: `values` has one entry per
    // candidate (0 for non-moves), `own` the prospect from the unit's own hex (-1 when no move
    // stays there), `min` and `max` those of the moves weighed. When the best is at least half as
    // good again as the reference (the own hex when it can do anything, else the worst move),
    // every candidate at least two thirds of the way from the reference to the best is marked.
    static void markClearlyBetter(const std::vector<float>& values, float own, float min, float max,
                                  std::vector<float>& scores);

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    AICache& m_cache;
    const staticmodel::Mod& m_mod;
    AIRandom& m_random;
};

// Marks everything except scarce anti-armour fire at unarmoured targets.
class ConserveAmmo final : public OrderFilterNode {
public:
    explicit ConserveAmmo(state::EntityManager& entities) : m_entities(entities) {}
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "conserve ammo"; }

private:
    state::EntityManager& m_entities;
};

// Marks the ranged attack with the best expected result (the worst one in weak play).
class RangedAttack final : public OrderFilterNode {
public:
    RangedAttack(state::EntityManager& entities, logic::PositionInfo& positions, AIRandom& random)
        : m_entities(entities), m_positions(positions), m_random(random)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "ranged attack"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
    AIRandom& m_random;
};

// Marks the first attack on a hex that is not smoke.
class AttackHex final : public OrderFilterNode {
public:
    AttackHex(state::EntityManager& entities, logic::PositionInfo& positions)
        : m_entities(entities), m_positions(positions)
    {
    }
    void evaluate(const Candidates& candidates, std::vector<float>& scores, uint32_t unit, uint32_t side,
                  const staticmodel::World& world) override;
    std::string getName() const override { return "attack hex"; }

private:
    state::EntityManager& m_entities;
    logic::PositionInfo& m_positions;
};

// Weak play: difficulty Casual, or Standard and a draw divisible by 10 (drawn only then). A side
// without a Side component plays normally.
bool isWeakPlay(const state::EntityManager& entities, uint32_t side, AIRandom& random);

// The minimum range of a weapon by its profiles: the smallest, over the profiles, of the first
// range (from 1) with a value above 0.0001 (0 for a profile without one).
int32_t profileMinimumRange(const staticmodel::RangedWeaponSpec& weapon);
// The longest range any profile of the weapon covers.
int32_t profileMaximumRange(const staticmodel::RangedWeaponSpec& weapon);
// Whether some profile has a value above 0.0001.
bool isEffectiveWeapon(const staticmodel::RangedWeaponSpec& weapon);

} // namespace ai
