// The readers of the panels that scroll or page: scroll view, list view and page view. Their
// tables open with the panel's twelve fields (panel_fields) and add their own after them.
#pragma once

#include "studio/WidgetReaders.h"
#include "ui/ListView.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"

namespace studio {

class ScrollViewReader : public WidgetReaderOf<ScrollViewReader, ax::ui::ScrollView> {
public:
    enum Field { innerSize = 12, direction = 13, bounceEnable = 14, barEnabled = 15, barAutoHide = 16, barAutoHideTime = 17 };
    static const format::TableSpec& spec();
    void apply(ax::ui::ScrollView* view, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<ScrollViewReader, ax::ui::ScrollView>;
    ScrollViewReader() = default;
};

class ListViewReader : public WidgetReaderOf<ListViewReader, ax::ui::ListView> {
public:
    enum Field {
        innerSize = 12, direction = 13, bounceEnable = 14, itemMargin = 15, directionType = 16, horizontalType = 17,
        verticalType = 18
    };
    static const format::TableSpec& spec();
    void apply(ax::ui::ListView* list, format::TableView options);
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override;
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override;

private:
    friend class WidgetReaderOf<ListViewReader, ax::ui::ListView>;
    ListViewReader() = default;
};

// A page view is read exactly as a panel: its table is a panel's table; its pages are its child
// panels, which the loader adds as pages.
class PageViewReader : public WidgetReaderOf<PageViewReader, ax::ui::PageView> {
public:
    static const format::TableSpec& spec() { return LayoutReader::spec(); }
    void apply(ax::ui::PageView* view, format::TableView options) { panel_fields::apply(view, options); }
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override {
        return LayoutReader::getInstance()->createOptionsFromXml(element, builder);
    }
    void applyJsonOptions(ax::ui::Widget* widget, const rapidjson::Value& options, std::string_view folder) override {
        LayoutReader::getInstance()->applyJsonOptions(widget, options, folder);
    }
    void applyBinaryOptions(ax::ui::Widget* widget, const LegacyBinaryNode& record, std::string_view folder) override {
        LayoutReader::getInstance()->applyBinaryOptions(widget, record, folder);
    }

private:
    friend class WidgetReaderOf<PageViewReader, ax::ui::PageView>;
    PageViewReader() = default;
};

}  // namespace studio
