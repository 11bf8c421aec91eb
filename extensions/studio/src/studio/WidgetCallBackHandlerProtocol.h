// The interface of a layout node that supplies widget callbacks by name: the widgets loaded below
// it bind their click, touch or event callback through it.
#pragma once

#include <string_view>

#include "ui/Widget.h"

namespace studio {

class WidgetCallBackHandlerProtocol {
public:
    virtual ~WidgetCallBackHandlerProtocol() = default;

    // Each returns an empty function when the handler has no callback of that name.
    virtual ax::ui::Widget::TouchCallback touchCallbackFor(std::string_view callbackName) = 0;
    virtual ax::ui::Widget::ClickCallback clickCallbackFor(std::string_view callbackName) = 0;
    virtual ax::ui::Widget::EventCallback eventCallbackFor(std::string_view callbackName) = 0;
};

}  // namespace studio
