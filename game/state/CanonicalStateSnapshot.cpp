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
#include "gamerules/Die.h"
#include "state/EntityManager.h"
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

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeString(Writer& writer, std::string_view text)
{
    writer.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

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
        writer.Int(staticmodel::Hex::pointToHexIndex(grid, ax::Vec2{position->position.x, position->position.y}));
    else
        writer.Int(-2);
    if (const auto* points = entities.getComponent<components::VictoryPointsComponent>(id)) {
        writer.Double(static_cast<double>(points->value));
        writer.Double(static_cast<double>(points->mergedValue));
        writer.Int(static_cast<int32_t>(points->mergedCount));
        writer.Double(static_cast<double>(points->additionalPoints));
    } else {
        writer.Double(0.0);
        writer.Double(0.0);
        writer.Int(0);
        writer.Double(0.0);
    }
    std::vector<std::pair<int32_t, int32_t>> buffs;
    if (const auto* buff = entities.getComponent<components::BuffComponent>(id)) {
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
        std::vector<std::pair<std::string_view, int32_t>> items;
        for (const auto& [name, count] : inventory->a)
            if (count != 0)
                items.emplace_back(name, count);
        // Byte order of the names: string_view compares as unsigned characters.
        std::sort(items.begin(), items.end());
        writer.Int(static_cast<int32_t>(items.size()));
        for (const auto& [name, count] : items) {
            writeString(writer, name);
            writer.Int(count);
        }
    }
    writer.EndArray();
}

} // namespace

bool CanonicalStateSnapshot::text(const EntityManager& entities, const staticmodel::MapGrid& grid,
    const gamerules::Die& die, std::string& text)
{
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("e");
    writer.StartArray();
    const EntityID counterHolder = entities.firstHolder(ComponentType::TurnCounter);
    const auto* counter = counterHolder == kNoEntity ? nullptr : entities.getComponent<components::TurnCounterComponent>(counterHolder);
    if (counter == nullptr) {
        // RapidJSON's buffer ends at the array opening: "{\"e\":[".
        text.assign(buffer.GetString(), buffer.GetSize());
        return false;
    }
    writeTurnCounter(writer, *counter);

    std::vector<EntityID> ids;
    const auto& holders = entities.componentsOfType(ComponentType::Allegiance);
    ids.reserve(holders.size());
    for (const auto& entry : holders)
        ids.push_back(entry.first);
    std::sort(ids.begin(), ids.end());
    for (EntityID id : ids) {
        const auto& allegiance = static_cast<const components::AllegianceComponent&>(*holders.at(id));
        if (const auto* objective = entities.getComponent<components::ObjectiveComponent>(id)) {
            writer.Uint(id);
            writer.StartArray();
            writer.Uint(allegiance.side);
            writer.Int(static_cast<int32_t>(objective->state));
            writer.EndArray();
        } else if (const auto* hitPoints = entities.getComponent<components::HitPointsComponent>(id)) {
            writeUnit(writer, entities, grid, id, allegiance, *hitPoints);
        }
    }
    const std::string dice = die.stateText();
    writeString(writer, dice);
    writer.EndArray();
    writer.EndObject();
    text.assign(buffer.GetString(), buffer.GetSize());
    return true;
}

uint64_t CanonicalStateSnapshot::write(const EntityManager& entities, const staticmodel::MapGrid& grid,
    const gamerules::Die& die, uint64_t initial)
{
    std::string snapshot;
    if (!text(entities, grid, die, snapshot))
        return initial;
    return XXH64(snapshot.data(), snapshot.size(), 0);
}

} // namespace state
