/*
 * Loads one action from either file form and works out how long it lasts. Both loaders fill a node
 * first and only then add it, because adding hands down the unit time and so rebuilds the node's
 * actions, which need its target and frames. The total time comes last, from the unit time and the
 * frame spans of the nodes then held.
 */
#include "studiolegacy/ActionObject.h"

#include <algorithm>

#include "studio/JsonDictionary.h"
#include "studio/NodeReader.h"

namespace studio {

ActionObject* ActionObject::create() {
    auto* object = new ActionObject();
    object->autorelease();
    return object;
}

void ActionObject::setUnitTime(float seconds) {
    _unitTime = seconds;
    for (ActionNode* node : _nodes) {
        node->setUnitTime(seconds);
    }
}

// The node takes this action's unit time in place of its own default, so nodes loaded after the
// "unittime" value still run at it.
void ActionObject::addNode(ActionNode* node) {
    node->setUnitTime(_unitTime);
    _nodes.pushBack(node);
}

void ActionObject::computeTotalTime() {
    int64_t longest = 0;
    for (const ActionNode* node : _nodes) {
        // Widened before subtracting, so indices far apart cannot overflow 32 bits. Frames 5 to 25
        // span 20, which at 0.1 seconds each last 2 seconds; without nodes the total is 0.
        longest = std::max(longest, static_cast<int64_t>(node->getLastFrameIndex()) - node->getFirstFrameIndex());
    }
    _totalTime = _unitTime * static_cast<float>(longest);
}

void ActionObject::loadFromJson(const rapidjson::Value& object, ax::Object* root) {
    const JsonDictionary& json = *JsonDictionary::getInstance();
    _name = json.getJsonString(object, "name", "");
    _loop = json.getJsonBool(object, "loop", false);
    // A missing "unittime" gives 0 here, not the member's default of 0.1, and the total time is
    // then 0 too.
    setUnitTime(json.getJsonFloat(object, "unittime", 0));
    const int32_t count = json.getJsonArrayCount(object, "actionnodelist", 0);
    for (int32_t i = 0; i < count; ++i) {
        ActionNode* node = ActionNode::create();
        node->loadFromJson(json.getJsonArrayObject(object, "actionnodelist", i), root);
        addNode(node);
    }
    computeTotalTime();
}

void ActionObject::loadFromBinary(const LegacyBinaryNode& node, ax::Object* root) {
    // Remembered rather than read on sight: the children may come in any order, and the nodes are
    // to be built once the unit time is known. Of several lists the last counts.
    const LegacyBinaryNode* list = nullptr;
    for (const LegacyBinaryNode& child : node.children) {
        if (child.key == "name") {
            _name = child.value;
        } else if (child.key == "loop") {
            _loop = child.value == "1";
        } else if (child.key == "unittime") {
            setUnitTime(xml::toFloat(child.value.c_str()));
        } else if (child.key == "actionnodelist") {
            list = &child;
        }
    }
    if (list) {
        for (const LegacyBinaryNode& element : list->children) {
            ActionNode* actionNode = ActionNode::create();
            actionNode->loadFromBinary(element, root);
            addNode(actionNode);
        }
    }
    computeTotalTime();
}

}  // namespace studio
