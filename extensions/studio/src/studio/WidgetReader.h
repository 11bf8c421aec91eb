// The common widget options every widget of a layout shares, and the reader of plain "Widget"
// nodes. Every widget reader applies its own fields and hands the WidgetOptions at its field 0 to
// this reader's one instance. It also reads the two older forms of a widget record: legacy JSON
// and the legacy key/value binary records.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <rapidjson/document.h>

#include "base/Color3B.h"
#include "base/Object.h"
#include "base/Vec2.h"
#include "studio/DocumentContainer.h"
#include "studio/Forward.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReaderProtocol.h"

namespace studio {

// The legacy operations of a widget reader. `folder` (ending with "/", or empty) is the folder of
// the file being read: local resource names of its records are relative to it.
class WidgetReaderProtocol {
public:
    virtual ~WidgetReaderProtocol() = default;
    virtual void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) = 0;
    virtual void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) = 0;
};

class WidgetReader : public ax::Object, public WidgetReaderProtocol, public NodeReaderProtocol {
public:
    static WidgetReader* getInstance();
    static ax::Object* createInstance();

    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    virtual void applyJsonColorOptions(ax::ui::Widget* widget, const rapidjson::Value& options);
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;
    // The WidgetOptions of the element, callbacks included.
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    // Expects a widget; any other node is left alone.
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const format::TableSpec& optionsSpec() const override { return format::kWidgetOptions; }

    void applyLayoutComponentOptions(ax::ui::Widget* widget, const flatbuffers::Table* options);

    // Bracket one legacy binary record: the first saves the widget's position, opacity and
    // anchor and clears the record's own values, the second applies what the record held.
    void beginBasicOptions(ax::ui::Widget* widget);
    void endBasicOptions(ax::ui::Widget* widget);
    // Whether a derived reader's binary pass key was one of the common ones (and applied).
    bool applyBasicOption(ax::ui::Widget* widget, const LegacyBinaryNode& child);
    // The same for the widget readers' own passes, which also take the colour, opacity, flips,
    // anchor point and "adaptScreen" of the record.
    bool applyDerivedBasicOption(ax::ui::Widget* widget, const LegacyBinaryNode& child);

    // A resource name of a legacy record: type 0 relative to the file's folder, type 1
    // unchanged, any other type (and a missing key) empty.
    static std::string resourcePath(const rapidjson::Value& options, const char* key, int32_t resourceType, std::string_view folder);
    // The same for a binary record's first child; a name of 2 characters or fewer is empty.
    static std::string resourcePath(const LegacyBinaryNode& record, int32_t resourceType, std::string_view folder);

    std::function<int32_t(std::string_view)> textToInt;
    std::function<bool(std::string_view)> textToBool;
    std::function<float(std::string_view)> textToFloat;

protected:
    WidgetReader();

    // The values of the legacy binary record being read.
    ax::Vec2 _sizePercent;
    ax::Vec2 _positionPercent;
    float _width = 0;
    float _height = 0;
    ax::Color3B _color;
    int32_t _opacity = 255;
    ax::Vec2 _position;
    bool _adaptScreen = false;
    ax::Vec2 _anchorPoint;
};

}  // namespace studio
