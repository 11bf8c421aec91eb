// The per-entity state of one behaviour node, owned by the entity's behaviour-tree component;
// each action that keeps state derives its own data class from it.
#pragma once

namespace behaviours {

class NodeData {
public:
    virtual ~NodeData() = default;
};

} // namespace behaviours
