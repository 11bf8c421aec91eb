// The relative layout settings of a layout node, applied to its "__ui_layout" component; shared
// by the node reader and the widget reader.
#pragma once

#include "studio/Forward.h"
#include "studio/LayoutFormat.h"

namespace studio {

// Fetches or creates the node's layout component and sets it from the values, in the order
// the component expects (the percent switches before the edges, the margins last).
void applyLayoutComponentValues(ax::Node* node, const format::LayoutComponentValues& values);

// The edge codes of the layout texts, compared exactly: anything else is none (0).
int32_t horizontalEdgeCode(std::string_view text);
int32_t verticalEdgeCode(std::string_view text);

}  // namespace studio
