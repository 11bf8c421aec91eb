// ax::AtlasNode: a node that draws quads of one texture cut into a grid of equal items (rows of
// itemWidth × itemHeight points from the image's top-left), through one texture atlas and one
// quad command. Subclasses fill the quads in updateAtlasValues.
#pragma once

#include <cstddef>
#include <string_view>

#include "2d/BlendProtocol.h"
#include "2d/Forward.h"
#include "base/Node.h"

namespace ax {

class AtlasNode : public Node, public BlendProtocol {
public:
    // The image file (through the texture cache) cut into items; null when it cannot be loaded.
    static AtlasNode* create(std::string_view tileFile, int itemWidth, int itemHeight, int itemsToRender);

    ~AtlasNode() override;

    bool initWithTileFile(std::string_view tileFile, int itemWidth, int itemHeight, int itemsToRender);
    bool initWithTexture(Texture2D* texture, int itemWidth, int itemHeight, int itemsToRender);

    // Writes the quads from the node's own data; nothing here.
    virtual void updateAtlasValues() {}

    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    size_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(size_t quadsToDraw) { _quadsToDraw = quadsToDraw; }
    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    // True: items and the grid are measured in the texture's pixels, without the content scale
    // factor.
    void setIgnoreContentScaleFactor(bool ignore);
    bool isIgnoreContentScaleFactor() const { return _ignoreContentScaleFactor; }

    void setBlendFunc(const BlendFunc& blendFunc) override { _blendFunc = blendFunc; }
    const BlendFunc& getBlendFunc() const override { return _blendFunc; }
    void updateColor() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    AtlasNode();
    // The grid's size from the texture and the item size.
    void calculateMaxItems();
    // Item size in the texture's pixels.
    float itemWidthInPixels() const;
    float itemHeightInPixels() const;

    TextureAtlas* _textureAtlas = nullptr;
    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    size_t _quadsToDraw = 0;
    bool _ignoreContentScaleFactor = false;
    BlendFunc _blendFunc;

private:
    QuadPass* _pass = nullptr;
};

}  // namespace ax
