/*
 * Cuts one texture into a grid of equal items and draws quads held in a retained texture atlas.
 * Initialisation stores the item size, picks a blend function, makes the atlas and counts the
 * grid; subclasses then write the quads, and draw passes them to a QuadPass made on first use. The
 * grid depends on the texture, the item size and the content scale setting, so setTexture and
 * setIgnoreContentScaleFactor count it again.
 */
#include "2d/AtlasNode.h"

#include "2d/QuadPass.h"

#include "base/Autoreleased.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/ProgramManager.h"

namespace ax {

AtlasNode::AtlasNode() = default;

AtlasNode::~AtlasNode() {
    delete _pass;
    if (_textureAtlas != nullptr) {
        _textureAtlas->release();
    }
}

AtlasNode* AtlasNode::create(std::string_view tileFile, int itemWidth, int itemHeight, int itemsToRender) {
    auto* node = new AtlasNode();
    return detail::autoreleaseIf(node, node->initWithTileFile(tileFile, itemWidth, itemHeight, itemsToRender));
}

bool AtlasNode::initWithTileFile(std::string_view tileFile, int itemWidth, int itemHeight, int itemsToRender) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    Texture2D* texture = cache != nullptr ? cache->addImage(tileFile) : nullptr;
    return texture != nullptr && initWithTexture(texture, itemWidth, itemHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int itemsToRender) {
    if (texture == nullptr || itemWidth <= 0 || itemHeight <= 0 || itemsToRender < 0) {
        return false;
    }
    Node::init();
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    // Premultiplied colours already carry their alpha, so the source factor is ONE; multiplying by
    // alpha again would darken translucent pixels.
    _blendFunc = texture->hasPremultipliedAlpha()
                     ? BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA}
                     : BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    TextureAtlas* atlas = TextureAtlas::createWithTexture(texture, static_cast<size_t>(itemsToRender));
    if (atlas == nullptr) {
        return false;
    }
    setTextureAtlas(atlas);
    calculateMaxItems();
    // This is only an upper limit: draw also stops at the number of quads the atlas really holds,
    // so nothing shows until quads are written.
    _quadsToDraw = static_cast<size_t>(itemsToRender);
    return true;
}

Texture2D* AtlasNode::getTexture() const { return _textureAtlas != nullptr ? _textureAtlas->getTexture() : nullptr; }

void AtlasNode::setTexture(Texture2D* texture) {
    if (_textureAtlas != nullptr) {
        _textureAtlas->setTexture(texture);
        calculateMaxItems();
    }
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas) {
    if (textureAtlas == _textureAtlas) {
        return;
    }
    // The new atlas is retained before the old one is released. The grid is not counted here,
    // which is why initWithTexture calls calculateMaxItems straight afterwards.
    if (textureAtlas != nullptr) {
        textureAtlas->retain();
    }
    if (_textureAtlas != nullptr) {
        _textureAtlas->release();
    }
    _textureAtlas = textureAtlas;
}

void AtlasNode::setIgnoreContentScaleFactor(bool ignore) {
    if (ignore != _ignoreContentScaleFactor) {
        _ignoreContentScaleFactor = ignore;
        // The grid comes first, so that an override of updateAtlasValues reads row and column
        // counts that match the new setting.
        calculateMaxItems();
        updateAtlasValues();
    }
}

// With a content scale factor of 2, an item 16 wide gives 32 pixels, or 16 when the factor is
// ignored.
float AtlasNode::itemWidthInPixels() const {
    return _ignoreContentScaleFactor ? static_cast<float>(_itemWidth)
                                     : static_cast<float>(_itemWidth) * Director::getInstance()->getContentScaleFactor();
}

float AtlasNode::itemHeightInPixels() const {
    return _ignoreContentScaleFactor ? static_cast<float>(_itemHeight)
                                     : static_cast<float>(_itemHeight) * Director::getInstance()->getContentScaleFactor();
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = getTexture();
    if (texture == nullptr || _itemWidth <= 0 || _itemHeight <= 0) {
        _itemsPerRow = 0;
        _itemsPerColumn = 0;
        return;
    }
    const Size size = _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The cast drops a partial item at the edge: a texture 100 wide with items 32 wide gives
    // 3.125, so 3 items per row.
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::updateColor() {
    if (_textureAtlas == nullptr) {
        return;
    }
    V3F_C4B_T2F_Quad* quads = _textureAtlas->getQuads();
    // Covers the quads in the atlas beyond _quadsToDraw too, so raising that limit later does not
    // reveal old colours.
    const size_t count = _textureAtlas->getTotalQuads();
    for (size_t i = 0; i < count; ++i) {
        for (V3F_C4B_T2F* vertex : {&quads[i].tl, &quads[i].bl, &quads[i].tr, &quads[i].br}) {
            vertex->colors[0] = _displayedColor.r;
            vertex->colors[1] = _displayedColor.g;
            vertex->colors[2] = _displayedColor.b;
            vertex->colors[3] = _displayedOpacity;
        }
    }
}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    Texture2D* texture = getTexture();
    // With _quadsToDraw at 10 and 4 quads in the atlas, 4 are drawn. A missing atlas gives 0 and
    // returns below, before the atlas is dereferenced.
    const size_t count = std::min(_quadsToDraw, _textureAtlas != nullptr ? _textureAtlas->getTotalQuads() : 0);
    if (renderer == nullptr || texture == nullptr || count == 0) {
        return;
    }
    if (_pass == nullptr) {
        _pass = new QuadPass();
        _pass->use(backend::POSITION_TEXTURE_COLOR);
    }
    _pass->queue(renderer, texture, _blendFunc, _textureAtlas->getQuads(), static_cast<int>(count), _globalZOrder,
                 transform, flags);
}

}  // namespace ax
