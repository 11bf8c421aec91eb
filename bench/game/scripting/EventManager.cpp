// Speed of event delivery: one event fired to 100 typed subscribers.
#include "scripting/EventManager.h"

#include <benchmark/benchmark.h>

namespace {

// Times only the firing: the event is built and the subscriptions are made before the loop.
void BM_FireTo100Subscribers(benchmark::State& state)
{
    scripting::EventManager events;
    uint64_t sum = 0;
    int owners[100];
    // The ints are never read; their addresses just give each subscription a different owner.
    for (int& owner : owners)
        events.subscribe(scripting::EventTypeId::EntityRemoved, &owner, [&sum](uint32_t id) { sum += id; });
    const auto event = scripting::EventData::make(scripting::EventTypeId::EntityRemoved, uint32_t{17});
    for (auto _ : state)
        events.fire(event);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_FireTo100Subscribers)->Unit(benchmark::kNanosecond);

} // namespace
