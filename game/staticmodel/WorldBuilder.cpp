/*
 * Parses a world file's text through a WorldFileHandler, then makes a World from the grid and
 * contents the handler collected. The checks run in order: parse errors, a missing hex list,
 * unusable dimensions, a wrong hex count; a failure returns null before a World exists. Once the
 * World is made, a static item whose spec leads to a secondary terrain puts that terrain on the
 * hex under the item.
 */
#include "staticmodel/WorldBuilder.h"

#include "base/JsonReader.h"
#include "staticmodel/JsonLocation.h"
#include "staticmodel/Mod.h"
#include "staticmodel/SecondaryHexTerrainList.h"
#include "staticmodel/StaticItemSpec.h"
#include "staticmodel/WorldFileHandler.h"
#include "utils/JsonDepth.h"
#include "utils/Log.h"

#include <rapidjson/reader.h>

namespace staticmodel {

WorldBuilder::WorldBuilder(const Mod& mod, StaticItemSpecManager& staticItemSpecs)
    : m_mod(mod), m_staticItemSpecs(staticItemSpecs)
{
}

std::unique_ptr<World> WorldBuilder::build(std::string& text, const std::string& name) const
{
    const std::size_t length = text.size();
    WorldFileHandler handler(m_mod.hexTerrains(), m_mod.secondaryHexTerrains(), m_staticItemSpecs, length);
    rapidjson::InsituStringStream stream(text.data());
    const ax::json::ParseOutcome parsed =
        ax::json::parse<rapidjson::kParseInsituFlag | rapidjson::kParseIterativeFlag>(stream, handler);
    if (!parsed) {
        const auto where = vdl::utils::textPosition(std::string_view(text.data(), length), parsed.offset);
        if (!handler.refusal().empty())
            logger_log(LOGGER_ERROR, "WorldBuilder: Can't parse '%s': %s   line %d, col %d", name.c_str(),
                handler.refusal().c_str(), where.line, where.col);
        else
            logger_log(LOGGER_ERROR, "WorldBuilder: Can't parse '%s': error '%s'   line %d, col %d", name.c_str(),
                parsed.reason().c_str(), where.line, where.col);
        return nullptr;
    }
    if (!handler.grid()) {
        logger_log(LOGGER_ERROR, "WorldBuilder: No grid found");
        return nullptr;
    }
    if (!handler.hasValidDimensions())
        return nullptr; // already reported when the hex list began
    // The dimension check above must come first, since a negative size would become a huge count
    // here. Surplus hexes already stop the parse, so this catches a short list, such as 5 hexes
    // for a 3 x 2 map.
    const auto expected = static_cast<std::size_t>(handler.grid()->cols()) * static_cast<std::size_t>(handler.grid()->rows());
    if (handler.contents().hexes.size() != expected) {
        logger_log(LOGGER_ERROR, "WorldBuilder: '%s' describes %zu hexes, but its %d x %d map needs %zu", name.c_str(),
            handler.contents().hexes.size(), handler.grid()->cols(), handler.grid()->rows(), expected);
        return nullptr;
    }

    // The grid and contents are moved out of the handler here, so later code must read them from
    // the World.
    auto world = std::make_unique<World>(std::move(handler.grid()), std::move(handler.contents()), m_mod, name);
    for (std::size_t i = 0; i < world->staticItemCount(); ++i) {
        const StaticItem& item = world->staticItemAt(i);
        const SecondaryHexTerrain* secondary = m_mod.secondaryHexTerrains().get(item.spec->secondaryTerrain());
        if (!secondary || !secondary->hasSecondaryTerrain())
            continue;
        const int32_t index = Hex::pointToHexIndex(world->grid(), ax::Vec2(item.position.x, item.position.y));
        // An item whose point has no hex stays in the World but changes no terrain.
        if (Hex* hex = world->editableHexAt(index))
            hex->placeStaticItemTerrain(*secondary, m_mod);
    }
    return world;
}

} // namespace staticmodel
