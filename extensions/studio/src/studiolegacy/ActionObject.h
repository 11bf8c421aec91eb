// One named action of an older UI file: the action nodes that drive its widgets, with the time
// one frame takes. Loaded and kept by the legacy action store; nothing here schedules it.
#pragma once

#include <string>

#include <rapidjson/document.h>

#include "base/Object.h"
#include "base/RefVector.h"
#include "studiolegacy/ActionNode.h"
#include "studio/DocumentContainer.h"

namespace studio {

class ActionObject : public ax::Object {
public:
    static ActionObject* create();

    // An "actionlist" element: its name, loop flag, unit time and one node per element of its
    // "actionnodelist", each bound under `root`.
    void loadFromJson(const rapidjson::Value& object, ax::Object* root);
    // The same element in a binary document.
    void loadFromBinary(const LegacyBinaryNode& node, ax::Object* root);

    const std::string& getName() const { return _name; }
    bool getLoop() const { return _loop; }
    // Seconds per frame, handed to every node.
    void setUnitTime(float seconds);
    float getUnitTime() const { return _unitTime; }
    // The unit time times the longest span of frames of any node.
    float getTotalTime() const { return _totalTime; }
    const ax::RefVector<ActionNode*>& getActionNodes() const { return _nodes; }

protected:
    ActionObject() = default;

    void addNode(ActionNode* node);
    void computeTotalTime();

    ax::RefVector<ActionNode*> _nodes;
    std::string _name;
    bool _loop = false;
    float _unitTime = 0.1f;
    float _totalTime = 0;
};

}  // namespace studio
