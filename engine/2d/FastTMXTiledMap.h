// ax::FastTMXTiledMap: a node that draws a Tiled map (orthogonal placement), one child layer node
// per map layer in file order. ax::FastTMXLayer draws its tiles as quads of its tile set's
// texture, built once when it is made, one quad command per 10,000 tiles. A layer draws with
// one tile set, that of its first tile; tiles of other tile sets, and numbers naming no tile of
// the tile set's image, are left empty. The horizontal and vertical flip flags mirror a tile.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "2d/Forward.h"
#include "2d/TMXMapInfo.h"
#include "base/Node.h"
#include "renderer/TrianglesCommand.h"

namespace ax {

class FastTMXLayer : public Node {
public:
    // Autoreleased; null when the layer's tile set has no loadable image.
    static FastTMXLayer* create(TMXTilesetInfo* tileset, TMXLayerInfo* layer, TMXMapInfo* map);
    ~FastTMXLayer() override;

    const std::string& getLayerName() const { return _layerName; }
    const Size& getLayerSize() const { return _layerSize; }
    // The tile number at (column, row from the top), flags included; 0 outside the layer.
    uint32_t getTileGIDAt(const Vec2& tileCoordinate) const;
    size_t getDrawnTileCount() const { return _quads.size(); }
    Texture2D* getTexture() const { return _texture; }

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    FastTMXLayer() = default;
    // The layer is built only from its tileset; the plain node init stays reachable.
    using Node::init;
    bool init(TMXTilesetInfo* tileset, TMXLayerInfo* layer, TMXMapInfo* map);

    std::string _layerName;
    Size _layerSize;
    Size _mapTileSize;
    std::vector<uint32_t> _tiles;
    Texture2D* _texture = nullptr;
    std::vector<V3F_C4B_T2F_Quad> _quads;
    struct DrawState;
    std::unique_ptr<DrawState> _drawState;
};

class FastTMXTiledMap : public Node {
public:
    // The map of the file, autoreleased; null when it cannot be read.
    static FastTMXTiledMap* create(std::string_view tmxFile);
    // The map of the text, its images relative to `resourcePath`.
    static FastTMXTiledMap* createWithXML(std::string_view tmxText, std::string_view resourcePath);
    ~FastTMXTiledMap() override;

    // The layer of that name, or null.
    FastTMXLayer* getLayer(std::string_view name) const;
    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    int getMapOrientation() const { return _orientation; }
    const ValueMap& getProperties() const { return _properties; }

protected:
    FastTMXTiledMap() = default;
    bool buildWith(TMXMapInfo* map);

    Size _mapSize;
    Size _tileSize;
    int _orientation = TMXMapInfo::ORTHOGONAL;
    ValueMap _properties;
};

}  // namespace ax
