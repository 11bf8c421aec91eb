/*
 * Loads the action lists of older UI files and keeps them by bare file name. Both loaders build a
 * fresh list, let each ActionObject read its element and bind under the root, and then hand the
 * list to store, which replaces the entry in one step. findActions shortens its path the same way,
 * so the folder does not matter.
 */
#include "studiolegacy/ActionManagerEx.h"

#include "studio/JsonDictionary.h"

namespace studio {

ActionManagerEx* ActionManagerEx::getInstance() {
    static ActionManagerEx* instance = new ActionManagerEx();
    return instance;
}

std::string_view ActionManagerEx::fileKey(std::string_view filePath) {
    const size_t slash = filePath.rfind('/');
    // "ui/main.json" gives "main.json"; the result is a view into the argument and lives no longer
    // than its text.
    return slash == std::string_view::npos ? filePath : filePath.substr(slash + 1);
}

void ActionManagerEx::store(std::string_view filePath, ax::RefVector<ActionObject*> actions) {
    _actions[std::string(fileKey(filePath))] = std::move(actions);
}

void ActionManagerEx::loadFromJson(std::string_view filePath, const rapidjson::Value& animation, ax::Object* root,
                                   int32_t version) {
    // Set before the loop, because ActionNode reads it back while loading to place older moves.
    _editorVersion = version;
    const JsonDictionary& json = *JsonDictionary::getInstance();
    ax::RefVector<ActionObject*> actions;
    const int32_t count = json.getJsonArrayCount(animation, "actionlist", 0);
    for (int32_t i = 0; i < count; ++i) {
        ActionObject* action = ActionObject::create();
        action->loadFromJson(json.getJsonArrayObject(animation, "actionlist", i), root);
        actions.pushBack(action);
    }
    store(filePath, std::move(actions));
}

void ActionManagerEx::loadFromBinary(std::string_view filePath, ax::Object* root, const LegacyBinaryNode& animation) {
    ax::RefVector<ActionObject*> actions;
    for (const LegacyBinaryNode& child : animation.children) {
        if (child.key != "actionlist") {
            continue;
        }
        for (const LegacyBinaryNode& element : child.children) {
            ActionObject* action = ActionObject::create();
            action->loadFromBinary(element, root);
            actions.pushBack(action);
        }
        // Only the first "actionlist" is read.
        break;
    }
    store(filePath, std::move(actions));
}

const ax::RefVector<ActionObject*>* ActionManagerEx::findActions(std::string_view filePath) const {
    const auto it = _actions.find(std::string(fileKey(filePath)));
    // The pointer leads into the map; loading a file of the same name replaces the list behind it.
    return it == _actions.end() ? nullptr : &it->second;
}

}  // namespace studio
