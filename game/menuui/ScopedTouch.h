// A widget's touch callback held by its listener: the widget belongs to a window's layout, which
// may outlive the listener, so the callback is taken back when the holder goes. Declared after
// what the callback reaches. Main thread only.
#pragma once

#include "utils/ScopedLink.h"

#include "ui/Widget.h"

#include <optional>
#include <utility>

namespace menuui {

// Empty until a touch callback was handed over.
using ScopedTouch = std::optional<vdl::utils::ScopedCallback<void(ax::Object*, ax::ui::Widget::TouchEventType)>>;

// Hands `widget` `touched` for as long as `holder` lives; a missing widget (null) gets nothing.
inline void listenToTouches(ScopedTouch& holder, ax::ui::Widget* widget, ax::ui::Widget::TouchCallback touched)
{
    if (widget == nullptr)
        return;
    holder.emplace([widget](ax::ui::Widget::TouchCallback callback) { widget->setTouchCallback(callback); },
        std::move(touched));
}

} // namespace menuui
