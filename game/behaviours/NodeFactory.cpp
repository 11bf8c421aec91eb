#include "behaviours/NodeFactory.h"

#include "behaviours/Composites.h"

#include <rapidjson/document.h>

namespace behaviours {

namespace {

// A node type whose action this build does not carry out yet: it fails at every tick.
class UnbuiltAction final : public BehaviourNode {
public:
    UnbuiltAction(NodeType type, uint32_t nodeId)
        : BehaviourNode(nodeId)
        , m_type(type)
    {
    }
    NodeType type() const override { return m_type; }
    NodeResult tick(components::BehaviourTreeComponent&, BehaviourContext&, uint32_t, float) const override
    {
        return NodeResult::Failed;
    }

private:
    NodeType m_type;
};

} // namespace

bool NodeParameters::flag(const char* key, bool fallback)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd())
        return fallback;
    if (!member->value.IsBool()) {
        if (error.empty())
            error = std::string("\"") + key + "\" is not a bool";
        return fallback;
    }
    return member->value.GetBool();
}

bool NodeParameters::requiredFlag(const char* key)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsBool()) {
        if (error.empty())
            error = std::string("\"") + key + "\" is missing or not a bool";
        return false;
    }
    return member->value.GetBool();
}

std::string NodeParameters::requiredText(const char* key)
{
    const auto member = object.FindMember(key);
    if (member == object.MemberEnd() || !member->value.IsString()) {
        if (error.empty())
            error = std::string("\"") + key + "\" is missing or not a text";
        return {};
    }
    return member->value.GetString();
}

std::unique_ptr<BehaviourNode> makeNode(NodeType type, uint32_t nodeId, NodeParameters& parameters,
    const NodeServices& services)
{
    std::unique_ptr<BehaviourNode> node;
    switch (type) {
    case NodeType::Priority:
        node = std::make_unique<PrioritySelector>(nodeId);
        break;
    case NodeType::Sequence:
        node = std::make_unique<SequenceSelector>(nodeId, parameters.flag("ignoreChildSequenceFailure", false));
        break;
    case NodeType::Script:
        node = std::make_unique<ScriptCondition>(nodeId, parameters.requiredText("command"));
        break;
    default:
        node = std::make_unique<UnbuiltAction>(type, nodeId);
        break;
    }
    if (!parameters.error.empty())
        return nullptr;
    return node;
}

} // namespace behaviours
