// A unit changes what it is by taking the components of another blueprint while keeping its
// identity, position, facing and morale: formation changes, leaders and guns attaching or leaving,
// post-attack forms and script morphs. And the plan action, which records a planned attack.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeServices.h"
#include "components/Forward.h"
#include "logic/Forward.h"
#include "state/Forward.h"

#include <memory>
#include <vector>

namespace behaviours {

class MorphAction final : public BehaviourNode {
public:
    // How the target blueprint is chosen.
    static constexpr int32_t kOwnTarget = 0;
    static constexpr int32_t kUnformed = 1;
    static constexpr int32_t kColumn = 2;
    static constexpr int32_t kLine = 3;
    static constexpr int32_t kWithLeader = 4;
    static constexpr int32_t kWithoutLeader = 5;
    static constexpr int32_t kPostAttack = 6;
    static constexpr int32_t kScripted = 7;
    static constexpr int32_t kWithArtillery = 8;
    static constexpr int32_t kWithoutArtillery = 9;
    static constexpr int32_t kSquare = 10;
    static constexpr int32_t kOpenOrder = 11;

    MorphAction(uint32_t nodeId, const NodeServices& services, int32_t mode, uint8_t temporary = 0)
        : BehaviourNode(nodeId)
        , m_services(services)
        , m_mode(mode)
        , m_temporary(temporary)
    {
    }
    NodeType type() const override { return NodeType::Morph; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override
    {
        return morph(tree, context, entity, nullptr, dt);
    }
    // Morphs the entity into `target` (mode 7) or the blueprint its mode chooses.
    NodeResult morph(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        const components::Blueprint* target, float dt) const;
    int32_t mode() const { return m_mode; }

    // The unit's own morph target: along its Morphable chain, the first of its possible forms the
    // chain marks as a stop ("ps") or, when its hex rules some forms out, the first Unformed one
    // left; null when there is none or it is the unit's own blueprint. Without `info` the chain
    // gives the possible forms; without `moves` (or a hex) none are ruled out.
    const components::Blueprint* findMorphTarget(const state::EntityManager& entities, uint32_t entity, int32_t& kind,
        const logic::EntityInfo* info, logic::PositionInfo* positions, logic::MoveInfo* moves) const;

private:
    const components::Blueprint* chooseTarget(BehaviourContext& context, uint32_t entity, const components::Blueprint* given,
        int32_t& kind, bool& succeedAtOnce, bool& failAtOnce) const;
    void apply(BehaviourContext& context, uint32_t entity, const components::Blueprint& target, int32_t kind) const;
    // Puts the recorded pre-morph state back; false when the records held none.
    bool restore(BehaviourContext& context, uint32_t entity, const components::Blueprint& blueprint) const;
    // Gives the entity `links` (the form `blueprint`'s, or the recorded ones when `restoring`)
    // while keeping the children it has: carried units move into the free carrying slots, its
    // own parts into the matching slots nearest their old places; parts left over go, and the
    // spawner makes the parts still missing.
    void mergeChildLinks(BehaviourContext& context, uint32_t entity, std::unique_ptr<components::ChildLinksComponent> links,
        const components::Blueprint& blueprint, bool restoring) const;

    NodeServices m_services;
    int32_t m_mode;
    uint8_t m_temporary;
};

// The forms the rules let the unit take (none while its morphs are locked); its own Morphable
// chain when the rule queries are not at hand.
std::vector<const components::Blueprint*> possibleMorphs(
    const NodeServices& services, const logic::EntityInfo* info, const state::EntityManager& entities, uint32_t entity);

class PlanAction final : public BehaviourNode {
public:
    using BehaviourNode::BehaviourNode;
    NodeType type() const override { return NodeType::Plan; }
    NodeResult tick(components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity,
        float dt) const override;
};

} // namespace behaviours
