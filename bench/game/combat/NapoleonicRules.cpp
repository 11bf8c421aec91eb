// Benchmarks of the Napoleonic rules on their combat test mod (one program per mod: the resource folder
// is chosen once per process). Targets: evaluating one ranged attack ≤ 2 µs, resolving one close combat ≤ 2 µs.
#include "CombatBench.h"

#include "components/NapoleonicDefenceComponent.h"
#include "combat/NapoleonicCloseCombat.h"
#include "combat/NapoleonicCombat.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EvaluateNapoleonic(benchmark::State& state)
{
    auto battle = vdl::test::battleOf("napoleonic");
    battle->unit(1, 14, 0, 4);
    battle->add<components::NapoleonicDefenceComponent>(1);
    battle->rangedWeapon(1, "musket");
    battle->unit(2, 16, 1, 5);
    battle->add<components::NapoleonicDefenceComponent>(2).f = components::NapoleonicFormation::OpenOrder;
    const auto* musket = battle->weapons.get("musket");
    for (auto _ : state)
        benchmark::DoNotOptimize(combat::NapoleonicCombat(1, 2, musket, battle->context).expectedHits);
}
BENCHMARK(BM_EvaluateNapoleonic);

void BM_ResolveNapoleonicClose(benchmark::State& state)
{
    auto battle = vdl::test::battleOf("napoleonic");
    battle->unit(1, 14, 0, 6);
    battle->add<components::NapoleonicDefenceComponent>(1).f = components::NapoleonicFormation::Column;
    battle->unit(2, 15, 1, 6, {-1.0f, 0.0f});
    battle->add<components::NapoleonicDefenceComponent>(2);
    const auto* bayonet = battle->weapons.load("bayonet");
    for (auto _ : state) {
        bool flank = false;
        combat::NapoleonicCloseCombat::resolve(1, 2, bayonet, battle->context, battle->services, flank);
        battle->setHitPoints(1, 6);
        battle->setHitPoints(2, 6);
        battle->fired.clear();
    }
}
BENCHMARK(BM_ResolveNapoleonicClose);

} // namespace
