// Where the BehaviourTree component's reader finds a tree by name. Declared here so the
// components stay below the behaviour trees; behaviours::BehaviourTreeLibrary implements it.
#pragma once

#include <string>

namespace components {

class BehaviourTreeIdentity;

class BehaviourTreeLookup {
public:
    // The tree `name`, loading it on first use; null when there is none.
    virtual const BehaviourTreeIdentity* findTree(const std::string& name) = 0;

protected:
    ~BehaviourTreeLookup() = default;
};

} // namespace components
