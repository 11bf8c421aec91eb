/*
 * Lets a group of check buttons hold one selection. A tap runs through fireReleased to
 * dispatchSelectChangedEvent, which calls the button's callback and then tells the group; the
 * group deselects the previous button, records the new one and fires its own event. Selection from
 * code enters at the group and skips the new button's callback. The group owns its buttons through
 * _radioButtons, whereas _group and _selectedRadioButton are plain pointers that must be cleared
 * when a button or the group goes away.
 */
#include "ui/RadioButton.h"

#include <algorithm>

#include "base/Autoreleased.h"
#include "base/Log.h"

namespace ax::ui {

// --- RadioButton --------------------------------------------------------------------------------------

RadioButton::~RadioButton() = default;

RadioButton* RadioButton::create() {
    auto* button = new RadioButton();
    return detail::autoreleaseIf(button, button->init());
}

RadioButton* RadioButton::create(std::string_view background, std::string_view cross, TextureResType type) {
    auto* button = new RadioButton();
    return detail::autoreleaseIf(button, button->initWithImages(background, "", cross, "", "", type));
}

std::string RadioButton::description() const { return "RadioButton"; }

void RadioButton::fireReleased() {
    AbstractCheckButton::fireReleased();
    // A tap on a selected button changes nothing and fires no select event; deselection comes from
    // the group.
    if (!_isSelected) {
        setSelected(true);
        dispatchSelectChangedEvent(true);
    }
}

void RadioButton::dispatchSelectChangedEvent(bool selected) {
    // The callback may drop the last reference to this button, so it is held until the group has
    // been told.
    retain();
    if (_eventCallback) {
        _eventCallback(this, static_cast<int>(selected ? EventType::SELECTED : EventType::UNSELECTED));
    }
    // Only a selection goes on to the group. The group itself sends the UNSELECTED events, which
    // therefore end here instead of calling back into it.
    if (selected && _group != nullptr) {
        _group->onChangedRadioButtonSelect(this);
    }
    release();
}

Widget* RadioButton::newCloneInstance() { return RadioButton::create(); }

void RadioButton::copyOwnProperties(Widget* model) {
    AbstractCheckButton::copyOwnProperties(model);
    if (auto* button = dynamic_cast<RadioButton*>(model)) {
        _eventCallback = button->_eventCallback;
        _group = button->_group;
    }
}

// --- RadioButtonGroup ----------------------------------------------------------------------------------

RadioButtonGroup::~RadioButtonGroup() {
    for (RadioButton* button : _radioButtons) {
        // Group copies share their buttons, so a button may name another group; only pointers to
        // this one are cleared, which would otherwise dangle.
        if (button->_group == this) {
            button->_group = nullptr;
        }
    }
}

RadioButtonGroup* RadioButtonGroup::create() {
    auto* group = new RadioButtonGroup();
    return detail::autoreleaseIf(group, group->init());
}

std::string RadioButtonGroup::description() const { return "RadioButtonGroup"; }

void RadioButtonGroup::fireGroupEvent() {
    retain();
    if (_eventCallback) {
        _eventCallback(this, static_cast<int>(EventType::SELECT_CHANGED));
    }
    release();
}

void RadioButtonGroup::onChangedRadioButtonSelect(RadioButton* radioButton) {
    // The tapped button has already marked itself selected, so only the previous one is changed
    // here. The events arrive as SELECTED from the new button, UNSELECTED from the old one, then
    // SELECT_CHANGED from the group.
    if (radioButton != _selectedRadioButton) {
        if (RadioButton* previous = _selectedRadioButton) {
            previous->setSelected(false);
            previous->dispatchSelectChangedEvent(false);
        }
        _selectedRadioButton = radioButton;
    }
    fireGroupEvent();
}

void RadioButtonGroup::addRadioButton(RadioButton* radioButton) {
    if (radioButton == nullptr) {
        return;
    }
    radioButton->_group = this;
    _radioButtons.pushBack(radioButton);
    // Where a selection is required, the first button fills the gap without the group's event.
    if (!_allowedNoSelection && _selectedRadioButton == nullptr) {
        setSelectedButtonWithoutEvent(radioButton);
    }
}

void RadioButtonGroup::removeRadioButton(RadioButton* radioButton) {
    if (radioButton == nullptr) {
        return;
    }
    auto found = std::find(_radioButtons.begin(), _radioButtons.end(), radioButton);
    if (found == _radioButtons.end()) {
        return;
    }
    // Held while it is taken out: the list may hold the last reference.
    radioButton->retain();
    radioButton->_group = nullptr;
    // The UNSELECTED event goes out while the button is still listed; the unretained pointer is
    // cleared before the list lets go of the button.
    if (radioButton == _selectedRadioButton) {
        radioButton->setSelected(false);
        radioButton->dispatchSelectChangedEvent(false);
        _selectedRadioButton = nullptr;
    }
    _radioButtons.eraseObject(radioButton);
    radioButton->release();
    // A required selection moves to the first button left, again without the group's event.
    if (!_allowedNoSelection && _selectedRadioButton == nullptr && !_radioButtons.empty()) {
        setSelectedButtonWithoutEvent(0);
    }
}

void RadioButtonGroup::removeAllRadioButtons() {
    // Each pass may select a successor: with A, B and C, A selected and a selection required,
    // removing A selects B and removing B selects C, so all three fire UNSELECTED.
    while (!_radioButtons.empty()) {
        removeRadioButton(_radioButtons.front());
    }
}

int32_t RadioButtonGroup::getSelectedButtonIndex() const {
    if (_selectedRadioButton == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < _radioButtons.size(); ++i) {
        if (_radioButtons[i] == _selectedRadioButton) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

RadioButton* RadioButtonGroup::getRadioButtonByIndex(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < _radioButtons.size() ? _radioButtons[index] : nullptr;
}

RadioButton* RadioButtonGroup::listedButton(int32_t index, const char* operation) const {
    RadioButton* button = getRadioButtonByIndex(index);
    if (button == nullptr) {
        log(LogLevel::Warn, "{}RadioButtonGroup: {} index {} is outside the {} buttons; nothing selected\n", operation,
            index, _radioButtons.size());
    }
    return button;
}

void RadioButtonGroup::setSelectedButton(int32_t index) {
    if (RadioButton* button = listedButton(index, "setSelectedButton")) {
        setSelectedButton(button);
    }
}

void RadioButtonGroup::setSelectedButton(RadioButton* radioButton) {
    setSelectedButtonWithoutEvent(radioButton);
    fireGroupEvent();
}

void RadioButtonGroup::setSelectedButtonWithoutEvent(int32_t index) {
    if (RadioButton* button = listedButton(index, "setSelectedButtonWithoutEvent")) {
        setSelectedButtonWithoutEvent(button);
    }
}

void RadioButtonGroup::setSelectedButtonWithoutEvent(RadioButton* radioButton) {
    // Null clears the selection, but only where having none is allowed. Selecting the current
    // button again stops here, so it sends no events.
    if ((!_allowedNoSelection && radioButton == nullptr) || radioButton == _selectedRadioButton) {
        return;
    }
    // A button outside the list is refused, because the list is what keeps the selected pointer
    // alive.
    if (radioButton != nullptr &&
        std::find(_radioButtons.begin(), _radioButtons.end(), radioButton) == _radioButtons.end()) {
        return;
    }
    if (RadioButton* previous = _selectedRadioButton) {
        previous->setSelected(false);
        previous->dispatchSelectChangedEvent(false);
    }
    _selectedRadioButton = radioButton;
    if (radioButton != nullptr) {
        // Only the state is set; no SELECTED event is dispatched for the new button.
        radioButton->setSelected(true);
    }
}

void RadioButtonGroup::setAllowedNoSelection(bool allowed) {
    _allowedNoSelection = allowed;
    // Forbidding an empty selection must repair one at once; unlike the automatic choices on
    // adding and removing, this one fires the group's event.
    if (!allowed && _selectedRadioButton == nullptr && !_radioButtons.empty()) {
        setSelectedButton(_radioButtons.front());
    }
}

Widget* RadioButtonGroup::newCloneInstance() { return RadioButtonGroup::create(); }

void RadioButtonGroup::copyOwnProperties(Widget* model) {
    auto* group = dynamic_cast<RadioButtonGroup*>(model);
    if (group == nullptr) {
        return;
    }
    _eventCallback = group->_eventCallback;
    // This pointer is not retained; it relies on the button list copied below.
    _selectedRadioButton = group->_selectedRadioButton;
    _allowedNoSelection = group->_allowedNoSelection;
    // The buttons are shared with the model, not cloned; their group stays the model.
    _radioButtons = group->_radioButtons;
}

}  // namespace ax::ui
