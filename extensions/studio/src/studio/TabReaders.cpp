/*
 * Converts tab controls from XML elements to FlatBuffers option tables and builds the widgets back
 * from those tables. On the way in, the control's reader converts its own attributes and calls the
 * tab item reader for each tab, which calls the header reader and has the layout serializer write
 * the container's node tree. On the way out, the control's reader does the whole work itself: it
 * makes every header through the header reader and every container through the scene loader, then
 * inserts the pair. The readers are shared single objects without fields of their own, so all
 * state travels in the arguments.
 */
#include "studio/TabReaders.h"

#include <string_view>
#include <vector>

#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "platform/FileUtils.h"
#include "studio/LayoutSerializer.h"
#include "studio/NodeReader.h"
#include "studio/SceneLoader.h"
#include "studio/WidgetReader.h"

namespace tab_readers {

namespace format = studio::format;
using K = format::FieldKind;

// What is filed under this name is createInstance, which returns the getInstance object: every
// lookup ends at the same reader, so nothing about one node may be kept in it between calls.
const ax::ObjectFactory::TInfo tabControlRegistration("TabControlReader", &TabControlReader::createInstance);

// The header's images in the check buttons' load order (cross before disabled background).
constexpr studio::check_images::Fields kHeaderImages{
    TabHeaderReader::backGroundBoxData, TabHeaderReader::backGroundBoxSelectedData, TabHeaderReader::frontCrossData,
    TabHeaderReader::backGroundBoxDisabledData, TabHeaderReader::frontCrossDisabledData};

}  // namespace tab_readers

// --- Header ------------------------------------------------------------------------------------

TabHeaderReader* TabHeaderReader::getInstance() {
    static TabHeaderReader* instance = new TabHeaderReader();
    return instance;
}

const studio::format::TableSpec& TabHeaderReader::spec() {
    using namespace tab_readers;
    // Built once, on the first call. The image fields are derived from kHeaderImages, the same
    // constant that applyOptions and createOptionsFromXml pass on, so a change of image slot made
    // there reaches the spec, the loading and the conversion together.
    static const std::vector<format::FieldSpec> fields = [] {
        std::vector<format::FieldSpec> list{
            {widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
            format::requiredField({fontResource, K::Table, 0, 1, &format::kResourceData}),
            {fontSize, K::Int32},
            format::requiredField({titleText, K::String}),
            format::requiredField(format::structField<format::ColorBytes>(textColor)),
        };
        for (const format::FieldSpec& image : studio::check_images::fieldSpecs(kHeaderImages)) {
            list.push_back(image);
        }
        return list;
    }();
    static const format::TableSpec table{"TabHeaderOptions", fields};
    return table;
}

void TabHeaderReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    // A null node, or one that is no TabHeader, gives null here and nothing is applied.
    auto* header = dynamic_cast<ax::ui::TabHeader*>(node);
    if (!header) {
        return;
    }
    const studio::format::TableView view(options);
    header->setTitleFontSize(static_cast<float>(view.scalar<int32_t>(fontSize, 0)));
    header->setTitleText(view.string(titleText));
    const auto colour = view.structOr<studio::format::ColorBytes>(textColor, {});
    header->setTitleColor(ax::Color4B(colour.r, colour.g, colour.b, colour.a));
    const std::string font = studio::format::readResourceData(view.table(fontResource)).path;
    // The path is tried whatever resource type the table holds. If it is empty or names no
    // existing file, the header keeps the font it already has.
    if (!font.empty() && ax::FileUtils::getInstance()->isFileExist(font)) {
        header->setTitleFontName(font);
    }
    studio::check_images::apply(header, view, tab_readers::kHeaderImages);
}

ax::Node* TabHeaderReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ax::ui::TabHeader* header = ax::ui::TabHeader::create();
    applyOptions(header, options);
    studio::WidgetReader::getInstance()->applyOptions(header, studio::format::TableView(options).table(widgetOptions).get());
    return header;
}

flatbuffers::Offset<flatbuffers::Table> TabHeaderReader::createOptionsFromXml(pugi::xml_node element,
                                                                              flatbuffers::FlatBufferBuilder& builder) {
    namespace xml = studio::xml;
    // The common options, the font, the title and the images are all finished before StartTable,
    // since a FlatBuffers builder cannot begin a string or table while another table is open. Only
    // their offsets are added afterwards.
    const auto common = studio::WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    const pugi::xml_attribute sizeAttribute = element.attribute("FontSize");
    // A missing attribute means 12, which is stored. An explicit 0 equals the default given to
    // AddElement below, so the builder normally leaves it out, and applyOptions falls back to the
    // same 0. The two defaults have to stay equal.
    const int32_t size = sizeAttribute ? xml::toInt(sizeAttribute.value()) : 12;
    // The title is always opaque: an "A" of the element is not read.
    studio::format::ColorBytes colour;
    if (pugi::xml_node colourElement = element.child("TextColor")) {
        // ColorBytes takes alpha first: R=10, G=20, B=30 becomes {255, 10, 20, 30}.
        colour = {255, xml::byteAttribute(colourElement, "R"), xml::byteAttribute(colourElement, "G"),
                  xml::byteAttribute(colourElement, "B")};
    }
    // A font is no sprite sheet, whatever its type says.
    studio::format::ResourceValues font;
    if (pugi::xml_node fontElement = element.child("FontResource")) {
        font.path = fontElement.attribute("Path").value();
        font.plistFile = fontElement.attribute("Plist").value();
        font.resourceType = studio::widget_images::resourceTypeFromText(fontElement.attribute("Type").value());
    }
    // Written even when the element has no FontResource, because spec() marks the field as
    // required.
    const auto fontTable = studio::format::writeResourceData(builder, font);
    const auto title = builder.CreateString(element.attribute("TitleText").value());
    const auto images = studio::check_images::writeXml(element, builder);
    const auto start = builder.StartTable();
    builder.AddOffset(studio::format::slot(widgetOptions), common);
    builder.AddOffset(studio::format::slot(fontResource), fontTable);
    builder.AddElement<int32_t>(studio::format::slot(fontSize), size, 0);
    builder.AddOffset(studio::format::slot(titleText), title);
    builder.AddStruct(studio::format::slot(textColor), &colour);
    studio::check_images::addXml(builder, images, tab_readers::kHeaderImages);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// --- One tab -----------------------------------------------------------------------------------

TabItemReader* TabItemReader::getInstance() {
    static TabItemReader* instance = new TabItemReader();
    return instance;
}

const studio::format::TableSpec& TabItemReader::spec() {
    using namespace tab_readers;
    // Calling TabHeaderReader::spec() here makes sure the header's table exists before this one
    // points at it, whatever order the specs are first asked for in.
    static const format::FieldSpec fields[] = {
        format::requiredField({header, K::Table, 0, 1, &TabHeaderReader::spec()}),
        format::requiredField({container, K::NodeTree}),
    };
    static const format::TableSpec table{"TabItemOption", fields};
    return table;
}

void TabItemReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    (void)node;
    (void)options;
}

ax::Node* TabItemReader::createNodeFromOptions(const flatbuffers::Table* options) {
    (void)options;
    return nullptr;
}

flatbuffers::Offset<flatbuffers::Table> TabItemReader::createOptionsFromXml(pugi::xml_node element,
                                                                            flatbuffers::FlatBufferBuilder& builder) {
    (void)element;
    (void)builder;
    return {};
}

flatbuffers::Offset<flatbuffers::Table> TabItemReader::createTabItemOptions(pugi::xml_node tab,
                                                                            flatbuffers::FlatBufferBuilder& builder) {
    // These start out null, and that is how the code after the loop tells which parts the tab
    // lacked.
    flatbuffers::Offset<flatbuffers::Table> headerTable;
    pugi::xml_node containerElement;
    pugi::xml_node childrenElement;
    // The parts may come in any order, and other elements are passed over. If a name is repeated,
    // the last one counts.
    for (pugi::xml_node child : tab.children()) {
        const std::string_view name = child.name();
        if (name == "Header") {
            headerTable = TabHeaderReader::getInstance()->createOptionsFromXml(child, builder);
        } else if (name == "Container") {
            containerElement = child;
        } else if (name == "Children") {
            childrenElement = child;
        }
    }
    // Every tab gets both parts, so the loader never meets a tab without one: a missing header
    // reads as an empty header element, a missing container as an empty panel.
    pugi::xml_document scratch;
    if (headerTable.IsNull()) {
        headerTable = TabHeaderReader::getInstance()->createOptionsFromXml(scratch.append_child("Header"), builder);
    }
    // The tab's content becomes the container's children; the source document is left as it was.
    pugi::xml_node container = containerElement ? scratch.append_copy(containerElement) : scratch.append_child("Container");
    // The tab's children replace those the container brought along: a container holding A in a tab
    // holding B ends up with B alone. A tab without a "Children" element leaves the container's
    // own in place. The container is a node of the scratch document, which must therefore live
    // until the tree is written.
    if (childrenElement) {
        container.remove_child("Children");
        container.append_copy(childrenElement);
    }
    // No builder is passed, yet the returned offset goes into this table, so the serializer must
    // be writing into the same buffer as `builder`: an offset has no meaning in another one. The
    // tree also has to be complete before StartTable.
    const auto tree = studio::LayoutSerializer::getInstance()->createNodeTree(container, "PanelObjectData");
    const auto start = builder.StartTable();
    builder.AddOffset(studio::format::slot(header), headerTable);
    // The qualified name is needed because the local XML node `container` hides the field of that
    // name.
    builder.AddOffset(studio::format::slot(TabItemReader::container), tree);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}

// --- Tab control -------------------------------------------------------------------------------

TabControlReader* TabControlReader::getInstance() {
    static TabControlReader* instance = new TabControlReader();
    return instance;
}

const studio::format::TableSpec& TabControlReader::spec() {
    using namespace tab_readers;
    // Of these fields only the tab list is required. A scalar equal to its default is normally not
    // stored at all, so its absence is no error.
    static const format::FieldSpec fields[] = {
        {widgetOptions, K::Table, 0, 1, &format::kWidgetOptions},
        {headerDockPlace, K::Int32},
        {headerWidth, K::Int32},
        {headerHeight, K::Int32},
        {selectedTabZoom, K::Float},
        {selectedIndex, K::Int32},
        {ignoreHeaderTextureSize, K::Bool},
        format::requiredField({tabItems, K::TableList, 0, 1, &TabItemReader::spec()}),
    };
    static const format::TableSpec table{"TabControlOptions", fields};
    return table;
}

// Sets the header layout, then adds the tabs, then selects one. The tabs are added to whatever the
// control already holds, so a second call on the same control would bring them in twice.
void TabControlReader::applyOptions(ax::Node* node, const flatbuffers::Table* options) {
    auto* control = dynamic_cast<ax::ui::TabControl*>(node);
    if (!control) {
        return;
    }
    const studio::format::TableView view(options);
    control->setIgnoreHeaderTextureSize(view.boolean(ignoreHeaderTextureSize));
    control->setHeaderDockPlace(static_cast<ax::ui::TabControl::Dock>(view.scalar<int32_t>(headerDockPlace, 0)));
    control->setHeaderWidth(static_cast<float>(view.scalar<int32_t>(headerWidth, 0)));
    control->setHeaderHeight(static_cast<float>(view.scalar<int32_t>(headerHeight, 0)));
    control->setHeaderSelectedZoom(view.scalar<float>(selectedTabZoom, 0));
    if (const auto* tabs = view.tables(tabItems)) {
        for (flatbuffers::uoffset_t i = 0; i < tabs->size(); ++i) {
            const studio::format::TableView tab(tabs->Get(i));
            // The static cast relies on createNodeFromOptions making a TabHeader and returning
            // that same pointer; a change of the type made there must be followed here.
            auto* header = static_cast<ax::ui::TabHeader*>(
                TabHeaderReader::getInstance()->createNodeFromOptions(tab.table(TabItemReader::header).get()));
            ax::Node* container = ax::SceneLoader::getInstance()->buildNodeFromTree(tab.table(TabItemReader::container).get());
            if (!container) {
                // Its content was left out (a nested layout refused, say): the later tabs still come in.
                ax::log(ax::LogLevel::Warn, "{}Tab {} of tab control '{}' has no container; left out\n", i,
                        studio::format::readWidgetOptions(view.table(widgetOptions)).name);
                continue;
            }
            // The position is the current tab count, not i, so no gap opens after a tab that was
            // left out: if tab 1 of 0, 1, 2 is skipped, tab 2 goes in at position 1.
            control->insertTab(static_cast<int32_t>(control->getTabCount()), header, container);
        }
    }
    // Selection comes last because the index refers to tabs that have to be in the control
    // already.
    control->setSelectTab(view.scalar<int32_t>(selectedIndex, 0));
}

ax::Node* TabControlReader::createNodeFromOptions(const flatbuffers::Table* options) {
    ax::ui::TabControl* control = ax::ui::TabControl::create();
    applyOptions(control, options);
    studio::WidgetReader::getInstance()->applyOptions(control, studio::format::TableView(options).table(widgetOptions).get());
    return control;
}

flatbuffers::Offset<flatbuffers::Table> TabControlReader::createOptionsFromXml(pugi::xml_node element,
                                                                               flatbuffers::FlatBufferBuilder& builder) {
    namespace xml = studio::xml;
    const auto common = studio::WidgetReader::getInstance()->createOptionsFromXml(element, builder);
    // These are the values for attributes the element lacks. All are stored against a default of
    // 0, so width 50, height 20 and the true flag are written out, while a place, zoom or index of
    // 0 is normally omitted and read back as 0.
    int32_t place = 0;
    int32_t width = 50;
    int32_t height = 20;
    float zoom = 0;
    int32_t selected = 0;
    bool ignoreTextureSize = true;
    for (pugi::xml_attribute attribute : element.attributes()) {
        const std::string_view name = attribute.name();
        const std::string_view value = attribute.value();
        if (name == "HeaderPlace") {
            // The position in this list is the number stored, and applyOptions casts it straight
            // to TabControl::Dock, so the order has to follow that enum. "BOTTOM" gives 2; text
            // that matches none of the four, lower case included, leaves 0.
            constexpr std::string_view kPlaces[] = {"TOP", "LEFT", "BOTTOM", "RIGHT"};
            for (int32_t i = 0; i < 4; ++i) {
                if (value == kPlaces[i]) {
                    place = i;
                }
            }
        } else if (name == "HeaderWidth") {
            width = xml::toInt(attribute.value());
        } else if (name == "HeaderHeight") {
            height = xml::toInt(attribute.value());
        } else if (name == "SelectedTabIndex") {
            selected = xml::toInt(attribute.value());
        } else if (name == "SelectedTabZoom") {
            zoom = xml::toFloat(attribute.value());
        } else if (name == "IgnoreHeaderTextureSize") {
            ignoreTextureSize = xml::isTrue(attribute);
        }
    }
    std::vector<flatbuffers::Offset<flatbuffers::Table>> tabs;
    // An element without "Children" gives a null node and so an empty loop. Comments and elements
    // without a "ctype" are skipped, but another type stops the loop: tab, panel, tab yields one
    // tab.
    for (pugi::xml_node tab : element.child("Children").children()) {
        if (tab.type() != pugi::node_element) {
            continue;
        }
        const pugi::xml_attribute ctype = tab.attribute("ctype");
        if (!ctype) {
            continue;
        }
        // Anything but a tab ends the list of tabs.
        if (std::string_view(ctype.value()) != "TabItemObjectData") {
            break;
        }
        tabs.push_back(TabItemReader::getInstance()->createTabItemOptions(tab, builder));
    }
    // Without tabs this is an empty vector rather than a missing one, which the required tabItems
    // field needs.
    const auto tabList = builder.CreateVector(tabs);
    const auto start = builder.StartTable();
    builder.AddOffset(studio::format::slot(widgetOptions), common);
    builder.AddElement<int32_t>(studio::format::slot(headerDockPlace), place, 0);
    builder.AddElement<int32_t>(studio::format::slot(headerWidth), width, 0);
    builder.AddElement<int32_t>(studio::format::slot(headerHeight), height, 0);
    builder.AddElement<float>(studio::format::slot(selectedTabZoom), zoom, 0);
    builder.AddElement<int32_t>(studio::format::slot(selectedIndex), selected, 0);
    builder.AddElement<uint8_t>(studio::format::slot(ignoreHeaderTextureSize), ignoreTextureSize ? 1 : 0, 0);
    builder.AddOffset(studio::format::slot(tabItems), tabList);
    return flatbuffers::Offset<flatbuffers::Table>(builder.EndTable(start));
}
