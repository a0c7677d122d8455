// Throughput of the matrix product (rigid and scaled) and of the vector transforms.
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/vec3.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Size of every array here and the number of calls in one timed pass, so each benchmark multiplies
// its iterations by it to report items processed.
constexpr int kCount = 1024;

// Gives kCount matrices that share one axis, with angles from 0 to 1.023 and a translation of (i,
// 2, -3), so no two are equal. Called before the timed loops, so the building is not measured.
std::vector<MATH_Matrix> Matrices(bool scaled)
{
    std::vector<MATH_Matrix> v(kCount, MATH_IdentityMatrix);
    for (int i = 0; i < kCount; ++i)
    {
        // Already of unit length: 0.36 + 0.64 = 1.
        const MATH_Vector axis{0.6f, 0.0f, 0.8f};
        MATH_MatrixFromAxisAngle(&v[i], &axis, 0.001f * static_cast<float>(i), nullptr, true);
        const MATH_Vector t{static_cast<float>(i), 2.0f, -3.0f};
        MATH_SetTranslation(&v[i], &t);
        if (scaled)
        {
            // Scales run from 1.5 to 2.523, so no matrix of the scaled set has a scale of 1.
            MATH_MatrixSetUniformScale(&v[i], 1.5f + 0.001f * static_cast<float>(i));
        }
    }
    return v;
}
} // namespace

static void BM_MatrixMul(benchmark::State& state)
{
    const std::vector<MATH_Matrix> a = Matrices(state.range(0) != 0);
    const std::vector<MATH_Matrix> b = Matrices(false);
    std::vector<MATH_Matrix> out(kCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
        {
            // The second operand is read from the back, so 0 pairs with 1023 and the two angles
            // differ. Only the first operand is ever scaled.
            MATH_MatrixMul(&out[i], &a[i], &b[kCount - 1 - i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_MatrixMul)->Arg(0)->Arg(1)->ArgName("scaled");

static void BM_TransformPoint(benchmark::State& state)
{
    const std::vector<MATH_Matrix> m = Matrices(state.range(0) != 0);
    std::vector<MATH_Vector> v(kCount);
    for (int i = 0; i < kCount; ++i)
    {
        v[i] = {static_cast<float>(i), 1.0f, 2.0f};
    }
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
        {
            // Works in place: each pass takes the points the last pass left.
            MATH_TransformPoint(&v[i], &m[i], &v[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_TransformPoint)->Arg(0)->Arg(1)->ArgName("scaled");

static void BM_RotateVector(benchmark::State& state)
{
    const std::vector<MATH_Matrix> m = Matrices(false);
    // Turned in place over and over, which keeps their length near 1 because the matrices carry no
    // scale.
    std::vector<MATH_Vector> v(kCount, MATH_Vector{1.0f, 0.0f, 0.0f});
    for (auto _ : state)
    {
        for (int i = 0; i < kCount; ++i)
        {
            MATH_RotateVector(&v[i], &m[i], &v[i]);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RotateVector);
