// ax::TMXMapInfo: a Tiled map (".tmx") read into its layers and tile sets.
//
// Read: the map's orientation, size in tiles, tile size and properties; each tile set's first
// tile number, name, tile size, spacing, margin and image; each layer's name, size, visibility,
// opacity, offset, properties and tile numbers row by row (top row first), from base64 data,
// uncompressed or zlib/gzip compressed. A layer whose data does not hold exactly width × height
// tile numbers (short, or inflating past that) makes the whole map fail with a log line;
// nothing is read out of bounds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Object.h"
#include "base/Rect.h"
#include "base/Size.h"
#include "base/Value.h"
#include "base/Vec2.h"

namespace ax {

// Tile numbers carry flip flags in their top bits.
constexpr uint32_t kTMXTileHorizontalFlag = 0x80000000u;
constexpr uint32_t kTMXTileVerticalFlag = 0x40000000u;
constexpr uint32_t kTMXTileDiagonalFlag = 0x20000000u;
constexpr uint32_t kTMXFlippedMask = ~(kTMXTileHorizontalFlag | kTMXTileVerticalFlag | kTMXTileDiagonalFlag);

class TMXLayerInfo : public Object {
public:
    TMXLayerInfo() = default;

    std::string _name;
    // In tiles.
    Size _layerSize;
    // Row by row, top row first; 0 is no tile.
    std::vector<uint32_t> _tiles;
    bool _visible = true;
    uint8_t _opacity = 255;
    Vec2 _offset;
    ValueMap _properties;
};

class TMXTilesetInfo : public Object {
public:
    TMXTilesetInfo() = default;

    // The rectangle of the tile in the tile set's image, in pixels from its top-left corner
    // (the flip flags ignored); a zero rectangle for a number outside the image.
    Rect getRectForGID(uint32_t gid) const { return getRectForGID(gid, _imageSize); }
    // The same in an image of the given size.
    Rect getRectForGID(uint32_t gid, const Size& imageSize) const;

    std::string _name;
    uint32_t _firstGid = 1;
    Size _tileSize;
    int _spacing = 0;
    int _margin = 0;
    // The image's path (relative paths resolved against the map's folder).
    std::string _sourceImage;
    // In pixels; 0 when the file did not say (the texture's size is used then).
    Size _imageSize;
};

class TMXMapInfo : public Object {
public:
    enum Orientation { ORTHOGONAL = 0, HEXAGONAL = 1, ISOMETRIC = 2, STAGGERED = 3 };

    // The map of the file, autoreleased; null (with a log line) when it cannot be read.
    static TMXMapInfo* create(std::string_view tmxFile);
    // The map of the text; relative image paths resolve against `resourcePath`.
    static TMXMapInfo* createWithXML(std::string_view tmxText, std::string_view resourcePath);

    ~TMXMapInfo() override;

    int getOrientation() const { return _orientation; }
    const Size& getMapSize() const { return _mapSize; }
    const Size& getTileSize() const { return _tileSize; }
    const std::vector<TMXLayerInfo*>& getLayers() const { return _layers; }
    const std::vector<TMXTilesetInfo*>& getTilesets() const { return _tilesets; }
    const ValueMap& getProperties() const { return _properties; }
    const std::string& getTMXFileName() const { return _tmxFileName; }
    // The tile set a tile number belongs to (the last whose first number is not above it).
    TMXTilesetInfo* tilesetForGID(uint32_t gid) const;

    // Maps bigger than this many tiles a layer are refused.
    static constexpr size_t kMaxTilesPerLayer = 16u * 1024u * 1024u;

private:
    TMXMapInfo() = default;
    bool parse(std::string_view text, const std::string& folder);

    friend class TMXReader;
    int _orientation = ORTHOGONAL;
    Size _mapSize;
    Size _tileSize;
    std::vector<TMXLayerInfo*> _layers;
    std::vector<TMXTilesetInfo*> _tilesets;
    ValueMap _properties;
    std::string _tmxFileName;
};

}  // namespace ax
