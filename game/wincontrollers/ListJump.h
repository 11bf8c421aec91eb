// Puts a list's item at a place of the view at once (the list's own scrolling animates).
#pragma once

#include "base/Vec2.h"
#include "wincontrollers/Forward.h"

namespace wincontrollers {

// Moves the list's inner container so that the point of `item` at `itemAnchor` (0..1 of its size)
// sits at `viewRatio` of the view, kept within the scrollable range.
void jumpListToItem(ax::ui::ScrollView* list, ax::ui::Widget* item, const ax::Vec2& itemAnchor,
    const ax::Vec2& viewRatio);

} // namespace wincontrollers
