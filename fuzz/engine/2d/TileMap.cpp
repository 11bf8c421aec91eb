// The Tiled map reader on arbitrary text: a map it accepts holds exactly width x height tile
// numbers in every layer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "2d/TMXMapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  ax::TMXMapInfo* map =
      ax::TMXMapInfo::createWithXML(std::string_view(reinterpret_cast<const char*>(data), size), "");
  if (map == nullptr) return 0;
  for (const ax::TMXLayerInfo* layer : map->getLayers()) {
    const size_t tiles = static_cast<size_t>(layer->_layerSize.width) * static_cast<size_t>(layer->_layerSize.height);
    if (layer->_tiles.size() != tiles) std::abort();
    for (uint32_t gid : layer->_tiles) {
      if (const ax::TMXTilesetInfo* tileset = map->tilesetForGID(gid)) (void)tileset->getRectForGID(gid);
    }
  }
  map->retain();
  map->release();
  return 0;
}
