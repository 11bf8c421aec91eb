/*
 * Turns text, image and newline elements into lines of child nodes. Elements come from
 * appendElement or from markup parsed by initWithXML; a change raises _formatTextDirty, and
 * formatText then rebuilds the renderers in two steps. First they are measured and spread over
 * _elementRenders, one entry per line, while _leftSpaceWidth tracks the room left on the last
 * line. Then arrangeLines positions them, adds them as children and sets the size. A widget that
 * ignores its size skips the wrapping. Links carry a touch component that leads back to openUrl.
 */
#include "ui/RichText.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <charconv>
#include <cstring>

#include "2d/Label.h"
#include "2d/Sprite.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "base/EventDispatcher.h"
#include "base/EventListenerTouchOneByOne.h"
#include "base/Log.h"
#include "base/Touch.h"
#include "platform/Application.h"
#include "platform/FileUtils.h"
#include "platform/SAXParser.h"
#include "ui/RichTextMarkup.h"

namespace ax::ui {

namespace richtext {

// Byte offsets of a text's UTF-8 characters, with the text's length at the end.
std::vector<size_t> characterOffsets(std::string_view text) {
    std::vector<size_t> offsets;
    // Enough for pure ASCII, where each byte starts a character, plus the closing entry.
    offsets.reserve(text.size() + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the bits 10xxxxxx and are passed over. An "a" followed by
        // a two-byte character gives the offsets 0, 1 and 3.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            offsets.push_back(i);
        }
    }
    offsets.push_back(text.size());
    return offsets;
}

// A text with its character offsets; the characters are the breaking units.
struct Piece {
    std::string text;
    // Describes text byte by byte, so it must be rebuilt whenever text changes, as dropFront does.
    std::vector<size_t> offsets;

    explicit Piece(std::string_view t) : text(t), offsets(characterOffsets(t)) {}
    // The last offset is the text's end, not a character. characterOffsets adds it even for an
    // empty text, so the subtraction cannot wrap below zero.
    size_t count() const { return offsets.size() - 1; }
    // Counts past the end are cut to the whole text. The view points into text and is invalid once
    // dropFront has run.
    std::string_view prefix(size_t characters) const {
        return std::string_view(text).substr(0, offsets[std::min(characters, count())]);
    }
    // A one-byte letter, digit or punctuation of the C locale.
    bool isWord(size_t index) const {
        // A character of several bytes is no word part, so a line may break on either side of it;
        // this lets scripts written without spaces wrap. The index must be below count().
        if (offsets[index + 1] - offsets[index] != 1) {
            return false;
        }
        // Made unsigned because the ctype functions are undefined for negative char values.
        const auto c = static_cast<unsigned char>(text[offsets[index]]);
        return c < 0x80 && (std::isalnum(c) != 0 || std::ispunct(c) != 0);
    }
    bool isSkippable(size_t index) const {
        const auto c = static_cast<unsigned char>(text[offsets[index]]);
        return c < 0x80 && std::isspace(c) != 0;
    }
    // Removes the given characters and the ASCII whitespace after them, so a new line does not
    // begin with the space it broke at: dropping 2 from "ab  cd" leaves "cd". Dropping 0 still
    // strips leading whitespace.
    void dropFront(size_t characters) {
        size_t n = std::min(characters, count());
        while (n < count() && isSkippable(n)) {
            ++n;
        }
        text.erase(0, offsets[n]);
        offsets = characterOffsets(text);
    }
};

// The shortest decimal text that reads back as the same float.
std::string shortestFloat(float value) {
    char buffer[32];
    // to_chars writes no terminator, so the end comes from result.ptr. It also ignores the locale,
    // which keeps a decimal comma out of the markup; 12.0f becomes "12".
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

const Value* lookup(const ValueMap& map, const char* key) {
    const auto found = map.find(std::string_view(key));
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace richtext

// --- Elements ------------------------------------------------------------------------------------------

RichElementText* RichElementText::create(int32_t tag, const Color3B& color, uint8_t opacity, std::string_view text,
                                         std::string_view fontName, float fontSize, uint32_t flags,
                                         std::string_view url, const Color3B& outlineColor, int32_t outlineSize,
                                         const Color3B& shadowColor, const Vec2& shadowOffset,
                                         int32_t shadowBlurRadius, const Color3B& glowColor, std::string_view name) {
    // Packs the separate arguments into a Style, so that the other overload alone builds the
    // element.
    Style style;
    style.flags = flags;
    style.url = url;
    style.outlineColor = outlineColor;
    style.outlineSize = outlineSize;
    style.shadowColor = shadowColor;
    style.shadowOffset = shadowOffset;
    style.shadowBlurRadius = shadowBlurRadius;
    style.glowColor = glowColor;
    style.name = name;
    return create(tag, color, opacity, text, fontName, fontSize, style);
}

RichElementText* RichElementText::create(int32_t tag, const Color3B& color, uint8_t opacity, std::string_view text,
                                         std::string_view fontName, float fontSize, const Style& style) {
    auto* element = new RichElementText();
    element->_tag = tag;
    element->_color = color;
    element->_opacity = opacity;
    element->_text = text;
    element->_fontName = fontName;
    element->_fontSize = fontSize;
    element->_style = style;
    // The caller receives an autoreleased element and must retain it, or append it to a text, to
    // keep it.
    element->autorelease();
    return element;
}

RichElementImage* RichElementImage::create(int32_t tag, const Color3B& color, uint8_t opacity,
                                           std::string_view filePath, std::string_view url,
                                           Widget::TextureResType type, std::string_view name) {
    auto* element = new RichElementImage();
    element->_tag = tag;
    element->_color = color;
    element->_opacity = opacity;
    element->_filePath = filePath;
    element->_url = url;
    element->_textureType = type;
    element->_name = name;
    element->autorelease();
    return element;
}

RichElementNewLine* RichElementNewLine::create(int32_t tag, const Color3B& color, uint8_t opacity, int32_t quantity) {
    auto* element = new RichElementNewLine(tag, color, opacity, quantity);
    element->autorelease();
    return element;
}

// --- URL touch component -------------------------------------------------------------------------------

UrlTouchListenerComponent::UrlTouchListenerComponent(Node* parent, std::string_view url,
                                                     RichText::OpenUrlHandler handler)
    : _parent(parent), _url(url), _handleOpenUrl(std::move(handler)) {}

UrlTouchListenerComponent::~UrlTouchListenerComponent() {
    // The listener's callbacks hold a plain this, so it has to leave the dispatcher before the
    // component is gone. Without a dispatcher only the component's own reference is dropped.
    if (_touchListener != nullptr) {
        if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
            dispatcher->removeEventListener(_touchListener);
        }
        _touchListener->release();
    }
}

bool UrlTouchListenerComponent::init() {
    if (!Component::init()) {
        return false;
    }
    setName(COMPONENT_NAME);
    // A repeated init would otherwise leak the reference to the earlier listener.
    if (_touchListener != nullptr) {
        _touchListener->release();
    }
    _touchListener = EventListenerTouchOneByOne::create();
    // The component's own reference, given back in the destructor.
    _touchListener->retain();
    _touchListener->onTouchBegan = [this](Touch* touch, Event* event) { return onTouchBegan(touch, event); };
    _touchListener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    // A touch claimed by onTouchBegan is kept from the listeners behind this one.
    _touchListener->setSwallowTouches(true);
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher()) {
        // Scene graph priority ties the listener's order to the node's place in the drawing order.
        dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, _parent);
    }
    return true;
}

bool UrlTouchListenerComponent::onTouchBegan(Touch* touch, Event* /*event*/) {
    // Converted into the node's own space, so its position, scale and rotation are already
    // accounted for and a plain rectangle from the origin is enough.
    const Vec2 point = _parent->convertTouchToNodeSpace(touch);
    const Size& size = _parent->getContentSize();
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(point);
}

// Runs only for a touch that onTouchBegan claimed, hence one that began on the node; where it is
// lifted is not looked at.
void UrlTouchListenerComponent::onTouchEnded(Touch* /*touch*/, Event* /*event*/) {
    if (_handleOpenUrl) {
        _handleOpenUrl(_url);
    }
}

// --- Rich text -----------------------------------------------------------------------------------------

RichText::RichText() {
    // These keys have a value from the start. The outline, shadow and glow keys get none here, so
    // looking them up yields null until setDefaults supplies them.
    _defaults[KEY_VERTICAL_SPACE] = Value(0.0f);
    _defaults[KEY_WRAP_MODE] = Value(static_cast<int>(WrapMode::WRAP_PER_WORD));
    _defaults[KEY_HORIZONTAL_ALIGNMENT] = Value(static_cast<int>(HorizontalAlignment::LEFT));
    _defaults[KEY_VERTICAL_ALIGNMENT] = Value(static_cast<int>(VerticalAlignment::BOTTOM));
    _defaults[KEY_FONT_COLOR_STRING] = Value("#ffffff");
    _defaults[KEY_FONT_SIZE] = Value(12.0f);
    _defaults[KEY_FONT_FACE] = Value("Verdana");
    _defaults[KEY_ANCHOR_FONT_COLOR_STRING] = Value("#0000FF");
    _defaults[KEY_ANCHOR_TEXT_BOLD] = Value(false);
    _defaults[KEY_ANCHOR_TEXT_ITALIC] = Value(false);
    _defaults[KEY_ANCHOR_TEXT_LINE] = Value(VALUE_TEXT_LINE_NONE);
    _defaults[KEY_ANCHOR_TEXT_STYLE] = Value(VALUE_TEXT_STYLE_NONE);
}

RichText::~RichText() = default;

RichText* RichText::createWithXML(std::string_view xml, const ValueMap& defaults, const OpenUrlHandler& handleOpenUrl) {
    auto* text = new RichText();
    if (!text->init()) {
        // Deleted by hand because the object is not in the autorelease pool yet.
        delete text;
        return nullptr;
    }
    // Must precede initWithXML, which writes the default face, size and colour into the markup it
    // parses.
    text->setDefaults(defaults);
    text->_handleOpenUrl = handleOpenUrl;
    return detail::autoreleaseIf(text, text->initWithXML(xml));
}

std::string RichText::description() const { return "RichText"; }

bool RichText::init() { return Widget::init(); }

void RichText::setDefaults(const ValueMap& defaults) {
    enum class Kind { Float, Int, Bool, String };
    // Each known key with the type its value is converted to, so that later reads find the
    // expected kind. Keys outside this table are ignored.
    static constexpr std::pair<const char*, Kind> kKeys[] = {
        {KEY_VERTICAL_SPACE, Kind::Float},
        {KEY_WRAP_MODE, Kind::Int},
        {KEY_HORIZONTAL_ALIGNMENT, Kind::Int},
        {KEY_VERTICAL_ALIGNMENT, Kind::Int},
        {KEY_FONT_COLOR_STRING, Kind::String},
        {KEY_FONT_SIZE, Kind::Float},
        {KEY_FONT_FACE, Kind::String},
        {KEY_ANCHOR_FONT_COLOR_STRING, Kind::String},
        {KEY_ANCHOR_TEXT_BOLD, Kind::Bool},
        {KEY_ANCHOR_TEXT_ITALIC, Kind::Bool},
        {KEY_ANCHOR_TEXT_LINE, Kind::String},
        {KEY_ANCHOR_TEXT_STYLE, Kind::String},
        {KEY_ANCHOR_TEXT_OUTLINE_COLOR, Kind::String},
        {KEY_ANCHOR_TEXT_OUTLINE_SIZE, Kind::Int},
        {KEY_ANCHOR_TEXT_SHADOW_COLOR, Kind::String},
        {KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH, Kind::Float},
        {KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT, Kind::Float},
        {KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS, Kind::Int},
        {KEY_ANCHOR_TEXT_GLOW_COLOR, Kind::String},
    };
    for (const auto& [key, kind] : kKeys) {
        const Value* value = richtext::lookup(defaults, key);
        // A key that is not passed keeps the value it had.
        if (value == nullptr) {
            continue;
        }
        switch (kind) {
        case Kind::Float: _defaults[key] = Value(value->asFloat()); break;
        case Kind::Int: _defaults[key] = Value(value->asInt()); break;
        case Kind::Bool: _defaults[key] = Value(value->asBool()); break;
        case Kind::String: _defaults[key] = Value(value->asString()); break;
        }
    }
}

int32_t RichText::defaultInt(const char* key) const {
    const Value* value = richtext::lookup(_defaults, key);
    return value != nullptr ? value->asInt() : 0;
}

float RichText::defaultFloat(const char* key) const {
    const Value* value = richtext::lookup(_defaults, key);
    return value != nullptr ? value->asFloat() : 0.0f;
}

bool RichText::initWithXML(std::string_view xml) {
    // The same markup again is answered without parsing, and elements appended since then stay.
    // Different markup replaces all elements.
    if (xml == _xml) {
        return true;
    }
    _formatTextDirty = true;
    _richElements.clear();
    _xml = xml;
    const Value* face = richtext::lookup(_defaults, KEY_FONT_FACE);
    const Value* colour = richtext::lookup(_defaults, KEY_FONT_COLOR_STRING);
    // The surrounding font element gives the markup a single root and supplies face, size and
    // colour to text that sets none of its own.
    _wrappedXml = fmt::format("<font face=\"{}\" size=\"{}\" color=\"{}\">{}</font>",
                              face != nullptr ? face->asString() : std::string(),
                              richtext::shortestFloat(defaultFloat(KEY_FONT_SIZE)),
                              colour != nullptr ? colour->asString() : std::string(), xml);
    MyXMLVisitor visitor(this);
    SAXParser parser;
    parser.setDelegator(&visitor);
    // The parser works in the wrapped copy's own buffer, so _xml stays as passed in for the
    // comparison on the next call.
    const bool parsed = parser.parseInPlace(_wrappedXml.data(), _wrappedXml.size(), SAXParser::ParseMode::CollapseSpace);
    if (!parsed || visitor.nestedTooDeeply()) {
        if (!parsed) {
            const SAXParser::Error& error = parser.getLastError();
            log(LogLevel::Warn, "{}RichText: markup does not parse ({} at line {}, column {}); the text stays empty\n",
                error.message, error.line, error.column);
        } else {
            log(LogLevel::Warn, "{}RichText: markup nests deeper than {} elements; the text stays empty\n",
                MyXMLVisitor::kMaxNesting);
        }
        // The visitor may have added elements before the error was met; half a text is not shown.
        _richElements.clear();
        // A later call with the same markup must try again rather than answer true.
        _xml.clear();
        return false;
    }
    return true;
}

void RichText::appendElement(RichElement* element) {
    if (element == nullptr) {
        return;
    }
    _richElements.pushBack(element);
    _formatTextDirty = true;
}

void RichText::setIgnoreSize(bool ignore) {
    if (ignore == _ignoreSize) {
        return;
    }
    // The two modes lay out differently, wrapped against unwrapped, so the lines have to be
    // rebuilt.
    _formatTextDirty = true;
    Widget::setIgnoreSize(ignore);
}

void RichText::openUrl(std::string_view url) {
    // A handler receives each link, even an empty one; without a handler the platform opens the
    // link, and empty ones are dropped.
    if (_handleOpenUrl) {
        _handleOpenUrl(url);
    } else if (!url.empty()) {
        if (Application* application = Application::getInstance()) {
            application->openURL(url);
        }
    }
}

// --- Layout --------------------------------------------------------------------------------------------

void RichText::formatText(bool force) {
    // A forced call goes through the same flag, so it is cleared at the end in either case.
    _formatTextDirty = _formatTextDirty || force;
    if (!_formatTextDirty) {
        return;
    }
    // Renderers are not reused: the old children go and new ones are made from the elements.
    removeAllProtectedChildren();
    _elementRenders.clear();
    _lineHeights.clear();
    // Opens the first line. pushToCurrentLine takes the last entry of _elementRenders, which must
    // therefore not be empty.
    addNewLine(1);
    if (_ignoreSize) {
        ignoreSizeLayout();
    } else {
        for (RichElement* element : _richElements) {
            switch (element->getType()) {
            case RichElement::Type::TEXT: handleTextRenderer(*static_cast<RichElementText*>(element)); break;
            case RichElement::Type::IMAGE: handleImageRenderer(*static_cast<RichElementImage*>(element)); break;
            case RichElement::Type::NEWLINE: addNewLine(static_cast<RichElementNewLine*>(element)->getQuantity()); break;
            default: break;
            }
        }
    }
    arrangeLines();
    _formatTextDirty = false;
}

// Adds at least one line, even for a quantity of 0; a quantity of 3 adds three, of which the first
// two stay empty. _elementRenders and _lineHeights grow together and must keep the same length.
void RichText::addNewLine(int32_t quantity) {
    do {
        _leftSpaceWidth = _customSize.width;
        _elementRenders.emplace_back();
        // Zero means no height is known yet; arrangeLines then uses the default font size if the
        // line stays empty.
        _lineHeights.push_back(0.0f);
    } while (--quantity > 0);
}

void RichText::pushToCurrentLine(Node* renderer) { _elementRenders.back().pushBack(renderer); }

Label* RichText::makeLabel(std::string_view text, const RichElementText& element, bool fileFont) {
    // Built with no fixed dimensions, so the label takes the natural size of its text and can be
    // measured for wrapping.
    Label* label = fileFont ? Label::createWithTTF(text, element.getFontName(), element.getFontSize(), Size::ZERO,
                                                   TextHAlignment::LEFT, TextVAlignment::TOP)
                            : Label::createWithSystemFont(text, element.getFontName(), element.getFontSize(),
                                                          Size::ZERO, TextHAlignment::LEFT, TextVAlignment::TOP);
    if (label == nullptr) {
        // A font file that cannot be read is shown in the system font of that name.
        label = Label::createWithSystemFont(text, element.getFontName(), element.getFontSize(), Size::ZERO,
                                            TextHAlignment::LEFT, TextVAlignment::TOP);
    }
    const RichElementText::Style& style = element.getStyle();
    if ((style.flags & RichElementText::ITALICS_FLAG) != 0) {
        label->enableItalics();
    }
    if ((style.flags & RichElementText::BOLD_FLAG) != 0) {
        label->enableBold();
    }
    if ((style.flags & RichElementText::UNDERLINE_FLAG) != 0) {
        label->enableUnderline();
    }
    if ((style.flags & RichElementText::STRIKETHROUGH_FLAG) != 0) {
        label->enableStrikethrough();
    }
    if ((style.flags & RichElementText::URL_FLAG) != 0) {
        addUrlComponent(label, style.url);
    }
    if ((style.flags & RichElementText::OUTLINE_FLAG) != 0) {
        label->enableOutline(Color4B(style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, 255),
                             style.outlineSize);
    }
    if ((style.flags & RichElementText::SHADOW_FLAG) != 0) {
        label->enableShadow(Color4B(style.shadowColor.r, style.shadowColor.g, style.shadowColor.b, 255),
                            Size(style.shadowOffset.x, style.shadowOffset.y), style.shadowBlurRadius);
    }
    if ((style.flags & RichElementText::GLOW_FLAG) != 0) {
        label->enableGlow(Color4B(style.glowColor.r, style.glowColor.g, style.glowColor.b, 255));
    }
    const Color3B& colour = element.getColor();
    // The colour itself is opaque; transparency comes from the element's opacity, which applies to
    // the whole label.
    label->setTextColor(Color4B(colour.r, colour.g, colour.b, 255));
    label->setOpacity(element.getOpacity());
    return label;
}

void RichText::addUrlComponent(Node* renderer, const std::string& url) {
    // The link goes through openUrl at the time of the tap, so a handler set after the layout also
    // serves links that already exist.
    auto* component = new UrlTouchListenerComponent(renderer, url, [this](std::string_view link) { openUrl(link); });
    // A component that failed to start is in no pool and on no node, so it is deleted here.
    if (!component->init()) {
        delete component;
        return;
    }
    component->autorelease();
    renderer->addComponent(component);
}

void RichText::handleTextRenderer(const RichElementText& element) {
    const bool fileFont = FileUtils::getInstance()->isFileExist(element.getFontName());
    const std::string& text = element.getText();
    // Shared by all pieces of this element, so that only its first label carries the element's
    // name and a search by name finds one node.
    bool named = false;
    size_t start = 0;
    // Cuts the text at its newline characters and wraps each part by itself. "a", two newlines and
    // "b" give three lines, the middle one from an empty part that creates no label.
    for (size_t index = 0; start < text.size(); ++index) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (index > 0) {
            addNewLine();
            // Holds the line open at this element's font size if nothing is put on it; a line with
            // renderers takes their height instead.
            _lineHeights.back() = element.getFontSize();
        }
        fitPiece(element, std::string_view(text).substr(start, end - start), fileFont, named);
        start = end + 1;
    }
    // The loop ends once start reaches the end of the text, so the line opened by a final newline
    // is added here.
    if (!text.empty() && text.back() == '\n') {
        addNewLine();
        _lineHeights.back() = element.getFontSize();
    }
}

// Spreads a text without newlines over as many lines as it needs. Each pass makes a label for the
// rest, keeps the part that fits and drops it from the piece. Passes after the first begin on an
// empty line, where at least one character is placed, so the loop comes to an end.
void RichText::fitPiece(const RichElementText& element, std::string_view text, bool fileFont, bool& named) {
    const bool perWord = defaultInt(KEY_WRAP_MODE) == static_cast<int32_t>(WrapMode::WRAP_PER_WORD);
    const float fontSize = element.getFontSize();
    richtext::Piece piece(text);
    for (int pass = 0; piece.count() > 0; ++pass) {
        if (pass > 0) {
            addNewLine();
            _lineHeights.back() = fontSize;
        }
        Label* label = makeLabel(piece.text, element, fileFont);
        if (!named) {
            named = true;
            if (!element.getName().empty()) {
                label->setName(element.getName());
            }
        }
        const float width = label->getContentSize().width;
        const float left = _leftSpaceWidth;
        // Nothing has been taken from the full width yet. This decides below between forcing an
        // oversized part onto the line and moving it to the next one.
        const bool emptyLine = left == _customSize.width;
        // The whole rest fits, which ends the piece.
        if (width > 0.0f && width <= left) {
            _leftSpaceWidth -= width;
            pushToCurrentLine(label);
            return;
        }
        const size_t count = piece.count();
        // The proportional estimate of what fits; never before the first character (the left
        // space is below zero after an image wider than what was left).
        const float estimate = width > 0.0f ? left / width * static_cast<float>(count) : left / fontSize;
        // With 100 points left, a 250 point label and 20 characters the guess is 8. It is limited
        // to 0 … count while still a float, because converting a negative or too large float to
        // size_t is undefined.
        const size_t guess = estimate > 0.0f ? static_cast<size_t>(std::min(estimate, static_cast<float>(count))) : 0;
        // Measures by changing the label's own string, so afterwards the label shows whatever was
        // tried last; the chosen prefix is set again before it is placed.
        const auto measure = [&label, &piece](size_t characters) {
            label->setString(piece.prefix(characters));
            return label->getContentSize().width;
        };
        size_t n = 0;
        if (!perWord) {
            // Searches one character at a time from the guess. If 8 characters measure 104 against
            // 100 points, 7 are tried next; if they measure 92, 9 are tried, and the last count
            // that still fits is kept.
            size_t kept = std::min(guess, count);
            const float first = measure(kept);
            if (first > left) {
                while (kept > 0) {
                    --kept;
                    if (kept == 0 || measure(kept) <= left) {
                        break;
                    }
                }
            } else if (first < left) {
                while (kept < count) {
                    const float grown = measure(kept + 1);
                    if (grown > left) {
                        break;
                    }
                    ++kept;
                    if (grown == left) {
                        break;
                    }
                }
            }
            n = kept;
            // Not one character fits. An empty line takes one anyway, since a new line would offer
            // no more room; a line already in use is left as it is.
            if (n < 1) {
                n = emptyLine ? 1 : 0;
            }
        } else {
            // With no place to break, the rest moves to the next line as a whole, or is put on an
            // empty line even if it is too wide.
            bool oneWord = true;
            for (size_t i = 0; i < count && oneWord; ++i) {
                oneWord = piece.isWord(i);
            }
            if (oneWord) {
                n = emptyLine ? count : 0;
            } else {
                // The first position at or after from that is not part of a word. In "hello world"
                // both 2 and 5 lead to 5, the space.
                const auto nextBreak = [&piece, count](size_t from) {
                    size_t at = from;
                    while (at < count && piece.isWord(at)) {
                        ++at;
                    }
                    return at;
                };
                size_t m = count;
                // Begins at the word end just after the guess, so that few measurements are
                // needed: in "hello world" a guess of 3 gives 5. A guess near the end begins with
                // the whole rest.
                if (guess + 1 < m) {
                    m = nextBreak(guess + 1);
                }
                const float first = measure(m);
                if (first > left) {
                    bool fitted = false;
                    while (m >= 1) {
                        // Steps back to the start of the word before m. In "hello world" 11 goes
                        // to 6, which keeps "hello " with its space; the next step would reach 0,
                        // so the search ends.
                        size_t s = m - 1;
                        while (s > 0 && piece.isWord(s - 1)) {
                            --s;
                        }
                        if (s == 0) {
                            break;
                        }
                        if (measure(s) <= left) {
                            n = s;
                            fitted = true;
                            break;
                        }
                        m = s;
                    }
                    if (!fitted) {
                        // Even the shortest breakable part is too wide. An empty line takes it
                        // nevertheless; otherwise nothing is placed and the next line tries again.
                        n = emptyLine ? m : 0;
                    }
                } else if (first < left) {
                    while (true) {
                        // Grows by one word: m + 1 steps over the character m stopped at, so in
                        // "hello world" 5 goes on to 11.
                        const size_t k = m + 1 >= count ? count : nextBreak(m + 1);
                        const float grown = measure(k);
                        if (grown > left) {
                            // The longer part no longer fits, so the last one that did is used.
                            n = m;
                            break;
                        }
                        // An exact fit or the end of the text leaves nothing to gain from another
                        // step.
                        if (grown == left || k == count) {
                            n = k;
                            break;
                        }
                        m = k;
                    }
                } else {
                    n = m;
                }
            }
        }
        // With n at 0 the label is not placed, and the text is measured afresh on the next line.
        if (n > 0) {
            label->setString(piece.prefix(n));
            pushToCurrentLine(label);
            // The placed part takes its room, so a line never grows past the width.
            _leftSpaceWidth -= label->getContentSize().width;
        }
        // Also removes the whitespace at the break, and leading whitespace when nothing was
        // placed, so the rest starts with a visible character.
        piece.dropFront(n);
    }
}

void RichText::handleImageRenderer(const RichElementImage& element) {
    Sprite* sprite = element.getTextureType() == TextureResType::PLIST
                         ? Sprite::createFromFrameName(element.getFilePath())
                         : Sprite::create(std::string_view(element.getFilePath()));
    if (sprite == nullptr) {
        return;
    }
    const Size natural = sprite->getContentSize();
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // A width of -1 keeps the natural one, and an image without width would divide by zero. A 64
    // wide image with width 32 and a scale of 2 gets 0.5 x 2 = 1 and stays 64 wide.
    if (element.getWidth() != -1 && natural.width > 0.0f) {
        scaleX = static_cast<float>(element.getWidth()) / natural.width;
    }
    if (element.getHeight() != -1 && natural.height > 0.0f) {
        scaleY = static_cast<float>(element.getHeight()) / natural.height;
    }
    sprite->setName(element.getName());
    scaleX *= element.getScaleX();
    scaleY *= element.getScaleY();
    // The scaling goes into the content size and the node's scale stays 1, because the line layout
    // adds up content sizes and would miss a scale.
    sprite->setContentSize(Size(natural.width * scaleX, natural.height * scaleY));
    sprite->setScale(1.0f, 1.0f);
    sprite->setColor(element.getColor());
    sprite->setOpacity(element.getOpacity());
    const float width = sprite->getContentSize().width;
    // Taken off first and then tested: with 50 points left an 80 point image gives -30 and opens a
    // new line.
    _leftSpaceWidth -= width;
    if (_leftSpaceWidth < 0.0f) {
        // Wider than what is left, even on an empty line: a new line.
        addNewLine();
        pushToCurrentLine(sprite);
        // addNewLine has reset the room to the full width, so the image is deducted again. The
        // result is negative if it is wider than a whole line, and fitPiece then guesses 0
        // characters.
        _leftSpaceWidth -= width;
    } else {
        pushToCurrentLine(sprite);
    }
    // Attached without checking the url; openUrl ignores an empty one unless a handler is set.
    addUrlComponent(sprite, element.getUrl());
}

// Nothing is measured against a width here: each element becomes one renderer on the current line,
// and only newline elements open another.
void RichText::ignoreSizeLayout() {
    for (RichElement* element : _richElements) {
        switch (element->getType()) {
        case RichElement::Type::TEXT: {
            auto* text = static_cast<RichElementText*>(element);
            const bool fileFont = FileUtils::getInstance()->isFileExist(text->getFontName());
            // Newline characters stay inside this one label instead of being split as in
            // handleTextRenderer.
            Label* label = makeLabel(text->getText(), *text, fileFont);
            label->setName(text->getName());
            pushToCurrentLine(label);
            break;
        }
        case RichElement::Type::IMAGE: {
            auto* image = static_cast<RichElementImage*>(element);
            Sprite* sprite = image->getTextureType() == TextureResType::PLIST
                                 ? Sprite::createFromFrameName(image->getFilePath())
                                 : Sprite::create(std::string_view(image->getFilePath()));
            if (sprite == nullptr) {
                break;
            }
            if (image->getWidth() == -1 && image->getHeight() == -1) {
                sprite->setOpacity(image->getOpacity());
                pushToCurrentLine(sprite);
                break;
            }
            const Size natural = sprite->getContentSize();
            // The same rule as in handleImageRenderer: -1 or an image without width leaves just
            // the element's own scale factor.
            const float scaleX = image->getWidth() == -1 || natural.width <= 0.0f
                                     ? image->getScaleX()
                                     : static_cast<float>(image->getWidth()) / natural.width * image->getScaleX();
            const float scaleY = image->getHeight() == -1 || natural.height <= 0.0f
                                     ? image->getScaleY()
                                     : static_cast<float>(image->getHeight()) / natural.height * image->getScaleY();
            sprite->setContentSize(Size(natural.width * scaleX, natural.height * scaleY));
            addUrlComponent(sprite, image->getUrl());
            sprite->setColor(image->getColor());
            sprite->setName(image->getName());
            sprite->setOpacity(image->getOpacity());
            pushToCurrentLine(sprite);
            break;
        }
        case RichElement::Type::NEWLINE: addNewLine(static_cast<RichElementNewLine*>(element)->getQuantity()); break;
        default: break;
        }
    }
}

// Two passes are needed: y grows upwards from the bottom, so the total height must be known before
// the first line at the top can be placed.
void RichText::arrangeLines() {
    if (_ignoreSize) {
        arrangeSingleLine();
        return;
    }
    const float verticalSpace = defaultFloat(KEY_VERTICAL_SPACE);
    const float fontSize = defaultFloat(KEY_FONT_SIZE);
    const int32_t verticalAlignment = defaultInt(KEY_VERTICAL_ALIGNMENT);
    std::vector<float> heights(_elementRenders.size(), 0.0f);
    float total = 0.0f;
    for (size_t i = 0; i < _elementRenders.size(); ++i) {
        float height = 0.0f;
        for (Node* renderer : _elementRenders[i]) {
            height = std::max(height, renderer->getContentSize().height);
        }
        if (_elementRenders[i].empty()) {
            // An empty line takes the height noted when it was opened, or the default font size if
            // none was.
            height = _lineHeights[i] != 0.0f ? _lineHeights[i] : fontSize;
        }
        heights[i] = height;
        total += height;
    }
    if (!_elementRenders.empty()) {
        // The gap lies between lines only: heights of 20, 30 and 20 with a gap of 5 make 80.
        total += verticalSpace * static_cast<float>(_elementRenders.size() - 1);
    }
    // The width is fixed by the widget, while the height follows the text.
    _customSize.height = total;
    float y = total;
    for (size_t i = 0; i < _elementRenders.size(); ++i) {
        // y is now the bottom of this line. For heights 20, 30 and 20 with a gap of 5 it goes from
        // 80 to 60, 25 and 0, so the last line rests on the bottom edge.
        y -= heights[i] + (i > 0 ? verticalSpace : 0.0f);
        float x = 0.0f;
        for (Node* renderer : _elementRenders[i]) {
            // Shorter renderers are aligned within their line's height: at its top, at its middle
            // or, by default, at its bottom.
            if (verticalAlignment == static_cast<int32_t>(VerticalAlignment::TOP)) {
                renderer->setAnchorPoint(Vec2(0.0f, 1.0f));
                renderer->setPosition(Vec2(x, y + heights[i]));
            } else if (verticalAlignment == static_cast<int32_t>(VerticalAlignment::CENTER)) {
                renderer->setAnchorPoint(Vec2(0.0f, 0.5f));
                renderer->setPosition(Vec2(x, y + heights[i] * 0.5f));
            } else {
                renderer->setAnchorPoint(Vec2::ZERO);
                renderer->setPosition(Vec2(x, y));
            }
            // As children the renderers no longer depend on the line lists, which are emptied
            // below.
            addProtectedChild(renderer, 1);
            x += renderer->getContentSize().width;
        }
        // x has become the width of the whole line. Alignment comes last because it shifts the
        // positions just set.
        alignLineHorizontally(_elementRenders[i], x);
    }
    _elementRenders.clear();
    _lineHeights.clear();
    setContentSize(_customSize);
    updateContentSizeFromRenderer(_contentSize);
}

void RichText::arrangeSingleLine() {
    const int32_t verticalAlignment = defaultInt(KEY_VERTICAL_ALIGNMENT);
    float x = 0.0f;
    float tallest = 0.0f;
    // Lines after the first follow below it, each lower by the tallest renderer of the line
    // before (only the single-line case is laid out inside the content rectangle).
    float lineBottom = 0.0f;
    for (RefVector<Node*>& line : _elementRenders) {
        float lineTallest = 0.0f;
        for (Node* renderer : line) {
            const float height = renderer->getContentSize().height;
            if (verticalAlignment == static_cast<int32_t>(VerticalAlignment::TOP)) {
                renderer->setAnchorPoint(Vec2(0.0f, 1.0f));
                renderer->setPosition(Vec2(x, lineBottom + height));
            } else if (verticalAlignment == static_cast<int32_t>(VerticalAlignment::CENTER)) {
                renderer->setAnchorPoint(Vec2(0.0f, 0.5f));
                renderer->setPosition(Vec2(x, lineBottom + height * 0.5f));
            } else {
                renderer->setAnchorPoint(Vec2::ZERO);
                renderer->setPosition(Vec2(x, lineBottom));
            }
            addProtectedChild(renderer, 1);
            x += renderer->getContentSize().width;
            lineTallest = std::max(lineTallest, height);
        }
        tallest += lineTallest;
        // The next line starts lower by this line's height, so lines after the first have negative
        // positions.
        lineBottom -= lineTallest;
    }
    // The node is sized from its content, the reverse of the wrapped layout, where the width is
    // given.
    setNodeContentSize(Size(x, tallest));
    // x is the sum over all lines, so it equals a line's width only when there is just one.
    if (_elementRenders.size() == 1) {
        alignLineHorizontally(_elementRenders.front(), x);
    }
    _elementRenders.clear();
    _lineHeights.clear();
    updateContentSizeFromRenderer(_contentSize);
}

void RichText::alignLineHorizontally(RefVector<Node*>& line, float lineWidth) {
    const int32_t alignment = defaultInt(KEY_HORIZONTAL_ALIGNMENT);
    if (alignment == static_cast<int32_t>(HorizontalAlignment::LEFT)) {
        return;
    }
    // Zero or negative. With a width of 300 and a line of 210 that loses 10 points of trailing
    // space, free is 300 - (210 - 10) = 100: RIGHT shifts by 100, CENTER by 50. Left-aligned lines
    // returned earlier and keep their trailing space, which shifts nothing there.
    const float trimmed = trimLineEnd(line);
    if (line.empty()) {
        return;
    }
    const float free = _contentSize.width - (lineWidth + trimmed);
    float offset = 0.0f;
    if (alignment == static_cast<int32_t>(HorizontalAlignment::RIGHT)) {
        offset = free;
    } else if (alignment == static_cast<int32_t>(HorizontalAlignment::CENTER)) {
        offset = free * 0.5f;
    }
    // The whole line moves by one offset, so the distances between its renderers stay the same.
    for (Node* renderer : line) {
        renderer->setPositionX(renderer->getPositionX() + offset);
    }
}

// Shortens the line's last label by its trailing whitespace and returns the change in width.
// Invisible space at the end would otherwise push right-aligned or centred text to the left. A
// line that ends in an image is left alone.
float RichText::trimLineEnd(RefVector<Node*>& line) {
    if (line.empty()) {
        return 0.0f;
    }
    auto* label = dynamic_cast<Label*>(line.back());
    if (label == nullptr) {
        return 0.0f;
    }
    std::string text = label->getString();
    const size_t before = text.size();
    // Only ASCII bytes are tested, so the last byte of a longer UTF-8 character is not mistaken
    // for a space and cut off.
    while (!text.empty() && static_cast<unsigned char>(text.back()) < 0x80 &&
           std::isspace(static_cast<unsigned char>(text.back())) != 0) {
        text.pop_back();
    }
    // Without trailing whitespace the label is left untouched, which spares setting its string and
    // measuring it again.
    if (text.size() == before) {
        return 0.0f;
    }
    const float oldWidth = label->getContentSize().width;
    label->setString(text);
    return label->getContentSize().width - oldWidth;
}

}  // namespace ax::ui
