// Looking up a component by entity id (target: at most 20 ns), in a store of 2,000 entities,
// asking for them in shuffled order so that neither the hash maps nor the caches can guess.
#include "components/ChildLinksComponent.h"
#include "components/ParentLinkComponent.h"
#include "state/EntityManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using components::ComponentType;

// 2,000 entities with two components each; returns their identifiers, shuffled.
std::vector<state::EntityID> fill(state::EntityManager& entities)
{
    std::vector<state::EntityID> ids;
    for (int i = 0; i < 2000; ++i) {
        const state::EntityID id = entities.createEntity(false);
        ids.push_back(id);
        auto link = std::make_unique<components::ParentLinkComponent>();
        link->parent = id;
        entities.addComponent(std::move(link), id);
        entities.addComponent(std::make_unique<components::ChildLinksComponent>(), id);
    }
    std::mt19937 shuffle(7);
    std::shuffle(ids.begin(), ids.end(), shuffle);
    return ids;
}

void BM_GetComponentById(benchmark::State& state)
{
    state::EntityManager entities;
    const std::vector<state::EntityID> ids = fill(entities);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(entities.getComponent<components::ParentLinkComponent>(ids[next]));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_GetComponentById);

void BM_HasComponentsById(benchmark::State& state)
{
    state::EntityManager entities;
    const std::vector<state::EntityID> ids = fill(entities);
    const uint64_t mask = components::componentBit(ComponentType::ParentLink) | components::componentBit(ComponentType::ChildLinks);
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(entities.hasComponents(ids[next], mask));
        next = next + 1 == ids.size() ? 0 : next + 1;
    }
}
BENCHMARK(BM_HasComponentsById);

} // namespace
