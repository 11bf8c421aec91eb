/*
 * Empty JSON hooks: registering does nothing and creating a node gives null.
 */
#include "studio/SceneLoader.h"

namespace ax {

void SceneLoader::registerJsonLoaders() {}

Node* SceneLoader::createNodeFromJson(std::string_view) { return nullptr; }

}  // namespace ax
