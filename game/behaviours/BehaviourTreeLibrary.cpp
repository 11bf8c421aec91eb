/*
 * Turns JSON documents into behaviour trees and caches them by name. getTree loads a document and
 * buildTree runs a TreeReader over it, which makes the nodes depth first and numbers them as it
 * goes. A shape fault raises the reader's failed flag, which unwinds the recursion and discards
 * the whole tree. When soundness is asked for, the finished root is examined as well, and the
 * faulty node's id is turned back into its place in the file. The event types of each accepted
 * tree are merged into the library's own set.
 */
#include "behaviours/BehaviourTreeLibrary.h"

#include "behaviours/NodeFactory.h"
#include "behaviours/TreeSoundness.h"
#include "staticmodel/DefinitionCache.h"
#include "staticmodel/Mod.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

namespace behaviours {

namespace {

class TreeReader {
public:
    TreeReader(const NodeServices& services, const std::string& name)
        : m_services(services)
        , m_name(name)
    {
    }

    // The node built from `value`, null when it yields no node (the type "COUNT") or on a shape
    // fault (then `failed()`). `path` is where the value stands in the file, as a JSON pointer.
    std::unique_ptr<BehaviourNode> parseNode(const rapidjson::Value& value, const std::string& path)
    {
        if (!value.IsObject())
            return fail("a node is not an object");
        const auto typeMember = value.FindMember("type");
        if (typeMember == value.MemberEnd() || !typeMember->value.IsString())
            return fail("a node has no \"type\" text");
        NodeType type = NodeType::Priority;
        if (!findNodeType(typeMember->value.GetString(), type))
            type = NodeType::Priority; // unknown names make a Priority, silently
        if (type == NodeType::COUNT) {
            logger_log(LOGGER_WARNING, "BehaviourTreeLibrary: unrecognised node type %d", static_cast<int>(type));
            // Null without the failed flag: a parent just leaves this child out and reads on,
            // while a root of this type yields no tree.
            return nullptr;
        }

        NodeParameters parameters{value, {}};
        std::unique_ptr<BehaviourNode> node = makeNode(type, m_nextId, parameters, m_services);
        if (!node)
            return fail(parameters.error);
        // Path and id advance together, before the children are read, so that m_paths[id] is the
        // node's own path. The root is 0 at "/root", its first child 1 at "/root/children/0", and
        // that child's first child 2.
        m_paths.push_back(path);
        ++m_nextId;

        if (type == NodeType::GoDisrupted && !m_services.mod.unitsBecomeDisrupted())
            logger_log(LOGGER_WARNING,
                "Found a BehaviourTree with a GoDisrupted node, but unitsBecomeDisrupted is set to false.");

        const auto children = value.FindMember("children");
        if (children != value.MemberEnd()) {
            if (!children->value.IsArray())
                return fail("\"children\" is not an array");
            const auto elements = children->value.GetArray();
            for (rapidjson::SizeType i = 0; i < elements.Size(); ++i) {
                // Skipped elements still count in i, so paths match the file: in [5, {...}] the
                // object stands at "/children/1".
                if (!elements[i].IsObject())
                    continue;
                std::unique_ptr<BehaviourNode> child = parseNode(elements[i], path + "/children/" + std::to_string(i));
                // A null child alone does not tell a fault from a node left out, so the flag
                // decides.
                if (m_failed)
                    return nullptr;
                if (child)
                    node->addChild(std::move(child));
            }
        }
        return node;
    }

    bool failed() const { return m_failed; }
    // Where the node of an id stands in the file.
    const std::string& pathOf(uint32_t nodeId) const { return m_paths.at(nodeId); }

private:
    std::unique_ptr<BehaviourNode> fail(const std::string& why)
    {
        // Only the first fault is logged. The null result lets callers write "return fail(...)".
        if (!m_failed)
            logger_log(LOGGER_ERROR, "BehaviourTreeLibrary: Invalid data in '%s': %s", m_name.c_str(), why.c_str());
        m_failed = true;
        return nullptr;
    }

    const NodeServices& m_services;
    const std::string& m_name;
    uint32_t m_nextId = 0;
    std::vector<std::string> m_paths; // by node id
    bool m_failed = false;
};

} // namespace

BehaviourTreeLibrary::BehaviourTreeLibrary(const NodeServices& services)
    : m_services(services)
{
}

BehaviourTreeLibrary::~BehaviourTreeLibrary() = default;

std::unique_ptr<BehaviourTree> BehaviourTreeLibrary::buildTree(
    const rapidjson::Value& document, const std::string& name, Check check) const
{
    if (!document.IsObject()) {
        logger_log(LOGGER_ERROR, "BehaviourTreeLibrary: Invalid data in '%s': not an object", name.c_str());
        return nullptr;
    }
    TreeReader reader(m_services, name);
    std::unique_ptr<BehaviourNode> root;
    std::unique_ptr<BehaviourNode> arrival;
    const auto rootMember = document.FindMember("root");
    if (rootMember != document.MemberEnd()) {
        // One reader serves both trees, so ids run on: after a root of three nodes (0 to 2), the
        // arrival starts at 3. An "arrival" is looked for only beside a "root" member.
        root = reader.parseNode(rootMember->value, "/root");
        const auto arrivalMember = document.FindMember("arrival");
        if (root && arrivalMember != document.MemberEnd())
            arrival = reader.parseNode(arrivalMember->value, "/arrival");
    } else {
        root = reader.parseNode(document, "");
    }
    // The flag is needed besides the null test: a broken arrival leaves root set and would
    // otherwise pass for a file with no arrival.
    if (!root || reader.failed())
        return nullptr;
    // The arrival tree is ticked once and its result ignored: it cannot hold a unit.
    if (check == Check::Soundness) {
        if (const auto fault = findTreeFault(*root)) {
            const std::string& path = reader.pathOf(fault->nodeId);
            logger_log(LOGGER_ERROR, "BehaviourTreeLibrary: Invalid data in 'data/behaviours/%s.json': node %u (%s): %s",
                name.c_str(), fault->nodeId, path.empty() ? "the root" : path.c_str(), fault->reason.c_str());
            return nullptr;
        }
    }
    return std::make_unique<BehaviourTree>(std::move(root), std::move(arrival), name);
}

const BehaviourTree* BehaviourTreeLibrary::getTree(const std::string& name)
{
    const auto cached = m_trees.find(name);
    if (cached != m_trees.end())
        return cached->second.get();

    std::unique_ptr<BehaviourTree> tree;
    rapidjson::Document document;
    // The loader refuses names that would lead out of the folder.
    if (staticmodel::loadDefinitionFile(document, "data/behaviours/", name, "BehaviourTreeLibrary"))
        tree = buildTree(document, name, Check::Soundness);
    if (tree)
        m_eventTypes |= tree->eventTypes();
    // A null tree is stored too, so a failed name is answered from the cache. Trees are held by
    // unique_ptr, so returned pointers stay valid when the map grows.
    return m_trees.emplace(name, std::move(tree)).first->second.get();
}

} // namespace behaviours
