// The canonical snapshot is written with RapidJSON's compact writer so that both peers print numbers
// the same way: integers as plain decimal digits, floats widened to double in the writer's shortest
// form with ".0" after whole numbers. Everything that could vary between two equal states is put in
// a fixed order first: entities by identifier, buffs by (type, value) as signed numbers, inventory
// items by the bytes of their names. Non-finite floats, which these components never hold, are
// written as the writer's "NaN" and "Infinity" words so that the text stays the same on both sides.
#include "state/CanonicalStateSnapshot.h"

#include "components/AllegianceComponent.h"
#include "components/Blueprint.h"
#include "components/BuffComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/ObjectiveComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "components/VictoryPointsComponent.h"
#include "state/EntityManager.h"
#include "state/TurnCounter.h"
#include "staticmodel/Hex.h"
#include "staticmodel/MapGrid.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <xxhash.h>

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace state {

using components::ComponentType;

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, rapidjson::CrtAllocator,
    rapidjson::kWriteNanAndInfFlag>;

// Marks written in place of a hex index.
constexpr int32_t kNoPosition = -2;

void writeString(Writer& writer, std::string_view text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

void writeFloat(Writer& writer, float value) { writer.Double(static_cast<double>(value)); }

void writeTurnCounter(Writer& writer, const components::TurnCounterComponent& counter)
{
    writer.Int(counter.gameTurn);
    writer.Uint(counter.phasingSide);
    writer.Uint(counter.firstSide);
    writer.Uint(counter.winner);
    writer.Int(static_cast<int32_t>(counter.stage));
    writer.Int(counter.sightRange);
    writer.Bool(counter.startFlag);
    writer.Bool(counter.deploymentPhase);
    writer.Int(counter.deploymentPending);
    writer.Bool(counter.ceasefire);
    writer.Int(static_cast<int32_t>(counter.dayNightCycle));
}

void writeUnit(Writer& writer, const EntityManager& entities, const staticmodel::MapGrid& grid, EntityID id,
    const components::AllegianceComponent& allegiance, const components::HitPointsComponent& hitPoints)
{
    writer.Uint(id);
    writer.StartArray();
    writer.Uint(allegiance.side);
    writer.Int(static_cast<int32_t>(allegiance.side));
    writer.Int(static_cast<int32_t>(hitPoints.c));
    writer.Int(static_cast<int32_t>(hitPoints.f));
    writer.Int(hitPoints.m);

    const components::Blueprint* blueprint = entities.getBlueprint(id);
    writeString(writer, blueprint != nullptr ? std::string_view(blueprint->name()) : std::string_view());

    if (const auto* position = entities.getComponent<components::PositionComponent>(id))
        writer.Int(staticmodel::Hex::pointToHexIndex(grid, ax::Vec2(position->position.x, position->position.y)));
    else
        writer.Int(kNoPosition);

    if (const auto* points = entities.getComponent<components::VictoryPointsComponent>(id)) {
        writeFloat(writer, points->value);
        writeFloat(writer, points->mergedValue);
        writer.Int(static_cast<int32_t>(points->mergedCount));
        writeFloat(writer, points->additionalPoints);
    } else {
        writeFloat(writer, 0.0f);
        writeFloat(writer, 0.0f);
        writer.Int(0);
        writeFloat(writer, 0.0f);
    }

    // Sorted so that the order in which buffs were gained does not matter.
    std::vector<std::pair<int32_t, int32_t>> buffs;
    if (const auto* buff = entities.getComponent<components::BuffComponent>(id)) {
        buffs.reserve(buff->buffs.size());
        for (const auto& entry : buff->buffs)
            buffs.emplace_back(static_cast<int32_t>(entry.type), entry.value);
    }
    std::sort(buffs.begin(), buffs.end());
    writer.Int(static_cast<int32_t>(buffs.size()));
    for (const auto& [type, value] : buffs) {
        writer.Int(type);
        writer.Int(value);
    }

    if (const auto* inventory = entities.getComponent<components::InventoryComponent>(id)) {
        // The map is ordered by std::string, whose comparison is the byte order of the names.
        int32_t held = 0;
        for (const auto& [name, count] : inventory->a)
            held += count != 0 ? 1 : 0;
        writer.Int(held);
        for (const auto& [name, count] : inventory->a) {
            if (count == 0)
                continue;
            writeString(writer, name);
            writer.Int(count);
        }
    }
    writer.EndArray();
}

// Fills `buffer`; false when the state has no turn counter (the buffer then ends after "[").
bool build(const EntityManager& entities, const staticmodel::MapGrid& grid, std::string_view dieState,
    rapidjson::StringBuffer& buffer)
{
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("e");
    writer.StartArray();
    const auto* counter = state::turnCounter(entities);
    if (counter == nullptr)
        return false;
    writeTurnCounter(writer, *counter);

    const EntityManager::ComponentMap& holders = entities.componentsOfType(ComponentType::Allegiance);
    std::vector<std::pair<EntityID, const components::AllegianceComponent*>> sides;
    sides.reserve(holders.size());
    for (const auto& [id, component] : holders)
        sides.emplace_back(id, static_cast<const components::AllegianceComponent*>(component.get()));
    std::sort(sides.begin(), sides.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [id, allegiance] : sides) {
        if (const auto* objective = entities.getComponent<components::ObjectiveComponent>(id)) {
            writer.Uint(id);
            writer.StartArray();
            writer.Uint(allegiance->side);
            writer.Int(static_cast<int32_t>(objective->state));
            writer.EndArray();
        } else if (const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(id)) {
            writeUnit(writer, entities, grid, id, *allegiance, *hitPoints);
        }
    }
    writeString(writer, dieState);
    writer.EndArray();
    writer.EndObject();
    return true;
}

} // namespace

bool CanonicalStateSnapshot::text(const EntityManager& entities, const staticmodel::MapGrid& grid,
    std::string_view dieState, std::string& text)
{
    rapidjson::StringBuffer buffer;
    const bool complete = build(entities, grid, dieState, buffer);
    text.assign(buffer.GetString(), buffer.GetSize());
    return complete;
}

uint64_t CanonicalStateSnapshot::write(const EntityManager& entities, const staticmodel::MapGrid& grid,
    std::string_view dieState, uint64_t initial)
{
    rapidjson::StringBuffer buffer;
    if (!build(entities, grid, dieState, buffer))
        return initial;
    return XXH64(buffer.GetString(), buffer.GetSize(), 0);
}

} // namespace state
