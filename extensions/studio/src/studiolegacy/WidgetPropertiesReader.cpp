// Both forms build the same way: a widget from its class name, its options from the reader of
// its class (or, for a class without a reader of its own, from the reader of the widget it
// made, followed by the class's custom parser), then its children in order. A child of a page
// view becomes a page, of a list view an item; a child of any other widget that is not a
// layout was placed by the editor relative to its parent's anchor and is moved there.
#include "studiolegacy/WidgetPropertiesReader.h"

#include "2d/SpriteFrameCache.h"
#include "base/Director.h"
#include "base/JsonReader.h"
#include "base/ObjectFactory.h"
#include "studiolegacy/ActionManagerEx.h"
#include "studiolegacy/GUIReader.h"
#include "studio/JsonDictionary.h"
#include "studio/LayoutFormat.h"
#include "studio/NodeReader.h"
#include "studio/WidgetReader.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/ImageView.h"
#include "ui/Layout.h"
#include "ui/ListView.h"
#include "ui/LoadingBar.h"
#include "ui/PageView.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/Text.h"
#include "ui/TextAtlas.h"
#include "ui/TextBMFont.h"
#include "ui/TextField.h"

namespace studio {

namespace widget_properties {

// The editor version the older files' moves are placed by.
constexpr int32_t kEditorVersion = 1600;

// Shared by both halves of the JSON walk. The lookups take a default, so a missing key reads as
// that default and the callers need no checks of their own.
const JsonDictionary& json() { return *JsonDictionary::getInstance(); }

// True for W and for whatever derives from it, and false for null. Because a derived widget also
// matches its base classes, the order in which callers test the classes decides the answer.
template <class W>
bool is(const ax::ui::Widget* widget) {
    return dynamic_cast<const W*>(widget) != nullptr;
}

// Most derived classes first: a page view is a list view is a scroll view is a layout.
constexpr std::pair<bool (*)(const ax::ui::Widget*), const char*> kReaders[] = {
    {&is<ax::ui::Button>, "ButtonReader"},         {&is<ax::ui::CheckBox>, "CheckBoxReader"},
    {&is<ax::ui::ImageView>, "ImageViewReader"},   {&is<ax::ui::TextAtlas>, "TextAtlasReader"},
    {&is<ax::ui::TextBMFont>, "TextBMFontReader"}, {&is<ax::ui::Text>, "TextReader"},
    {&is<ax::ui::LoadingBar>, "LoadingBarReader"}, {&is<ax::ui::Slider>, "SliderReader"},
    {&is<ax::ui::TextField>, "TextFieldReader"},   {&is<ax::ui::PageView>, "PageViewReader"},
    {&is<ax::ui::ListView>, "ListViewReader"},     {&is<ax::ui::ScrollView>, "ScrollViewReader"},
    {&is<ax::ui::Layout>, "LayoutReader"},
};

// Makes a reader through the object factory. An empty name is answered with null without asking
// the factory, and the cast turns an object that is no widget reader into null too, so callers
// need only the one null test.
WidgetReaderProtocol* readerNamed(const std::string& name) {
    return name.empty() ? nullptr
                        : dynamic_cast<WidgetReaderProtocol*>(ax::ObjectFactory::getInstance()->createObject(name));
}

void loadSheet(const std::string& sheet) {
    ax::SpriteFrameCache* cache = ax::SpriteFrameCache::getInstance();
    // Several files may name the same sheet; the check keeps it from being parsed again for each
    // of them.
    if (!cache->isSpriteFramesWithFileLoaded(sheet)) {
        cache->addSpriteFramesWithFile(sheet, ax::SpriteFrameCache::kPlistFormat);
    }
}

// Both sides must be positive, or neither is used: 960 x 0 gives the window size, not 960 by the
// window's height.
ax::Size designSize(float width, float height) {
    return width > 0 && height > 0 ? ax::Size(width, height) : ax::Director::getInstance()->getWinSize();
}

// A root layout the file gave no size takes the size the file was designed for, as read.
void sizeRoot(ax::ui::Widget* root, float width, float height) {
    // The root may be null when its class made no widget. The size used here is the raw one,
    // without the window fallback of designSize, so a file without a design size leaves the layout
    // at 0 x 0.
    if (root && root->getContentSize().equals(ax::Size()) && is<ax::ui::Layout>(root)) {
        root->setContentSize(ax::Size(width, height));
    }
}

// The parent must already have its options, since the move below reads its anchor and size. The
// page view is tested before the list view because it would pass that test as well; pages and
// items return early and are not moved.
void attach(ax::ui::Widget* parent, ax::ui::Widget* child) {
    if (auto* pages = dynamic_cast<ax::ui::PageView*>(parent)) {
        pages->addPage(child);
        return;
    }
    if (auto* list = dynamic_cast<ax::ui::ListView*>(parent)) {
        list->addItem(child);
        return;
    }
    if (!is<ax::ui::Layout>(parent)) {
        // A percent position is moved by the anchor as a fraction: a child at (0.25, 0.5) under an
        // anchor of (0.5, 0.5) goes to (0.75, 1.0).
        if (child->getPositionType() == ax::ui::Widget::PositionType::PERCENT) {
            child->setPositionPercent(child->getPositionPercent() + parent->getAnchorPoint());
        }
        // The same move in points: under a 200 x 100 parent anchored at (0.5, 0.5), the offset is
        // (100, 50), so a child at (-20, 10) goes to (80, 60).
        child->setPosition(child->getPosition() + parent->getAnchorPointInPoints());
    }
    parent->addChild(child);
}

// Counts one level of nesting for as long as it lives.
class Nesting {
public:
    // Keeps a reference to the caller's counter, which must outlive this object. The destructor
    // undoes the step on every way out of the scope, early returns included.
    explicit Nesting(int& depth) : _depth(++depth) {}
    ~Nesting() { --_depth; }
    // A copy would lower the counter a second time for a single raise.
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

private:
    int& _depth;
};

}  // namespace widget_properties

// --- Class names --------------------------------------------------------------------------------

std::string_view WidgetPropertiesReader::mapLegacyClassName(std::string_view name) {
    return format::widgetTypeName(name);
}

// The name is mapped first, so an older name such as "Panel" asks the factory for "Layout".
ax::ui::Widget* WidgetPropertiesReader::createWidgetForClass(std::string_view name) {
    return dynamic_cast<ax::ui::Widget*>(ax::ObjectFactory::getInstance()->createObject(mapLegacyClassName(name)));
}

// "Panel" gives "LayoutReader". An empty name gives "Reader" rather than an empty string, so the
// factory is still asked for it.
std::string WidgetPropertiesReader::readerNameForClass(std::string_view name) {
    return std::string(mapLegacyClassName(name)) + "Reader";
}

std::string WidgetPropertiesReader::readerNameForWidget(const ax::ui::Widget* widget) {
    if (!widget) {
        return {};
    }
    // The first match wins, so a custom class derived from a button gets "ButtonReader", and a
    // page view never reaches the list view's entry.
    for (const auto& [matches, reader] : widget_properties::kReaders) {
        if (matches(widget)) {
            return reader;
        }
    }
    return "WidgetReader";
}

// --- Building -----------------------------------------------------------------------------------

WidgetPropertiesReader0300* WidgetPropertiesReader0300::create() {
    auto* reader = new WidgetPropertiesReader0300();
    // The caller owns no reference: it must retain the reader to keep it beyond the current
    // autorelease pool.
    reader->autorelease();
    return reader;
}

void WidgetPropertiesReader0300::applyWidgetProperties(WidgetReaderProtocol* reader, ax::ui::Widget* widget,
                                                       const rapidjson::Value& options) {
    // Readers resolve names against _filePath, so it has to be set before any options are applied;
    // buildNodeFromJson called on its own uses whatever the last build left there.
    reader->applyJsonOptions(widget, options, _filePath);
}

void WidgetPropertiesReader0300::applyWidgetBinaryProperties(WidgetReaderProtocol* reader, ax::ui::Widget* widget,
                                                             const LegacyBinaryNode& options) {
    reader->applyBinaryOptions(widget, options, _filePath);
}

void WidgetPropertiesReader0300::applyCustomProperties(const std::string& className, ax::ui::Widget* widget,
                                                       const rapidjson::Value& customOptions) {
    GUIReader::getInstance()->parseCustomProperties(className, widget, customOptions);
}

ax::ui::Widget* WidgetPropertiesReader0300::buildFromJson(const rapidjson::Value& document, std::string_view filePath,
                                                          std::string_view fileName) {
    using widget_properties::json;
    if (!document.IsObject()) {
        return nullptr;
    }
    // Comes before the tree, whose widgets and readers are all made by name through the object
    // factory.
    GUIReader::getInstance()->registerClasses();
    _filePath = filePath;
    const int32_t sheets = json().getJsonArrayCount(document, "textures", 0);
    for (int32_t i = 0; i < sheets; ++i) {
        const char* sheet = json().getJsonArrayString(document, "textures", i, "");
        // An entry that is missing or no string reads as "" and is skipped; otherwise the folder
        // alone would be taken for a sheet.
        if (*sheet) {
            // Plain joining, so the folder must end in its separator: "ui/" and "main.plist" give
            // "ui/main.plist".
            widget_properties::loadSheet(_filePath + sheet);
        }
    }
    const float width = json().getJsonFloat(document, "designWidth", 0);
    const float height = json().getJsonFloat(document, "designHeight", 0);
    GUIReader::getInstance()->rememberDesignSize(fileName, widget_properties::designSize(width, height));
    ax::ui::Widget* root = buildNodeFromJson(json().getJsonObject(document, "widgetTree"));
    widget_properties::sizeRoot(root, width, height);
    // Runs last because the actions are given the finished tree.
    ActionManagerEx::getInstance()->loadFromJson(fileName, json().getJsonObject(document, "animation"), root,
                                                 widget_properties::kEditorVersion);
    return root;
}

void WidgetPropertiesReader0300::parseCustomProperty(rapidjson::Document& custom, const char* text,
                                                     const std::string& className) const {
    // The iterative flag keeps rapidjson from recursing, so deeply nested text does not use up the
    // call stack.
    const ax::json::ParseOutcome parsed = ax::json::parseTerminatedDocument<rapidjson::kParseIterativeFlag>(custom, text);
    ax::json::warnIfTooDeep(parsed, "WidgetPropertiesReader", "the customProperty of a " + className + " in " + _filePath);
}

ax::ui::Widget* WidgetPropertiesReader0300::buildNodeFromJson(const rapidjson::Value& tree) {
    using widget_properties::json;
    // _depth is the number of ancestors being built. The root enters at 0 and the 64th level at
    // 63; a 65th level would enter at 64 and is refused with its whole subtree.
    if (!tree.IsObject() || _depth >= kMaxDepth) {
        return nullptr;
    }
    const std::string name = json().getJsonString(tree, "classname", "");
    ax::ui::Widget* widget = createWidgetForClass(name);
    const rapidjson::Value& options = json().getJsonObject(tree, "options");
    if (WidgetReaderProtocol* reader = widget_properties::readerNamed(readerNameForClass(name))) {
        // A class with its own reader but no widget ends here: the fallback is not tried and null
        // is returned below.
        if (widget) {
            applyWidgetProperties(reader, widget, options);
        }
    } else if (WidgetReaderProtocol* fallback = widget_properties::readerNamed(readerNameForWidget(widget))) {
        // The widget cannot be null here, since a null widget has an empty reader name and that
        // finds no reader.
        applyWidgetProperties(fallback, widget, options);
        rapidjson::Document custom;
        // The name is passed as the file wrote it, not mapped, because custom parsers are looked
        // up by it.
        parseCustomProperty(custom, json().getJsonString(options, "customProperty", ""), name);
        applyCustomProperties(name, widget, custom);
    }
    if (!widget) {
        return nullptr;
    }
    const widget_properties::Nesting nesting(_depth);
    const int32_t children = json().getJsonArrayCount(tree, "children", 0);
    for (int32_t i = 0; i < children; ++i) {
        // The child's subtree is complete before it is attached. A child that cannot be built is
        // dropped and its siblings go on.
        if (ax::ui::Widget* child = buildNodeFromJson(json().getJsonArrayObject(tree, "children", i))) {
            widget_properties::attach(widget, child);
        }
    }
    return widget;
}

ax::ui::Widget* WidgetPropertiesReader0300::buildFromBinary(const LegacyBinaryNode& root, std::string_view fileName) {
    if (root.type != LegacyBinaryNode::Object) {
        return nullptr;
    }
    GUIReader::getInstance()->registerClasses();
    // A binary document names its files whole.
    _filePath.clear();
    float width = 0;
    float height = 0;
    ax::ui::Widget* widget = nullptr;
    const LegacyBinaryNode* animation = nullptr;
    // Entries are handled in file order, so the textures and both design sizes must stand before
    // "widgetTree" to have an effect on it.
    for (const LegacyBinaryNode& child : root.children) {
        if (child.key == "textures") {
            for (const LegacyBinaryNode& sheet : child.children) {
                if (!sheet.value.empty()) {
                    widget_properties::loadSheet(sheet.value);
                }
            }
        } else if (child.key == "designWidth") {
            width = xml::toFloat(child.value.c_str());
        } else if (child.key == "designHeight") {
            height = xml::toFloat(child.value.c_str());
        } else if (child.key == "widgetTree") {
            GUIReader::getInstance()->rememberDesignSize(fileName, widget_properties::designSize(width, height));
            if (child.type == LegacyBinaryNode::Object) {
                widget = buildNodeFromBinary(child);
                widget_properties::sizeRoot(widget, width, height);
            }
        } else if (child.key == "animation" && !animation) {
            // Only remembered here, as it may stand before the tree it needs. The first one
            // counts.
            animation = &child;
        }
    }
    if (animation) {
        ActionManagerEx::getInstance()->loadFromBinary(fileName, widget, *animation);
    }
    return widget;
}

ax::ui::Widget* WidgetPropertiesReader0300::buildNodeFromBinary(const LegacyBinaryNode& tree) {
    // Stands in for missing options, so readers get an empty node instead of null; static, so the
    // reference stays valid after the call.
    static const LegacyBinaryNode kNoOptions;
    if (_depth >= kMaxDepth) {
        return nullptr;
    }
    const LegacyBinaryNode* options = &kNoOptions;
    const LegacyBinaryNode* children = nullptr;
    std::string name;
    // Collects the parts first, since they may come in any order and the class name is needed
    // before the rest. A repeated key replaces the earlier one, except that an empty class name is
    // ignored.
    for (const LegacyBinaryNode& child : tree.children) {
        if (child.key == "options") {
            options = &child;
        } else if (child.key == "children") {
            children = &child;
        } else if (child.key == "classname" && !child.value.empty()) {
            name = child.value;
        }
    }
    ax::ui::Widget* widget = name.empty() ? nullptr : createWidgetForClass(name);
    if (WidgetReaderProtocol* reader = widget_properties::readerNamed(readerNameForClass(name))) {
        if (widget) {
            applyWidgetBinaryProperties(reader, widget, *options);
        }
    } else if (WidgetReaderProtocol* fallback = widget_properties::readerNamed(readerNameForWidget(widget))) {
        applyWidgetBinaryProperties(fallback, widget, *options);
        std::string text;
        for (const LegacyBinaryNode& option : options->children) {
            if (option.key == "customProperty") {
                // The last one counts. Without one the text stays empty, which does not parse, and
                // the custom parser gets a null document.
                text = option.value;
            }
        }
        rapidjson::Document custom;
        parseCustomProperty(custom, text.c_str(), name);
        applyCustomProperties(name, widget, custom);
    }
    if (!widget) {
        return nullptr;
    }
    // Children in any form but an array are ignored, and entries that are no objects are passed
    // over.
    if (children && children->type == LegacyBinaryNode::Array) {
        const widget_properties::Nesting nesting(_depth);
        for (const LegacyBinaryNode& entry : children->children) {
            if (entry.type != LegacyBinaryNode::Object) {
                continue;
            }
            if (ax::ui::Widget* child = buildNodeFromBinary(entry)) {
                widget_properties::attach(widget, child);
            }
        }
    }
    return widget;
}

}  // namespace studio
