// Benchmarks of the Space rules on their combat test mod (one program per mod: the resource folder
// is chosen once per process). Targets: evaluating one ranged attack ≤ 2 µs, resolving one close combat ≤ 2 µs.
#include "CombatBench.h"

#include "components/CloseWeaponComponent.h"
#include "components/SpaceDefenceComponent.h"
#include "combat/SpaceCloseCombat.h"
#include "combat/SpaceCombat.h"

#include <benchmark/benchmark.h>

namespace {

void BM_EvaluateSpace(benchmark::State& state)
{
    auto battle = vdl::test::battleOf("space");
    battle->unit(1, 14, 0, 3);
    battle->add<components::SpaceDefenceComponent>(1);
    battle->rangedWeapon(1, "bolter", 4).rf = 2;
    battle->unit(2, 20, 1, 5);
    battle->add<components::SpaceDefenceComponent>(2).t = 4;
    for (auto _ : state)
        benchmark::DoNotOptimize(combat::SpaceCombat(1, 1, 2, 0, battle->context).expected);
}
BENCHMARK(BM_EvaluateSpace);

void BM_ResolveSpaceClose(benchmark::State& state)
{
    auto battle = vdl::test::battleOf("space");
    for (state::EntityID id : {1u, 2u}) {
        battle->unit(id, 13 + id, id - 1, 5);
        battle->add<components::SpaceDefenceComponent>(id).t = 4;
        auto& weapon = battle->add<components::CloseWeaponComponent>(id);
        weapon.weapon = battle->weapons.load("chainsword");
        weapon.skill = 4;
    }
    const auto* sword = battle->weapons.load("chainsword");
    for (auto _ : state) {
        combat::SpaceCloseCombat::resolve(1, 2, sword, true, false, battle->context, battle->services);
        battle->setHitPoints(1, 5);
        battle->setHitPoints(2, 5);
        battle->fired.clear();
    }
}
BENCHMARK(BM_ResolveSpaceClose);

} // namespace
