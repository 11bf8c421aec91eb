// What the BehaviourTree component knows of its tree: the name saves refer to it by. The tree
// itself (behaviours::BehaviourTree, in the library above) derives from it, so the component
// holds and saves a tree without seeing what the tree does.
#pragma once

#include <string>

namespace components {

class BehaviourTreeIdentity {
public:
    explicit BehaviourTreeIdentity(std::string name) : m_name(std::move(name)) {}

    // The file name without folder and extension; saved entities name their tree by it.
    const std::string& name() const { return m_name; }

protected:
    ~BehaviourTreeIdentity() = default;

private:
    std::string m_name;
};

} // namespace components
