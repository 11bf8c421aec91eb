// One order step through its wire form: the order writes its table into a step buffer, the
// buffer is verified and read back into a new order (weapon looked up by name).
#include "orders/MoveOrder.h"
#include "orders/PathMoveOrder.h"
#include "orders/RangedAttackOrder.h"
#include "orders/StepDecoding.h"
#include "staticmodel/WeaponSpec.h"

#include <benchmark/benchmark.h>
#include <flatbuffers/flatbuffers.h>

namespace {

struct OneWeapon final : orders::WeaponLookup {
    OneWeapon() { musket.name = "musket"; }
    const staticmodel::RangedWeaponSpec* findRangedWeapon(const std::string& name) override
    {
        return name == musket.name ? &musket : nullptr;
    }
    staticmodel::RangedWeaponSpec musket;
};

void roundTrip(benchmark::State& state, const orders::Order& order, orders::WeaponLookup& weapons)
{
    flatbuffers::FlatBufferBuilder builder(1024);
    for (auto _ : state) {
        orders::writeStepBuffer(order, builder);
        auto back = orders::decodeStepBuffer(builder.GetBufferPointer(), builder.GetSize(), weapons);
        benchmark::DoNotOptimize(back);
    }
}

void BM_MoveStepRoundTrip(benchmark::State& state)
{
    OneWeapon weapons;
    roundTrip(state, orders::MoveOrder(0x80000012u, 1234), weapons);
}
BENCHMARK(BM_MoveStepRoundTrip);

void BM_RangedAttackStepRoundTrip(benchmark::State& state)
{
    OneWeapon weapons;
    roundTrip(state, orders::RangedAttackOrder(0x80000012u, 0x80000013u, 0x80000040u, 2, &weapons.musket), weapons);
}
BENCHMARK(BM_RangedAttackStepRoundTrip);

void BM_PathMoveStepRoundTrip(benchmark::State& state)
{
    OneWeapon weapons;
    std::vector<orders::Waypoint> loop;
    for (int i = 0; i < 6; ++i)
        loop.push_back({1000 + i, 0});
    roundTrip(state, orders::PathMoveOrder(0x80000012u, loop), weapons);
}
BENCHMARK(BM_PathMoveStepRoundTrip);

} // namespace

BENCHMARK_MAIN();
