// ax::ui::RadioButton and ax::ui::RadioButtonGroup: check buttons of which a group keeps at
// most one selected. A tap selects an unselected radio button (a selected one stays
// selected); the group then deselects the one selected before and reports the change through
// its own event callback (0). Unless the group allows no selection, it always has one.
#pragma once

#include <cstdint>

#include "base/RefVector.h"
#include "ui/AbstractCheckButton.h"

namespace ax::ui {

class RadioButtonGroup;

class RadioButton : public AbstractCheckButton {
public:
    enum class EventType : int32_t { SELECTED = 0, UNSELECTED = 1 };

    static RadioButton* create();
    static RadioButton* create(std::string_view background, std::string_view cross,
                               TextureResType type = TextureResType::LOCAL);
    ~RadioButton() override;

    // "RadioButton"
    std::string description() const override;
    RadioButtonGroup* getGroup() const { return _group; }

protected:
    friend class RadioButtonGroup;
    RadioButton() = default;

    void fireReleased() override;
    void dispatchSelectChangedEvent(bool selected) override;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    // Not owned: the group owns its buttons.
    RadioButtonGroup* _group = nullptr;
};

class RadioButtonGroup : public Widget {
public:
    enum class EventType : int32_t { SELECT_CHANGED = 0 };

    static RadioButtonGroup* create();
    ~RadioButtonGroup() override;

    // "RadioButtonGroup"
    std::string description() const override;

    // -1 when nothing is selected.
    virtual int32_t getSelectedButtonIndex() const;
    // Select and fire the group's event (also when nothing changed). An index outside the list
    // logs a warning and changes nothing.
    virtual void setSelectedButton(int32_t index);
    virtual void setSelectedButton(RadioButton* radioButton);
    // Select without the group's event; the button deselected fires its own.
    virtual void setSelectedButtonWithoutEvent(int32_t index);
    virtual void setSelectedButtonWithoutEvent(RadioButton* radioButton);
    // Null is ignored. The first button added to a group that needs a selection is selected.
    virtual void addRadioButton(RadioButton* radioButton);
    virtual void removeRadioButton(RadioButton* radioButton);
    virtual void removeAllRadioButtons();
    void setAllowedNoSelection(bool allowed);
    bool isAllowedNoSelection() const { return _allowedNoSelection; }
    size_t getNumberOfRadioButtons() const { return _radioButtons.size(); }
    RadioButton* getRadioButtonByIndex(int32_t index) const;

protected:
    friend class RadioButton;
    RadioButtonGroup() = default;

    void onChangedRadioButtonSelect(RadioButton* radioButton);
    void fireGroupEvent();
    // The listed button at the index, or null with a warning naming `operation`.
    RadioButton* listedButton(int32_t index, const char* operation) const;
    Widget* newCloneInstance() override;
    void copyOwnProperties(Widget* model) override;

    RefVector<RadioButton*> _radioButtons;
    // One of the listed buttons, not retained.
    RadioButton* _selectedRadioButton = nullptr;
    bool _allowedNoSelection = false;
};

}  // namespace ax::ui
