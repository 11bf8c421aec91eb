// Label layout and drawing.
//
// Layout (atlas kinds): the text is cut into words (runs of non-space characters, or single
// characters when lines may break anywhere) and spaces; words are placed greedily on lines no
// wider than the box, a word wider than a line alone is split between characters. Each
// character gets its picture's rectangle in label space and in its page. Lines are then moved
// by the alignments inside the box.
//
// Drawing (atlas kinds): per page, one quad command per pass, in order shadow, outline, text,
// then the underline and strike-through bars. TrueType pages hold fill coverage in red and the
// grown glyph in green, read by the label programs with the colours as uniforms; bitmap pages
// are drawn with the plain textured program tinted by vertex colour. Letters handed out by
// getLetter are drawn through their own transform, colour and visibility.
#include "2d/Label.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "2d/FontAtlas.h"
#include "2d/FontFNT.h"
#include "2d/QuadPass.h"
#include "2d/Sprite.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "base/Log.h"
#include "base/StringUtils.h"
#include "platform/FileUtils.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/TrianglesCommand.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"
#include "renderer/backend/VertexLayout.h"

namespace ax {

namespace label {

// A letter handed out by getLetter: the label draws it, so it draws nothing itself.
class LabelLetter : public Sprite {
public:
    static LabelLetter* create() {
        auto* letter = new LabelLetter();
        return detail::autoreleaseIf(letter, letter->init());
    }
    // The label builds this letter's quad itself in queueAtlasPasses, from the sprite's transform,
    // colour and visibility. Drawing here as well would show the letter twice.
    void draw(Renderer*, const Mat4&, uint32_t) override {}
};

// Added to the node's skew by enableItalics and taken off by disableEffect, so a skew set by the
// caller is kept.
constexpr float kItalicsSkew = 12.0f;

// 0x3000 is the full-width ideographic space. A line feed is not counted here because the layout
// treats it separately, and a no-break space counts as part of a word.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Adding 0.5 rounds to the nearest byte instead of cutting off: 0.5 becomes 128. Values outside 0
// to 1 are clamped first.
uint8_t toByte(float value) { return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f); }

// The share of a line's unused width that goes to its left: none, half or all of it.
float placement(TextHAlignment alignment) {
    switch (alignment) {
    case TextHAlignment::CENTER: return 0.5f;
    case TextHAlignment::RIGHT: return 1.0f;
    default: return 0.0f;
    }
}

}  // namespace label

// --- Creation --------------------------------------------------------------------------------

Label::Label() = default;

Label::~Label() {
    dropAtlas();
    // These are the references getLetter took for the map, apart from those the label holds on the
    // same sprites as its children.
    for (auto& [index, sprite] : _letterSprites) {
        sprite->release();
    }
    if (_textSprite != nullptr) {
        _textSprite->release();
    }
    if (_shadowSprite != nullptr) {
        _shadowSprite->release();
    }
    if (_charMapTexture != nullptr) {
        _charMapTexture->release();
    }
}

bool Label::init() {
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Assigned directly and not through setBlendFunc, which would mark it as the caller's choice
    // and stop setFontAtlas from picking one to suit the font.
    _blendFunc = BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    return true;
}

Label* Label::create() {
    auto* label = new Label();
    return detail::autoreleaseIf(label, label->init());
}

Label* Label::createWithTTF(std::string_view text, std::string_view fontFile, float fontSize, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    // The font is set first and the text last, because setString lays the text out at once: font,
    // box and alignment are then known and one layout is enough.
    const bool ok = label->init() && label->setTrueTypeConfig(TTFConfig(fontFile, fontSize));
    if (ok) {
        label->setDimensions(dimensions.width, dimensions.height);
        label->setAlignment(hAlignment, vAlignment);
        label->setString(text);
    }
    return detail::autoreleaseIf(label, ok);
}

Label* Label::createWithTTF(const TTFConfig& config, std::string_view text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    auto* label = new Label();
    const bool ok = label->init() && label->setTrueTypeConfig(config);
    if (ok) {
        // A width of 0, also used for negative input, means lines are not limited. The height of 0
        // lets the label grow with its text.
        label->setDimensions(static_cast<float>(std::max(0, maxLineWidth)), 0.0f);
        label->setAlignment(hAlignment, TextVAlignment::TOP);
        label->setString(text);
    }
    return detail::autoreleaseIf(label, ok);
}

Label* Label::createWithSystemFont(std::string_view text, std::string_view font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new Label();
    label->init();
    // Makes this a system-font label, so no atlas is involved. The text comes last, since
    // setString renders it straight away with the settings made before it.
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(dimensions.width, dimensions.height);
    label->setAlignment(hAlignment, vAlignment);
    label->setString(text);
    return detail::autoreleaseIf(label, true);
}

Label* Label::createWithBMFont(std::string_view bmfontFile, std::string_view text, TextHAlignment hAlignment,
                               int maxLineWidth) {
    auto* label = new Label();
    const bool ok = label->init() && label->setBitmapFontFile(bmfontFile);
    if (ok) {
        label->setDimensions(static_cast<float>(std::max(0, maxLineWidth)), 0.0f);
        label->setAlignment(hAlignment, TextVAlignment::TOP);
        label->setString(text);
    }
    return detail::autoreleaseIf(label, ok);
}

Label* Label::createWithCharMap(std::string_view charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new Label();
    const bool ok = label->init() && label->setCharacterMap(charMapFile, itemWidth, itemHeight, startCharMap);
    return detail::autoreleaseIf(label, ok);
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new Label();
    const bool ok = label->init() && label->setCharacterMap(texture, itemWidth, itemHeight, startCharMap);
    return detail::autoreleaseIf(label, ok);
}

std::string Label::description() const {
    return fmt::format("<Label | Tag = {}, Label = '{}'>", _tag, _utf8Text);
}

// --- Fonts -----------------------------------------------------------------------------------

void Label::dropAtlas() {
    if (_fontAtlas == nullptr) {
        return;
    }
    FontAtlas* atlas = _fontAtlas;
    // Cleared before anything is released, so the label does not point at an atlas that may be
    // going away.
    _fontAtlas = nullptr;
    // The cache's own reference outlives ours only while the atlas is still cached.
    const bool cached = _atlasGeneration == FontAtlasCache::getPurgeGeneration() && !atlas->getCacheKey().empty();
    // Our reference goes first: releaseFontAtlas drops the cache's reference only when nobody else
    // holds the atlas. `cached` was worked out beforehand, while our reference still kept the
    // atlas alive to be asked.
    atlas->release();
    if (cached) {
        FontAtlasCache::releaseFontAtlas(atlas);
    }
}

// Takes an atlas borrowed from the cache and makes it the label's own. Null returns false and
// changes nothing. Passing the atlas already held takes no second reference but still refreshes
// the generation and asks for a new layout.
bool Label::setFontAtlas(FontAtlas* atlas, LabelType type) {
    if (atlas == nullptr) {
        return false;
    }
    if (atlas != _fontAtlas) {
        // The new atlas is retained before the old one is dropped, so it is already held whatever
        // the drop releases.
        atlas->retain();
        dropAtlas();
        _fontAtlas = atlas;
    }
    _atlasGeneration = FontAtlasCache::getPurgeGeneration();
    _currentLabelType = type;
    if (!_blendFuncSet) {
        // TrueType glyphs are coverage, which the label's programs turn into premultiplied colour:
        // blended as such, a glyph's edge over an opaque ground leaves it opaque (straight alpha
        // would lower the ground's alpha to a² + 1 - a), as a screen shows it.
        Texture2D* page = atlas->getTexture(0);
        _blendFunc = atlas->isTrueType() || (page != nullptr && page->hasPremultipliedAlpha())
                         ? BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA}
                         : BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    }
    _contentDirty = true;
    return true;
}

// Rebuilds the font request from the label's fields, so the same call serves a changed effect and
// a purged cache. The result is borrowed until setFontAtlas retains it; system-font labels get
// null.
FontAtlas* Label::acquireAtlas() const {
    switch (_currentLabelType) {
    case LabelType::TTF: {
        TTFConfig config = _fontConfig;
        if (_currLabelEffect == LabelEffect::OUTLINE) {
            config.outlineSize = _outlineSize;
        } else if (_currLabelEffect == LabelEffect::GLOW) {
            // Glow is drawn from a grown glyph like an outline, with a ring one eighth of the font
            // size: 3 at size 24. Small sizes round down to 0, so at least 1 is used; otherwise
            // there would be no ring.
            config.outlineSize = std::max(1, static_cast<int>(std::lround(config.fontSize / 8.0f)));
        } else {
            config.outlineSize = 0;
        }
        return FontAtlasCache::getFontAtlasTTF(config);
    }
    case LabelType::BMFONT: return FontAtlasCache::getFontAtlasFNT(_bmFontPath);
    case LabelType::CHARMAP:
        return _charMapTexture != nullptr ? FontAtlasCache::getFontAtlasCharMap(_charMapTexture, _charMapItemWidth,
                                                                                 _charMapItemHeight, _charMapStart)
                                          : FontAtlasCache::getFontAtlasCharMap(_charMapFile, _charMapItemWidth,
                                                                                 _charMapItemHeight, _charMapStart);
    default: return nullptr;
    }
}

// The outline width is kept in `_outlineSize` and not in `_fontConfig`, so acquireAtlas can choose
// it from the current effect. A config without an outline leaves an effect already switched on as
// it was.
bool Label::setTrueTypeConfig(const TTFConfig& config) {
    TTFConfig plain = config;
    plain.outlineSize = 0;
    // acquireAtlas reads the label's fields, so they have to be changed before it is known whether
    // the font loads. These copies put them back if it does not.
    const LabelType previousType = _currentLabelType;
    const TTFConfig previous = _fontConfig;
    const LabelEffect previousEffect = _currLabelEffect;
    const int previousOutline = _outlineSize;
    _fontConfig = plain;
    _currentLabelType = LabelType::TTF;
    if (config.outlineSize > 0) {
        _outlineSize = config.outlineSize;
        _currLabelEffect = LabelEffect::OUTLINE;
    }
    FontAtlas* atlas = acquireAtlas();
    if (atlas == nullptr) {
        _fontConfig = previous;
        _currentLabelType = previousType;
        _currLabelEffect = previousEffect;
        _outlineSize = previousOutline;
        return false;
    }
    setFontAtlas(atlas, LabelType::TTF);
    // The flags only switch styles on; a false flag leaves a style enabled earlier in place.
    if (config.italics) enableItalics();
    if (config.bold) enableBold();
    if (config.underline) enableUnderline();
    if (config.strikethrough) enableStrikethrough();
    return true;
}

// All sizes of a bitmap font share one atlas. A requested size becomes a factor applied at layout:
// 48 with a font made at 32 gives 1.5. If the file states no size the factor stays 1.
bool Label::setBitmapFontFile(std::string_view bmfontFile, float fontSize) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasFNT(bmfontFile);
    if (atlas == nullptr) {
        return false;
    }
    _bmFontPath = std::string(bmfontFile);
    _bmFontScale = 1.0f;
    // Size 0 takes the font's own size.
    FontFNT* font = FontFNT::create(bmfontFile);
    const int ownSize = font != nullptr ? font->getOriginalFontSize() : 0;
    _bmFontSize = fontSize > 0.0f ? fontSize : static_cast<float>(ownSize);
    if (fontSize > 0.0f && ownSize > 0) {
        _bmFontScale = fontSize / static_cast<float>(ownSize);
    }
    return setFontAtlas(atlas, LabelType::BMFONT);
}

bool Label::setCharacterMap(std::string_view charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap);
    if (atlas == nullptr) {
        return false;
    }
    // Letting go of the texture matters beyond memory: acquireAtlas prefers a texture to the file,
    // so an old one left here would come back after a purge.
    if (_charMapTexture != nullptr) {
        _charMapTexture->release();
        _charMapTexture = nullptr;
    }
    _charMapFile = std::string(charMapFile);
    _charMapItemWidth = itemWidth;
    _charMapItemHeight = itemHeight;
    _charMapStart = startCharMap;
    return setFontAtlas(atlas, LabelType::CHARMAP);
}

bool Label::setCharacterMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    FontAtlas* atlas = FontAtlasCache::getFontAtlasCharMap(texture, itemWidth, itemHeight, startCharMap);
    if (atlas == nullptr) {
        return false;
    }
    // Retained before the old texture is released, because the two may be the same object. The
    // label needs its own reference to ask for the atlas again after a purge.
    texture->retain();
    if (_charMapTexture != nullptr) {
        _charMapTexture->release();
    }
    _charMapTexture = texture;
    _charMapFile.clear();
    _charMapItemWidth = itemWidth;
    _charMapItemHeight = itemHeight;
    _charMapStart = startCharMap;
    return setFontAtlas(atlas, LabelType::CHARMAP);
}

void Label::setSystemFontName(std::string_view fontName) {
    // The same name still has work to do when the label showed another kind of font: it changes
    // kind and gives up its atlas.
    if (fontName != _systemFont || _currentLabelType != LabelType::STRING_TEXTURE) {
        _systemFont = std::string(fontName);
        _currentLabelType = LabelType::STRING_TEXTURE;
        dropAtlas();
        _systemFontDirty = true;
        _contentDirty = true;
    }
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize != _systemFontSize) {
        _systemFontSize = fontSize;
        _systemFontDirty = true;
        _contentDirty = true;
    }
}

float Label::getRenderingFontSize() const {
    switch (_currentLabelType) {
    case LabelType::TTF: return _fontConfig.fontSize;
    case LabelType::STRING_TEXTURE: return _systemFontSize;
    case LabelType::BMFONT: return _bmFontSize;
    // Character maps have no font size; computeDecorationLines then falls back to its minimum
    // thickness.
    default: return 0.0f;
    }
}

// --- Text and box ----------------------------------------------------------------------------

void Label::setString(std::string_view text) {
    if (text == _utf8Text) {
        return;
    }
    // Decoded into a local first, so text that is not valid UTF-8 leaves the old string and its
    // layout untouched. The decoded form gives one element per code point, which is what letter
    // indexes count.
    std::u32string characters;
    if (!StringUtils::UTF8ToUTF32(text, characters)) {
        log(LogLevel::Warn, "{}Label::setString: the text is not valid UTF-8; kept the old text\n");
        return;
    }
    _utf8Text = std::string(text);
    _utf32Text = std::move(characters);
    _contentDirty = true;
    _systemFontDirty = true;
    // Laid out immediately, unlike the other text and box setters, which just mark the content
    // dirty until a size, a line count, a letter or a visit needs it.
    updateContent();
}

void Label::setTextColor(const Color4B& color) {
    if (color == _textColor) {
        return;
    }
    _textColor = color;
    // A system-font texture has the colour rendered into it and must be made again. Atlas labels
    // read the colour while drawing, so no new layout is needed.
    if (_currentLabelType == LabelType::STRING_TEXTURE) {
        _systemFontDirty = true;
        _contentDirty = true;
    }
}

void Label::setDimensions(float width, float height) {
    // Negative sizes become 0, which stands for "no limit" in that direction.
    width = std::max(0.0f, width);
    height = std::max(0.0f, height);
    if (width != _labelDimensions.width || height != _labelDimensions.height) {
        _labelDimensions = Size(width, height);
        _systemFontDirty = true;
        _contentDirty = true;
    }
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment != _hAlignment || vAlignment != _vAlignment) {
        _hAlignment = hAlignment;
        _vAlignment = vAlignment;
        _systemFontDirty = true;
        _contentDirty = true;
    }
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace != _lineBreakWithoutSpaces) {
        _lineBreakWithoutSpaces = breakWithoutSpace;
        // `_systemFontDirty` stays as it is, because just the atlas layout reads this setting.
        _contentDirty = true;
    }
}

void Label::enableWrap(bool enable) {
    if (enable != _enableWrap) {
        _enableWrap = enable;
        _systemFontDirty = true;
        _contentDirty = true;
    }
}

void Label::setLineHeight(float height) {
    if (height != _lineHeight) {
        _lineHeight = std::max(0.0f, height);
        _contentDirty = true;
    }
}

float Label::getLineHeight() const {
    // A height set by the caller is used as given, while the atlas's own height is multiplied by
    // the bitmap font's scale. Zero means none was set.
    if (_lineHeight > 0.0f) {
        return _lineHeight;
    }
    return _fontAtlas != nullptr ? _fontAtlas->getLineHeight() * fontScale() : 0.0f;
}

void Label::setAdditionalKerning(float space) {
    if (space != _additionalKerning) {
        _additionalKerning = space;
        _contentDirty = true;
    }
}

int Label::getStringNumLines() {
    updateContent();
    return _numberOfLines;
}

const Size& Label::getContentSize() const {
    // The size depends on a layout that may still be pending, so a const question can trigger it.
    // That is why constness is cast away here.
    const_cast<Label*>(this)->updateContent();
    return _contentSize;
}

// Bitmap fonts alone are stretched at layout; TrueType atlases are already made for the requested
// size.
float Label::fontScale() const { return _currentLabelType == LabelType::BMFONT ? _bmFontScale : 1.0f; }

// --- Effects ---------------------------------------------------------------------------------

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    // A width of 0 or less cannot switch the outline on. When it is on already, the call changes
    // the colour and keeps the width.
    if (outlineSize <= 0 && _currLabelEffect != LabelEffect::OUTLINE) {
        return;
    }
    _effectColorF = Color4F(outlineColor);
    if (outlineSize > 0) {
        _outlineSize = outlineSize;
    }
    _currLabelEffect = LabelEffect::OUTLINE;
    _systemFontDirty = true;
    _contentDirty = true;
    // The ring is part of the rendered glyphs, so a TrueType label has to move to an atlas made
    // with that outline width. Bitmap fonts draw the ring from shifted copies and keep their
    // atlas.
    if (_currentLabelType == LabelType::TTF) {
        setFontAtlas(acquireAtlas(), LabelType::TTF);
    }
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int blurRadius) {
    _shadowEnabled = true;
    _shadowColor4F = Color4F(shadowColor);
    _shadowOffset = offset;
    _shadowBlurRadius = static_cast<float>(std::max(0, blurRadius));
    _systemFontDirty = true;
    _contentDirty = true;
}

void Label::enableGlow(const Color4B& glowColor) {
    // Glow needs the grown-glyph channel, which only TrueType atlases carry, so other kinds ignore
    // the call.
    if (_currentLabelType != LabelType::TTF) {
        return;
    }
    _effectColorF = Color4F(glowColor);
    _currLabelEffect = LabelEffect::GLOW;
    _contentDirty = true;
    setFontAtlas(acquireAtlas(), LabelType::TTF);
}

void Label::enableItalics() {
    // The guard keeps a second call from adding the skew twice, which one disableEffect could not
    // undo.
    if (!_italicsEnabled) {
        _italicsEnabled = true;
        setRotationSkewX(getRotationSkewX() + label::kItalicsSkew);
    }
}

void Label::enableBold() {
    if (!_boldEnabled) {
        _boldEnabled = true;
        // A thin shadow beside each glyph thickens its strokes; one more unit between letters
        // keeps them apart.
        enableShadow(_textColor, Size(0.9f, 0.0f), 0);
        // Added to the caller's own spacing, and taken off again by disableEffect. The shadow is
        // not stacked in this way: a label has just one, so bold replaces the colour and offset of
        // an earlier shadow.
        setAdditionalKerning(_additionalKerning + 1.0f);
    }
}

void Label::enableUnderline() {
    if (!_underlineEnabled) {
        _underlineEnabled = true;
        _contentDirty = true;
    }
}

void Label::enableStrikethrough() {
    if (!_strikethroughEnabled) {
        _strikethroughEnabled = true;
        _contentDirty = true;
    }
}

void Label::disableEffect() { disableEffect(LabelEffect::ALL); }

void Label::disableEffect(LabelEffect effect) {
    const bool all = effect == LabelEffect::ALL;
    if ((all || effect == LabelEffect::OUTLINE || effect == LabelEffect::GLOW) &&
        (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW)) {
        // Outline and glow share one field, so naming the one that is not active changes nothing:
        // disabling GLOW leaves an outline alone.
        if (all || effect == _currLabelEffect) {
            _currLabelEffect = LabelEffect::NORMAL;
            _outlineSize = 0;
            if (_currentLabelType == LabelType::TTF) {
                // With the effect now NORMAL, acquireAtlas asks for an atlas without an outline.
                setFontAtlas(acquireAtlas(), LabelType::TTF);
            }
        }
    }
    if (all || effect == LabelEffect::SHADOW) {
        _shadowEnabled = false;
    }
    if ((all || effect == LabelEffect::ITALICS) && _italicsEnabled) {
        _italicsEnabled = false;
        setRotationSkewX(getRotationSkewX() - label::kItalicsSkew);
    }
    // Bold was drawn by means of the label's one shadow, so the shadow is switched off along with
    // it.
    if ((all || effect == LabelEffect::BOLD) && _boldEnabled) {
        _boldEnabled = false;
        _shadowEnabled = false;
        setAdditionalKerning(_additionalKerning - 1.0f);
    }
    if (all || effect == LabelEffect::UNDERLINE) {
        _underlineEnabled = false;
    }
    if (all || effect == LabelEffect::STRIKETHROUGH) {
        _strikethroughEnabled = false;
    }
    _systemFontDirty = true;
    _contentDirty = true;
}

// --- Layout ----------------------------------------------------------------------------------

void Label::updateContent() {
    // Comparing generations shows a purge without touching the old atlas, which the label's own
    // reference keeps alive. If the new one cannot be had, the old atlas stays in use and the next
    // call tries again.
    if (_fontAtlas != nullptr && _atlasGeneration != FontAtlasCache::getPurgeGeneration()) {
        // The cache was purged: fetch (and so rebuild) the atlas this label shows.
        FontAtlas* atlas = acquireAtlas();
        if (atlas != nullptr) {
            setFontAtlas(atlas, _currentLabelType);
        }
    }
    if (!_contentDirty) {
        return;
    }
    // Cleared before the layout runs, so that a getContentSize call made during it returns instead
    // of starting a second layout.
    _contentDirty = false;
    if (_currentLabelType == LabelType::STRING_TEXTURE) {
        layOutSystemFontText();
    } else {
        layOutAtlasText();
    }
    // The order matters: the bars need the line widths and positions, and the letter sprites need
    // the final letter places, both of which the layout has just set.
    computeDecorationLines();
    placeLetterSprites();
}

void Label::layOutAtlasText() {
    // One entry for each character, spaces and line feeds included, so an index into the text is
    // also an index here and in `_letterSprites`.
    _letters.assign(_utf32Text.size(), LetterInfo{});
    _lineWidths.clear();
    _lineLefts.clear();
    if (_fontAtlas == nullptr) {
        Node::setContentSize(_labelDimensions);
        _numberOfLines = 0;
        return;
    }
    // The definitions are requested for the whole text at once, before any of them is read below.
    _fontAtlas->prepareLetterDefinitions(_utf32Text);
    const float scale = fontScale();
    const float lineHeight = getLineHeight();
    // Zero switches the width tests off, both for a label without a box width and for one with
    // wrapping disabled.
    const float maxWidth = _enableWrap ? _labelDimensions.width : 0.0f;
    const size_t count = _utf32Text.size();

    // Advances, with the kerning of each character to the next one of the same line: a pair's
    // kerning moves the pair's second character, so it belongs to the first one's advance.
    std::vector<FontLetterDefinition> defs(count);
    std::vector<float> advances(count, 0.0f);
    for (size_t i = 0; i < count; ++i) {
        const char32_t c = _utf32Text[i];
        if (c == U'\n') {
            continue;
        }
        _fontAtlas->getLetterDefinitionForChar(c, defs[i]);
        if (defs[i].validDefinition) {
            // Example with scale 1.5: an advance of 10, a kerning of -1 and an extra spacing of 2
            // give 15 + 2 - 1.5 = 15.5. The extra spacing is in label units and is not scaled. A
            // character without a definition keeps the advance 0.
            advances[i] = defs[i].xAdvance * scale + _additionalKerning;
            if (i + 1 < count && _utf32Text[i + 1] != U'\n') {
                advances[i] += _fontAtlas->getKerning(c, _utf32Text[i + 1]) * scale;
            }
        }
    }

    int line = 0;
    float penX = 0.0f;
    float lineWidth = 0.0f;
    // Closes the current line by storing its width. `line` then names the next entry of
    // `_lineWidths`, which holds because the last line is pushed after the loop.
    const auto newLine = [&] {
        _lineWidths.push_back(lineWidth);
        ++line;
        penX = 0.0f;
        lineWidth = 0.0f;
    };
    const auto place = [&](size_t i) {
        LetterInfo& letter = _letters[i];
        letter.character = _utf32Text[i];
        letter.line = line;
        const FontLetterDefinition& def = defs[i];
        letter.valid = def.validDefinition;
        letter.x = penX + def.offsetX * scale;
        letter.y = -static_cast<float>(line) * lineHeight - def.offsetY * scale;
        letter.width = def.width * scale;
        letter.height = def.height * scale;
        penX += advances[i];
        // Spaces move the pen but do not widen the line themselves, so trailing spaces do not
        // shift centred or right-aligned text. Taking the larger of pen and right edge covers a
        // last picture that reaches past its advance.
        if (!label::isSpace(letter.character)) {
            lineWidth = std::max(lineWidth, std::max(penX, letter.x + letter.width));
        }
    };

    size_t i = 0;
    while (i < count) {
        const char32_t c = _utf32Text[i];
        if (c == U'\n') {
            _letters[i].character = c;
            _letters[i].line = line;
            // A line feed at the end of the text therefore leaves one more, empty line: "a\n" has
            // two.
            newLine();
            ++i;
            continue;
        }
        if (label::isSpace(c)) {
            // A space does not start a line by itself: one that no longer fits hangs past the
            // box's edge on the line it follows.
            place(i++);
            continue;
        }
        // A word: up to the next space or line feed, or one character.
        size_t end = i + 1;
        if (!_lineBreakWithoutSpaces) {
            while (end < count && _utf32Text[end] != U'\n' && !label::isSpace(_utf32Text[end])) {
                ++end;
            }
        }
        float wordWidth = 0.0f;
        for (size_t k = i; k < end; ++k) {
            wordWidth += advances[k];
        }
        // With a limit of 100 and the pen at 70, a word 40 wide would end at 110 and moves down.
        // The test for a pen above 0 keeps a word too wide for any line from leaving an empty line
        // before it.
        if (maxWidth > 0.0f && penX > 0.0f && penX + wordWidth > maxWidth) {
            newLine();
        }
        for (size_t k = i; k < end; ++k) {
            // With a limit of 100 and advances of 16, six characters reach 96 and the seventh goes
            // to a new line. The first character of a line is placed even when it alone is too
            // wide, so the text still advances.
            if (maxWidth > 0.0f && penX > 0.0f && penX + advances[k] > maxWidth) {
                newLine();  // the word is wider than a line: split it
            }
            place(k);
        }
        i = end;
    }
    // The last line has no line feed to close it. Empty text also ends here, as one line of width
    // 0 that gives the label one line height.
    _lineWidths.push_back(lineWidth);
    _numberOfLines = static_cast<int>(_lineWidths.size());

    float textWidth = 0.0f;
    for (float width : _lineWidths) {
        textWidth = std::max(textWidth, width);
    }
    const float textHeight = static_cast<float>(_numberOfLines) * lineHeight;
    // A box dimension of 0 takes the text's own size in that direction.
    const float contentW = _labelDimensions.width > 0.0f ? _labelDimensions.width : textWidth;
    const float contentH = _labelDimensions.height > 0.0f ? _labelDimensions.height : textHeight;
    // `top` is measured from the label's bottom edge. For a box 100 high and text 60 high it is
    // 100, 80 or 60 for top, centre and bottom. Text taller than the box sticks out: centred, by
    // the same amount above and below.
    float top = contentH;
    if (_vAlignment == TextVAlignment::CENTER) {
        top = contentH - (contentH - textHeight) / 2.0f;
    } else if (_vAlignment == TextVAlignment::BOTTOM) {
        top = textHeight;
    }
    _lineTop = top;
    const float share = label::placement(_hAlignment);
    for (float width : _lineWidths) {
        // Can only be worked out once the lines are complete, as the content width may depend on
        // the widest. In a width of 200, a line of 120 starts at 0, 40 or 80.
        _lineLefts.push_back((contentW - width) * share);
    }
    for (LetterInfo& letter : _letters) {
        // Moves the letters from line-relative places to label space, whose origin is the
        // bottom-left corner. It has to run once per layout, since it adds to the stored values.
        letter.x += _lineLefts[static_cast<size_t>(letter.line)];
        letter.y += top;
    }
    Node::setContentSize(Size(contentW, contentH));
}

void Label::layOutSystemFontText() {
    _letters.clear();
    _lineWidths.clear();
    _lineLefts.clear();
    // Some changes, such as line height or extra spacing, mark the content dirty without affecting
    // the texture. The costly rendering is then skipped and the old sprites stay.
    if (!_systemFontDirty && _textSprite != nullptr) {
        return;
    }
    _systemFontDirty = false;
    if (_textSprite != nullptr) {
        _textSprite->release();
        _textSprite = nullptr;
    }
    if (_shadowSprite != nullptr) {
        _shadowSprite->release();
        _shadowSprite = nullptr;
    }
    _numberOfLines = 0;
    if (_utf8Text.empty()) {
        Node::setContentSize(_labelDimensions);
        return;
    }
    FontDefinition definition;
    definition._fontName = _systemFont;
    // The size is cut to a whole number, so 12.7 renders as 12.
    definition._fontSize = static_cast<int>(_systemFontSize);
    definition._alignment = _hAlignment;
    definition._vertAlignment = _vAlignment;
    definition._dimensions = _labelDimensions;
    definition._fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
    definition._fontAlpha = _textColor.a;
    definition._enableWrap = _enableWrap;
    if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
        definition._stroke._strokeEnabled = true;
        definition._stroke._strokeSize = static_cast<float>(_outlineSize);
        definition._stroke._strokeColor =
            Color3B(label::toByte(_effectColorF.r), label::toByte(_effectColorF.g), label::toByte(_effectColorF.b));
        definition._stroke._strokeAlpha = label::toByte(_effectColorF.a);
    }
    auto* texture = new Texture2D();
    if (!texture->initWithString(_utf8Text, definition)) {
        texture->release();
        Node::setContentSize(_labelDimensions);
        return;
    }
    _textSprite = Sprite::createWithTexture(texture);
    // Gives up the reference from `new`; from here the sprite is what keeps the texture.
    texture->release();
    _textSprite->retain();
    _textSprite->setAnchorPoint(Vec2::ZERO);
    // Counts line feeds only, so lines made by wrapping inside the texture are not included.
    // Counting bytes is correct because a line feed cannot occur inside a multi-byte UTF-8
    // character.
    _numberOfLines = 1 + static_cast<int>(std::count(_utf8Text.begin(), _utf8Text.end(), '\n'));

    if (_shadowEnabled) {
        // The shadow is the same text rendered a second time, with fill and stroke both in the
        // shadow's colour. Its alpha is scaled by the text's: 0.5 with a text alpha of 128 gives a
        // byte of 64.
        FontDefinition shadow = definition;
        const Color3B colour(label::toByte(_shadowColor4F.r), label::toByte(_shadowColor4F.g),
                             label::toByte(_shadowColor4F.b));
        shadow._fontFillColor = colour;
        shadow._fontAlpha = label::toByte(_shadowColor4F.a * (_textColor.a / 255.0f));
        shadow._stroke._strokeColor = colour;
        auto* shadowTexture = new Texture2D();
        if (shadowTexture->initWithString(_utf8Text, shadow)) {
            _shadowSprite = Sprite::createWithTexture(shadowTexture);
            _shadowSprite->retain();
            _shadowSprite->setAnchorPoint(Vec2::ZERO);
            _shadowSprite->setPosition(Vec2(_shadowOffset.width, _shadowOffset.height));
        }
        shadowTexture->release();
    }
    Node::setContentSize(_textSprite->getContentSize());
    // The sprites were just made, so the node's current displayed colour and opacity have to be
    // passed on to them; no colour change may follow that would do it.
    updateColor();
}

void Label::computeDecorationLines() {
    _decorationLines.clear();
    if (!_underlineEnabled && !_strikethroughEnabled) {
        return;
    }
    // One twelfth of the font size, so 2 at size 24, and no thinner than 1.
    const float thickness = std::max(1.0f, getRenderingFontSize() / 12.0f);
    if (_currentLabelType == LabelType::STRING_TEXTURE) {
        // The texture gives no line positions, so a system-font label gets one bar of each kind,
        // across its whole width.
        const Size size = _contentSize;
        if (_underlineEnabled) {
            _decorationLines.emplace_back(0.0f, 0.0f, size.width, thickness);
        }
        if (_strikethroughEnabled) {
            _decorationLines.emplace_back(0.0f, size.height / 2.0f - thickness / 2.0f, size.width, thickness);
        }
        return;
    }
    const float lineHeight = getLineHeight();
    for (size_t line = 0; line < _lineWidths.size(); ++line) {
        if (_lineWidths[line] <= 0.0f) {
            continue;
        }
        // The lower edge of the line. With `_lineTop` at 100 and a line height of 20, the first
        // line ends at 80, its underline starts at 83 and its strike-through at 89.
        const float bottom = _lineTop - static_cast<float>(line + 1) * lineHeight;
        if (_underlineEnabled) {
            _decorationLines.emplace_back(_lineLefts[line], bottom + lineHeight * 0.15f, _lineWidths[line], thickness);
        }
        if (_strikethroughEnabled) {
            _decorationLines.emplace_back(_lineLefts[line], bottom + lineHeight * 0.45f, _lineWidths[line], thickness);
        }
    }
}

// --- Letters ---------------------------------------------------------------------------------

Sprite* Label::getLetter(int index) {
    // A pending layout comes first, so the index is checked against the current text. The index
    // counts characters with spaces included; a line feed gives null.
    updateContent();
    if (_currentLabelType == LabelType::STRING_TEXTURE || _fontAtlas == nullptr || index < 0 ||
        static_cast<size_t>(index) >= _letters.size() || _letters[static_cast<size_t>(index)].character == U'\n') {
        return nullptr;
    }
    auto found = _letterSprites.find(index);
    if (found != _letterSprites.end()) {
        return found->second;
    }
    Sprite* letter = label::LabelLetter::create();
    // The map's own reference, besides the one addChild takes. A sprite removed from the label by
    // a caller thus stays valid in the map.
    letter->retain();
    _letterSprites.emplace(index, letter);
    addChild(letter);
    // Gives the new sprite its texture, rectangle and position; the others are placed again as
    // well.
    placeLetterSprites();
    return letter;
}

void Label::placeLetterSprites() {
    // Runs after each layout and sets position and rectangle anew, so a letter moved by the caller
    // returns to its place when the text is laid out again. Colour, opacity, rotation and scale
    // are not touched here.
    for (auto it = _letterSprites.begin(); it != _letterSprites.end();) {
        const auto index = static_cast<size_t>(it->first);
        Sprite* sprite = it->second;
        if (index >= _letters.size() || _fontAtlas == nullptr || _letters[index].character == U'\n') {
            // The text no longer reaches this letter.
            sprite->removeFromParent();
            // Gives back the map's reference after the parent has let go. A caller that still
            // wants the sprite needs a reference of its own.
            sprite->release();
            it = _letterSprites.erase(it);
            continue;
        }
        const LetterInfo& letter = _letters[index];
        FontLetterDefinition def;
        _fontAtlas->getLetterDefinitionForChar(letter.character, def);
        Texture2D* page = _fontAtlas->getTexture(def.textureID);
        if (page != nullptr && letter.valid && letter.width > 0.0f) {
            sprite->setTexture(page);
            const float pixels = Director::getInstance()->getContentScaleFactor();
            // The texture rectangle is in points, so U and V are divided by the content scale
            // factor: 64 pixels at factor 2 give 32. The last argument is the size shown, which
            // for a bitmap font includes its scale.
            sprite->setTextureRect(Rect(def.U / pixels, def.V / pixels, def.width, def.height), false,
                                   Size(letter.width, letter.height));
        } else {
            // A space or a missing character still has a sprite, with an empty picture.
            sprite->setTextureRect(Rect::ZERO, false, Size::ZERO);
        }
        // `letter.x` and `letter.y` are the left and top edges, so half the size is added and
        // subtracted to reach the centre, where the sprite's anchor is taken to be.
        sprite->setPosition(Vec2(letter.x + letter.width / 2.0f, letter.y - letter.height / 2.0f));
        ++it;
    }
}

// --- Node ------------------------------------------------------------------------------------

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
    // From now on setFontAtlas leaves the blend function alone, whatever atlas the label moves to.
    _blendFuncSet = true;
}

void Label::updateColor() {
    if (_textSprite != nullptr) {
        _textSprite->setColor(_displayedColor);
        _textSprite->setOpacity(_displayedOpacity);
    }
    // The shadow gets the opacity but not the colour, since its own colour is rendered into its
    // texture.
    if (_shadowSprite != nullptr) {
        _shadowSprite->setOpacity(_displayedOpacity);
    }
}

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!_visible) {
        return;
    }
    // The layout must come before Node::visit: it can change the content size and remove letter
    // sprites from the children, which must not happen while they are being walked.
    updateContent();
    Node::visit(renderer, parentTransform, parentFlags);
}

// Hands out passes in order and makes a new one when they run out. `used` starts at 0 in each
// draw, so passes and their quad storage are reused. They are held by pointer, so references to
// earlier passes stay valid as the list grows.
QuadPass& Label::nextPass(size_t& used) {
    if (used == _passes.size()) {
        _passes.push_back(std::make_unique<QuadPass>());
    }
    QuadPass& pass = *_passes[used++];
    pass.quads.clear();
    return pass;
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr) {
        return;
    }
    if (_currentLabelType == LabelType::STRING_TEXTURE) {
        if (_shadowSprite != nullptr) {
            // These sprites are not children of the label, so they are visited by hand. The dirty
            // flag is forced so that they take the transform passed in here.
            _shadowSprite->visit(renderer, transform, flags | FLAGS_TRANSFORM_DIRTY);
        }
        if (_textSprite != nullptr) {
            _textSprite->visit(renderer, transform, flags | FLAGS_TRANSFORM_DIRTY);
        }
    }
    // Called for system-font labels too, whose underline and strike-through bars are drawn there;
    // the part for letters skips them.
    queueAtlasPasses(renderer, transform, flags);
}

void Label::queueAtlasPasses(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    size_t used = 0;
    // Passes on a pointer into the pass's quads, so a pass must be filled completely before it is
    // queued: a later push_back could move the storage.
    const auto queue = [&](QuadPass& pass, Texture2D* texture) {
        pass.queue(renderer, texture, _blendFunc, pass.quads.data(), static_cast<int>(pass.quads.size()), _globalZOrder,
                   transform, flags);
    };
    const auto setColour = [](backend::ProgramState* state, const char* name, const Color4F& colour) {
        state->setUniform(state->getUniformLocation(name), &colour, sizeof(colour));
    };
    // The callers below use 0 for the text itself, 1 for the ring and 2 for the shadow.
    const auto setEffect = [](backend::ProgramState* state, int type) {
        state->setUniform(state->getUniformLocation("u_effectType"), &type, sizeof(type));
    };

    // One letter's quad moved by (dx, dy), in `colour` scaled by the letter's own.
    const auto letterQuad = [&](size_t i, float dx, float dy, Color4B colour, Texture2D* page,
                                const FontLetterDefinition& def, V3F_C4B_T2F_Quad& quad) -> bool {
        const LetterInfo& letter = _letters[i];
        const float pixels = Director::getInstance()->getContentScaleFactor();
        const float pw = static_cast<float>(page->getPixelsWide());
        const float ph = static_cast<float>(page->getPixelsHigh());
        // U and V are already in pixels, width and height are in points. On a page 512 wide with
        // factor 2, U = 64 and a width of 16 give u0 = 0.125 and u1 = (64 + 32) / 512 = 0.1875.
        // The unscaled `def.width` is used, as the page knows nothing of the bitmap font's scale.
        const float u0 = def.U / pw;
        const float v0 = def.V / ph;
        const float u1 = (def.U + def.width * pixels) / pw;
        const float v1 = (def.V + def.height * pixels) / ph;
        // Order top-left, bottom-left, top-right, bottom-right. `local`, `vertices` and `uv` below
        // use the same order and must be changed together.
        Vec3 corners[4] = {Vec3(letter.x, letter.y, 0.0f), Vec3(letter.x, letter.y - letter.height, 0.0f),
                           Vec3(letter.x + letter.width, letter.y, 0.0f),
                           Vec3(letter.x + letter.width, letter.y - letter.height, 0.0f)};
        auto sprite = _letterSprites.find(static_cast<int>(i));
        if (sprite != _letterSprites.end()) {
            Sprite* s = sprite->second;
            // A hidden letter returns no quad, and as the passes all go through here, its shadow
            // and ring vanish with it.
            if (!s->isVisible() || s->getDisplayedOpacity() == 0) {
                return false;
            }
            // The sprite's own transform replaces the laid-out corners, so a letter the caller
            // moved, turned or scaled is drawn that way in each pass.
            const Mat4& toLabel = s->getNodeToParentTransform();
            const Vec3 local[4] = {Vec3(0.0f, letter.height, 0.0f), Vec3(0.0f, 0.0f, 0.0f),
                                   Vec3(letter.width, letter.height, 0.0f), Vec3(letter.width, 0.0f, 0.0f)};
            for (int k = 0; k < 4; ++k) {
                toLabel.transformPoint(local[k], &corners[k]);
            }
            const Color3B& tint = s->getDisplayedColor();
            // Bytes are widened to int before multiplying, so the product does not overflow: 200 *
            // 128 / 255 gives 100.
            colour.r = static_cast<uint8_t>(colour.r * tint.r / 255);
            colour.g = static_cast<uint8_t>(colour.g * tint.g / 255);
            colour.b = static_cast<uint8_t>(colour.b * tint.b / 255);
            colour.a = static_cast<uint8_t>(colour.a * s->getDisplayedOpacity() / 255);
        }
        V3F_C4B_T2F* vertices[4] = {&quad.tl, &quad.bl, &quad.tr, &quad.br};
        const Vec2 uv[4] = {Vec2(u0, v0), Vec2(u0, v1), Vec2(u1, v0), Vec2(u1, v1)};
        for (int k = 0; k < 4; ++k) {
            // The offset is added after the sprite's transform, so the shadow of a turned letter
            // still falls in the label's direction.
            vertices[k]->vertices = Vec3(corners[k].x + dx, corners[k].y + dy, 0.0f);
            vertices[k]->colors[0] = colour.r;
            vertices[k]->colors[1] = colour.g;
            vertices[k]->colors[2] = colour.b;
            vertices[k]->colors[3] = colour.a;
            vertices[k]->texCoords = uv[k];
        }
        return true;
    };

    if (_fontAtlas != nullptr && _currentLabelType != LabelType::STRING_TEXTURE && !_letters.empty()) {
        const bool trueType = _fontAtlas->isTrueType();
        const bool ring = _currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW;
        const Color4B nodeColour(_displayedColor, _displayedOpacity);
        // For TrueType the colour travels in a uniform and the vertices carry just the node's
        // opacity in white. Bitmap pages have no such uniform, so colour and opacity are combined
        // in the vertex colour.
        const Color4B shadowColour = trueType ? Color4B(255, 255, 255, _displayedOpacity)
                                              : Color4B(Color4F(_shadowColor4F.r, _shadowColor4F.g, _shadowColor4F.b,
                                                                _shadowColor4F.a * _displayedOpacity / 255.0f));
        const Color4B ringColour = trueType ? Color4B(255, 255, 255, _displayedOpacity)
                                            : Color4B(Color4F(_effectColorF.r, _effectColorF.g, _effectColorF.b,
                                                              _effectColorF.a * _displayedOpacity / 255.0f));
        // Offsets of the copies that draw a bitmap font's outline.
        std::vector<Vec2> ringOffsets;
        if (ring && !trueType && _outlineSize > 0) {
            const float r = static_cast<float>(_outlineSize);
            // Eight copies, 45 degrees apart, at the outline's distance: for a width of 2 the
            // first two lie at (2, 0) and (1.41, 1.41). Rounding to hundredths turns tiny cosine
            // leftovers into exact zeros.
            for (int k = 0; k < 8; ++k) {
                const float angle = static_cast<float>(k) * 3.14159265f / 4.0f;
                ringOffsets.emplace_back(std::round(std::cos(angle) * r * 100.0f) / 100.0f,
                                         std::round(std::sin(angle) * r * 100.0f) / 100.0f);
            }
        }
        const uint32_t textProgram = trueType ? backend::LABEL_NORMAL : backend::POSITION_TEXTURE_COLOR;
        // A quad command draws with one texture, so the letters are sorted by page and each page
        // gets its own set of passes.
        for (size_t page = 0; page < _fontAtlas->getPageCount(); ++page) {
            Texture2D* texture = _fontAtlas->getTexture(static_cast<int>(page));
            if (texture == nullptr) {
                continue;
            }
            // Every pass of this page draws the same letters.
            std::vector<std::pair<size_t, FontLetterDefinition>> onPage;
            for (size_t i = 0; i < _letters.size(); ++i) {
                const LetterInfo& letter = _letters[i];
                // Spaces and characters without a definition take part in the layout but have
                // nothing to draw.
                if (!letter.valid || letter.width <= 0.0f || letter.height <= 0.0f) {
                    continue;
                }
                FontLetterDefinition def;
                if (_fontAtlas->getLetterDefinitionForChar(letter.character, def) &&
                    def.textureID == static_cast<int>(page)) {
                    onPage.emplace_back(i, def);
                }
            }
            if (onPage.empty()) {
                continue;
            }
            const auto fill = [&](QuadPass& pass, float dx, float dy, const Color4B& colour) {
                // Adds one quad for each visible letter of this page; the ring pass of a bitmap
                // font calls it once per offset on the same pass.
                for (const auto& [i, def] : onPage) {
                    V3F_C4B_T2F_Quad quad;
                    if (letterQuad(i, dx, dy, colour, texture, def, quad)) {
                        pass.quads.push_back(quad);
                    }
                }
            };
            if (_shadowEnabled) {
                QuadPass& pass = nextPass(used);
                if (trueType) {
                    // An outlined or glowing label casts the shadow of the grown glyph, so it uses
                    // the outline program, whose colour uniform has another name.
                    backend::ProgramState* state = pass.use(ring ? backend::LABEL_OUTLINE : backend::LABEL_NORMAL);
                    // The shadow fades with the text's own alpha: 0.5 with a text alpha of 128
                    // gives about 0.25. The node's opacity comes on top through the vertex colour.
                    const Color4F shadow(_shadowColor4F.r, _shadowColor4F.g, _shadowColor4F.b,
                                         _shadowColor4F.a * _textColor.a / 255.0f);
                    setColour(state, ring ? "u_effectColor" : "u_textColor", shadow);
                    setEffect(state, 2);
                } else {
                    pass.use(backend::POSITION_TEXTURE_COLOR);
                }
                fill(pass, _shadowOffset.width, _shadowOffset.height, shadowColour);
                queue(pass, texture);
            }
            // A bitmap font without ring offsets has no ring to draw, and an empty pass is
            // avoided.
            if (ring && (trueType || !ringOffsets.empty())) {
                QuadPass& pass = nextPass(used);
                if (trueType) {
                    backend::ProgramState* state = pass.use(backend::LABEL_OUTLINE);
                    setColour(state, "u_effectColor", _effectColorF);
                    setEffect(state, 1);
                    fill(pass, 0.0f, 0.0f, ringColour);
                } else {
                    pass.use(backend::POSITION_TEXTURE_COLOR);
                    // The copies go into one pass, so ten letters with eight offsets make 80 quads
                    // in a single command.
                    for (const Vec2& offset : ringOffsets) {
                        fill(pass, offset.x, offset.y, ringColour);
                    }
                }
                queue(pass, texture);
            }
            QuadPass& text = nextPass(used);
            backend::ProgramState* state = text.use(textProgram);
            Color4B colour = nodeColour;
            if (trueType) {
                setColour(state, "u_textColor", Color4F(_textColor));
                setEffect(state, 0);
            } else {
                // The plain textured program takes its tint from the vertices alone, so the text
                // colour is multiplied into the node's colour here.
                colour.r = static_cast<uint8_t>(colour.r * _textColor.r / 255);
                colour.g = static_cast<uint8_t>(colour.g * _textColor.g / 255);
                colour.b = static_cast<uint8_t>(colour.b * _textColor.b / 255);
                colour.a = static_cast<uint8_t>(colour.a * _textColor.a / 255);
            }
            fill(text, 0.0f, 0.0f, colour);
            queue(text, texture);
        }
    }

    if (!_decorationLines.empty()) {
        TextureCache* cache = Director::getInstance()->getTextureCache();
        // The bars use the same textured program as bitmap letters, so they need a texture that
        // leaves the vertex colour unchanged. Without a texture cache they are left out.
        Texture2D* white = cache != nullptr ? cache->getWhiteTexture() : nullptr;
        if (white != nullptr) {
            QuadPass& pass = nextPass(used);
            pass.use(backend::POSITION_TEXTURE_COLOR);
            // Node colour times text colour, as for bitmap letters, so the bars match the text.
            // They do not follow the tint of single letters.
            const Color4B colour(static_cast<uint8_t>(_displayedColor.r * _textColor.r / 255),
                                 static_cast<uint8_t>(_displayedColor.g * _textColor.g / 255),
                                 static_cast<uint8_t>(_displayedColor.b * _textColor.b / 255),
                                 static_cast<uint8_t>(_displayedOpacity * _textColor.a / 255));
            for (const Rect& bar : _decorationLines) {
                V3F_C4B_T2F_Quad quad;
                const float x0 = bar.origin.x;
                const float y0 = bar.origin.y;
                const float x1 = x0 + bar.size.width;
                const float y1 = y0 + bar.size.height;
                // y grows upwards, so the top corners take y1, the bar's lower edge plus its
                // thickness.
                quad.tl.vertices = Vec3(x0, y1, 0.0f);
                quad.bl.vertices = Vec3(x0, y0, 0.0f);
                quad.tr.vertices = Vec3(x1, y1, 0.0f);
                quad.br.vertices = Vec3(x1, y0, 0.0f);
                for (V3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
                    v->colors[0] = colour.r;
                    v->colors[1] = colour.g;
                    v->colors[2] = colour.b;
                    v->colors[3] = colour.a;
                    // All four corners point at the middle of the white texture, so the whole bar
                    // samples one spot, away from the texture's edges.
                    v->texCoords = Vec2(0.5f, 0.5f);
                }
                pass.quads.push_back(quad);
            }
            queue(pass, white);
        }
    }
}

}  // namespace ax
