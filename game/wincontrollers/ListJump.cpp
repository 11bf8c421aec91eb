/*
 * Computes the inner container position that brings a chosen point of an item to a chosen place in
 * the view, and sets it directly.
 */
#include "wincontrollers/ListJump.h"

#include "ui/ScrollView.h"
#include "ui/Widget.h"

#include <algorithm>

namespace wincontrollers {

void jumpListToItem(ax::ui::ScrollView* list, ax::ui::Widget* item, const ax::Vec2& itemAnchor,
    const ax::Vec2& viewRatio)
{
    if (list == nullptr || item == nullptr)
        return;
    const ax::Size view = list->getContentSize();
    const ax::Size inner = list->getInnerContainerSize();
    const ax::Size size = item->getContentSize();
    const ax::Vec2 anchor = item->getAnchorPoint();
    const ax::Vec2 point(item->getPosition().x + (itemAnchor.x - anchor.x) * size.width,
        item->getPosition().y + (itemAnchor.y - anchor.y) * size.height);
    // For a view of 100, contents of 300 and a point at 250, a ratio of 0.5 gives 50 - 250 = -200,
    // just the lower limit. Contents smaller than the view stay at 0.
    const float x = std::clamp(view.width * viewRatio.x - point.x, std::min(0.0f, view.width - inner.width), 0.0f);
    const float y = std::clamp(view.height * viewRatio.y - point.y, std::min(0.0f, view.height - inner.height), 0.0f);
    list->setInnerContainerPosition(ax::Vec2(x, y));
}

} // namespace wincontrollers
