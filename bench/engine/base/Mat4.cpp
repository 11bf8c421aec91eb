// The per-node hot paths: the matrix product and transforming a point.
#include "base/Mat4.h"

#include <benchmark/benchmark.h>

namespace {

// Times one matrix product and one point transform on matrices that mix translation, rotation and
// scale; a seed of 1 translates by (1, 2, 3) and rotates by 1.3. Inputs and results pass through
// DoNotOptimize, so the compiler can neither work out the answer beforehand nor drop it.
ax::Mat4 sampleMatrix(float seed)
{
    ax::Mat4 m;
    m.translate(seed, 2 * seed, 3);
    m.rotateZ(0.3f + seed);
    m.scale(1.5f, 0.5f, 2);
    return m;
}

void BM_Mat4Multiply(benchmark::State& state)
{
    ax::Mat4 a = sampleMatrix(1);
    const ax::Mat4 b = sampleMatrix(2);
    ax::Mat4 dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a);
        ax::Mat4::multiply(a, b, &dst);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_Mat4Multiply);

void BM_Mat4TransformPoint(benchmark::State& state)
{
    const ax::Mat4 m = sampleMatrix(1);
    ax::Vec3 p(1, 2, 3);
    ax::Vec3 dst;
    for (auto _ : state) {
        benchmark::DoNotOptimize(p);
        m.transformPoint(p, &dst);
        benchmark::DoNotOptimize(dst);
    }
}
BENCHMARK(BM_Mat4TransformPoint);

} // namespace
