// Storing received steps: one check-messages answer of 100 step messages (moves, facings and
// ranged attacks, as a turn of play sends them) decoded and stored by the remote step queue.
#include "orders/FaceOrder.h"
#include "orders/MoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/StepDecoding.h"
#include "replay/RemoteStep.h"
#include "staticmodel/WeaponSpec.h"

#include <benchmark/benchmark.h>

namespace {

// Encodes one batch of 100 step messages up front, then times how long a remote step queue takes
// to store that same batch. QueueWeapons supplies the single weapon, both as the spec the ranged
// attacks point to and as the queue's lookup by name, so it is declared before the queue and
// outlives it.
struct QueueWeapons final : orders::WeaponLookup {
    QueueWeapons() { musket.name = "musket"; }
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string& name) override
    {
        return name == musket.name ? &musket : nullptr;
    }
    staticmodel::RangedWeaponSpec musket;
};

void BM_StoreHundredMessages(benchmark::State& state)
{
    QueueWeapons weapons;
    std::vector<net::StepMessage> messages;
    for (int32_t i = 0; i < 100; ++i) {
        const uint32_t entity = 0x80000010u + static_cast<uint32_t>(i % 7);
        orders::OrderPtr order;
        if (i % 3 == 0)
            order = std::make_shared<orders::MoveOrder>(entity, 1000 + i);
        else if (i % 3 == 1)
            order = std::make_shared<orders::FaceOrder>(entity, 1.25f * static_cast<float>(i % 6));
        else
            order = std::make_shared<orders::RangedAttackOrder>(entity, entity, 0x80000040u, 1, &weapons.musket);
        // Messages are numbered from 1, so the last, built at i = 99, is number 100: a move of
        // entity 0x80000011 to 1099, which getStep(100) asks for below.
        messages.push_back({i + 1, replay::encodeStep(replay::RemoteStep(*order, 0x9E3779B97F4A7C15ull * static_cast<uint64_t>(i)))});
    }
    replay::RemoteStepQueue queue(weapons);
    for (auto _ : state) {
        queue.storeSteps(messages);
        benchmark::DoNotOptimize(queue.getStep(100));
        // Clearing happens off the clock, so the figure covers storing and the one lookup.
        state.PauseTiming();
        queue.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreHundredMessages)->Unit(benchmark::kMicrosecond);

} // namespace
