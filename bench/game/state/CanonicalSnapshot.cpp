// The canonical snapshot and its XXH64 hash of a 2,000-entity state (target: at most 2 ms). Every
// unit carries what the snapshot writes: allegiance, hit points, a position on the map, victory
// points, two buffs, a blueprint, and every other unit an inventory.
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
#include "state/CanonicalStateSnapshot.h"
#include "state/EntityManager.h"
#include "staticmodel/MapGrid.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Fills an entity store once with a repeatable mix of components, then times turning it, together
// with the grid and the die's state, into the canonical snapshot and its hash. Battle does the
// filling in its constructor, and the varying values are remainders of the entity id, so each run
// works on the same content. The benchmark renders the text once before the loop, only to report
// its size, and then repeats the write call.
constexpr int kEntities = 2000;

struct Battle {
    state::EntityManager entities;
    staticmodel::MapGrid grid{60, 40};
    gamerules::Die die;
    components::Blueprint infantry{"line-infantry", true};
    components::Blueprint cavalry{"hussars", true};

    Battle()
    {
        const state::EntityID counter = entities.createEntity(false);
        entities.addComponent(std::make_unique<components::TurnCounterComponent>(), counter);
        for (state::EntityID id = 1; id <= kEntities; ++id) {
            entities.createEntityWithId(id, 0);
            auto allegiance = std::make_unique<components::AllegianceComponent>();
            allegiance->side = 1 + id % 2;
            entities.addComponent(std::move(allegiance), id);
            // Every fiftieth id becomes an objective with just an allegiance beside it, as the
            // continue skips the rest, blueprint included. That leaves 40 objectives and 1,960
            // units, of which the 960 with even ids get an inventory.
            if (id % 50 == 0) {
                entities.addComponent(std::make_unique<components::ObjectiveComponent>(), id);
                continue;
            }
            auto hitPoints = std::make_unique<components::HitPointsComponent>();
            hitPoints->c = id % 7;
            hitPoints->f = 6;
            entities.addComponent(std::move(hitPoints), id);
            auto position = std::make_unique<components::PositionComponent>();
            // The remainders keep columns below 60 and rows below 40, the size of the grid above.
            // Id 125 gets column 5 (x about 5.77) and row 5; the pair repeats every 120 ids, so
            // units share places.
            position->position = {static_cast<float>(id % 60) * 1.1547005f, static_cast<float>(id % 40), 0.0f};
            entities.addComponent(std::move(position), id);
            auto points = std::make_unique<components::VictoryPointsComponent>();
            points->value = 0.1f * static_cast<float>(id % 13);
            points->mergedValue = 2.5f;
            entities.addComponent(std::move(points), id);
            auto buff = std::make_unique<components::BuffComponent>();
            buff->buffs.push_back({staticmodel::BuffType::Suppressed, static_cast<int32_t>(id % 3)});
            buff->buffs.push_back({staticmodel::BuffType::Immobilised, -1});
            entities.addComponent(std::move(buff), id);
            if (id % 2 == 0) {
                auto inventory = std::make_unique<components::InventoryComponent>();
                inventory->a = {{"ball", 20}, {"canister", 0}, {"shell", static_cast<int32_t>(id % 5)}};
                entities.addComponent(std::move(inventory), id);
            }
            // The units share two blueprints by address, so this Battle must stay where it is
            // while the store is in use.
            entities.setBlueprint(id, id % 3 == 0 ? &cavalry : &infantry);
        }
        die.reseedFromClock(123456789);
    }
};

void BM_SnapshotAndHash2000Entities(benchmark::State& state)
{
    Battle battle;
    std::string text;
    state::CanonicalStateSnapshot::text(battle.entities, battle.grid, battle.die.stateText(), text);
    // The die's state text is made anew in each pass, so its cost is part of the figure.
    for (auto _ : state)
        benchmark::DoNotOptimize(state::CanonicalStateSnapshot::write(battle.entities, battle.grid, battle.die.stateText()));
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SnapshotAndHash2000Entities)->Unit(benchmark::kMicrosecond);

} // namespace
