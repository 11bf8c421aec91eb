// The action tag a layout node carries, by which timelines find their target nodes.
#pragma once

#include <cstdint>

#include "base/Object.h"

namespace studio::timeline {

class ActionTimelineData : public ax::Object {
public:
    // A new holder of the tag, autoreleased.
    static ActionTimelineData* create(int32_t actionTag);

    void setActionTag(int32_t actionTag) { _actionTag = actionTag; }
    int32_t getActionTag() const { return _actionTag; }

private:
    int32_t _actionTag = 0;
};

}  // namespace studio::timeline
