/*
 * Turns a touch that ends inside the box into a flip of the selection and a report to the event
 * callback. The base class handles the touch first, and the callback finds the selection already
 * changed.
 */
#include "ui/CheckBox.h"

#include "base/Autoreleased.h"

namespace ax::ui {

CheckBox::~CheckBox() = default;

CheckBox* CheckBox::create() {
    auto* box = new CheckBox();
    return detail::autoreleaseIf(box, box->init());
}

CheckBox* CheckBox::create(std::string_view background, std::string_view cross, TextureResType type) {
    auto* box = new CheckBox();
    return detail::autoreleaseIf(box, box->initWithImages(background, "", cross, "", "", type));
}

std::string CheckBox::description() const { return "CheckBox"; }

void CheckBox::onTouchEnded(Touch* touch, Event* event) {
    // Read before the base handler runs, since that call can change the highlight.
    const bool inside = _highlighted;
    AbstractCheckButton::onTouchEnded(touch, event);
    if (inside) {
        setSelected(!_isSelected);
        dispatchSelectChangedEvent(_isSelected);
    }
}

void CheckBox::dispatchSelectChangedEvent(bool selected) {
    // Keeps the box alive if the callback drops the last other reference.
    retain();
    if (_eventCallback) {
        _eventCallback(this, static_cast<int>(selected ? EventType::SELECTED : EventType::UNSELECTED));
    }
    release();
}

Widget* CheckBox::newCloneInstance() { return CheckBox::create(); }

}  // namespace ax::ui
