/*
 * Turns markup callbacks from a SAX-style parser into rich-text elements. A table shared by the
 * process maps each tag name to an open handler, an optional close handler and a flag saying
 * whether the tag carries style. Opening a style tag pushes one entry that holds just what that
 * tag sets, and closing it pops that entry. Text is resolved by walking the stack from the
 * innermost entry outwards, while breaks and images are made by the handlers themselves. The
 * parser must report starts, texts and ends in document order, since the stack and the depth
 * counter rely on it.
 */
#include "ui/RichTextMarkup.h"

#include <cstdlib>
#include <map>
#include <string_view>

#include "base/Log.h"
#include "ui/RichText.h"

namespace ax::ui {

namespace richtextmarkup {

using Table = std::map<std::string, MyXMLVisitor::TagBehavior, std::less<>>;

// The table is built on first use and lives until the program ends. Its transparent comparator
// lets the callbacks search with a string_view, without building a std::string for each tag.
Table& tagTable() {
    static Table table;
    return table;
}

// Gives 0 to 15, or -1 for any other character. The -1 is what lets parseColor reject a bad digit
// before it does arithmetic with it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Copies the listed attributes (markup name → style key) present in the attribute map.
void copyAttributes(const ValueMap& attributes, ValueMap& style,
                    std::initializer_list<std::pair<const char*, const char*>> names) {
    // An absent attribute adds no key, and pushEntry relies on that to tell "not set here" from
    // "set". Values stay text at this stage; numbers and colours are parsed later in pushEntry.
    for (const auto& [attribute, key] : names) {
        const auto found = attributes.find(std::string_view(attribute));
        if (found != attributes.end()) {
            style[key] = Value(found->second.asString());
        }
    }
}

// An open handler that sets fixed keys and copies no attributes.
MyXMLVisitor::OpenHandler fixedStyle(const char* key, Value value) {
    // The key is captured as a bare pointer, so it must point at text that lives as long as the
    // table. The value is captured by copy.
    return [key, value](const ValueMap&) {
        ValueMap style;
        style[key] = value;
        return std::pair<ValueMap, RichElement*>(std::move(style), nullptr);
    };
}

// Passes 2 where the br tag passes 1. It serves as the close handler of p and h1 to h6, and
// endElement appends the result without recolouring it, so this white stays.
RichElement* paragraphEnd() { return RichElementNewLine::create(0, Color3B::WHITE, 255, 2); }

// The image's width or height attribute: "N%" scales, a number sets the size.
void readImageExtent(const ValueMap& attributes, const char* name, int32_t& extent, float& scale) {
    const auto found = attributes.find(std::string_view(name));
    if (found == attributes.end()) {
        return;
    }
    const std::string text = found->second.asString();
    if (!text.empty() && text.back() == '%') {
        // atoi stops at the first character that is not a digit, so "50%" gives 50 and a scale of
        // 0.5, and "12.5%" gives 12 and 0.12. The extent is left at -1, which openImage reads as
        // unset.
        scale = static_cast<float>(std::atoi(text.c_str())) / 100.0f;
    } else {
        extent = found->second.asInt();
    }
}

std::pair<ValueMap, RichElement*> openImage(const ValueMap& attributes) {
    std::string src;
    // -1 means no explicit size. An extent of 0 is a real value and is passed on to the image.
    int32_t height = -1;
    int32_t width = -1;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (const auto found = attributes.find(std::string_view("src")); found != attributes.end()) {
        src = found->second.asString();
    }
    readImageExtent(attributes, "height", height, scaleY);
    readImageExtent(attributes, "width", width, scaleX);
    // The order decides which attribute wins: a percentage in width or height is replaced by
    // scaleX or scaleY, and scale replaces both. With width="50%" scaleX="2", the horizontal scale
    // is 2.
    if (const auto found = attributes.find(std::string_view("scaleX")); found != attributes.end()) {
        scaleX = found->second.asFloat();
    }
    if (const auto found = attributes.find(std::string_view("scaleY")); found != attributes.end()) {
        scaleY = found->second.asFloat();
    }
    if (const auto found = attributes.find(std::string_view("scale")); found != attributes.end()) {
        scaleX = scaleY = found->second.asFloat();
    }
    Widget::TextureResType type = Widget::TextureResType::LOCAL;
    if (const auto found = attributes.find(std::string_view("type")); found != attributes.end()) {
        // Any number but 0 selects PLIST; a missing type, or 0, leaves LOCAL.
        if (found->second.asInt() != 0) {
            type = Widget::TextureResType::PLIST;
        }
    }
    // An image without a source yields no element, and startElement then appends nothing. The
    // check comes after the attributes are read but before anything is created.
    if (src.empty()) {
        return {ValueMap(), nullptr};
    }
    RichElementImage* image = RichElementImage::create(0, Color3B::WHITE, 255, src, "", type, "");
    // Explicit sizes are set just when given, while the scales are always set, with 1 as their
    // default. An image may thus carry both, as with width="64" scale="2".
    if (height >= 0) {
        image->setHeight(height);
    }
    if (width >= 0) {
        image->setWidth(width);
    }
    image->setScaleX(scaleX);
    image->setScaleY(scaleY);
    if (const auto found = attributes.find(std::string_view("id")); found != attributes.end()) {
        image->setName(found->second.asString());
    }
    return {ValueMap(), image};
}

// Returns a pointer into the map, or null if the key is absent. The pointer is good only while the
// map lives and the entry is not removed, so callers use it at once.
const Value* lookup(const ValueMap& map, const char* key) {
    const auto found = map.find(std::string_view(key));
    return found == map.end() ? nullptr : &found->second;
}

}  // namespace richtextmarkup

MyXMLVisitor::MyXMLVisitor(RichText* richText) : _richText(richText) {
    // Room for 20 open style tags without reallocation. It is no limit; the vector grows beyond
    // it, up to the nesting limit.
    _fontElements.reserve(20);
    registerTags();
}

MyXMLVisitor::~MyXMLVisitor() = default;

void MyXMLVisitor::registerTag(const std::string& name, bool isStyleTag, OpenHandler openHandler,
                               CloseHandler closeHandler) {
    // Assignment replaces an entry of the same name. Each new visitor registers its tags again, so
    // the table does not grow with the number of visitors.
    richtextmarkup::tagTable()[name] = TagBehavior{isStyleTag, std::move(openHandler), std::move(closeHandler)};
}

void MyXMLVisitor::registerTags() {
    using richtextmarkup::copyAttributes;
    using richtextmarkup::fixedStyle;
    // Each tag registered with the style flag also has an open handler. That must hold for new
    // tags too: startElement pushes only after calling an open handler, while endElement pops for
    // any style tag, so a style tag without one would remove its parent's entry.
    registerTag("font", true,
                [](const ValueMap& attributes) {
                    ValueMap style;
                    copyAttributes(attributes, style,
                                   {{"size", RichText::KEY_FONT_SIZE},
                                    {"color", RichText::KEY_FONT_COLOR_STRING},
                                    {"face", RichText::KEY_FONT_FACE}});
                    return std::pair<ValueMap, RichElement*>(std::move(style), nullptr);
                },
                nullptr);
    registerTag("b", true, fixedStyle(RichText::KEY_TEXT_BOLD, Value(true)), nullptr);
    registerTag("i", true, fixedStyle(RichText::KEY_TEXT_ITALIC, Value(true)), nullptr);
    registerTag("del", true, fixedStyle(RichText::KEY_TEXT_LINE, Value(RichText::VALUE_TEXT_LINE_DEL)), nullptr);
    registerTag("u", true, fixedStyle(RichText::KEY_TEXT_LINE, Value(RichText::VALUE_TEXT_LINE_UNDER)), nullptr);
    registerTag("small", true, fixedStyle(RichText::KEY_FONT_SMALL, Value(true)), nullptr);
    registerTag("big", true, fixedStyle(RichText::KEY_FONT_BIG, Value(true)), nullptr);
    // Images and line breaks are not style tags: they push no entry, and hand back a finished
    // element instead.
    registerTag("img", false, richtextmarkup::openImage, nullptr);
    // Without an href no url key is set, so pushEntry applies no link look and the tag contributes
    // just its id.
    registerTag("a", true,
                [](const ValueMap& attributes) {
                    ValueMap style;
                    copyAttributes(attributes, style, {{"href", RichText::KEY_URL}, {"id", RichText::KEY_ID}});
                    return std::pair<ValueMap, RichElement*>(std::move(style), nullptr);
                },
                nullptr);
    registerTag("br", false,
                [](const ValueMap&) {
                    // The white given here is provisional, since startElement recolours each break
                    // with the innermost colour in force.
                    return std::pair<ValueMap, RichElement*>(
                        ValueMap(), RichElementNewLine::create(0, Color3B::WHITE, 255, 1));
                },
                nullptr);
    registerTag("p", true,
                [](const ValueMap& attributes) {
                    ValueMap style;
                    copyAttributes(attributes, style,
                                   {{"size", RichText::KEY_FONT_SIZE},
                                    {"color", RichText::KEY_FONT_COLOR_STRING},
                                    {"face", RichText::KEY_FONT_FACE},
                                    {"id", RichText::KEY_ID}});
                    return std::pair<ValueMap, RichElement*>(std::move(style), nullptr);
                },
                richtextmarkup::paragraphEnd);
    static constexpr std::pair<const char*, int> kHeadings[] = {{"h1", 34}, {"h2", 30}, {"h3", 24},
                                                                {"h4", 20}, {"h5", 18}, {"h6", 16}};
    for (const auto& [tag, size] : kHeadings) {
        // The handler runs after the loop has ended, so it needs its own copy of the size. A plain
        // variable is used because a structured binding can't portably be captured by a lambda
        // before C++20.
        const int headingSize = size;
        registerTag(tag, true,
                    [headingSize](const ValueMap& attributes) {
                        ValueMap style;
                        copyAttributes(attributes, style,
                                       {{"size", RichText::KEY_FONT_SIZE},
                                        {"color", RichText::KEY_FONT_COLOR_STRING},
                                        {"face", RichText::KEY_FONT_FACE},
                                        {"id", RichText::KEY_ID}});
                        // Set after the attributes are copied, so a heading is bold whatever the
                        // markup says.
                        style[RichText::KEY_TEXT_BOLD] = Value(true);
                        // The table's size is only a fallback: h2 gives 30, but h2 with size="40"
                        // keeps 40. The test must come after copyAttributes, or it would not see
                        // the author's size.
                        if (style.find(std::string_view(RichText::KEY_FONT_SIZE)) == style.end()) {
                            style[RichText::KEY_FONT_SIZE] = Value(headingSize);
                        }
                        return std::pair<ValueMap, RichElement*>(std::move(style), nullptr);
                    },
                    richtextmarkup::paragraphEnd);
    }
    registerTag("outline", true,
                [](const ValueMap& attributes) {
                    ValueMap style;
                    copyAttributes(attributes, style,
                                   {{"color", RichText::KEY_TEXT_OUTLINE_COLOR}, {"size", RichText::KEY_TEXT_OUTLINE_SIZE}});
                    // The style key tells pushEntry which effect this is. It reads the outline
                    // keys only under the outline value, and shadow and glow work in the same way.
                    style[RichText::KEY_TEXT_STYLE] = Value(RichText::VALUE_TEXT_STYLE_OUTLINE);
                    return std::pair<ValueMap, RichElement*>(std::move(style), nullptr);
                },
                nullptr);
    registerTag("shadow", true,
                [](const ValueMap& attributes) {
                    ValueMap style;
                    copyAttributes(attributes, style,
                                   {{"color", RichText::KEY_TEXT_SHADOW_COLOR},
                                    {"offsetWidth", RichText::KEY_TEXT_SHADOW_OFFSET_WIDTH},
                                    {"offsetHeight", RichText::KEY_TEXT_SHADOW_OFFSET_HEIGHT},
                                    {"blurRadius", RichText::KEY_TEXT_SHADOW_BLUR_RADIUS}});
                    style[RichText::KEY_TEXT_STYLE] = Value(RichText::VALUE_TEXT_STYLE_SHADOW);
                    return std::pair<ValueMap, RichElement*>(std::move(style), nullptr);
                },
                nullptr);
    registerTag("glow", true,
                [](const ValueMap& attributes) {
                    ValueMap style;
                    copyAttributes(attributes, style, {{"color", RichText::KEY_TEXT_GLOW_COLOR}});
                    style[RichText::KEY_TEXT_STYLE] = Value(RichText::VALUE_TEXT_STYLE_GLOW);
                    return std::pair<ValueMap, RichElement*>(std::move(style), nullptr);
                },
                nullptr);
}

Color3B MyXMLVisitor::parseColor(std::string_view text) {
    const size_t length = text.size();
    // The lengths count the leading character: 1 + 3, 1 + 6 and 1 + 8. An empty string leaves here
    // as well, so the substr(1) below always has a first character to skip.
    if (length != 4 && length != 7 && length != 9) {
        return Color3B::WHITE;
    }
    const std::string_view digits = text.substr(1);
    // All digits are checked before any is converted, alpha included. A bad character in the
    // ignored alpha pair therefore still turns the colour white.
    for (char c : digits) {
        if (richtextmarkup::hexDigit(c) < 0) {
            log(LogLevel::Warn, "{}RichText: colour \"{}\" holds a character that is no hexadecimal digit; white used\n",
                text);
            return Color3B::WHITE;
        }
    }
    // In the short form each digit stands for a doubled one, and 17 times the digit does that:
    // "#f80" gives 15 * 17 = 255, 8 * 17 = 136 and 0, the same as "#ff8800".
    if (length == 4) {
        return Color3B(static_cast<uint8_t>(richtextmarkup::hexDigit(digits[0]) * 17),
                       static_cast<uint8_t>(richtextmarkup::hexDigit(digits[1]) * 17),
                       static_cast<uint8_t>(richtextmarkup::hexDigit(digits[2]) * 17));
    }
    // Six or eight digits: the pairs of red, green and blue; alpha is read past and ignored.
    const auto pair = [&digits](size_t at) {
        return static_cast<uint8_t>(richtextmarkup::hexDigit(digits[at]) * 16 + richtextmarkup::hexDigit(digits[at + 1]));
    };
    // The arguments are offsets into the digits after the leading character. For "#FF8000" they
    // read FF, 80 and 00, which gives 255, 128 and 0.
    return Color3B(pair(0), pair(2), pair(4));
}

// Finds the innermost size set on the stack. The fallback of 12 must match the one in textHandler,
// or small and big would scale from a size that unstyled text does not have.
float MyXMLVisitor::currentFontSize() const {
    for (auto entry = _fontElements.rbegin(); entry != _fontElements.rend(); ++entry) {
        if (entry->fontSize != -1.0f) {
            return entry->fontSize;
        }
    }
    return 12.0f;
}

// Translates the handler's style map into one stack entry. Fields that the map does not mention
// keep their "unset" defaults and are inherited when textHandler walks the stack. An entry is
// pushed even for an empty map, because endElement pops one for each style tag.
void MyXMLVisitor::pushEntry(const ValueMap& style) {
    using richtextmarkup::lookup;
    StyleEntry entry;
    if (const Value* size = lookup(style, RichText::KEY_FONT_SIZE)) {
        entry.fontSize = size->asFloat();
    }
    // The new entry is not on the stack yet, so currentFontSize gives the size of the enclosing
    // tags. Inside size 20, small gives 16, and a second small inside it gives 12.8. The result is
    // stored as an absolute size.
    if (lookup(style, RichText::KEY_FONT_SMALL) != nullptr) {
        entry.fontSize = currentFontSize() * 0.8f;
    }
    // Scales up from the enclosing size in the same way: the default 12 becomes 15. Since 0.8 *
    // 1.25 is 1, a big inside a small returns to about the outer size.
    if (lookup(style, RichText::KEY_FONT_BIG) != nullptr) {
        entry.fontSize = currentFontSize() * 1.25f;
    }
    if (const Value* colour = lookup(style, RichText::KEY_FONT_COLOR_STRING)) {
        entry.color = parseColor(colour->asString());
        // Set even if parseColor fell back to white. A malformed colour thus hides the outer
        // colour rather than letting it through.
        entry.hasColor = true;
    }
    if (const Value* face = lookup(style, RichText::KEY_FONT_FACE)) {
        entry.fontFace = face->asString();
    }
    if (lookup(style, RichText::KEY_TEXT_BOLD) != nullptr) {
        entry.bold = true;
    }
    if (lookup(style, RichText::KEY_TEXT_ITALIC) != nullptr) {
        entry.italic = true;
    }
    // An entry holds a single line style. Underline and strikethrough come together only by
    // nesting u and del, whose flags textHandler adds up.
    if (const Value* line = lookup(style, RichText::KEY_TEXT_LINE)) {
        const std::string text = line->asString();
        if (text == RichText::VALUE_TEXT_LINE_UNDER) {
            entry.lineStyle = 1;
        } else if (text == RichText::VALUE_TEXT_LINE_DEL) {
            entry.lineStyle = 2;
        }
    }
    if (const Value* effect = lookup(style, RichText::KEY_TEXT_STYLE)) {
        const std::string text = effect->asString();
        if (text == RichText::VALUE_TEXT_STYLE_OUTLINE) {
            entry.effect = 1;
            if (const Value* colour = lookup(style, RichText::KEY_TEXT_OUTLINE_COLOR)) {
                entry.outlineColor = parseColor(colour->asString());
            }
            if (const Value* size = lookup(style, RichText::KEY_TEXT_OUTLINE_SIZE)) {
                entry.outlineSize = size->asInt();
            }
        } else if (text == RichText::VALUE_TEXT_STYLE_SHADOW) {
            entry.effect = 2;
            if (const Value* colour = lookup(style, RichText::KEY_TEXT_SHADOW_COLOR)) {
                entry.shadowColor = parseColor(colour->asString());
            }
            const Value* width = lookup(style, RichText::KEY_TEXT_SHADOW_OFFSET_WIDTH);
            const Value* height = lookup(style, RichText::KEY_TEXT_SHADOW_OFFSET_HEIGHT);
            // The offset is taken only if both parts are present; a shadow tag with just one of
            // them keeps the entry's default offset.
            if (width != nullptr && height != nullptr) {
                entry.shadowOffset = Size(width->asFloat(), height->asFloat());
            }
            if (const Value* blur = lookup(style, RichText::KEY_TEXT_SHADOW_BLUR_RADIUS)) {
                entry.shadowBlurRadius = blur->asInt();
            }
        } else if (text == RichText::VALUE_TEXT_STYLE_GLOW) {
            entry.effect = 3;
            if (const Value* colour = lookup(style, RichText::KEY_TEXT_GLOW_COLOR)) {
                entry.glowColor = parseColor(colour->asString());
            }
        }
    }
    if (const Value* url = lookup(style, RichText::KEY_URL)) {
        // A link takes its look from the rich text's defaults.
        entry.url = url->asString();
        // The defaults are read when the link opens and copied into its entry. A font tag around
        // the link does not change its colour, but one inside it does, since inner entries win.
        const ValueMap& defaults = _richText->getDefaults();
        const Value* anchorColour = lookup(defaults, RichText::KEY_ANCHOR_FONT_COLOR_STRING);
        // Blue is used when the rich text has no default link colour.
        entry.color = parseColor(anchorColour != nullptr ? anchorColour->asString() : std::string("#0000FF"));
        entry.hasColor = true;
        // A missing flag counts as false, and the flags only switch bold or italic on. A link
        // inside a b tag stays bold even if the link default is not bold.
        const auto flag = [&defaults](const char* key) {
            const Value* value = lookup(defaults, key);
            return value != nullptr && value->asBool();
        };
        const auto text = [&defaults](const char* key) {
            const Value* value = lookup(defaults, key);
            return value != nullptr ? value->asString() : std::string();
        };
        const auto colour = [&defaults](const char* key) {
            const Value* value = lookup(defaults, key);
            // A missing effect colour becomes black, whereas a malformed one becomes white through
            // parseColor.
            return value != nullptr ? parseColor(value->asString()) : Color3B::BLACK;
        };
        if (flag(RichText::KEY_ANCHOR_TEXT_BOLD)) {
            entry.bold = true;
        }
        if (flag(RichText::KEY_ANCHOR_TEXT_ITALIC)) {
            entry.italic = true;
        }
        const std::string line = text(RichText::KEY_ANCHOR_TEXT_LINE);
        if (line == RichText::VALUE_TEXT_LINE_UNDER) {
            entry.lineStyle = 1;
        } else if (line == RichText::VALUE_TEXT_LINE_DEL) {
            entry.lineStyle = 2;
        }
        const std::string effect = text(RichText::KEY_ANCHOR_TEXT_STYLE);
        if (effect == RichText::VALUE_TEXT_STYLE_OUTLINE) {
            entry.effect = 1;
            entry.outlineColor = colour(RichText::KEY_ANCHOR_TEXT_OUTLINE_COLOR);
            const Value* size = lookup(defaults, RichText::KEY_ANCHOR_TEXT_OUTLINE_SIZE);
            // A link's outline gets size -1 if the defaults give none, while the outline tag
            // without a size leaves the entry's 0.
            entry.outlineSize = size != nullptr ? size->asInt() : -1;
        } else if (effect == RichText::VALUE_TEXT_STYLE_SHADOW) {
            entry.effect = 2;
            entry.shadowColor = colour(RichText::KEY_ANCHOR_TEXT_SHADOW_COLOR);
            const Value* width = lookup(defaults, RichText::KEY_ANCHOR_TEXT_SHADOW_OFFSET_WIDTH);
            const Value* height = lookup(defaults, RichText::KEY_ANCHOR_TEXT_SHADOW_OFFSET_HEIGHT);
            // Each part of the offset falls back on its own, to 2 and -2, unlike the shadow tag,
            // which needs both.
            entry.shadowOffset = Size(width != nullptr ? width->asFloat() : 2.0f, height != nullptr ? height->asFloat() : -2.0f);
            const Value* blur = lookup(defaults, RichText::KEY_ANCHOR_TEXT_SHADOW_BLUR_RADIUS);
            entry.shadowBlurRadius = blur != nullptr ? blur->asInt() : 0;
        } else if (effect == RichText::VALUE_TEXT_STYLE_GLOW) {
            entry.effect = 3;
            entry.glowColor = colour(RichText::KEY_ANCHOR_TEXT_GLOW_COLOR);
        }
    }
    if (const Value* id = lookup(style, RichText::KEY_ID)) {
        entry.id = id->asString();
    }
    // Pushed last, so that currentFontSize above saw just the enclosing tags.
    _fontElements.push_back(std::move(entry));
}

// Accepts null, so handlers may return no element and callers need no test of their own.
void MyXMLVisitor::appendToRichText(RichElement* element) {
    if (element != nullptr && _richText != nullptr) {
        _richText->appendElement(element);
    }
}

// Looks up the tag, runs its open handler on the collected attributes, pushes the resulting style
// and appends the element, if there is one.
void MyXMLVisitor::startElement(void* /*ctx*/, const char* name, const char** atts) {
    // Counts every element, known or not, before any early return, because endElement lowers the
    // counter for each one.
    ++_depth;
    // The 100th level is still handled and the 101st is not. The flag stays set for the rest of
    // the visitor's life, so the caller can ask for it after the parse.
    if (_depth > kMaxNesting) {
        _tooDeep = true;
        return;
    }
    // The match is exact and case-sensitive: "B" is not "b". An unknown tag is skipped, but the
    // text and tags inside it are still handled.
    const auto found = richtextmarkup::tagTable().find(std::string_view(name));
    if (found == richtextmarkup::tagTable().end()) {
        return;
    }
    const TagBehavior& behavior = found->second;
    if (!behavior.openHandler) {
        return;
    }
    ValueMap attributes;
    // The attributes come as a flat array of name and value pointers, ended by a null name, hence
    // the step of 2. If a name appears twice, the later value replaces the earlier one.
    for (const char** attribute = atts; attribute != nullptr && attribute[0] != nullptr; attribute += 2) {
        if (attribute[1] != nullptr) {
            attributes[attribute[0]] = Value(attribute[1]);
        }
    }
    auto [style, element] = behavior.openHandler(attributes);
    if (behavior.isStyleTag) {
        pushEntry(style);
    }
    if (element == nullptr) {
        return;
    }
    // Breaks and images take the innermost colour set by an open tag, or white if there is none.
    if (element->getType() == RichElement::Type::NEWLINE || element->getType() == RichElement::Type::IMAGE) {
        Color3B colour = Color3B::WHITE;
        for (auto entry = _fontElements.rbegin(); entry != _fontElements.rend(); ++entry) {
            if (entry->hasColor) {
                colour = entry->color;
                break;
            }
        }
        element->setColor(colour);
    }
    // An image inside a link becomes clickable by taking the innermost url that is not empty.
    if (auto* image = dynamic_cast<RichElementImage*>(element)) {
        for (auto entry = _fontElements.rbegin(); entry != _fontElements.rend(); ++entry) {
            if (!entry->url.empty()) {
                image->setUrl(entry->url);
                break;
            }
        }
    }
    appendToRichText(element);
}

void MyXMLVisitor::endElement(void* /*ctx*/, const char* name) {
    // Takes the depth of the element being closed, the same number that startElement tested. An
    // element at depth 101 was skipped on opening and is skipped here, so it pops nothing; its
    // parent at depth 100 pops its own entry.
    const int depth = _depth--;
    if (depth > kMaxNesting) {
        return;
    }
    const auto found = richtextmarkup::tagTable().find(std::string_view(name));
    if (found == richtextmarkup::tagTable().end()) {
        return;
    }
    const TagBehavior& behavior = found->second;
    // Uses the same flag as the push, which keeps the two paired. Unknown tags returned above and
    // leave the stack alone.
    if (behavior.isStyleTag && !_fontElements.empty()) {
        _fontElements.pop_back();
    }
    // Runs after the pop. For p and the headings it appends the break that follows their text.
    if (behavior.closeHandler) {
        appendToRichText(behavior.closeHandler());
    }
}

// Builds one text element from the whole stack. Going outwards, the first colour, face, size, url
// and id found win, while bold, italic and line flags add up. For size 20 in red around b around a
// green font tag, the text is green, bold and of size 20.
void MyXMLVisitor::textHandler(void* /*ctx*/, const char* s, size_t len) {
    // Text inside elements beyond the limit is dropped. Text that follows once the depth is back
    // at 100 is kept again.
    if (_depth > kMaxNesting) {
        return;
    }
    Color3B colour = Color3B::WHITE;
    bool colourFound = false;
    std::string face;
    float size = -1.0f;
    RichElementText::Style style;
    bool outlineFound = false;
    bool shadowFound = false;
    bool glowFound = false;
    bool urlFound = false;
    bool nameFound = false;
    style.shadowColor = Color3B::BLACK;
    for (auto entry = _fontElements.rbegin(); entry != _fontElements.rend(); ++entry) {
        if (!colourFound && entry->hasColor) {
            colour = entry->color;
            colourFound = true;
        }
        if (face.empty() && !entry->fontFace.empty()) {
            face = entry->fontFace;
        }
        // -1 marks an unset size on both sides, so an entry whose size attribute is "-1" counts as
        // giving none.
        if (size == -1.0f && entry->fontSize != -1.0f) {
            size = entry->fontSize;
        }
        if (entry->italic) {
            style.flags |= RichElementText::ITALICS_FLAG;
        }
        if (entry->bold) {
            style.flags |= RichElementText::BOLD_FLAG;
        }
        if (entry->lineStyle == 1) {
            style.flags |= RichElementText::UNDERLINE_FLAG;
        } else if (entry->lineStyle == 2) {
            style.flags |= RichElementText::STRIKETHROUGH_FLAG;
        }
        if (!urlFound && !entry->url.empty()) {
            style.url = entry->url;
            urlFound = true;
        }
        if (!nameFound && !entry->id.empty()) {
            style.name = entry->id;
            nameFound = true;
        }
        // Each effect kind has its own found flag. An outline tag and a shadow tag around the same
        // text therefore both apply, while of two nested outlines only the inner one counts.
        if (entry->effect == 1 && !outlineFound) {
            style.flags |= RichElementText::OUTLINE_FLAG;
            style.outlineColor = entry->outlineColor;
            style.outlineSize = entry->outlineSize;
            outlineFound = true;
        } else if (entry->effect == 2 && !shadowFound) {
            style.flags |= RichElementText::SHADOW_FLAG;
            style.shadowColor = entry->shadowColor;
            style.shadowOffset = Vec2(entry->shadowOffset.width, entry->shadowOffset.height);
            style.shadowBlurRadius = entry->shadowBlurRadius;
            shadowFound = true;
        } else if (entry->effect == 3 && !glowFound) {
            style.flags |= RichElementText::GLOW_FLAG;
            style.glowColor = entry->glowColor;
            glowFound = true;
        }
    }
    // The flag depends on a url that is not empty. A link with an empty href keeps the link look
    // but is not marked as a link.
    if (urlFound) {
        style.flags |= RichElementText::URL_FLAG;
    }
    // The text is passed with its length, so it need not end in a zero character.
    appendToRichText(RichElementText::create(0, colour, 255, std::string_view(s, len),
                                             face.empty() ? std::string("fonts/Marker Felt.ttf") : face,
                                             size == -1.0f ? 12.0f : size, style));
}

}  // namespace ax::ui
