// The readers of the two bar widgets: the loading bar (one image, a fill percent and a direction)
// and the slider (track, filled part, three knob images, a percent and whether it is enabled).
// Both share the image rules of the other image-holding readers.
#pragma once

#include "studio/WidgetReaders.h"
#include "ui/LoadingBar.h"
#include "ui/Slider.h"

namespace studio {

// The image entries of the older forms: the JSON sub-object or the binary record of one image.
namespace legacy_images {
// Type 1 is a sprite frame; any other type a plain name (empty for types past 1, which loads
// nothing or clears the image).
ax::ui::Widget::TextureResType textureType(int32_t resourceType);
// A JSON image entry ("path", "resourceType") as a name and type; local names are relative to
// `folder`.
std::pair<std::string, ax::ui::Widget::TextureResType> fromJson(const rapidjson::Value& options, const char* key,
                                                                std::string_view folder);
// A binary image record: the name in its first child, the type in its third (0 when absent).
std::pair<std::string, ax::ui::Widget::TextureResType> fromBinary(const WidgetReader& reader,
                                                                  const LegacyBinaryNode& record,
                                                                  std::string_view folder);
}  // namespace legacy_images

class LoadingBarReader : public WidgetReaderOf<LoadingBarReader, ax::ui::LoadingBar> {
public:
    enum Field { widgetOptions = 0, textureData = 1, percent = 2, direction = 3 };
    static const format::TableSpec& spec();
    void apply(ax::ui::LoadingBar* bar, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<LoadingBarReader, ax::ui::LoadingBar>;
    LoadingBarReader() = default;
};

class SliderReader : public WidgetReaderOf<SliderReader, ax::ui::Slider> {
public:
    enum Field {
        widgetOptions = 0, barFileNameData = 1, ballNormalData = 2, ballPressedData = 3, ballDisabledData = 4,
        progressBarData = 5, percent = 6, displaystate = 7
    };
    static const format::TableSpec& spec();
    void apply(ax::ui::Slider* slider, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<SliderReader, ax::ui::Slider>;
    SliderReader() = default;
};

}  // namespace studio
