// One physics step of the game's busiest moment (the world of bench_world.h). BM_StepThroughLayer
// times our PhysicsWorld::physicsStep (teleport checks, springs and motors, the Bullet step, pose
// write-back, contact comparison, break checks, notifications); BM_StepBareBullet times Bullet's
// stepSimulation alone on the same world. The scene is rebuilt outside the timed region every 120
// steps, so both always measure a world in motion rather than one that has come to rest.

#include "bench_world.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace benchworld;

void BM_StepThroughLayer(benchmark::State& state) {
    const auto scene = runSteps(state, [](PhysicsWorld& w) { w.physicsStep(kDt); });
    // How far the last build drove and where the doll is: a check that the world was in motion.
    state.counters["chassis_x"] = scene->find("Chassis")->transform().position().x;
    state.counters["hip_y"] = scene->find("Hip")->transform().position().y;
}
BENCHMARK(BM_StepThroughLayer)->Unit(benchmark::kMicrosecond);

void BM_StepBareBullet(benchmark::State& state) {
    runSteps(state, [](PhysicsWorld& w) { w.stepSimulationOnly(kDt); });
}
BENCHMARK(BM_StepBareBullet)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
