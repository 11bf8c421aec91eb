// The readers of the check buttons: check box, radio button (and its group), whose tables hold the
// same five images and two flags; the tab header keeps the five images in its own field order.
#pragma once

#include <array>

#include "studio/WidgetReaders.h"
#include "ui/AbstractCheckButton.h"
#include "ui/CheckBox.h"
#include "ui/RadioButton.h"

namespace studio {

// The five images of a check button: one list of their XML elements and load operations, read
// and written through each table's own field numbers.
namespace check_images {
// Field numbers of background, selected background, cross, disabled background and disabled
// cross, in this (the load) order.
using Fields = std::array<int, 5>;
// The five resource fields of a field list, each required.
std::array<format::FieldSpec, 5> fieldSpecs(const Fields& fields);
// Each image that resolves (no sprite-frame fallback) is loaded, in the order above.
void apply(ax::ui::AbstractCheckButton* button, format::TableView options, const Fields& fields);
// The five ResourceData tables of the element's image children (empty when missing); write them
// before the options table starts.
std::array<flatbuffers::Offset<flatbuffers::Table>, 5> writeXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder);
void addXml(flatbuffers::FlatBufferBuilder& builder, const std::array<flatbuffers::Offset<flatbuffers::Table>, 5>& images,
            const Fields& fields);
}  // namespace check_images

// The check box and the radio button share one table shape; only the defaults of the two flags
// and the legacy reads differ.
namespace check_button_fields {
enum Field {
    widgetOptions = 0, backGroundBoxData = 1, backGroundBoxSelectedData = 2, frontCrossData = 3,
    backGroundBoxDisabledData = 4, frontCrossDisabledData = 5, selectedState = 6, displaystate = 7
};
constexpr check_images::Fields kImages{backGroundBoxData, backGroundBoxSelectedData, frontCrossData,
                                       backGroundBoxDisabledData, frontCrossDisabledData};
// The flags a table without them reads as.
struct Defaults {
    bool selected;
    bool shown;
};
void apply(ax::ui::AbstractCheckButton* button, format::TableView options, Defaults defaults);
// "CheckedState" (false) and "DisplayState" (true) are stored unless they equal `defaults`.
flatbuffers::Offset<flatbuffers::Table> writeXml(pugi::xml_node element, flatbuffers::FlatBufferBuilder& builder,
                                                 Defaults defaults);
}  // namespace check_button_fields

class CheckBoxReader : public WidgetReaderOf<CheckBoxReader, ax::ui::CheckBox> {
public:
    static constexpr check_button_fields::Defaults kDefaults{true, true};
    static const format::TableSpec& spec();
    void apply(ax::ui::CheckBox* box, format::TableView options) { check_button_fields::apply(box, options, kDefaults); }
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override {
        return check_button_fields::writeXml(element, builder, kDefaults);
    }
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<CheckBoxReader, ax::ui::CheckBox>;
    CheckBoxReader() = default;
};

// Legacy files give a radio button only the common widget keys (the inherited legacy reads).
class RadioButtonReader : public WidgetReaderOf<RadioButtonReader, ax::ui::RadioButton> {
public:
    static constexpr check_button_fields::Defaults kDefaults{false, false};
    static const format::TableSpec& spec();
    void apply(ax::ui::RadioButton* button, format::TableView options) {
        check_button_fields::apply(button, options, kDefaults);
    }
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override {
        return check_button_fields::writeXml(element, builder, kDefaults);
    }

private:
    friend class WidgetReaderOf<RadioButtonReader, ax::ui::RadioButton>;
    RadioButtonReader() = default;
};

// The group's buttons are its children in the file; the loader adds them to it.
class RadioButtonGroupReader : public WidgetReaderOf<RadioButtonGroupReader, ax::ui::RadioButtonGroup> {
public:
    enum Field { widgetOptions = 0, allowedNoSelection = 1 };
    static const format::TableSpec& spec();
    void apply(ax::ui::RadioButtonGroup* group, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;

private:
    friend class WidgetReaderOf<RadioButtonGroupReader, ax::ui::RadioButtonGroup>;
    RadioButtonGroupReader() = default;
};

}  // namespace studio
