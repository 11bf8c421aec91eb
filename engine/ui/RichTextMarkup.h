// The reader of rich-text markup: turns the XML-like text given to a rich text into its
// elements. It keeps a stack of style entries, one per open style tag; each text run is resolved
// against the whole stack into one text element, and line breaks and images become their own
// elements, appended in document order. One visitor serves one parse.
//
// Tags: font (size, color, face), b, i, del, u, small, big, img (src, width, height, scaleX,
// scaleY, scale, type, id), a (href, id), br, p, h1 to h6 (size, color, face, id), outline
// (color, size), shadow (color, offsetWidth, offsetHeight, blurRadius), glow (color). Unknown
// tags and attributes are ignored. Colours are "#" and 3, 6 or 8 hexadecimal digits.
//
// Main thread only: the tag table is shared by the whole process.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "base/Color3B.h"
#include "base/Size.h"
#include "base/Value.h"
#include "platform/SAXDelegator.h"

namespace ax::ui {

class RichElement;
class RichText;

class MyXMLVisitor : public SAXDelegator {
public:
    // Open elements nested deeper than this make the parse fail: every text run is resolved
    // against the whole style stack, so unbounded nesting would cost quadratic time.
    static constexpr int kMaxNesting = 100;

    struct StyleEntry {
        std::string fontFace;
        std::string url;
        float fontSize = -1.0f;
        Color3B color;
        bool hasColor = false;
        bool bold = false;
        bool italic = false;
        int32_t lineStyle = 0;  // 0 none, 1 underline, 2 strikethrough
        int32_t effect = 0;     // 0 none, 1 outline, 2 shadow, 3 glow
        Color3B outlineColor;
        int32_t outlineSize = 0;
        Color3B shadowColor;
        Size shadowOffset;
        int32_t shadowBlurRadius = 0;
        Color3B glowColor;
        std::string id;
    };

    using OpenHandler = std::function<std::pair<ValueMap, RichElement*>(const ValueMap& attributes)>;
    using CloseHandler = std::function<RichElement*()>;

    struct TagBehavior {
        bool isStyleTag = false;
        OpenHandler openHandler;
        CloseHandler closeHandler;
    };

    explicit MyXMLVisitor(RichText* richText);
    ~MyXMLVisitor() override;

    void startElement(void* ctx, const char* name, const char** atts) override;
    void endElement(void* ctx, const char* name) override;
    void textHandler(void* ctx, const char* s, size_t len) override;

    // "#" (any first character) and 3, 6 or 8 hexadecimal digits; white for any other length,
    // and white with a log line for a supported length holding other characters.
    static Color3B parseColor(std::string_view text);

    // Whether an element nested deeper than kMaxNesting was met.
    bool nestedTooDeeply() const { return _tooDeep; }

private:
    static void registerTag(const std::string& name, bool isStyleTag, OpenHandler openHandler,
                            CloseHandler closeHandler);
    void registerTags();
    float currentFontSize() const;
    void pushEntry(const ValueMap& style);
    void appendToRichText(RichElement* element);

    std::vector<StyleEntry> _fontElements;
    RichText* _richText;
    int _depth = 0;
    bool _tooDeep = false;
};

}  // namespace ax::ui
