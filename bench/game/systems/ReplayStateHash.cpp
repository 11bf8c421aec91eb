// The replay check's state hash over 2,000 entities (target: at most 2 ms, as for the canonical
// snapshot itself): the replay system hashes the canonical state before every step it sends or
// plays. Every unit carries what the snapshot writes: a side, hit points, a position and buffs.
#include "SystemsFixture.h"

#include "components/AllegianceComponent.h"
#include "components/BuffComponent.h"
#include "components/HitPointsComponent.h"
#include "components/InventoryComponent.h"
#include "components/PositionComponent.h"
#include "components/TurnCounterComponent.h"
#include "scripting/CommandManager.h"
#include "scripting/QueryManager.h"
#include "scripting/ScriptMethodFactory.h"
#include "scripting/Timer.h"
#include "systems/MultiplayerClient.h"
#include "replay/RemoteStep.h"
#include "systems/ReplaySystem.h"
#include "orders/StepDecoding.h"

#include <benchmark/benchmark.h>

namespace {

constexpr uint32_t kEntities = 2000;
constexpr int kCols = 60;

// Stands for a game without a server: no challenge, no old state, nothing pending. Steps handed to
// it are dropped and the callbacks are never called, so code that waits for an answer from it
// would wait for ever.
class NoClient final : public systems::MultiplayerClient {
public:
    bool hasActiveChallenge() const override { return false; }
    int32_t gameStateStepIndex() const override { return 0; }
    bool hasOldGameState() const override { return false; }
    void queueStep(const replay::RemoteStep&, int32_t) override {}
    bool hasPendingSteps() const override { return false; }
    void checkMessages(int32_t, MessagesCallback) override {}
    void setStepRefusalListener(RefusalCallback) override {}
    void requestResync(int32_t, ResyncCallback) override {}
    void downloadOldState(DownloadCallback) override {}
};

// The step queue needs a weapon lookup to be built. This one finds no weapon, whatever the name.
class NoWeapons final : public orders::WeaponLookup {
public:
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string&) override { return nullptr; }
};

void BM_ReplayStateHash2000Entities(benchmark::State& state)
{
    vdl::bench::SystemsBench bench(kCols, 40);
    // Id 900 lies within the 1 to 2000 of the loop below, so this entity carries the turn counter
    // besides its parts as a unit.
    bench.entities.addComponent(std::make_unique<components::TurnCounterComponent>(), 900);
    for (uint32_t id = 1; id <= kEntities; ++id) {
        auto allegiance = std::make_unique<components::AllegianceComponent>();
        // Even ids go to side 1 and odd ones to side 2, 1,000 units each.
        allegiance->side = 1 + id % 2;
        bench.entities.addComponent(std::move(allegiance), id);
        auto hitPoints = std::make_unique<components::HitPointsComponent>();
        // Runs from 0 to 6, so the units differ and some have none left: id 7 gives 0, id 13 gives
        // 6.
        hitPoints->c = id % 7;
        hitPoints->f = 6;
        bench.entities.addComponent(std::move(hitPoints), id);
        // The world has 60 x 40 = 2,400 hexes, more than there are units, so the remainder is the
        // id itself and each unit gets its own hex. With more than 2,400 entities the indices
        // would start again at 0.
        const staticmodel::Hex* hex = bench.world->hexAt(static_cast<int32_t>(id % (kCols * 40)));
        auto position = std::make_unique<components::PositionComponent>();
        position->position = ax::Vec3{hex->centre().x, hex->centre().y, 0.0f};
        bench.entities.addComponent(std::move(position), id);
        auto buff = std::make_unique<components::BuffComponent>();
        buff->buffs.push_back({staticmodel::BuffType::Suppressed, static_cast<int32_t>(id % 3)});
        bench.entities.addComponent(std::move(buff), id);
        // Only even ids get an inventory, so the hash covers entities with and without one. The
        // shell count runs from 0 to 4: id 10 gives 0, id 12 gives 2.
        if (id % 2 == 0) {
            auto inventory = std::make_unique<components::InventoryComponent>();
            inventory->a = {{"ball", 20}, {"shell", static_cast<int32_t>(id % 5)}};
            bench.entities.addComponent(std::move(inventory), id);
        }
    }
    // Each of these four is built from the one before it, so their order is fixed.
    scripting::QueryManager queries;
    scripting::ScriptMethodFactory methods{queries};
    scripting::CommandManager commands{methods};
    scripting::Timer timer{commands};
    NoClient client;
    NoWeapons weapons;
    replay::RemoteStepQueue steps{weapons};
    state::TurnRecords records;
    systems::ReplaySystem replay{records, bench.players, bench.die};
    // The system gets its services first and the loaded world after them. Both calls are made
    // before the first hash.
    replay.connect({bench.entities, bench.events, timer, commands, client, steps, nullptr});
    replay.scenarioLoaded(*bench.world);
    // Nothing in the loop changes an entity, so each iteration hashes the same state.
    // DoNotOptimize keeps the compiler from dropping a result that nobody reads.
    for (auto _ : state)
        benchmark::DoNotOptimize(replay.stateHash());
}
BENCHMARK(BM_ReplayStateHash2000Entities)->Unit(benchmark::kMillisecond);

} // namespace
