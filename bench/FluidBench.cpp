#include "bench/FluidPour.h"

#include "game/Device.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

Device sDevice;

// The pools: a third, two thirds and all of the particle cap, each
// benchmark named by its particle count.
const int kPoolCount = 3;

void poolSizes(benchmark::internal::Benchmark* b)
{
    for (int k = 1; k <= kPoolCount; k++)
        b->Arg(FLUID_MAX_PARTICLES * k / kPoolCount);
}

Fluid* pool(int particles)
{
    static Fluid* pools[kPoolCount] = {};
    int slot = particles * kPoolCount / FLUID_MAX_PARTICLES - 1;
    if (!pools[slot])
    {
        gDevice = &sDevice;
        pools[slot] = fluidpour::pour(particles);
    }
    fluidpour::setWorld();
    return pools[slot];
}

using Clock = std::chrono::steady_clock;

double micros(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// One frame of the settled pool per iteration: the simulation step, the box,
// the render copies and the mesh pass, each phase timed on its own. The
// benchmark's time is the simulation step (neighbours, spray, two sweeps,
// integration) or the mesh pass; the counters give every phase in
// microseconds per step.
void runFrames(benchmark::State& state, bool meshTime)
{
    Fluid& f = *pool(int(state.range(0)));
    double setup = 0.0, spray = 0.0, solve = 0.0, integrate = 0.0, mesh = 0.0;
    int allocations = VuGetAllocationCount();
    for (auto _ : state)
    {
        Clock::time_point t0 = Clock::now();
        f.setupParticles();
        Clock::time_point t1 = Clock::now();
        f.updateSpray();
        Clock::time_point t2 = Clock::now();
        f.solveFluid();
        f.solveFluid();
        Clock::time_point t3 = Clock::now();
        fluidpour::applyWalls(f);
        Clock::time_point t3b = Clock::now();
        f.integrateFluid();
        Clock::time_point t4 = Clock::now();
        fluidpour::applyFloor(f);
        f.computeRenderParticles();
        f.unlock();
        Clock::time_point t5 = Clock::now();
        f.computeMesh();
        Clock::time_point t6 = Clock::now();
        f.lock();

        setup += micros(t0, t1);
        spray += micros(t1, t2);
        solve += micros(t2, t3);
        integrate += micros(t3b, t4);
        mesh += micros(t5, t6);
        state.SetIterationTime(meshTime ? micros(t5, t6) * 1e-6 : (micros(t0, t3) + micros(t3b, t4)) * 1e-6);
    }
    double n = double(state.iterations());
    state.counters["setup_us"] = setup / n;
    state.counters["solve2_us"] = solve / n;
    state.counters["integr_us"] = integrate / n;
    state.counters["spray_us"] = spray / n;
    state.counters["mesh_us"] = mesh / n;
    state.counters["allocs"] = double(VuGetAllocationCount() - allocations);
}

void BM_FluidStep(benchmark::State& state)
{
    runFrames(state, false);
}

void BM_FluidMesh(benchmark::State& state)
{
    runFrames(state, true);
}

} // namespace

BENCHMARK(BM_FluidStep)->Apply(poolSizes)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FluidMesh)->Apply(poolSizes)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
