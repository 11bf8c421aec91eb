// Builds the static art of a loaded world from the mod's terrain tile set: a ground sprite per hex,
// the second-layer tiles, the hex-side strips and static items in the terrain layer, and the trees
// of woods in the unit layer (drawn among the units, nearer ones in front). Frames are named by
// the art layout of the README:
//   sheet  core-ingame-5551-<tileset>
//   ground <sheet>/<terrain tile name><NN>.png         variants 01, 02, ... picked per hex
//   second <sheet>/<secondary terrain name><NN>.png    NN = the hex's art variant + 1, else 01
//   sides  <sheet>/<hex-side terrain name>-<side>.png  side 0 to 5
//   trees  <sheet>/tree<NN>.png
//   items  the qualified frame names of the item's specification (base, middle, top), each in the
//          sheet its folder names
// Missing art is logged once per frame name and that piece left out. Main thread only.
#pragma once

#include "base/Vec2.h"
#include "core/Forward.h"
#include "staticmodel/Forward.h"
#include "staticview/WorldRepresentation.h"

#include <memory>
#include <set>
#include <string>

namespace ax {
class Node;
}
namespace art {
class ArtInfo;
class FrameAnimationManager;
class Frames;
class MapCapture;
}

namespace staticview {

class WorldRepresentationBuilder {
public:
    WorldRepresentationBuilder(const staticmodel::Mod& mod, ax::Node& terrainLayer, ax::Node& unitLayer,
        const art::Frames& frames, const art::ArtInfo& art, art::FrameAnimationManager& animations, bool hdMode,
        core::Config& config);
    WorldRepresentationBuilder(const WorldRepresentationBuilder&) = delete;
    WorldRepresentationBuilder& operator=(const WorldRepresentationBuilder&) = delete;

    void setMapCapture(art::MapCapture* capture) { m_capture = capture; }

    // The name of the terrain tile sheet: "core-ingame-5551-" and the mod's "defaultTerrainTileset"
    // ("green" when data/mod.json names none).
    const std::string& tileSheet() const { return m_sheet; }

    // Adds the sheets the map of `world` is drawn from.
    void addRequiredResources(std::set<std::string>& names, const staticmodel::World& world,
        const std::string& scenario) const;
    // The representation of `world` (owned by the caller), its sprites already in the layers.
    std::unique_ptr<WorldRepresentation> build(const staticmodel::World& world, const std::string& scenario);

private:
    // The frame `name` of the tile sheet, interned; null (logged once) when the art index lacks it.
    vdl::utils::StringPool::Handle frame(const std::string& name);
    // The frame `name` (a qualified name), interned; null (logged once) when the index lacks it.
    vdl::utils::StringPool::Handle qualifiedFrame(const std::string& name);
    // The variants <sheet>/<base>NN.png the art index lists, ascending.
    std::vector<vdl::utils::StringPool::Handle> variants(const std::string& base);
    ax::Sprite* place(WorldRepresentation& representation, ax::Node& layer, vdl::utils::StringPool::Handle frame,
        ax::Vec2 mapPoint, int32_t zOrder);
    void buildTreePatterns(WorldRepresentation& representation);

    const staticmodel::Mod& m_mod;
    ax::Node& m_terrainLayer;
    ax::Node& m_unitLayer;
    const art::Frames& m_frames;
    const art::ArtInfo& m_art;
    art::FrameAnimationManager& m_animations;
    bool m_hdMode;
    core::Config& m_config;
    art::MapCapture* m_capture = nullptr;
    std::string m_sheet;
    std::set<std::string, std::less<>> m_reported; // frame names already logged as missing
};

} // namespace staticview
