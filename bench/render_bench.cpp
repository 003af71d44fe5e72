#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/shape_sprite.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

using namespace engine;

namespace {

// A busy gameplay frame at the camera's resting zoom: sky, ground, 500 shapes of every kind at
// the sizes dolls, vehicles and props have, and 200 particles in flight.
void buildBusyScene(Scene& scene) {
    RandomGenerator rng(11);
    SceneObject& camObject = scene.createObject("Main Camera");
    camObject.setTag("MainCamera");
    camObject.transform().setPosition({0, 0, -10});
    auto& cam = camObject.addComponent<Camera>();
    cam.orthographicSize = 17.0f;
    cam.skyGradient = true;

    SceneObject& ground = scene.createObject("Ground");
    ground.transform().setPosition({0, -25, 0});
    auto& g = ground.addComponent<ShapeSprite>();
    g.size = {120, 30};
    g.color = Color::rgb255(75, 76, 78);
    g.sortingOrder = -10;

    const ShapeKind kinds[] = {ShapeKind::Box,     ShapeKind::Circle, ShapeKind::Capsule,
                               ShapeKind::Polygon, ShapeKind::Line,   ShapeKind::Ring};
    for (int i = 0; i < 499; ++i) {
        SceneObject& o = scene.createObject("Shape");
        o.transform().setPosition({rng.range(-28.0f, 28.0f), rng.range(-14.0f, 16.0f), 0.0f});
        o.transform().setEulerAngles({0, 0, rng.range(0.0f, 360.0f)});
        auto& s = o.addComponent<ShapeSprite>();
        s.kind = kinds[i % 6];
        const float size = rng.range(0.4f, 3.0f);
        s.size = {size, size * rng.range(0.3f, 1.0f)};
        s.cornerRadius = size * 0.15f;
        s.thickness = size * 0.15f;
        s.from = {-size * 0.5f, 0};
        s.to = {size * 0.5f, 0};
        s.points = {{-size * 0.5f, -size * 0.4f},
                    {size * 0.5f, -size * 0.4f},
                    {size * 0.2f, size * 0.5f},
                    {-size * 0.3f, size * 0.4f}};
        s.color = Color::rgb255(rng.range(40, 255), rng.range(40, 255), rng.range(40, 255));
        s.alpha = i % 4 == 0 ? 0.6f : 1.0f;
        s.sortingOrder = rng.range(0, 5);
    }

    SceneObject& fx = scene.createObject("Particles");
    fx.transform().setPosition({0, -5, 0});
    auto& p = fx.addComponent<ParticleSystem>();
    p.playOnAwake = false;
    p.maxParticles = 200;
    p.burstCount = 200;
    p.lifetime = {10.0f, 10.0f};
    p.speed = {4.0f, 16.0f};
    p.gravity = {0, -10};
    p.startSize = {0.2f, 0.6f};
    p.startColor = Color::rgb255(240, 180, 60);
    p.endColor = Color::rgb255(200, 40, 30, 0);
    p.sortingOrder = 10;
    p.play();
    p.simulate(0.5f);
}

void BM_RenderFrame(benchmark::State& state) {
    Scene scene;
    buildBusyScene(scene);
    OffscreenCanvas canvas(1280, 720);
    for (auto _ : state) {
        drawScene(scene, canvas);
        canvas.finish();
        benchmark::ClobberMemory();
    }
    // RENDER_BENCH_PNG=file keeps the frame, so a change to the rasteriser can be checked pixel by
    // pixel against the frame the code before it drew. Only the first run's: each run builds the
    // scene again, and its particles take the next cosmetic seed, so a later run's frame depends
    // on how many runs the timing took.
    static bool saved = false;
    if (const char* png = std::getenv("RENDER_BENCH_PNG"); png && !saved) saved = canvas.savePng(png);
    state.counters["triangles"] = canvas.stats().triangles;
    state.counters["drawables"] = scene.system<Renderer>().drawnLastFrame();
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
