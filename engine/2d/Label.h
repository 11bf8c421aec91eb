// ax::Label: a node that shows a text in one of four kinds of font.
//
//   TTF (0)            a TrueType file rendered through FreeType into a shared glyph atlas;
//   BMFONT (1)         an AngelCode ".fnt" bitmap font and its page images;
//   CHARMAP (2)        a character map: an image of fixed-size cells, one character each;
//   STRING_TEXTURE (3) a system font: the whole text drawn by the device into one texture.
//
// The atlas kinds lay their text out themselves: lines break at line feeds and, when the label
// has a width (setDimensions) and wrapping is on, before a word that would not fit (or before
// any character that would not fit, with setLineBreakWithoutSpace). Lines are aligned in the
// label's box; the content size is the box, or the text's own size in a dimension the box
// leaves at 0, and is current as soon as any setter returns.
//
// Effects: an outline (TrueType: a ring FreeType strokes around each glyph; the system font:
// the device's stroke; the bitmap kinds: copies of the glyphs around them in the outline
// colour), a shadow (the glyphs again, in the shadow colour at the offset, under the text), a
// glow (TrueType only: a ring in the glow colour), bold, italics, underline and strike-through.
//
// getLetter(i) hands out character i as a sprite that the label then draws from: moving,
// tinting, fading or hiding it changes that character only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "2d/BlendProtocol.h"
#include "2d/FontAtlasCache.h"
#include "2d/Forward.h"
#include "2d/QuadPass.h"
#include "base/Color4B.h"
#include "base/Color4F.h"
#include "base/Node.h"
#include "base/Size.h"
#include "platform/FontDefinition.h"

namespace ax {

enum class LabelEffect {
    NORMAL = 0,
    OUTLINE = 1,
    SHADOW = 2,
    GLOW = 3,
    ITALICS = 4,
    BOLD = 5,
    UNDERLINE = 6,
    STRIKETHROUGH = 7,
    ALL = 8,
};

class Label : public Node, public BlendProtocol {
public:
    enum class LabelType { TTF = 0, BMFONT = 1, CHARMAP = 2, STRING_TEXTURE = 3 };

    // --- Creation (all autoreleased) -------------------------------------------------------------

    // An empty label (system font "Helvetica", 12 points).
    static Label* create();
    // A TrueType label; null when the font file cannot be read.
    static Label* createWithTTF(std::string_view text, std::string_view fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO, TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& config, std::string_view text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // A system-font label (never null for a name: unknown names fall back to the default font).
    static Label* createWithSystemFont(std::string_view text, std::string_view font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // A bitmap-font label; null when the ".fnt" file or a page cannot be loaded.
    static Label* createWithBMFont(std::string_view bmfontFile, std::string_view text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // A character-map label; null when the image cannot be loaded or a cell size is not positive.
    static Label* createWithCharMap(std::string_view charMapFile, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    ~Label() override;

    // --- Font ------------------------------------------------------------------------------------

    // Makes the label a TrueType label of that font; false (nothing changed) when it cannot be read.
    virtual bool setTrueTypeConfig(const TTFConfig& config);
    const TTFConfig& getTrueTypeConfig() const { return _fontConfig; }
    // Makes the label a bitmap-font label; size 0 keeps the font's own size. False when the
    // font cannot be loaded.
    virtual bool setBitmapFontFile(std::string_view bmfontFile, float fontSize = 0.0f);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    float getBMFontSize() const { return _bmFontSize; }
    // Makes the label a character-map label; false when the image cannot be loaded.
    virtual bool setCharacterMap(std::string_view charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharacterMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    // A different name makes the label a system-font label.
    virtual void setSystemFontName(std::string_view fontName);
    const std::string& getSystemFontName() const { return _systemFont; }
    virtual void setSystemFontSize(float fontSize);
    float getSystemFontSize() const { return _systemFontSize; }
    // Draws the system-font text again at the next layout.
    void requestSystemFontRefresh() { _systemFontDirty = true; _contentDirty = true; }
    // The size the text is drawn at by kind: TrueType, system or bitmap font; else 0.
    float getRenderingFontSize() const;
    LabelType getLabelType() const { return _currentLabelType; }
    FontAtlas* getFontAtlas() { return _fontAtlas; }

    // --- Text and box ----------------------------------------------------------------------------

    virtual void setString(std::string_view text);
    virtual const std::string& getString() const { return _utf8Text; }
    // Characters (not bytes) of the text.
    int getStringLength() const { return static_cast<int>(_utf32Text.size()); }
    // Lines of the last layout.
    int getStringNumLines();

    // TrueType and system-font text colour (the bitmap kinds are tinted by the node colour).
    virtual void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return _textColor; }

    // The box: (0, 0) returns to the text's natural size.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setWidth(float width) { setDimensions(width, _labelDimensions.height); }
    void setHeight(float height) { setDimensions(_labelDimensions.width, height); }
    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }
    // Lines break at any character instead of only between words.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    bool isLineBreakWithoutSpace() const { return _lineBreakWithoutSpaces; }
    void enableWrap(bool enable);
    bool isWrapEnabled() const { return _enableWrap; }
    // Distance between baselines for the atlas kinds (0: the font's own).
    void setLineHeight(float height);
    float getLineHeight() const;
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }

    // --- Effects ---------------------------------------------------------------------------------

    // A width of 0 or less changes nothing unless an outline is already on.
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    virtual void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2.0f, -2.0f),
                              int blurRadius = 0);
    virtual void enableGlow(const Color4B& glowColor);
    void enableItalics();
    void enableBold();
    void enableUnderline();
    void enableStrikethrough();
    virtual void disableEffect();
    virtual void disableEffect(LabelEffect effect);

    LabelEffect getLabelEffectType() const { return _currLabelEffect; }
    Color4F getEffectColor() const { return _effectColorF; }
    int getOutlineSize() const { return _outlineSize; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    Color4F getShadowColor() const { return _shadowColor4F; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    float getShadowBlurRadius() const { return _shadowBlurRadius; }
    bool isBold() const { return _boldEnabled; }
    bool isItalics() const { return _italicsEnabled; }
    bool isUnderline() const { return _underlineEnabled; }
    bool isStrikethrough() const { return _strikethroughEnabled; }

    // --- Letters ---------------------------------------------------------------------------------

    // Character `index` of the text as a sprite the label draws from; null for an index out of
    // range, a line feed or a system-font label.
    virtual Sprite* getLetter(int index);

    // --- Node ------------------------------------------------------------------------------------

    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    const Size& getContentSize() const override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;
    void updateColor() override;
    std::string description() const override;
    bool init() override;

    // Lays the text out again now if anything changed since the last layout.
    void updateContent();

protected:
    Label();

    struct LetterInfo {
        char32_t character = 0;
        bool valid = false;
        float x = 0.0f;  // left of the picture, label space
        float y = 0.0f;  // top of the picture, label space
        float width = 0.0f;
        float height = 0.0f;
        int line = 0;
    };

    bool setFontAtlas(FontAtlas* atlas, LabelType type);
    FontAtlas* acquireAtlas() const;
    void dropAtlas();
    void layOutAtlasText();
    void layOutSystemFontText();
    void placeLetterSprites();
    void computeDecorationLines();
    float fontScale() const;
    QuadPass& nextPass(size_t& used);
    void queueAtlasPasses(Renderer* renderer, const Mat4& transform, uint32_t flags);

    LabelType _currentLabelType = LabelType::STRING_TEXTURE;
    std::string _utf8Text;
    std::u32string _utf32Text;
    FontAtlas* _fontAtlas = nullptr;
    uint32_t _atlasGeneration = 0;
    TTFConfig _fontConfig;
    std::string _bmFontPath;
    float _bmFontSize = 0.0f;
    float _bmFontScale = 1.0f;
    std::string _charMapFile;
    Texture2D* _charMapTexture = nullptr;
    int _charMapItemWidth = 0;
    int _charMapItemHeight = 0;
    int _charMapStart = 0;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12.0f;
    bool _systemFontDirty = false;

    Size _labelDimensions;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    bool _lineBreakWithoutSpaces = false;
    bool _enableWrap = true;
    float _lineHeight = 0.0f;
    float _additionalKerning = 0.0f;
    Color4B _textColor = Color4B::WHITE;

    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4F _effectColorF = Color4F::BLACK;
    int _outlineSize = 0;
    bool _shadowEnabled = false;
    Color4F _shadowColor4F = Color4F(0.0f, 0.0f, 0.0f, 1.0f);
    Size _shadowOffset;
    float _shadowBlurRadius = 0.0f;
    bool _boldEnabled = false;
    bool _italicsEnabled = false;
    bool _underlineEnabled = false;
    bool _strikethroughEnabled = false;

    BlendFunc _blendFunc;
    bool _blendFuncSet = false;
    bool _contentDirty = true;

    // Layout results.
    std::vector<LetterInfo> _letters;
    std::vector<float> _lineWidths;
    std::vector<float> _lineLefts;
    float _lineTop = 0.0f;  // top of the first line, label space
    int _numberOfLines = 0;
    std::vector<Rect> _decorationLines;
    std::map<int, Sprite*> _letterSprites;

    // The system-font kind's pictures.
    Sprite* _textSprite = nullptr;
    Sprite* _shadowSprite = nullptr;

    std::vector<std::unique_ptr<QuadPass>> _passes;
};

}  // namespace ax
