// The ground variant of a hex is picked by a fixed scramble of its index, so a map looks the same
// every time it is built and nothing here draws on the game's random source.
#include "staticview/WorldRepresentationBuilder.h"

#include "2d/Sprite.h"
#include "art/ArtInfo.h"
#include "art/Frames.h"
#include "art/MapLayout.h"
#include "staticmodel/Hex.h"
#include "staticmodel/HexMetrics.h"
#include "staticmodel/HexSideTerrain.h"
#include "staticmodel/HexSideTerrainList.h"
#include "staticmodel/HexTerrain.h"
#include "staticmodel/HexTerrainList.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrain.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/StaticItem.h"
#include "staticmodel/StaticItemSpec.h"
#include "staticmodel/World.h"
#include "utils/Files.h"
#include "utils/Log.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace staticview {

namespace worldbuilder {

using Handle = vdl::utils::StringPool::Handle;

// Drawing order inside the terrain layer, lowest first: low hex sides lie under the second terrain
// layer and the other sides over it. Sprites in the unit layer are ordered by their height on the
// map instead.
constexpr int32_t kGroundZ = 0;
constexpr int32_t kLowSideZ = 1;
constexpr int32_t kSecondZ = 2;
constexpr int32_t kSideZ = 3;
constexpr int32_t kItemZ = 4;

// Woods by secondary terrain type; -1 for other terrain.
int woodsOf(staticmodel::SecondaryHexTerrainType type)
{
    switch (type) {
    case staticmodel::SecondaryHexTerrainType::LightWoods: return static_cast<int>(WorldRepresentation::Woods::Light);
    case staticmodel::SecondaryHexTerrainType::MediumWoods: return static_cast<int>(WorldRepresentation::Woods::Medium);
    case staticmodel::SecondaryHexTerrainType::DenseWoods: return static_cast<int>(WorldRepresentation::Woods::Dense);
    default: return -1;
    }
}

// Spreads neighbouring indexes apart; taking the bare index modulo the variant count would show as
// a repeating pattern across the map. Each step can be reversed, so two indexes never give the
// same result, and the unsigned multiplications wrap by definition. Index 0 stays 0 and so picks
// the first variant.
uint32_t scramble(uint32_t index)
{
    index ^= index >> 16;
    index *= 0x7feb352dU;
    index ^= index >> 15;
    index *= 0x846ca68bU;
    index ^= index >> 16;
    return index;
}

std::string readTileSheet()
{
    // Stays in force when the file is absent, fails to load or has no string under that key,
    // giving the sheet "core-ingame-5551-green".
    std::string tileset = "green";
    rapidjson::Document mod;
    if (vdl::utils::fileExists("data/mod.json") &&
        vdl::utils::loadJsonResource(mod, "data/mod.json", "WorldRepresentationBuilder") && mod.IsObject()) {
        const auto member = mod.FindMember("defaultTerrainTileset");
        if (member != mod.MemberEnd() && member->value.IsString())
            tileset = member->value.GetString();
    }
    return "core-ingame-5551-" + tileset;
}

} // namespace worldbuilder

// The tile sheet is chosen once, here; a later change to data/mod.json needs a new builder.
WorldRepresentationBuilder::WorldRepresentationBuilder(const staticmodel::Mod& mod, ax::Node& terrainLayer,
    ax::Node& unitLayer, const art::Frames& frames, const art::ArtInfo& art, art::FrameAnimationManager& animations,
    bool hdMode, core::Config& config)
    : m_mod(mod), m_terrainLayer(terrainLayer), m_unitLayer(unitLayer), m_frames(frames), m_art(art),
      m_animations(animations), m_hdMode(hdMode), m_config(config), m_sheet(worldbuilder::readTileSheet())
{
}

void WorldRepresentationBuilder::addRequiredResources(std::set<std::string>& names, const staticmodel::World& world,
    const std::string& /*scenario*/) const
{
    names.insert(m_sheet);
    // A static item's frames lie in the sheet their folder names.
    for (size_t i = 0; i < world.staticItemCount(); ++i) {
        const staticmodel::StaticItemSpec* spec = world.staticItemAt(i).spec;
        if (spec == nullptr)
            continue;
        for (const std::string* name : {&spec->baseTileName(), &spec->midTileName(), &spec->topTileName()}) {
            // Takes the part before the first slash: "huts/barn.png" asks for "huts". A name with
            // no slash, or with one at the very start, names no sheet and is passed over.
            if (const size_t slash = name->find('/'); slash != std::string::npos && slash > 0)
                names.insert(name->substr(0, slash));
        }
    }
}

// Completes a bare name with the tile sheet and the suffix. Null means the frame is missing, and
// place() accepts that null, so callers need no test of their own.
worldbuilder::Handle WorldRepresentationBuilder::frame(const std::string& name)
{
    const std::string full = m_sheet + "/" + name + ".png";
    if (m_art.hasFrame(full))
        return vdl::utils::StringPool::intern(full);
    // insert() reports success only the first time, so a frame missing on hundreds of hexes is
    // logged once.
    if (m_reported.insert(full).second)
        logger_log(LOGGER_WARNING, "WorldRepresentationBuilder: no frame '%s', left out", full.c_str());
    return nullptr;
}

// Like frame(), but the name already carries its sheet and suffix and is used as it stands. Both
// share m_reported.
worldbuilder::Handle WorldRepresentationBuilder::qualifiedFrame(const std::string& name)
{
    if (m_art.hasFrame(name))
        return vdl::utils::StringPool::intern(name);
    if (m_reported.insert(name).second)
        logger_log(LOGGER_WARNING, "WorldRepresentationBuilder: no frame '%s', left out", name.c_str());
    return nullptr;
}

// Returns the variants in the order framesInFolder lists them. The choices made in build() are
// positions in this list, so another order would change how a map looks.
std::vector<worldbuilder::Handle> WorldRepresentationBuilder::variants(const std::string& base)
{
    const std::string folder = m_sheet + "/";
    std::vector<worldbuilder::Handle> found;
    for (const std::string& name : m_art.framesInFolder(folder)) {
        // <base>NN.png with NN two digits.
        const std::string_view file = std::string_view(name).substr(folder.size());
        // The 6 stands for two digits and ".png": for the base "tree", "tree07.png" has 4 + 6
        // characters and passes, while "tree7.png" and "treeline01.png" do not. The size test must
        // come first because the later ones index past the base. The cast is needed since isdigit
        // is undefined for a negative char.
        if (file.size() == base.size() + 6 && file.compare(0, base.size(), base) == 0 &&
            std::isdigit(static_cast<unsigned char>(file[base.size()])) &&
            std::isdigit(static_cast<unsigned char>(file[base.size() + 1])) && file.substr(base.size() + 2) == ".png")
            found.push_back(vdl::utils::StringPool::intern(name));
    }
    if (found.empty()) {
        const std::string full = folder + base + "01.png";
        if (m_reported.insert(full).second)
            logger_log(LOGGER_WARNING, "WorldRepresentationBuilder: no frame '%s', left out", full.c_str());
    }
    return found;
}

ax::Sprite* WorldRepresentationBuilder::place(WorldRepresentation& representation, ax::Node& layer,
    worldbuilder::Handle frameName, ax::Vec2 mapPoint, int32_t zOrder)
{
    if (frameName == nullptr)
        return nullptr;
    // Without the sheet's texture (a run that draws nothing) the names stay and no sprite is made.
    ax::Sprite* sprite = m_frames.createSpriteQuiet(vdl::utils::StringPool::c_str(frameName));
    if (sprite == nullptr)
        return nullptr;
    // Callers give a map point; the change to layer coordinates happens only here, so a point that
    // is already converted must not be passed in.
    sprite->setPosition(art::layerPosition(m_mod, mapPoint));
    layer.addChild(sprite, zOrder);
    representation.own(sprite);
    return sprite;
}

// Must run before the hexes are drawn, because build() reads the patterns for each wooded hex.
// Without tree frames the patterns stay empty and the woods get no trees.
void WorldRepresentationBuilder::buildTreePatterns(WorldRepresentation& representation)
{
    const std::vector<worldbuilder::Handle> treeFrames = variants("tree");
    if (treeFrames.empty())
        return;
    const staticmodel::SecondaryHexTerrainType woods[3] = {staticmodel::SecondaryHexTerrainType::LightWoods,
        staticmodel::SecondaryHexTerrainType::MediumWoods, staticmodel::SecondaryHexTerrainType::DenseWoods};
    for (int kind = 0; kind < 3; ++kind) {
        const staticmodel::SecondaryHexTerrain* terrain = m_mod.secondaryHexTerrains().get(woods[kind]);
        // Used when the mod gives no tree counts. Otherwise the largest count is taken, so that
        // one pattern serves every variant and a hex with fewer trees uses just its first entries.
        int32_t count = 3;
        if (terrain != nullptr && !terrain->treeCounts().empty())
            count = *std::max_element(terrain->treeCounts().begin(), terrain->treeCounts().end());
        // A sunflower pattern: evenly spread over the inner part of the hex, whatever the count.
        for (int32_t i = 0; i < count; ++i) {
            // The square root gives each tree an equal share of area instead of crowding the
            // centre. With a count of 4 the radius runs from 0.32 * sqrt(0.125) = 0.113 to 0.32 *
            // sqrt(0.875) = 0.299, so it stays below 0.32 hex widths.
            const float radius = 0.32f * std::sqrt((static_cast<float>(i) + 0.5f) / static_cast<float>(count));
            // Adding the kind turns the three patterns by 0, 1 and 2 radians, so they don't line
            // up with one another.
            const float angle = 2.3999632f * static_cast<float>(i) + static_cast<float>(kind);
            representation.m_trees[kind].push_back(TreeSprite{treeFrames[static_cast<size_t>(i) % treeFrames.size()],
                ax::Vec2(radius * std::cos(angle), radius * std::sin(angle))});
        }
    }
}

std::unique_ptr<WorldRepresentation> WorldRepresentationBuilder::build(const staticmodel::World& world,
    const std::string& /*scenario*/)
{
    auto representation = std::make_unique<WorldRepresentation>(world.hexCount());
    WorldRepresentation& r = *representation;
    buildTreePatterns(r);

    // The frames of each terrain, looked up once.
    std::vector<std::vector<worldbuilder::Handle>> ground(staticmodel::HexTerrainTypeCount);
    std::vector<std::vector<worldbuilder::Handle>> second(staticmodel::SecondaryHexTerrainTypeCount);
    // Separate flags are needed because an empty list is also a valid answer; testing for
    // emptiness would search again for every hex of a terrain without frames.
    std::vector<bool> groundLooked(ground.size(), false);
    std::vector<bool> secondLooked(second.size(), false);

    for (int32_t index = 0; index < world.hexCount(); ++index) {
        const staticmodel::Hex& hex = *world.hexAt(index);
        WorldRepresentation::HexArt& art = r.m_hexes[static_cast<size_t>(index)];
        const auto groundType = static_cast<size_t>(hex.terrainType());
        if (!groundLooked[groundType]) {
            ground[groundType] = variants(hex.terrain().tileName());
            groundLooked[groundType] = true;
        }
        if (!ground[groundType].empty()) {
            const auto& choices = ground[groundType];
            art.groundFrame = choices[worldbuilder::scramble(static_cast<uint32_t>(index)) % choices.size()];
            art.ground = place(r, m_terrainLayer, art.groundFrame, hex.centre(), worldbuilder::kGroundZ);
        }

        const staticmodel::SecondaryHexTerrain& secondary = hex.secondaryTerrain();
        // Tiles and trees are decided apart: a woods terrain that draws no tiles here still gets
        // its trees below.
        if (secondary.hasSecondaryTerrain() && secondary.tiles() != staticmodel::TerrainTiles::None) {
            const auto type = static_cast<size_t>(secondary.type());
            if (!secondLooked[type]) {
                second[type] = variants(secondary.name());
                secondLooked[type] = true;
            }
            if (!second[type].empty()) {
                // A variant outside the list falls back to the first frame: with 3 frames, 2 picks
                // the third, while -1 and 5 both pick the first.
                const auto variant = static_cast<size_t>(std::max(0, hex.secondaryVariant()));
                art.secondFrame = second[type][variant < second[type].size() ? variant : 0];
                place(r, m_terrainLayer, art.secondFrame, hex.centre(), worldbuilder::kSecondZ);
            }
        }
        if (const int woods = worldbuilder::woodsOf(secondary.type()); woods >= 0) {
            const auto& pattern = r.m_trees[woods];
            // Limited by the pattern's size, which is 0 when there are no tree frames; a negative
            // count also becomes 0.
            const auto count = std::min<size_t>(pattern.size(), static_cast<size_t>(std::max(0, secondary.treeCount(hex.secondaryVariant()))));
            for (size_t i = 0; i < count; ++i) {
                const ax::Vec2 at = hex.centre() + pattern[i].offset * staticmodel::kHexWidth;
                const ax::Vec2 layer = art::layerPosition(m_mod, at);
                // The negated height makes sprites lower on the screen draw in front: a tree at y
                // 80 gets order -80 and covers one at y 120, which gets -120.
                place(r, m_unitLayer, pattern[i].frame, at, -static_cast<int32_t>(std::lround(layer.y)));
            }
        }

        for (int side = 0; side < 6; ++side) {
            const uint16_t flags = hex.sideTerrainFlags(side);
            // Bit n of the flags stands for side terrain type n, so one side can carry several:
            // flags of 5 draw types 0 and 2.
            for (int type = 0; flags != 0 && type < staticmodel::HexSideTerrainTypeCount; ++type) {
                if ((flags & (1u << type)) == 0)
                    continue;
                const staticmodel::HexSideTerrain* terrain =
                    m_mod.hexSideTerrains().get(static_cast<staticmodel::HexSideTerrainType>(type));
                if (terrain == nullptr || terrain->drawMode() == staticmodel::HexSideTerrainDrawMode::None)
                    continue;
                // All six sides are placed at the hex centre, and only the frame differs: a
                // terrain named "river" uses "river-2" on side 2.
                place(r, m_terrainLayer, frame(terrain->name() + "-" + std::to_string(side)), hex.centre(),
                    terrain->isLowLayer() ? worldbuilder::kLowSideZ : worldbuilder::kSideZ);
            }
        }

        TerrainSample& sample = r.m_samples[static_cast<size_t>(index)];
        sample.frame = art.groundFrame;
        sample.secondFrame = art.secondFrame;
    }

    for (size_t i = 0; i < world.staticItemCount(); ++i) {
        const staticmodel::StaticItem& item = world.staticItemAt(i);
        if (item.spec == nullptr)
            continue;
        const ax::Vec2 at(item.position.x, item.position.y);
        // Base, middle and top, each a qualified frame name of the item's own sheet.
        const std::string* layers[3] = {&item.spec->baseTileName(), &item.spec->midTileName(), &item.spec->topTileName()};
        for (int layer = 0; layer < 3; ++layer) {
            if (layers[layer]->empty())
                continue;
            const worldbuilder::Handle itemFrame = qualifiedFrame(*layers[layer]);
            // The base lies flat in the terrain layer. Middle and top stand in the unit layer,
            // raised by 1 and 2: at y 100 they get -99 and -98, in front of a tree at the same
            // height, which gets -100.
            place(r, layer == 0 ? m_terrainLayer : m_unitLayer, itemFrame, at,
                layer == 0 ? worldbuilder::kItemZ : -static_cast<int32_t>(std::lround(art::layerPosition(m_mod, at).y)) + layer);
            if (layer == 0) {
                // An item off the map has no hex to record its frame on. When several items with a
                // base share a hex, the last one's frame remains.
                if (const staticmodel::Hex* hex = world.hexAtPoint(at))
                    r.m_hexes[static_cast<size_t>(hex->index())].staticItemFrame = itemFrame;
            }
        }
    }

    const auto open = static_cast<size_t>(staticmodel::HexTerrainType::Open);
    // The loop looks up a terrain only when a hex uses it, so on a map without open ground the
    // list was never filled and the lookup is made below. The frame stays null if the tile set has
    // none.
    r.m_defaultSample.frame = groundLooked[open] && !ground[open].empty() ? ground[open].front() : nullptr;
    if (r.m_defaultSample.frame == nullptr) {
        if (const staticmodel::HexTerrain* terrain = m_mod.hexTerrains().get(staticmodel::HexTerrainType::Open)) {
            const auto choices = variants(terrain->tileName());
            r.m_defaultSample.frame = choices.empty() ? nullptr : choices.front();
        }
    }
    return representation;
}

} // namespace staticview
