// The tab control reader and the readers of its parts. A tab control keeps its tabs inside its own
// options table (each a header table and a container node tree), not among its children; only the
// tab control is filed with the object factory.
#pragma once

#include "base/Object.h"
#include "studio/NodeReaderProtocol.h"
#include "studio/ToggleReaders.h"
#include "ui/TabControl.h"

// One tab's header: its title and the five check-button images.
class TabHeaderReader : public ax::Object, public studio::NodeReaderProtocol {
public:
    enum Field {
        widgetOptions = 0, fontResource = 1, fontSize = 2, titleText = 3, textColor = 4, backGroundBoxData = 5,
        backGroundBoxSelectedData = 6, backGroundBoxDisabledData = 7, frontCrossData = 8, frontCrossDisabledData = 9
    };
    static TabHeaderReader* getInstance();
    static const studio::format::TableSpec& spec();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    // The header's own fields; not its common options, which createNodeFromOptions applies after.
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const studio::format::TableSpec& optionsSpec() const override { return spec(); }

private:
    TabHeaderReader() = default;
};

// One tab: a header and a container. Its protocol operations do nothing; the tab control reader
// calls createTabItemOptions while it converts its own element.
class TabItemReader : public ax::Object, public studio::NodeReaderProtocol {
public:
    enum Field { header = 0, container = 1 };
    static TabItemReader* getInstance();
    static const studio::format::TableSpec& spec();

    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    const studio::format::TableSpec& optionsSpec() const override { return spec(); }

    // The TabItemOption of one tab element: its "Header", and its "Container" holding the tab's
    // "Children" as a panel's node tree.
    flatbuffers::Offset<flatbuffers::Table> createTabItemOptions(pugi::xml_node tab, flatbuffers::FlatBufferBuilder& builder);

private:
    TabItemReader() = default;
};

class TabControlReader : public ax::Object, public studio::NodeReaderProtocol {
public:
    enum Field {
        widgetOptions = 0, headerDockPlace = 1, headerWidth = 2, headerHeight = 3, selectedTabZoom = 4,
        selectedIndex = 5, ignoreHeaderTextureSize = 6, tabItems = 7
    };
    static TabControlReader* getInstance();
    static ax::Object* createInstance() { return getInstance(); }
    static const studio::format::TableSpec& spec();

    flatbuffers::Offset<flatbuffers::Table> createOptionsFromXml(pugi::xml_node element,
                                                                 flatbuffers::FlatBufferBuilder& builder) override;
    // The header layout and the tabs; not the common options, which createNodeFromOptions applies
    // after the tabs are in.
    void applyOptions(ax::Node* node, const flatbuffers::Table* options) override;
    ax::Node* createNodeFromOptions(const flatbuffers::Table* options) override;
    const studio::format::TableSpec& optionsSpec() const override { return spec(); }

private:
    TabControlReader() = default;
};
