// Benchmarks of the modern rules on their combat test mod (one program per mod: the resource folder
// is chosen once per process). Targets: one evaluation ≤ 2 µs; with its loss distribution over 12 attacks ≤ 5 µs.
#include "CombatBench.h"

#include "components/SpaceDefenceComponent.h"
#include "combat/ModernCombat.h"

#include <benchmark/benchmark.h>

namespace {

// A modern fire team at `attacks` attacks against a target of `targetHitPoints`.
void evaluateModern(benchmark::State& state, uint32_t firerHitPoints, uint32_t targetHitPoints)
{
    auto battle = vdl::test::battleOf("modern");
    battle->unit(1, 14, 0, firerHitPoints);
    battle->add<components::SpaceDefenceComponent>(1);
    battle->rangedWeapon(1, "rifle", 5);
    battle->unit(2, 16, 1, targetHitPoints);
    battle->add<components::SpaceDefenceComponent>(2).is = 3;
    for (auto _ : state)
        benchmark::DoNotOptimize(combat::ModernCombat(1, 1, 2, 0, battle->context).expectedLoss);
}

void BM_EvaluateModern(benchmark::State& state)
{
    evaluateModern(state, 2, 10); // 4 attacks against 10 hit points: no distribution
}
BENCHMARK(BM_EvaluateModern);

void BM_EvaluateModernLossDistribution12(benchmark::State& state)
{
    evaluateModern(state, 6, 4); // 12 attacks against 4 hit points: the loss distribution
}
BENCHMARK(BM_EvaluateModernLossDistribution12);

} // namespace
