// One behaviour tree, read from "data/behaviours/<name>.json", owned by the tree library and
// never freed while the program runs.
#pragma once

#include <string>

namespace behaviours {

class BehaviourTree {
public:
    explicit BehaviourTree(std::string name) : name_(std::move(name)) {}
    BehaviourTree(const BehaviourTree&) = delete;
    BehaviourTree& operator=(const BehaviourTree&) = delete;

    // The file name without folder and extension; saved entities name their tree by it.
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

} // namespace behaviours
