/*
 * Turns Tiled map XML into a TMXMapInfo that owns its layers and tile sets. Both create functions
 * end in parse, which runs a SAX parser over the text; the parser's callbacks drive TMXReader,
 * which writes straight into the map and keeps the element it is inside as its state. The first
 * refusal is stored and later events are ignored, so parse asks the reader for it once the parser
 * is done. Only then are the layers checked and the tile sets sorted, an order the lookup by tile
 * number depends on.
 */
#include "2d/TMXMapInfo.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Autoreleased.h"
#include "base/Base64.h"
#include "base/Log.h"
#include "platform/FileUtils.h"
#include "platform/SAXParser.h"

namespace ax {

namespace tmx_map_info_cpp {

// The list is flat: name, value, name, value, then a null. The loop therefore steps by two and
// stops at the first null; a null list counts as having no attributes. The result points into the
// parser's own list, so callers copy or convert it at once.
const char* attribute(const char** atts, std::string_view name) {
    for (size_t i = 0; atts != nullptr && atts[i] != nullptr && atts[i + 1] != nullptr; i += 2) {
        if (name == atts[i]) {
            return atts[i + 1];
        }
    }
    return nullptr;
}

std::string text(const char** atts, std::string_view name) {
    const char* value = attribute(atts, name);
    return value != nullptr ? std::string(value) : std::string();
}

// A whole number attribute; `fallback` when absent or not a number.
long long integer(const char** atts, std::string_view name, long long fallback) {
    const char* value = attribute(atts, name);
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const long long number = std::strtoll(value, &end, 10);
    // Digits at the start are enough: "32px" gives 32, while "px" leaves end at value and gives
    // the fallback.
    return end != value ? number : fallback;
}

double decimal(const char** atts, std::string_view name, double fallback) {
    const char* value = attribute(atts, name);
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    char* end = nullptr;
    const double number = std::strtod(value, &end);
    // The finite test turns away "nan", "inf" and numbers too large for a double, so the clamping
    // and rounding done by callers start from an ordinary number.
    return end != value && std::isfinite(number) ? number : fallback;
}

// The width and height attributes as a size in tiles; false when either is not positive or
// their product passes the per-layer limit.
bool readTileCount(const char** atts, Size& size, std::string& problem, const char* what) {
    const long long width = integer(atts, "width", 0);
    const long long height = integer(atts, "height", 0);
    if (width <= 0 || height <= 0 ||
        static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) > TMXMapInfo::kMaxTilesPerLayer) {
        problem = std::string("the ") + what + " size " + std::to_string(width) + " x " + std::to_string(height) +
                  " is not usable";
        return false;
    }
    // Written only on success, so a refused map element leaves its size at zero. Whole numbers up
    // to 16777216 are exact in a float, and the later casts back to size_t give the same count.
    size = Size(static_cast<float>(width), static_cast<float>(height));
    return true;
}

// The slash stays on, so an image name can simply be appended: "maps/a.tmx" gives "maps/", and a
// bare "a.tmx" gives an empty folder.
std::string folderOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// Inflates zlib or gzip data into exactly `expected` bytes; false when it gives fewer, would
// give more, or is damaged.
bool inflateExactly(const uint8_t* data, size_t length, std::vector<uint8_t>& out, size_t expected) {
    // The buffer gets its full size first because zlib writes through a raw pointer and is told
    // exactly this much room. It stays allocated when the result is false, so callers must look at
    // the result before the bytes.
    out.assign(expected, 0);
    z_stream stream{};
    // 15 window bits, +32: zlib or gzip by the header.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        return false;
    }
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = static_cast<uInt>(std::min<size_t>(length, UINT32_MAX));
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(expected);
    // The whole stream is to be unpacked in this one call. Reaching the stream's end with room
    // left over means too few bytes, which the comparison with expected catches.
    int status = inflate(&stream, Z_FINISH);
    const size_t written = expected - stream.avail_out;
    bool exact = status == Z_STREAM_END && written == expected;
    if (status == Z_BUF_ERROR && written == expected) {
        // The output is full but the stream goes on: one more byte tells whether it had more.
        uint8_t extra = 0;
        stream.next_out = &extra;
        stream.avail_out = 1;
        status = inflate(&stream, Z_FINISH);
        // Success needs the end of the stream with the spare byte untouched; had it been filled,
        // avail_out would be 0 and the data too long.
        exact = status == Z_STREAM_END && stream.avail_out == 1;
    }
    inflateEnd(&stream);
    return exact;
}

}  // namespace tmx_map_info_cpp

// The SAX receiver that fills a map.
class TMXReader : public SAXDelegator {
public:
    // The map is borrowed and must outlive the reader; parse keeps the reader on its stack for one
    // run.
    TMXReader(TMXMapInfo& map, std::string folder) : _map(map), _folder(std::move(folder)) {}

    bool failed() const { return !_error.empty(); }
    const std::string& error() const { return _error; }

    void startElement(void* /*ctx*/, const char* name, const char** atts) override {
        using namespace tmx_map_info_cpp;
        // A failure does not stop the parser, which goes on sending events. Ignoring them keeps
        // the first message and leaves the half-filled map alone.
        if (failed()) {
            return;
        }
        const std::string_view element(name);
        if (element == "map") {
            const std::string orientation = text(atts, "orientation");
            // A missing or unknown orientation falls through to orthogonal and is not an error.
            _map._orientation = orientation == "isometric"   ? TMXMapInfo::ISOMETRIC
                                : orientation == "hexagonal" ? TMXMapInfo::HEXAGONAL
                                : orientation == "staggered" ? TMXMapInfo::STAGGERED
                                                             : TMXMapInfo::ORTHOGONAL;
            std::string problem;
            if (!readTileCount(atts, _map._mapSize, problem, "map")) {
                fail(problem);
                return;
            }
            _map._tileSize = Size(static_cast<float>(integer(atts, "tilewidth", 0)),
                                  static_cast<float>(integer(atts, "tileheight", 0)));
            // Property elements carry no hint of their owner, so this pointer says where they go.
            // The map receives them until a tile set or layer begins.
            _properties = &_map._properties;
        } else if (element == "tileset") {
            if (attribute(atts, "source") != nullptr) {
                fail("external tile sets are not read");
                return;
            }
            auto* tileset = new TMXTilesetInfo();
            // The map holds the object from here on, so its destructor releases it even if a later
            // element makes the parse fail.
            _map._tilesets.push_back(tileset);
            tileset->_name = text(atts, "name");
            // Tile number 0 means no tile, so numbering starts at 1 at the lowest; the upper
            // bound, 0x1FFFFFFF, keeps the number clear of the three flip bits.
            tileset->_firstGid = static_cast<uint32_t>(std::clamp<long long>(integer(atts, "firstgid", 1), 1, kTMXFlippedMask));
            tileset->_tileSize = Size(static_cast<float>(integer(atts, "tilewidth", 0)),
                                      static_cast<float>(integer(atts, "tileheight", 0)));
            tileset->_spacing = static_cast<int>(std::clamp<long long>(integer(atts, "spacing", 0), 0, 4096));
            tileset->_margin = static_cast<int>(std::clamp<long long>(integer(atts, "margin", 0), 0, 4096));
            // Tile sets have no property store here. With a null target, properties inside the
            // element are dropped and do not land on the map.
            _properties = nullptr;
        } else if (element == "image") {
            if (_map._tilesets.empty() || _layer != nullptr) {
                return;
            }
            TMXTilesetInfo* tileset = _map._tilesets.back();
            const std::string source = text(atts, "source");
            // Only a relative path gets the folder: "tiles.png" in "maps/" becomes
            // "maps/tiles.png". An absolute or empty source is kept as it is.
            tileset->_sourceImage = !source.empty() && source.front() != '/' ? _folder + source : source;
            tileset->_imageSize = Size(static_cast<float>(std::max(0LL, integer(atts, "width", 0))),
                                       static_cast<float>(std::max(0LL, integer(atts, "height", 0))));
        } else if (element == "layer") {
            // One pointer tracks the open layer, so a nested one would take over its data and
            // properties; the map is refused.
            if (_layer != nullptr) {
                fail("layer '" + text(atts, "name") + "' inside layer '" + _layer->_name + "'");
                return;
            }
            Size layerSize;
            std::string problem;
            if (!readTileCount(atts, layerSize, problem, "layer")) {
                fail(problem);
                return;
            }
            // Created only after the size has passed, so each layer in the list has at least one
            // tile. The map owns it, and _layer merely borrows it until the closing tag.
            _layer = new TMXLayerInfo();
            _map._layers.push_back(_layer);
            _layer->_name = text(atts, "name");
            _layer->_layerSize = layerSize;
            _layer->_visible = integer(atts, "visible", 1) != 0;
            // Clamping first keeps the result within a byte. An opacity of 0.5 gives 127.5, which
            // rounds to 128.
            _layer->_opacity = static_cast<uint8_t>(std::lround(std::clamp(decimal(atts, "opacity", 1.0), 0.0, 1.0) * 255.0));
            // The file measures y downwards, so the sign is turned: an offsety of 12 is stored as
            // -12.
            _layer->_offset = Vec2(static_cast<float>(decimal(atts, "offsetx", 0.0)),
                                   -static_cast<float>(decimal(atts, "offsety", 0.0)));
            _properties = &_layer->_properties;
        } else if (element == "data") {
            if (_layer == nullptr) {
                return;
            }
            _encoding = text(atts, "encoding");
            _compression = text(atts, "compression");
            // A missing encoding arrives as an empty string and is refused too, so tiles listed as
            // XML elements or as comma-separated text fail the map.
            if (_encoding != "base64") {
                fail("layer '" + _layer->_name + "': tile data encoded as '" + _encoding + "' is not read");
                return;
            }
            if (!_compression.empty() && _compression != "zlib" && _compression != "gzip") {
                fail("layer '" + _layer->_name + "': tile data compressed with '" + _compression + "' is not read");
                return;
            }
            // Set only after both checks, since this flag is what makes textHandler collect.
            // Clearing the buffer removes the text of the layer before.
            _inData = true;
            _data.clear();
        } else if (element == "property") {
            // Values are kept as strings whatever type the file gives them. A repeated name
            // replaces the earlier value, and a missing value attribute is stored as an empty
            // string.
            if (_properties != nullptr) {
                (*_properties)[text(atts, "name")] = Value(text(atts, "value"));
            }
        }
    }

    void endElement(void* /*ctx*/, const char* name) override {
        if (failed()) {
            return;
        }
        const std::string_view element(name);
        // Decoding waits for the closing tag because the text may come in several pieces. The
        // layer is still open here, as its own closing tag comes later.
        if (element == "data" && _inData) {
            _inData = false;
            decodeData();
        } else if (element == "layer") {
            _layer = nullptr;
            _properties = nullptr;
        } else if (element == "tileset") {
            _properties = nullptr;
        }
    }

    void textHandler(void* /*ctx*/, const char* s, size_t len) override {
        if (_inData && !failed()) {
            // Base64 text may be broken over lines: keep its alphabet only.
            for (size_t i = 0; i < len; ++i) {
                const char c = s[i];
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                    _data.push_back(c);
                }
            }
        }
    }

private:
    void fail(std::string message) {
        if (_error.empty()) {
            _error = std::move(message);
        }
    }

    void decodeData() {
        // Each tile takes four bytes, so a 10 x 8 layer needs 80 tiles and 320 bytes. Both the
        // plain and the compressed branch must yield exactly that, because the loop below reads
        // without further checks.
        const size_t tiles = static_cast<size_t>(_layer->_layerSize.width) * static_cast<size_t>(_layer->_layerSize.height);
        const size_t expected = tiles * 4;
        const PodByteBuffer decoded = utils::base64Decode(_data);
        std::vector<uint8_t> bytes;
        if (_compression.empty()) {
            if (decoded.size() != expected) {
                fail("layer '" + _layer->_name + "': " + std::to_string(decoded.size()) + " bytes of tile data for " +
                     std::to_string(tiles) + " tiles");
                return;
            }
            bytes.assign(decoded.data(), decoded.data() + decoded.size());
        } else if (!tmx_map_info_cpp::inflateExactly(decoded.data(), decoded.size(), bytes, expected)) {
            fail("layer '" + _layer->_name + "': the compressed tile data does not inflate to exactly " +
                 std::to_string(tiles) + " tiles");
            return;
        }
        _layer->_tiles.resize(tiles);
        for (size_t i = 0; i < tiles; ++i) {
            const uint8_t* b = bytes.data() + i * 4;
            // The bytes are stored lowest first, and shifting them together gives the same number
            // on any processor. Bytes 05 00 00 80 become 0x80000005, tile 5 with the horizontal
            // flip flag; the flags stay in the stored number.
            _layer->_tiles[i] = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        }
    }

    TMXMapInfo& _map;
    std::string _folder;
    TMXLayerInfo* _layer = nullptr;
    // Points into the map or the open layer, or is null when properties are to be dropped. The
    // layers are separate heap objects, so a growing list does not move the target.
    ValueMap* _properties = nullptr;
    bool _inData = false;
    std::string _encoding;
    std::string _compression;
    std::string _data;
    // Empty means no failure, so each message passed to fail must have text.
    std::string _error;
};

Rect TMXTilesetInfo::getRectForGID(uint32_t gid, const Size& imageSize) const {
    gid &= kTMXFlippedMask;
    const float tileWidth = _tileSize.width;
    const float tileHeight = _tileSize.height;
    if (gid < _firstGid || tileWidth <= 0.0f || tileHeight <= 0.0f) {
        return Rect::ZERO;
    }
    const uint32_t id = gid - _firstGid;
    // Each column takes a tile plus a gap, but the last has no gap after it, so one spacing is
    // added back. For an image 67 wide with margin 1, spacing 1 and tiles of 32, that is 67 - 2 +
    // 1 = 66, and 66 / 33 gives 2 columns.
    const float usableWidth = imageSize.width - 2.0f * static_cast<float>(_margin) + static_cast<float>(_spacing);
    const float usableHeight = imageSize.height - 2.0f * static_cast<float>(_margin) + static_cast<float>(_spacing);
    // A margin wider than the image makes the quotient negative, which must not be cast to
    // unsigned, hence the floor of zero. The cast drops fractions, so a tile cut off by the edge
    // does not count.
    const auto columns = static_cast<uint32_t>(std::max(0.0f, usableWidth / (tileWidth + static_cast<float>(_spacing))));
    const auto rows = static_cast<uint32_t>(std::max(0.0f, usableHeight / (tileHeight + static_cast<float>(_spacing))));
    // The zero test has to come first because the row is found by dividing by columns.
    if (columns == 0 || rows == 0 || id / columns >= rows) {
        return Rect::ZERO;
    }
    // Tiles are numbered along the rows. With the 2 columns above, id 3 is column 1 of row 1, so x
    // is 1 + 33 * 1 = 34.
    const float x = static_cast<float>(_margin) + (tileWidth + static_cast<float>(_spacing)) * static_cast<float>(id % columns);
    const float y = static_cast<float>(_margin) + (tileHeight + static_cast<float>(_spacing)) * static_cast<float>(id / columns);
    return Rect(x, y, tileWidth, tileHeight);
}

TMXMapInfo::~TMXMapInfo() {
    for (TMXLayerInfo* layer : _layers) {
        layer->release();
    }
    for (TMXTilesetInfo* tileset : _tilesets) {
        tileset->release();
    }
}

TMXMapInfo* TMXMapInfo::create(std::string_view tmxFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(tmxFile);
    if (fullPath.empty()) {
        log(LogLevel::Error, "{}TMXMapInfo: no map file '{}'\n", tmxFile);
        return nullptr;
    }
    const std::string text = files->getStringFromFile(fullPath);
    auto* map = new TMXMapInfo();
    // Set before parsing, because parse puts this name in its log lines.
    map->_tmxFileName = fullPath;
    const bool parsed = map->parse(text, tmx_map_info_cpp::folderOf(fullPath));
    return detail::autoreleaseIf(map, parsed);
}

TMXMapInfo* TMXMapInfo::createWithXML(std::string_view tmxText, std::string_view resourcePath) {
    std::string folder(resourcePath);
    if (!folder.empty() && folder.back() != '/') {
        folder.push_back('/');
    }
    // A relative folder is looked up among the resources; if it is not found it is used as given.
    // An empty folder skips this, leaving image paths as the text has them.
    if (!folder.empty() && folder.front() != '/') {
        // A folder among the resources.
        const std::string full = FileUtils::getInstance()->fullPathForFilename(folder);
        if (!full.empty()) {
            folder = full.back() == '/' ? full : full + "/";
        }
    }
    auto* map = new TMXMapInfo();
    const bool parsed = map->parse(tmxText, folder);
    return detail::autoreleaseIf(map, parsed);
}

bool TMXMapInfo::parse(std::string_view text, const std::string& folder) {
    TMXReader reader(*this, folder);
    SAXParser parser;
    parser.setDelegator(&reader);
    const std::string name = _tmxFileName.empty() ? std::string("(text)") : _tmxFileName;
    if (text.empty() || !parser.parse(text.data(), text.size(), SAXParser::ParseMode::TrimSpace)) {
        log(LogLevel::Error, "{}TMXMapInfo: '{}' is not a readable map: {}\n", name, parser.getLastError().message);
        return false;
    }
    // Well-formed XML can still be a map the reader refused, so this is asked separately from the
    // parser's result.
    if (reader.failed()) {
        log(LogLevel::Error, "{}TMXMapInfo: '{}': {}\n", name, reader.error());
        return false;
    }
    if (_mapSize.width <= 0.0f || _mapSize.height <= 0.0f) {
        log(LogLevel::Error, "{}TMXMapInfo: '{}' has no map element\n", name);
        return false;
    }
    // The tile map indexes every layer by its width and height.
    for (const TMXLayerInfo* layer : _layers) {
        // A layer with no data element has 0 tiles against a size of at least 1, so it is caught
        // here.
        if (layer->_tiles.size() != static_cast<size_t>(layer->_layerSize.width) * static_cast<size_t>(layer->_layerSize.height)) {
            log(LogLevel::Error, "{}TMXMapInfo: '{}': layer '{}' has no tile data\n", name, layer->_name);
            return false;
        }
    }
    // Tile sets in order of their first numbers, so the last one at or below a number owns it.
    std::stable_sort(_tilesets.begin(), _tilesets.end(),
                     [](const TMXTilesetInfo* a, const TMXTilesetInfo* b) { return a->_firstGid < b->_firstGid; });
    return true;
}

// Relies on the ascending order made by parse. With sets starting at 1 and 101, number 100 belongs
// to the first and 101 to the second; 0 belongs to none and gives null. A number past the last
// set's final tile still returns that set.
TMXTilesetInfo* TMXMapInfo::tilesetForGID(uint32_t gid) const {
    gid &= kTMXFlippedMask;
    TMXTilesetInfo* owner = nullptr;
    for (TMXTilesetInfo* tileset : _tilesets) {
        if (tileset->_firstGid <= gid) {
            owner = tileset;
        }
    }
    return owner;
}

}  // namespace ax
