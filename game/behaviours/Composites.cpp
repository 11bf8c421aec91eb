#include "behaviours/Composites.h"

#include "behaviours/BehaviourContext.h"
#include "behaviours/Conditions.h"
#include "behaviours/NodeDataAccess.h"
#include "orders/Order.h"
#include "state/EntityManager.h"
#include "utils/Log.h"

namespace behaviours {

namespace {

// No entity is traced: the traced id is the "none" id, which no ticked entity carries.
constexpr uint32_t kTracedEntity = kNoEntity;

void traceChild(uint32_t entity, const BehaviourNode& child, NodeResult result)
{
    if (entity != kTracedEntity || child.type() == NodeType::Priority || child.type() == NodeType::Sequence)
        return;
    if (result == NodeResult::Running)
        logger_log(LOGGER_INFO, "  Entity %u behaviour: %s running (node %d)", entity, nodeTypeName(child.type()),
            static_cast<int>(child.nodeId()));
    else if (result == NodeResult::Succeeded)
        logger_log(LOGGER_INFO, "  Entity %u behaviour: %s succeeded (node %d)", entity, nodeTypeName(child.type()),
            static_cast<int>(child.nodeId()));
}

// A child's action may have removed its own entity (a trigger on an event it fired): the
// entity's tree, component and node data are gone, and no further child may act for it.
bool removedDuring(const BehaviourContext& context, uint32_t entity, uint64_t removalsBefore)
{
    return context.entities.removals() != removalsBefore && !context.entities.exists(entity);
}

} // namespace

bool CompositeNode::contains(const BehaviourNode& node) const
{
    if (&node == this)
        return true;
    for (const auto& child : m_children) {
        if (child.get() == &node || child->contains(node))
            return true;
    }
    return false;
}

void CompositeNode::collectNodeTypes(NodeTypeSet& types) const
{
    for (const auto& child : m_children)
        child->collectNodeTypes(types);
}

void CompositeNode::onEvent(const scripting::EventData& event, components::BehaviourTreeComponent& tree,
    BehaviourContext& context, uint32_t entity) const
{
    for (const auto& child : m_children)
        child->onEvent(event, tree, context, entity);
}

void SequenceSelector::addChild(std::unique_ptr<BehaviourNode> child)
{
    if (m_children.empty() && child->type() == NodeType::HaveOrder)
        m_orderCondition = static_cast<const HaveOrderCondition&>(*child).orderType();
    CompositeNode::addChild(std::move(child));
}

bool SequenceSelector::failsOnOrder(const components::BehaviourTreeComponent& tree) const
{
    if (m_orderCondition == kNoOrderCondition)
        return false;
    if (tree.currentOrder && static_cast<int32_t>(tree.currentOrder->getType()) == m_orderCondition)
        return false;
    // With data kept, the tick resumes a running child without asking the condition, or drops
    // the data.
    return findDataById<SequenceSelectorData>(tree, nodeId()) == nullptr;
}

void PrioritySelector::addChild(std::unique_ptr<BehaviourNode> child)
{
    m_sequences.push_back(
        child->type() == NodeType::Sequence ? static_cast<const SequenceSelector*>(child.get()) : nullptr);
    CompositeNode::addChild(std::move(child));
}

NodeResult PrioritySelector::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    NodeResult result = NodeResult::Failed;
    for (size_t i = 0; i < m_children.size(); ++i) {
        // Most of a unit's branches wait for an order of their own kind; asking each would cost a
        // tick of the sequence and of its condition for every unit at every step.
        if (m_sequences[i] != nullptr && m_sequences[i]->failsOnOrder(tree)) {
            result = NodeResult::Failed;
            continue;
        }
        const auto& child = m_children[i];
        const uint64_t removals = context.entities.removals();
        result = child->tick(tree, context, entity, dt);
        traceChild(entity, *child, result);
        if (removedDuring(context, entity, removals))
            return result;
        if (result == NodeResult::Running || result == NodeResult::Succeeded)
            return result;
    }
    return result;
}

bool PrioritySelector::restsIdle(const components::BehaviourTreeComponent& tree) const
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_sequences[i] != nullptr && m_sequences[i]->failsOnOrder(tree))
            continue;
        if (!m_children[i]->restsIdle(tree))
            return false;
    }
    return true;
}

bool SequenceSelector::restsIdle(const components::BehaviourTreeComponent& tree) const
{
    if (findDataById<SequenceSelectorData>(tree, nodeId()) != nullptr)
        return false;
    if (failsOnOrder(tree) || m_children.empty())
        return true;
    const BehaviourNode& first = *m_children.front();
    // A failing child sequence that is passed over lets the next child act.
    if (m_ignoreChildSequenceFailure && first.type() == NodeType::Sequence)
        return false;
    return first.restsIdle(tree);
}

NodeResult SequenceSelector::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    auto* data = findDataById<SequenceSelectorData>(tree, nodeId());
    size_t start = data != nullptr && data->runningIndex > 0 ? static_cast<size_t>(data->runningIndex) : 0;

    NodeResult result = NodeResult::Failed;
    int32_t indexToStore = -1;
    if (start < m_children.size()) {
        for (size_t i = start; i < m_children.size(); ++i) {
            const BehaviourNode& child = *m_children[i];
            const uint64_t removals = context.entities.removals();
            result = child.tick(tree, context, entity, dt);
            traceChild(entity, child, result);
            if (removedDuring(context, entity, removals))
                break;
            if (result == NodeResult::Running) {
                indexToStore = static_cast<int32_t>(i);
                break;
            }
            if (result == NodeResult::Succeeded)
                continue;
            if (result == NodeResult::Failed && m_ignoreChildSequenceFailure && child.type() == NodeType::Sequence)
                continue;
            break;
        }
    }

    // A child may have removed the entity, and with it the component and its data. Absent data
    // reads as index -1, so it is kept only while there is a running child to remember: units at
    // rest then hold no sequence data, and their ticks look nothing up. Only this node stores data
    // under its id, so a sequence that had none and has no running child has nothing to change.
    if (data == nullptr && indexToStore == -1)
        return result;
    if (context.entities.exists(entity)) {
        if (indexToStore != -1)
            dataById<SequenceSelectorData>(tree, nodeId()).runningIndex = indexToStore;
        else if (findDataById<SequenceSelectorData>(tree, nodeId()) != nullptr)
            tree.nodeDataById.erase(nodeId());
    }
    return result;
}

NodeResult ScriptCondition::tick(
    components::BehaviourTreeComponent& tree, BehaviourContext& context, uint32_t entity, float dt) const
{
    const auto it = context.namedSets.find(m_command);
    if (it == context.namedSets.end())
        return NodeResult::Failed;
    return it->second.erase(entity) != 0 ? NodeResult::Succeeded : NodeResult::Failed;
}

} // namespace behaviours
