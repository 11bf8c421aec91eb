// Benchmarks of the Ancient rules on their combat test mod (one program per mod: the resource folder
// is chosen once per process). Target: resolving one close combat ≤ 2 µs.
#include "CombatBench.h"

#include "components/AncientDefenceComponent.h"
#include "combat/AncientCloseCombat.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ResolveAncientClose(benchmark::State& state)
{
    auto battle = vdl::test::battleOf("ancient");
    battle->unit(1, 14, 0, 6);
    battle->add<components::AncientDefenceComponent>(1).tt = components::AncientTroopType::HeavyCavalry;
    battle->unit(2, 15, 1, 6, {-1.0f, 0.0f});
    battle->add<components::AncientDefenceComponent>(2).tt = components::AncientTroopType::MediumInfantry;
    const auto* lance = battle->weapons.load("lance");
    for (auto _ : state) {
        bool flank = false;
        combat::AncientCloseCombat::resolve(1, 2, lance, battle->context, battle->services, true, flank);
        battle->setHitPoints(1, 6);
        battle->setHitPoints(2, 6);
        battle->fired.clear();
    }
}
BENCHMARK(BM_ResolveAncientClose);

} // namespace
