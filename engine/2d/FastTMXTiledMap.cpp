/*
 * Turns a parsed tile map into nodes and draws them as textured quads. `create` and
 * `createWithXML` parse the map, then `buildWith` makes a child layer for each map layer that has
 * a usable tile set. The layer's `init` does the costly part once: it turns tile numbers into
 * quads in layer space. `draw` then refreshes the alpha if the opacity changed and hands runs of
 * those quads to the renderer, so moving a layer costs no rebuild.
 */
#include "2d/FastTMXTiledMap.h"

#include <algorithm>

#include "2d/DrawProgram.h"
#include "base/Autoreleased.h"
#include "base/Director.h"
#include "base/Log.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"
#include "renderer/backend/Program.h"
#include "renderer/backend/ProgramManager.h"
#include "renderer/backend/ProgramState.h"
#include "renderer/backend/Texture.h"

namespace ax {

namespace fast_tmx_cpp {

// Quads one command draws (the shared index array holds 10,922).
constexpr size_t kQuadsPerDraw = 10000;

}  // namespace fast_tmx_cpp

// The commands are held by pointer so that their addresses, which `draw` gives to the renderer,
// stay the same when the vector grows.
struct FastTMXLayer::DrawState {
    DrawProgram program;
    std::vector<std::unique_ptr<QuadCommand>> commands;
};

FastTMXLayer* FastTMXLayer::create(TMXTilesetInfo* tileset, TMXLayerInfo* layer, TMXMapInfo* map) {
    auto* node = new FastTMXLayer();
    return detail::autoreleaseIf(node, node->init(tileset, layer, map));
}

FastTMXLayer::~FastTMXLayer() {
    if (_texture != nullptr) {
        _texture->release();
    }
}

bool FastTMXLayer::init(TMXTilesetInfo* tileset, TMXLayerInfo* layer, TMXMapInfo* map) {
    if (tileset == nullptr || layer == nullptr || map == nullptr || !Node::init()) {
        return false;
    }
    TextureCache* cache = Director::getInstance()->getTextureCache();
    _texture = cache != nullptr && !tileset->_sourceImage.empty() ? cache->addImage(tileset->_sourceImage) : nullptr;
    if (_texture == nullptr) {
        log(LogLevel::Error, "{}FastTMXLayer: no tile set image '{}' for the layer '{}'\n", tileset->_sourceImage,
            layer->_name);
        return false;
    }
    // The layer holds its own reference, which the destructor gives back, so the texture outlives
    // its entry in the texture cache. `_texture` is set only here, so the destructor's null test
    // covers a layer whose `init` failed early.
    _texture->retain();
    _texture->setNearestFiltering();
    _layerName = layer->_name;
    _layerSize = layer->_layerSize;
    _mapTileSize = map->getTileSize();
    _tiles = layer->_tiles;
    setVisible(layer->_visible);
    setOpacity(layer->_opacity);
    setPosition(layer->_offset);

    // The image's own size where the file gave none.
    const float wide = static_cast<float>(_texture->getPixelsWide());
    const float high = static_cast<float>(_texture->getPixelsHigh());
    Size imageSize = tileset->_imageSize;
    // A stated size larger than the texture is replaced too, as it would let tile rectangles reach
    // past the real pixels.
    if (imageSize.width <= 0.0f || imageSize.height <= 0.0f || imageSize.width > wide || imageSize.height > high) {
        imageSize = Size(wide, high);
    }
    const auto columns = static_cast<size_t>(_layerSize.width);
    const auto rows = static_cast<size_t>(_layerSize.height);
    const float tileWidth = _mapTileSize.width;
    const float tileHeight = _mapTileSize.height;
    const float drawnWidth = tileset->_tileSize.width;
    const float drawnHeight = tileset->_tileSize.height;
    setContentSize(Size(static_cast<float>(columns) * tileWidth, static_cast<float>(rows) * tileHeight));
    const uint8_t alpha = 255;
    for (size_t row = 0; row < rows; ++row) {
        for (size_t column = 0; column < columns; ++column) {
            // Tiles are stored row by row from the top: with 10 columns, column 3 of row 2 is
            // entry 23. The list must hold columns times rows entries, as the index is not checked
            // here.
            const uint32_t gid = _tiles[row * columns + column];
            // The mask leaves the tile number without its flip flags, so a number of 0 is an empty
            // cell whatever flags it carries.
            if ((gid & kTMXFlippedMask) == 0 || map->tilesetForGID(gid) != tileset) {
                continue;
            }
            const Rect rect = tileset->getRectForGID(gid, imageSize);
            if (rect.size.width <= 0.0f) {
                continue;
            }
            // Texture coordinates divide by the texture's real size, not by `imageSize`: a 32
            // pixel tile at x 64 in a 256 pixel wide texture spans 0.25 to 0.375.
            float left = rect.origin.x / wide;
            float right = (rect.origin.x + rect.size.width) / wide;
            float top = rect.origin.y / high;
            float bottom = (rect.origin.y + rect.size.height) / high;
            // Flipping swaps texture coordinates only. The corners stay where they are, so a
            // flipped tile covers the same area.
            if ((gid & kTMXTileHorizontalFlag) != 0) {
                std::swap(left, right);
            }
            if ((gid & kTMXTileVerticalFlag) != 0) {
                std::swap(top, bottom);
            }
            // Row 0 is the top of the map; a tile taller than the map's grid grows upwards.
            const float x = static_cast<float>(column) * tileWidth;
            // Node coordinates grow upwards, so the row is turned round: with 3 rows of 32, row 0
            // sits at y 64 and row 2 at y 0.
            const float y = static_cast<float>(rows - 1 - row) * tileHeight;
            V3F_C4B_T2F_Quad quad;
            quad.bl.vertices = Vec3(x, y, 0.0f);
            quad.br.vertices = Vec3(x + drawnWidth, y, 0.0f);
            quad.tl.vertices = Vec3(x, y + drawnHeight, 0.0f);
            quad.tr.vertices = Vec3(x + drawnWidth, y + drawnHeight, 0.0f);
            quad.bl.texCoords = Vec2(left, bottom);
            quad.br.texCoords = Vec2(right, bottom);
            quad.tl.texCoords = Vec2(left, top);
            quad.tr.texCoords = Vec2(right, top);
            for (V3F_C4B_T2F* vertex : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
                // Each quad starts with the same alpha because `draw` takes the first quad's value
                // for that of the whole layer. The layer's opacity is first applied there.
                vertex->colors[3] = alpha;
            }
            _quads.push_back(quad);
        }
    }
    return true;
}

uint32_t FastTMXLayer::getTileGIDAt(const Vec2& tileCoordinate) const {
    const auto columns = static_cast<long long>(_layerSize.width);
    const auto rows = static_cast<long long>(_layerSize.height);
    const auto column = static_cast<long long>(tileCoordinate.x);
    const auto row = static_cast<long long>(tileCoordinate.y);
    // The sign is tested before truncation, since -0.5 would become column 0 and pass as inside
    // the layer.
    if (tileCoordinate.x < 0.0f || tileCoordinate.y < 0.0f || column >= columns || row >= rows) {
        return 0;
    }
    return _tiles[static_cast<size_t>(row * columns + column)];
}

void FastTMXLayer::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (renderer == nullptr || _quads.empty() || _texture == nullptr) {
        return;
    }
    // Made at the first draw, so a layer that is never drawn, or has no quads, makes no program
    // state.
    if (_drawState == nullptr) {
        _drawState = std::make_unique<DrawState>();
    }
    DrawState& state = *_drawState;
    backend::ProgramState* programState = state.program.prepare(_texture->getBackendTexture());
    // The layer's opacity reaches every tile.
    const uint8_t alpha = _displayedOpacity;
    // Comparing one corner is enough because this loop sets all corners together. While the
    // opacity stays the same, no vertex is touched.
    if (_quads.front().bl.colors[3] != alpha) {
        for (V3F_C4B_T2F_Quad& quad : _quads) {
            for (V3F_C4B_T2F* vertex : {&quad.bl, &quad.br, &quad.tl, &quad.tr}) {
                vertex->colors[3] = alpha;
            }
        }
    }
    // Premultiplied colours already contain their alpha, so multiplying by it again would darken
    // soft edges.
    const BlendFunc blend = _texture->hasPremultipliedAlpha()
                                ? BlendFunc{backend::BlendFactor::ONE, backend::BlendFactor::ONE_MINUS_SRC_ALPHA}
                                : BlendFunc{backend::BlendFactor::SRC_ALPHA, backend::BlendFactor::ONE_MINUS_SRC_ALPHA};
    // Rounds up, so a partly filled last run gets its own command: 25,000 quads need 3 draws, of
    // 10,000, 10,000 and 5,000.
    const size_t draws = (_quads.size() + fast_tmx_cpp::kQuadsPerDraw - 1) / fast_tmx_cpp::kQuadsPerDraw;
    // Commands are made once and used again on later draws. Setting the program state only here is
    // enough because `prepare` returns the same state for the life of the layer.
    while (state.commands.size() < draws) {
        state.commands.push_back(std::make_unique<QuadCommand>());
        state.commands.back()->getPipelineDescriptor().programState = programState;
    }
    for (size_t i = 0; i < draws; ++i) {
        const size_t first = i * fast_tmx_cpp::kQuadsPerDraw;
        const auto count = static_cast<int>(std::min(fast_tmx_cpp::kQuadsPerDraw, _quads.size() - first));
        state.commands[i]->init(_globalZOrder, _texture, blend, _quads.data() + first, count, transform, flags);
        renderer->addCommand(state.commands[i].get());
    }
}

FastTMXTiledMap* FastTMXTiledMap::create(std::string_view tmxFile) {
    TMXMapInfo* info = TMXMapInfo::create(tmxFile);
    auto* map = new FastTMXTiledMap();
    // `buildWith` reads `info` without a test, so the null check has to come first.
    return detail::autoreleaseIf(map, info != nullptr && map->buildWith(info));
}

FastTMXTiledMap* FastTMXTiledMap::createWithXML(std::string_view tmxText, std::string_view resourcePath) {
    TMXMapInfo* info = TMXMapInfo::createWithXML(tmxText, resourcePath);
    auto* map = new FastTMXTiledMap();
    return detail::autoreleaseIf(map, info != nullptr && map->buildWith(info));
}

FastTMXTiledMap::~FastTMXTiledMap() = default;

FastTMXLayer* FastTMXTiledMap::getLayer(std::string_view name) const {
    for (Node* child : _children) {
        // Children of other kinds are passed over. Where several layers share a name, the first in
        // child order is returned.
        auto* layer = dynamic_cast<FastTMXLayer*>(child);
        if (layer != nullptr && layer->getLayerName() == name) {
            return layer;
        }
    }
    return nullptr;
}

bool FastTMXTiledMap::buildWith(TMXMapInfo* map) {
    if (!Node::init()) {
        return false;
    }
    _mapSize = map->getMapSize();
    _tileSize = map->getTileSize();
    _orientation = map->getOrientation();
    _properties = map->getProperties();
    // Another orientation is only a warning: the map is still built on the rectangular grid.
    if (_orientation != TMXMapInfo::ORTHOGONAL) {
        log(LogLevel::Warn, "{}FastTMXTiledMap: '{}' is not orthogonal; its tiles are placed as if it were\n",
            map->getTMXFileName());
    }
    setContentSize(Size(_mapSize.width * _tileSize.width, _mapSize.height * _tileSize.height));
    int index = 0;
    for (TMXLayerInfo* layer : map->getLayers()) {
        // The tile set of the layer's first tile.
        TMXTilesetInfo* tileset = nullptr;
        for (uint32_t gid : layer->_tiles) {
            // Flags are masked off here as well, so a cell with flags but no tile number does not
            // choose the tile set.
            if ((gid & kTMXFlippedMask) != 0) {
                tileset = map->tilesetForGID(gid);
                break;
            }
        }
        // A layer without tiles, or whose first tile belongs to no tile set, gets no node, but its
        // index is still used up. Later layers thus keep their file position as z order: if the
        // second of three is empty, the others get 0 and 2. `getLayer` returns null for the
        // skipped one.
        if (tileset == nullptr) {
            ++index;
            continue;
        }
        FastTMXLayer* node = FastTMXLayer::create(tileset, layer, map);
        // One layer that cannot be made, such as one whose image does not load, fails the whole
        // map.
        if (node == nullptr) {
            return false;
        }
        addChild(node, index, layer->_name);
        ++index;
    }
    return true;
}

}  // namespace ax
