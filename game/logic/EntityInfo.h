// Questions about one entity that need several components at once: names for logs and screens,
// which entity carries it, its troop class, whether it acted this turn, how fast its model turns
// and how long its animations last, the order in which the sides play, the side totals that scripts
// query, and the unit's other forms (its morph cycle, leader and artillery variants, merging).
#pragma once

#include "components/Forward.h"
#include "gamerules/MovementQueries.h"
#include "logic/OrderType.h"
#include "scripting/Forward.h"
#include "state/Forward.h"
#include "staticmodel/Forward.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace components {
enum class MorphType : int32_t;
} // namespace components
namespace art {
class ModelResources;
}
namespace ax {
class SpriteFrame;
}

namespace logic {

class BehaviourQueries;
class CombatInfo;
class PositionInfo;
class VisionInfo;

// The frame animations of a model, which the art of the map knows: how many standing frames it
// has, and the frame count, time and scale count of an action. The map art implements it.
class ModelAnimations {
public:
    // The number of standing frames; 0 when the model has none.
    virtual int32_t standingFrameCount(const art::ModelResources& model) const = 0;
    // Whether the model animates action `kind`; `frames` and `time` of that animation.
    virtual bool actionFrames(const art::ModelResources& model, int32_t kind, int32_t& frames, float& time) const = 0;
    // The model's count for action kind `kind` (3 and 4 scale the durations).
    virtual int32_t actionCount(const art::ModelResources& model, int32_t kind) const = 0;

protected:
    ~ModelAnimations() = default;
};

// The pictures of unit types that the information panels show, found by blueprint. The help-image
// owner of the panels implements it.
class HelpImageSource {
public:
    // The picture for the blueprint or one of its ancestors; null when there is none.
    virtual ax::SpriteFrame* findForBlueprint(const components::Blueprint& blueprint) const = 0;

protected:
    ~HelpImageSource() = default;
};

class EntityInfo final : public gamerules::UnitFormQueries {
public:
    // Stores the references and subscribes to "EntitySpawned", "EntityDestroyed", "EntityRemoved"
    // and "Morph", which forget the entity's cached morph type. `records` may be null where no
    // turn records are kept (no unit then counts as morphed or rotated this turn).
    EntityInfo(const state::EntityManager& entities, const state::TurnRecords* records, CombatInfo& combat,
        PositionInfo& positions, const staticmodel::Mod& mod, components::BlueprintManager& blueprints,
        scripting::EventManager& events, VisionInfo& vision);
    ~EntityInfo();
    EntityInfo(const EntityInfo&) = delete;
    EntityInfo& operator=(const EntityInfo&) = delete;

    // ---- Lifecycle ----
    void setBehaviourQueries(const BehaviourQueries* behaviours) { m_behaviours = behaviours; }
    void setModelAnimations(const ModelAnimations* animations) { m_animations = animations; }
    void setHelpImages(const HelpImageSource* images) { m_helpImages = images; }
    // The scenario's World (at load).
    void setWorld(const staticmodel::World* world) { m_world = world; }
    // Empties the morph-type cache (after a state-only reload).
    void resetCache() { m_morphTypes.clear(); }
    // Forgets the World and empties the cache.
    void closeScenario();
    // Registers "lossesCount", "lossesVictoryPoints", "initialUnitCount" and "spawnedUnitCount".
    void registerQueries(scripting::QueryManager& queries);

    // ---- Names ----
    std::string describeEntity(uint32_t id) const;
    std::string getDisplayName(uint32_t id) const;
    std::string getFullDisplayName(uint32_t id) const;
    // The selectable units standing in the entity's hex, itself included (inner units of a carrier
    // not counted): how many a tap on that hex's pile stands for. 0 off the map.
    int32_t countUnitsInHexOf(uint32_t id) const;
    // The picture of the entity's blueprint; null without a blueprint or without pictures.
    ax::SpriteFrame* getHelpImages(uint32_t id) const;

    // ---- Links ----
    // The carrier when the entity is its passenger; otherwise the entity itself.
    uint32_t getOuterEntity(uint32_t id) const;
    // The transporter specification of the parent that tows or holds the (outer) entity as a
    // non-passenger, and that parent in `parent`; null otherwise.
    const staticmodel::TransporterSpec* getParentLinkData(uint32_t id, uint32_t& parent) const;
    bool isAttachedToAirborneParent(uint32_t id) const;
    // The first passenger with a ranged weapon of that specification; -1 when none.
    uint32_t findPassengerWithWeapon(uint32_t id, const staticmodel::RangedWeaponSpec* spec, int32_t& linkIndex) const;
    bool hasLeaderLink(uint32_t id) const;
    bool hasLeaderChild(uint32_t id) const;
    bool hasArtilleryChild(uint32_t id) const;

    // ---- State of a unit ----
    // 0 foot, 1 mounted, 2 artillery, 3 other.
    int32_t getTroopCategory(uint32_t id) const override;
    int32_t getBlueprintTroopCategory(const components::Blueprint* blueprint) const;
    bool isBroken(uint32_t id) const;
    bool hasMoraleRunFlag(uint32_t id) const;
    bool isPhasingSide(uint32_t id) const;
    // Whether the unit's behaviour tree holds a "BombingRun" node.
    bool hasBehaviourNode(uint32_t id) const;
    // Whether the unit's behaviour tree takes orders of `orderType` (a logic::OrderType value);
    // false without a tree or before the behaviour queries are set.
    bool treeHandlesOrder(uint32_t id, logic::OrderType orderType) const;
    bool hasActedThisTurn(uint32_t id) const;
    // How the unit has fired this turn, over its own and its passengers' working weapons: 0 not
    // at all, 1 with a weapon that needs a line of sight, 2 with one that fires indirectly.
    int32_t getFireModeClass(uint32_t id) const;
    float getTurnRate(uint32_t id) const;
    float getActionDuration(uint32_t id, int32_t actionKind, float& scaled) const;

    // ---- Sides ----
    void getSideTurnOrder(std::vector<uint32_t>& out) const;
    float getLossesCount(uint32_t side) const;
    float getLossesVictoryPoints(uint32_t side) const;
    float getInitialUnitCount(uint32_t side) const;
    float getSpawnedUnitCount(uint32_t side) const;
    // Both of the above from one look at the side's units.
    struct SideUnitCounts {
        float initial = 0.0f;
        float spawned = 0.0f;
    };
    SideUnitCounts getSideUnitCounts(uint32_t side) const;

    // ---- Morph, variant and merge ----
    components::MorphType getMorphType(uint32_t id);
    bool hasMorphedThisTurn(uint32_t id) const;
    void getMorphBlueprints(uint32_t id, std::vector<const components::Blueprint*>& out) const;
    const components::Blueprint* findMorphFormBlueprint(uint32_t id, int32_t formation) const;
    bool hasMorphFormWithFormation(uint32_t id, int32_t formation) const;
    const components::Blueprint* findMorphVariant(const components::Blueprint& blueprint) const;
    const components::Blueprint* getLeaderVariantBlueprint(uint32_t id) const override;
    const components::Blueprint* getWithoutLeaderBlueprint(uint32_t id) const;
    const components::Blueprint* getArtilleryVariantBlueprint(uint32_t id) const override;
    const components::Blueprint* getWithoutArtilleryBlueprint(uint32_t id) const;
    const components::Blueprint* getVariantBlueprint(const components::Blueprint& blueprint, bool withLeader,
        bool withArtillery) const;
    bool anyArtilleryVariantExists() const;
    bool isTowedArtillery(uint32_t id) const;
    bool hasMergeCapacity(uint32_t id) const;
    bool canMergeUnits(uint32_t a, uint32_t b) const;
    bool canMergeInto(const gamerules::MergeMover& mover, uint32_t target) const override;

private:
    const components::Blueprint* blueprintNamed(const std::string& name) const;
    // Walks the morph cycle from the blueprint named by the Morphable "b": stops at the first form
    // whose NapoleonicDefence formation is `formation`.
    const components::Blueprint* walkMorphCycle(uint32_t id, int32_t formation, bool warn) const;
    // Whether a unit counts as lost while broken for `side`.
    bool lostWhileBroken(uint32_t id, uint32_t side) const;
    // Whether the side's off-map units are left out of its totals.
    bool offMapUnitsCount(uint32_t side) const;
    int32_t mergeLimit(int32_t troopCategory) const;
    int32_t modelTurnFrames(uint32_t id) const;

    const state::EntityManager& m_entities;
    const state::TurnRecords* m_records;
    CombatInfo& m_combat;
    PositionInfo& m_positions;
    const staticmodel::Mod& m_mod;
    components::BlueprintManager& m_blueprints;
    VisionInfo& m_vision;
    scripting::EventManager& m_events;
    const staticmodel::World* m_world = nullptr;
    const BehaviourQueries* m_behaviours = nullptr;
    const ModelAnimations* m_animations = nullptr;
    const HelpImageSource* m_helpImages = nullptr;
    std::unordered_map<uint32_t, components::MorphType> m_morphTypes;
};

} // namespace logic
