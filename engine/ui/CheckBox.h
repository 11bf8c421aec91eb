// ax::ui::CheckBox: a check button that toggles its selection on every tap that ends inside it,
// then fires the event callback (0 selected, 1 unselected) after the touch and click callbacks.
#pragma once

#include "ui/AbstractCheckButton.h"

namespace ax::ui {

class CheckBox : public AbstractCheckButton {
public:
    enum class EventType : int32_t { SELECTED = 0, UNSELECTED = 1 };

    // An unselected check box without images, autoreleased.
    static CheckBox* create();
    static CheckBox* create(std::string_view background, std::string_view cross,
                            TextureResType type = TextureResType::LOCAL);
    ~CheckBox() override;

    // "CheckBox"
    std::string description() const override;
    void onTouchEnded(Touch* touch, Event* event) override;

protected:
    CheckBox() = default;

    void dispatchSelectChangedEvent(bool selected) override;
    Widget* newCloneInstance() override;
};

}  // namespace ax::ui
