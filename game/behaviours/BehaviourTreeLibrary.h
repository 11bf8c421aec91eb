// The behaviour trees of the mod, each read from "data/behaviours/<name>.json" the first time it
// is asked for and kept for the program's life. A name whose file failed stays null: the file is
// not read again.
#pragma once

#include "behaviours/BehaviourTree.h"
#include "behaviours/NodeServices.h"
#include "components/BehaviourTreeLookup.h"

#include <memory>
#include <rapidjson/fwd.h>
#include <string>
#include <unordered_map>

namespace behaviours {

class BehaviourTreeLibrary final : public components::BehaviourTreeLookup {
public:
    explicit BehaviourTreeLibrary(const NodeServices& services);
    ~BehaviourTreeLibrary();
    BehaviourTreeLibrary(const BehaviourTreeLibrary&) = delete;
    BehaviourTreeLibrary& operator=(const BehaviourTreeLibrary&) = delete;

    // The tree `name`, loading it on first use; null when its file is missing or its root could
    // not be built.
    const BehaviourTree* getTree(const std::string& name);
    // The same, for the component reader.
    const components::BehaviourTreeIdentity* findTree(const std::string& name) override { return getTree(name); }
    // Whether any tree loaded so far listens to the event type.
    bool listensTo(uint32_t eventType) const { return eventType < m_eventTypes.size() && m_eventTypes.test(eventType); }
    const NodeServices& services() const { return m_services; }

    // What is checked beyond the file's shape. The mod's files are checked for soundness (a tree a
    // unit could never rest with is refused, naming the node); a test's tree may hold one node alone.
    enum class Check { Shape, Soundness };
    // Builds one tree from a parsed document (its shape: {"root", "arrival"} or a root node).
    std::unique_ptr<BehaviourTree> buildTree(
        const rapidjson::Value& document, const std::string& name, Check check = Check::Shape) const;

private:
    NodeServices m_services;
    std::unordered_map<std::string, std::unique_ptr<BehaviourTree>> m_trees;
    EventTypeSet m_eventTypes;
};

} // namespace behaviours
