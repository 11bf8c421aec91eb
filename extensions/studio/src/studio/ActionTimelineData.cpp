/*
 * Makes the autoreleased holder of a node's action tag; keeping it takes a retain.
 */
#include "studio/ActionTimelineData.h"

namespace studio::timeline {

ActionTimelineData* ActionTimelineData::create(int32_t actionTag) {
    auto* data = new ActionTimelineData();
    data->_actionTag = actionTag;
    data->autorelease();
    return data;
}

}  // namespace studio::timeline
