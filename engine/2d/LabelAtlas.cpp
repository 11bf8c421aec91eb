/*
 * Turns a text into one textured quad per byte, laid out left to right in a single row. Creation
 * sets up the atlas node with room for the text, stores the first character code, then sets the
 * text. Setting a text makes sure the atlas has the capacity, stores the string and rebuilds the
 * quads from it, so string, quads, content size and draw count change together.
 */
#include "2d/LabelAtlas.h"

#include <fmt/format.h>

#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/TrianglesCommand.h"

namespace ax {

LabelAtlas* LabelAtlas::create(std::string_view text, std::string_view charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A missing cache is handled like an image that fails to load: both end in a null label.
    Texture2D* texture = cache != nullptr ? cache->addImage(charMapFile) : nullptr;
    return texture != nullptr ? create(text, texture, itemWidth, itemHeight, startCharMap) : nullptr;
}

LabelAtlas* LabelAtlas::create(std::string_view text, Texture2D* texture, int itemWidth, int itemHeight,
                               int startCharMap) {
    auto* label = new LabelAtlas();
    return detail::autoreleaseIf(label, label->initWithString(text, texture, itemWidth, itemHeight, startCharMap));
}

bool LabelAtlas::initWithString(std::string_view text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    if (!initWithTexture(texture, itemWidth, itemHeight, static_cast<int>(text.size()))) {
        return false;
    }
    // Must come before setString, which builds the quads and subtracts this code from each byte.
    _mapStartChar = startCharMap;
    setString(text);
    return true;
}

std::string LabelAtlas::description() const {
    return fmt::format("<LabelAtlas | Tag = {}, Label = '{}'>", _tag, _string);
}

void LabelAtlas::setString(std::string_view text) {
    if (_textureAtlas == nullptr) {
        return;
    }
    // Grows the atlas before anything is changed, so when growing fails the old text and its quads
    // stay as they were.
    if (text.size() > _textureAtlas->getCapacity() && !_textureAtlas->resizeCapacity(text.size())) {
        return;
    }
    _string = std::string(text);
    updateAtlasValues();
    setContentSize(Size(static_cast<float>(_string.size()) * static_cast<float>(_itemWidth),
                        static_cast<float>(_itemHeight)));
    _quadsToDraw = _string.size();
}

void LabelAtlas::updateAtlasValues() {
    Texture2D* texture = getTexture();
    if (_textureAtlas == nullptr || texture == nullptr) {
        return;
    }
    const float textureWide = static_cast<float>(texture->getPixelsWide());
    const float textureHigh = static_cast<float>(texture->getPixelsHigh());
    const float cellW = itemWidthInPixels();
    const float cellH = itemHeightInPixels();
    const int cells = _itemsPerRow * _itemsPerColumn;
    const Color4B colour(_displayedColor, _displayedOpacity);
    const auto w = static_cast<float>(_itemWidth);
    const auto h = static_cast<float>(_itemHeight);
    // Clears the quads of the previous text, which may have been longer than this one.
    _textureAtlas->removeAllQuads();
    for (size_t i = 0; i < _string.size(); ++i) {
        // The unsigned cast keeps bytes from 128 up from turning negative where char is signed.
        // With a first character of 48, byte 51 gives cell 3.
        const int cell = static_cast<int>(static_cast<unsigned char>(_string[i])) - _mapStartChar;
        V3F_C4B_T2F_Quad quad;
        const float x = static_cast<float>(i) * w;
        float right = x + w;
        float top = h;
        float left = 0.0f, u1 = 0.0f, v0 = 0.0f, v1 = 0.0f;
        if (cell < 0 || cell >= cells) {
            right = x;  // an empty cell: no area, nothing drawn
            top = 0.0f;
        } else {
            // Column and row come from the remainder and quotient: with 8 cells per row, cell 13
            // is column 5, row 1. Texture coordinates use the cell size in pixels, while positions
            // use the item size.
            left = static_cast<float>(cell % _itemsPerRow) * cellW / textureWide;
            u1 = left + cellW / textureWide;
            v0 = static_cast<float>(cell / _itemsPerRow) * cellH / textureHigh;
            v1 = v0 + cellH / textureHigh;
        }
        quad.tl.vertices = Vec3(x, top, 0.0f);
        quad.bl.vertices = Vec3(x, 0.0f, 0.0f);
        quad.tr.vertices = Vec3(right, top, 0.0f);
        quad.br.vertices = Vec3(right, 0.0f, 0.0f);
        quad.tl.texCoords = Vec2(left, v0);
        quad.bl.texCoords = Vec2(left, v1);
        quad.tr.texCoords = Vec2(u1, v0);
        quad.br.texCoords = Vec2(u1, v1);
        for (V3F_C4B_T2F* vertex : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            vertex->colors[0] = colour.r;
            vertex->colors[1] = colour.g;
            vertex->colors[2] = colour.b;
            vertex->colors[3] = colour.a;
        }
        // Written for empty cells too, so quad i belongs to byte i.
        _textureAtlas->updateQuad(quad, i);
    }
}

}  // namespace ax
