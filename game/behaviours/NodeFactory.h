// Builds one node of a tree file from its type and parameters.
#pragma once

#include "behaviours/BehaviourNode.h"
#include "behaviours/NodeServices.h"

#include <memory>
#include <rapidjson/fwd.h>
#include <string>

namespace behaviours {

// The parameters a node reads from its JSON object; `error` names the first shape fault.
struct NodeParameters {
    const rapidjson::Value& object;
    std::string error;

    bool flag(const char* key, bool fallback);
    bool requiredFlag(const char* key);
    std::string requiredText(const char* key);
};

// The node of `type` (0 to 43) with `nodeId`; null only with `parameters.error` set.
std::unique_ptr<BehaviourNode> makeNode(NodeType type, uint32_t nodeId, NodeParameters& parameters,
    const NodeServices& services);

} // namespace behaviours
