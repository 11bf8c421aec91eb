// The behaviour trees of the mod, each read from "data/behaviours/<name>.json" the first time it
// is asked for and kept for the program's life. A failed read is not remembered.
#pragma once

#include "staticmodel/BehaviourTree.h"
#include "staticmodel/DefinitionCache.h"

#include <string>

namespace behaviours {

class BehaviourTreeLibrary {
public:
    BehaviourTreeLibrary();
    BehaviourTreeLibrary(const BehaviourTreeLibrary&) = delete;
    BehaviourTreeLibrary& operator=(const BehaviourTreeLibrary&) = delete;

    // The tree `name`, loading it on first use; null when there is no such tree.
    const BehaviourTree* getTree(const std::string& name);

private:
    staticmodel::DefinitionCache<BehaviourTree> trees_;
};

} // namespace behaviours
