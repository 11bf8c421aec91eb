// ax::ui::RichText: a widget showing rich elements (styled text runs, inline images, forced line
// breaks) laid out in lines of a fixed width, breaking text per word or per character. Its
// elements usually come from markup (ui/RichTextMarkup.h); anchors become touch areas that open
// a URL. The layout is rebuilt lazily, before the first draw after a change, and depends on the
// width asked for, so the width must be set before the first draw.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color3B.h"
#include "base/Component.h"
#include "base/RefVector.h"
#include "base/Value.h"
#include "ui/Widget.h"

namespace ax {
class EventListenerTouchOneByOne;
class Label;
}  // namespace ax

namespace ax::ui {

// An element carries only data and builds no nodes itself; RichText turns it into labels or
// sprites during layout. The concrete class is recorded in _type, so code holding a RichElement
// pointer can choose the right static cast without run-time type information. That works only
// while each subclass passes its own type to the constructor.
class RichElement : public Object {
public:
    // The three subclasses below pass TEXT, IMAGE and NEWLINE; none of them uses CUSTOM, so a
    // switch over the type has to allow for a value with no class here.
    enum class Type : int32_t { TEXT = 0, IMAGE = 1, CUSTOM = 2, NEWLINE = 3 };

    Type getType() const { return _type; }
    int32_t getTag() const { return _tag; }
    const Color3B& getColor() const { return _color; }
    // Changes the element alone: it has no link back to a RichText and cannot mark a layout dirty.
    // Once the text has been laid out, the new colour needs formatText(true) to show.
    void setColor(const Color3B& color) { _color = color; }
    uint8_t getOpacity() const { return _opacity; }

protected:
    // Protected, so an element can come into being only through a subclass.
    RichElement(Type type, int32_t tag, const Color3B& color, uint8_t opacity)
        : _type(type), _tag(tag), _color(color), _opacity(opacity) {}

    Type _type;
    int32_t _tag;
    Color3B _color;
    uint8_t _opacity;
};

class RichElementText : public RichElement {
public:
    // Flag bits of a text run.
    static constexpr uint32_t ITALICS_FLAG = 0x01;
    // Each flag has a bit of its own, so styles combine with a bitwise or: bold and underlined is
    // 0x02 | 0x04 = 0x06. A new flag must take an unused bit.
    static constexpr uint32_t BOLD_FLAG = 0x02;
    static constexpr uint32_t UNDERLINE_FLAG = 0x04;
    static constexpr uint32_t STRIKETHROUGH_FLAG = 0x08;
    // Separate from Style::url: filling in one does not change the other, so code that builds a
    // Style by hand has to set both for a link.
    static constexpr uint32_t URL_FLAG = 0x10;
    static constexpr uint32_t OUTLINE_FLAG = 0x20;
    static constexpr uint32_t SHADOW_FLAG = 0x40;
    static constexpr uint32_t GLOW_FLAG = 0x80;

    // Bundles the optional settings of a text run. The initial values match the default arguments
    // of the long create overload, so a default Style and omitted arguments mean the same; change
    // both together.
    struct Style {
        uint32_t flags = 0;
        std::string url;
        Color3B outlineColor = Color3B::WHITE;
        int32_t outlineSize = -1;
        Color3B shadowColor = Color3B::BLACK;
        Vec2 shadowOffset{2.0f, -2.0f};
        int32_t shadowBlurRadius = 0;
        Color3B glowColor = Color3B::WHITE;
        std::string name;
    };

    // The optional arguments are positional: to give only a glow colour, a caller must also spell
    // out everything from flags to shadowBlurRadius. The Style overload avoids that.
    static RichElementText* create(int32_t tag, const Color3B& color, uint8_t opacity, std::string_view text,
                                   std::string_view fontName, float fontSize, uint32_t flags = 0,
                                   std::string_view url = "", const Color3B& outlineColor = Color3B::WHITE,
                                   int32_t outlineSize = -1, const Color3B& shadowColor = Color3B::BLACK,
                                   const Vec2& shadowOffset = Vec2(2.0f, -2.0f), int32_t shadowBlurRadius = 0,
                                   const Color3B& glowColor = Color3B::WHITE, std::string_view name = "");
    static RichElementText* create(int32_t tag, const Color3B& color, uint8_t opacity, std::string_view text,
                                   std::string_view fontName, float fontSize, const Style& style);

    const std::string& getText() const { return _text; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    uint32_t getFlags() const { return _style.flags; }
    // Returns a reference into the element, so copy the Style if it must outlive the element.
    const Style& getStyle() const { return _style; }
    const std::string& getUrl() const { return _style.url; }
    const std::string& getName() const { return _style.name; }

private:
    // Takes no arguments and fills the base with placeholders: tag 0, black, opacity 0. They have
    // to be overwritten with the caller's values before the element is handed out, or the run
    // would be fully transparent.
    RichElementText() : RichElement(Type::TEXT, 0, Color3B::BLACK, 0) {}

    std::string _text;
    std::string _fontName;
    float _fontSize = 0.0f;
    Style _style;
};

class RichElementImage : public RichElement {
public:
    static RichElementImage* create(int32_t tag, const Color3B& color, uint8_t opacity, std::string_view filePath,
                                    std::string_view url, Widget::TextureResType type, std::string_view name);

    const std::string& getFilePath() const { return _filePath; }
    Widget::TextureResType getTextureType() const { return _textureType; }
    // The size and scale are not parameters of create, so they are set afterwards, before the
    // layout is built; like setColor, these setters do not trigger a rebuild.
    void setWidth(int32_t width) { _width = width; }
    int32_t getWidth() const { return _width; }
    void setHeight(int32_t height) { _height = height; }
    int32_t getHeight() const { return _height; }
    void setScaleX(float scale) { _scaleX = scale; }
    float getScaleX() const { return _scaleX; }
    void setScaleY(float scale) { _scaleY = scale; }
    float getScaleY() const { return _scaleY; }
    void setUrl(std::string_view url) { _url = url; }
    const std::string& getUrl() const { return _url; }
    void setName(std::string_view name) { _name = name; }
    const std::string& getName() const { return _name; }

private:
    RichElementImage() : RichElement(Type::IMAGE, 0, Color3B::BLACK, 0) {}

    std::string _filePath;
    Widget::TextureResType _textureType = Widget::TextureResType::LOCAL;
    // -1 cannot be a real width, so a size that was never set stays distinguishable from 0.
    int32_t _width = -1;
    int32_t _height = -1;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    std::string _url;
    std::string _name;
};

class RichElementNewLine : public RichElement {
public:
    // One element can stand for several breaks in a row: quantity 3 replaces three elements of
    // quantity 1.
    static RichElementNewLine* create(int32_t tag, const Color3B& color, uint8_t opacity, int32_t quantity = 1);
    int32_t getQuantity() const { return _quantity; }

private:
    RichElementNewLine(int32_t tag, const Color3B& color, uint8_t opacity, int32_t quantity)
        : RichElement(Type::NEWLINE, tag, color, opacity), _quantity(quantity) {}

    int32_t _quantity;
};

// Works in two layers: _richElements is the content, and _elementRenders holds the nodes derived
// from it, grouped by line. The nodes can be thrown away and rebuilt from the elements at any
// time, so lasting changes belong in the elements or the defaults, not in the nodes.
class RichText : public Widget {
public:
    using OpenUrlHandler = std::function<void(std::string_view url)>;
    // The numbers are fixed because a mode travels through a ValueMap as a plain integer, 1 for
    // WRAP_PER_CHAR; renumbering would change the meaning of defaults already written.
    enum class WrapMode : int32_t { WRAP_PER_WORD = 0, WRAP_PER_CHAR = 1 };
    enum class HorizontalAlignment : int32_t { LEFT = 0, CENTER = 1, RIGHT = 2 };
    enum class VerticalAlignment : int32_t { TOP = 0, CENTER = 1, BOTTOM = 2 };

    // The attribute keys (their texts are their names).
    static constexpr const char* KEY_VERTICAL_SPACE = "KEY_VERTICAL_SPACE";
    static constexpr const char* KEY_WRAP_MODE = "KEY_WRAP_MODE";
    static constexpr const char* KEY_HORIZONTAL_ALIGNMENT = "KEY_HORIZONTAL_ALIGNMENT";
    static constexpr const char* KEY_VERTICAL_ALIGNMENT = "KEY_VERTICAL_ALIGNMENT";
    static constexpr const char* KEY_FONT_COLOR_STRING = "KEY_FONT_COLOR_STRING";
    static constexpr const char* KEY_FONT_SIZE = "KEY_FONT_SIZE";
    static constexpr const char* KEY_FONT_SMALL = "KEY_FONT_SMALL";
    static constexpr const char* KEY_FONT_BIG = "KEY_FONT_BIG";
    static constexpr const char* KEY_FONT_FACE = "KEY_FONT_FACE";
    static constexpr const char* KEY_TEXT_BOLD = "KEY_TEXT_BOLD";
    static constexpr const char* KEY_TEXT_ITALIC = "KEY_TEXT_ITALIC";
    static constexpr const char* KEY_TEXT_LINE = "KEY_TEXT_LINE";
    // The VALUE_ constants are not keys but the strings stored under one: KEY_TEXT_LINE maps to
    // VALUE_TEXT_LINE_UNDER, for example.
    static constexpr const char* VALUE_TEXT_LINE_NONE = "VALUE_TEXT_LINE_NONE";
    static constexpr const char* VALUE_TEXT_LINE_DEL = "VALUE_TEXT_LINE_DEL";
    static constexpr const char* VALUE_TEXT_LINE_UNDER = "VALUE_TEXT_LINE_UNDER";
    static constexpr const char* KEY_TEXT_STYLE = "KEY_TEXT_STYLE";
    // A map holds one value per key, so a single KEY_TEXT_STYLE entry names just one of outline,
    // shadow and glow, although the flags of a text run can combine them.
    static constexpr const char* VALUE_TEXT_STYLE_NONE = "VALUE_TEXT_STYLE_NONE";
    static constexpr const char* VALUE_TEXT_STYLE_OUTLINE = "VALUE_TEXT_STYLE_OUTLINE";
    static constexpr const char* VALUE_TEXT_STYLE_SHADOW = "VALUE_TEXT_STYLE_SHADOW";
    static constexpr const char* VALUE_TEXT_STYLE_GLOW = "VALUE_TEXT_STYLE_GLOW";
    static constexpr const char* KEY_TEXT_OUTLINE_COLOR = "KEY_TEXT_OUTLINE_COLOR";
    static constexpr const char* KEY_TEXT_OUTLINE_SIZE = "KEY_TEXT_OUTLINE_SIZE";
    static constexpr const char* KEY_TEXT_SHADOW_COLOR = "KEY_TEXT_SHADOW_COLOR";
    // The offset is split over two entries, one number each, which correspond to the x and y of
    // Style::shadowOffset.
    static constexpr const char* KEY_TEXT_SHADOW_OFFSET_WIDTH = "KEY_TEXT_SHADOW_OFFSET_WIDTH";
    static constexpr const char* KEY_TEXT_SHADOW_OFFSET_HEIGHT = "KEY_TEXT_SHADOW_OFFSET_HEIGHT";
    static constexpr const char* KEY_TEXT_SHADOW_BLUR_RADIUS = "KEY_TEXT_SHADOW_BLUR_RADIUS";
    static constexpr const char* KEY_TEXT_GLOW_COLOR = "KEY_TEXT_GLOW_COLOR";
    static constexpr const char* KEY_URL = "KEY_URL";
    static constexpr const char* KEY_ID = "KEY_ID";
    // The KEY_ANCHOR_ group mirrors the plain keys above, so links can be styled apart from the
    // surrounding text.
    static constexpr const char* KEY_ANCHOR_FONT_COLOR_STRING = "KEY_ANCHOR_FONT_COLOR_STRING";
    static constexpr const char* KEY_ANCHOR_TEXT_BOLD = "KEY_ANCHOR_TEXT_BOLD";
    static constexpr const char* KEY_ANCHOR_TEXT_ITALIC = "KEY_ANCHOR_TEXT_ITALIC";
    static constexpr const char* KEY_ANCHOR_TEXT_LINE = "KEY_ANCHOR_TEXT_LINE";
    static constexpr const char* KEY_ANCHOR_TEXT_STYLE = "KEY_ANCHOR_TEXT_STYLE";
    static constexpr const char* KEY_ANCHOR_TEXT_OUTLINE_COLOR = "KEY_ANCHOR_TEXT_OUTLINE_COLOR";
    static constexpr const char* KEY_ANCHOR_TEXT_OUTLINE_SIZE = "KEY_ANCHOR_TEXT_OUTLINE_SIZE";
    static constexpr const char* KEY_ANCHOR_TEXT_SHADOW_COLOR = "KEY_ANCHOR_TEXT_SHADOW_COLOR";
    static constexpr const char* KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH = "KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH";
    static constexpr const char* KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT = "KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT";
    static constexpr const char* KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS = "KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS";
    static constexpr const char* KEY_ANCHOR_TEXT_GLOW_COLOR = "KEY_ANCHOR_TEXT_GLOW_COLOR";

    // A rich text of the markup; null when the markup does not parse (logged).
    static RichText* createWithXML(std::string_view xml, const ValueMap& defaults = ValueMap(),
                                   const OpenUrlHandler& handleOpenUrl = nullptr);
    ~RichText() override;

    std::string description() const override;
    bool init() override;

    // Builds the elements from markup; true at once for the markup already held. False (with a
    // log line and no elements) when it does not parse or nests too deeply.
    bool initWithXML(std::string_view xml);
    void setDefaults(const ValueMap& defaults);
    const ValueMap& getDefaults() const { return _defaults; }
    void appendElement(RichElement* element);
    const RefVector<RichElement*>& getElements() const { return _richElements; }
    // Rebuilds the renderers when something changed (or when forced).
    void formatText(bool force = false);
    void openUrl(std::string_view url);
    // Only stores the function. It neither marks the layout dirty nor reaches existing touch
    // components, which each hold a handler of their own.
    void setOpenUrlHandler(const OpenUrlHandler& handler) { _handleOpenUrl = handler; }
    void setIgnoreSize(bool ignore) override;

protected:
    RichText();

    // Empty on purpose: which nodes are needed depends on the elements and the width, so
    // formatText creates them later.
    void createRenderers() override {}
    // Passes false, so a layout that is still clean is not rebuilt.
    void updateRenderers() override { formatText(false); }

    void addNewLine(int32_t quantity = 1);
    // The text must be split at line feeds before it reaches fitPiece. The named flag goes there
    // by reference, so what one piece sets is seen by the next piece of the same element.
    void handleTextRenderer(const RichElementText& element);
    void handleImageRenderer(const RichElementImage& element);
    // Places one line-feed-free piece of a text element, breaking it over as many lines as needed.
    void fitPiece(const RichElementText& element, std::string_view piece, bool fileFont, bool& named);
    Label* makeLabel(std::string_view text, const RichElementText& element, bool fileFont);
    // A touch component serves a single node, so a link broken over three lines needs one on each
    // of its three labels.
    void addUrlComponent(Node* renderer, const std::string& url);
    void ignoreSizeLayout();
    void arrangeLines();
    void arrangeSingleLine();
    void alignLineHorizontally(RefVector<Node*>& line, float lineWidth);
    float trimLineEnd(RefVector<Node*>& line);
    void pushToCurrentLine(Node* renderer);
    // Being const, the two lookups cannot use operator[] on _defaults, which would insert a
    // missing key.
    int32_t defaultInt(const char* key) const;
    float defaultFloat(const char* key) const;

    // Starts true so that the first updateRenderers builds the layout.
    bool _formatTextDirty = true;
    RefVector<RichElement*> _richElements;
    // One inner list per line, in step with _lineHeights: the same index means the same line in
    // both.
    std::vector<RefVector<Node*>> _elementRenders;
    std::vector<float> _lineHeights;
    // A member rather than a local because several elements can share a line: in a width of 300, a
    // label 120 wide leaves 180 for whatever follows.
    float _leftSpaceWidth = 0.0f;
    ValueMap _defaults;
    OpenUrlHandler _handleOpenUrl;
    // The markup already held, which lets initWithXML return early when it is given the same text
    // again.
    std::string _xml;
    std::string _wrappedXml;
};

// The touch area of an anchor: a swallowing listener on its label or sprite that calls the
// handler with the url when a touch that began inside it ends.
class UrlTouchListenerComponent : public Component {
public:
    // A node finds its components by name and accepts just one under each name, so a renderer
    // carries at most one touch area.
    static constexpr const char* COMPONENT_NAME = "ax_ui_UIRichText_UrlTouchListenerComponent";

    UrlTouchListenerComponent(Node* parent, std::string_view url, RichText::OpenUrlHandler handler);
    ~UrlTouchListenerComponent() override;
    bool init() override;
    // Returning true claims the touch, which brings its end to onTouchEnded and, as the listener
    // swallows, keeps it from listeners behind. After false, this component hears no more of that
    // touch.
    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);

private:
    // A plain pointer, not a retained one: the node owns its component, and a reference back would
    // keep both alive for good.
    Node* _parent;
    std::string _url;
    RichText::OpenUrlHandler _handleOpenUrl;
    // Null means that no listener exists yet, as in a component whose init never ran.
    EventListenerTouchOneByOne* _touchListener = nullptr;
};

}  // namespace ax::ui
