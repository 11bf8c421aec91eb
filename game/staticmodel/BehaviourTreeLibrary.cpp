/*
 * Hands out behaviour trees by name through a cache, which uses readTree to turn a parsed file
 * into a tree.
 */
#include "staticmodel/BehaviourTreeLibrary.h"

#include "staticmodel/DefinitionCacheImpl.h"
#include "utils/Log.h"

namespace behaviours {

namespace {

// Only the document's outer form is checked; the tree takes its name from the request and nothing
// from the content. Null reports a failure.
std::unique_ptr<BehaviourTree> readTree(const rapidjson::Document& document, const std::string& name)
{
    if (!document.IsObject()) {
        logger_log(LOGGER_WARNING, "BehaviourTreeLibrary: Invalid data in '%s': not an object", name.c_str());
        return nullptr;
    }
    return std::make_unique<BehaviourTree>(name);
}

} // namespace

BehaviourTreeLibrary::BehaviourTreeLibrary() : trees_("data/behaviours/", "BehaviourTreeLibrary") {}

const BehaviourTree* BehaviourTreeLibrary::getTree(const std::string& name)
{
    return trees_.get(name, readTree);
}

} // namespace behaviours
