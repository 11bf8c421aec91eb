// Benchmarks of the tank rules on their combat test mod (one program per mod: the resource folder
// is chosen once per process). Target: evaluating one ranged attack ≤ 2 µs.
#include "CombatBench.h"

#include "components/TankDefenceComponent.h"
#include "combat/TankCombat.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EvaluateTank(benchmark::State& state)
{
    auto battle = vdl::test::battleOf("tanks");
    battle->unit(1, 14, 0, 3);
    battle->rangedWeapon(1, "gun75");
    battle->unit(2, 16, 1, 3, {-1.0f, 0.0f});
    auto& defence = battle->add<components::TankDefenceComponent>(2);
    defence.a = true;
    defence.fr = 6.0f;
    defence.fl = 3.0f;
    defence.tr = true;
    const auto* gun = battle->weapons.get("gun75");
    for (auto _ : state)
        benchmark::DoNotOptimize(combat::TankCombat(1, 2, gun, battle->context).expectedHits);
}
BENCHMARK(BM_EvaluateTank);

} // namespace
