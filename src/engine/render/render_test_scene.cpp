#include "engine/render/render_test_scene.h"

#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/image_sprite.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/particle_system.h"
#include "engine/render/shape_sprite.h"
#include "engine/time/time.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kGroundTop = -6.5f;

// Replays its object's particle burst every `period` seconds of game time.
class BurstLoop : public Component {
public:
    float period = 1.6f;
    void update() override {
        elapsed_ += Time::deltaTime();
        if (elapsed_ < period) return;
        elapsed_ = 0.0f;
        if (auto* p = object().getComponent<ParticleSystem>()) p->play();
    }

private:
    float elapsed_ = 0.0f;
};

// Turns its object at a steady rate, so a window shows edges in motion.
class Spin : public Component {
public:
    float degreesPerSecond = 30.0f;
    void update() override {
        glm::vec3 e = transform().localEulerAngles();
        e.z += degreesPerSecond * Time::deltaTime();
        transform().setLocalEulerAngles(e);
    }
};

std::vector<glm::vec2> hexagon(float radius) {
    std::vector<glm::vec2> pts;
    for (int i = 0; i < 6; ++i) {
        const float a = std::numbers::pi_v<float> / 3.0f * static_cast<float>(i);
        pts.emplace_back(radius * std::cos(a), radius * std::sin(a));
    }
    return pts;
}

ShapeSprite& shape(SceneObject& parent, const std::string& name, ShapeKind kind, glm::vec2 at, Color color,
                   int order) {
    SceneObject& o = parent.createChild(name);
    o.transform().setLocalPosition({at.x, at.y, 0.0f});
    auto& s = o.addComponent<ShapeSprite>();
    s.kind = kind;
    s.color = color;
    s.sortingOrder = order;
    return s;
}

void addBackground(SceneObject& root) {
    // Hexagons far behind everything, in tones that sit just off the sky.
    RandomGenerator rng(7);
    const Color tones[] = {Color::rgb255(156, 186, 206), Color::rgb255(176, 198, 212),
                           Color::rgb255(140, 170, 192), Color::rgb255(190, 208, 218)};
    for (int i = 0; i < 14; ++i) {
        const glm::vec2 at(-19.0f + 2.9f * static_cast<float>(i) + rng.range(-0.6f, 0.6f),
                           rng.range(-4.0f, 10.0f));
        auto& s = shape(root, "Hex" + std::to_string(i), ShapeKind::Polygon, at, tones[i % 4], -100);
        s.points = hexagon(rng.range(0.8f, 2.6f));
        s.alpha = rng.range(0.35f, 0.7f);
        s.rotation = rng.range(0.0f, 60.0f);
    }
    auto& ground =
        shape(root, "Ground", ShapeKind::Box, {0.0f, kGroundTop - 3.0f}, Color::rgb255(75, 76, 78), -10);
    ground.size = {60.0f, 6.0f};
    auto& edge = shape(root, "GroundEdge", ShapeKind::Box, {0.0f, kGroundTop - 0.1f},
                       Color::rgb255(112, 114, 118), -9);
    edge.size = {60.0f, 0.2f};
    // A hazard on the ground: steel with a warning stripe.
    auto& steel =
        shape(root, "Hazard", ShapeKind::Box, {-4.0f, kGroundTop + 0.6f}, Color::rgb255(128, 136, 146), 0);
    steel.size = {2.4f, 1.2f};
    steel.cornerRadius = 0.12f;
    for (int i = 0; i < 3; ++i) {
        auto& stripe =
            shape(root, "Stripe" + std::to_string(i), ShapeKind::Polygon,
                  {-4.8f + 0.8f * static_cast<float>(i), kGroundTop + 0.6f}, Color::rgb255(236, 190, 40), 1);
        stripe.points = {{-0.15f, -0.45f}, {0.15f, -0.45f}, {0.35f, 0.45f}, {0.05f, 0.45f}};
    }
}

void addShapeRows(SceneObject& root) {
    const ShapeKind kinds[] = {ShapeKind::Box,     ShapeKind::Circle, ShapeKind::Capsule,
                               ShapeKind::Polygon, ShapeKind::Line,   ShapeKind::Ring};
    const Color colors[] = {Color::rgb255(226, 88, 64),  Color::rgb255(58, 160, 220),
                            Color::rgb255(246, 196, 70), Color::rgb255(96, 190, 110),
                            Color::rgb255(60, 64, 80),   Color::rgb255(170, 92, 200)};
    const float sizes[] = {0.6f, 1.3f, 2.4f};
    const float rows[] = {9.4f, 6.6f, 2.6f};
    const float rotations[] = {0.0f, 22.5f, 45.0f};
    const float alphas[] = {1.0f, 0.75f, 0.45f};
    for (int k = 0; k < 6; ++k) {
        const float x = -17.6f + 6.5f * static_cast<float>(k);
        for (int r = 0; r < 3; ++r) {
            const float s = sizes[r];
            auto& sp = shape(root, std::string(shapeKindName(kinds[k])) + std::to_string(r), kinds[k],
                             {x, rows[r]}, colors[k], 0);
            sp.rotation = rotations[r];
            // Each size is shown solid and, just to its right, see-through over a dark bar, so
            // both the edge against the sky and the blending read at a glance.
            switch (kinds[k]) {
            case ShapeKind::Box:
                sp.size = {s * 1.4f, s};
                sp.cornerRadius = r == 0 ? 0.0f : s * 0.2f;
                break;
            case ShapeKind::Circle: sp.size = {s, s}; break;
            case ShapeKind::Capsule: sp.size = {s * 0.45f, s * 1.2f}; break;
            case ShapeKind::Polygon:
                sp.points = {{-0.6f * s, -0.5f * s}, {0.6f * s, -0.5f * s}, {0.0f, 0.55f * s}};
                break;
            case ShapeKind::Line:
                sp.from = {-0.6f * s, -0.3f * s};
                sp.to = {0.6f * s, 0.3f * s};
                sp.thickness = 0.05f + 0.08f * s;
                sp.roundCaps = r == 2;
                break;
            case ShapeKind::Ring:
                sp.size = {s, s};
                sp.thickness = 0.08f + 0.1f * s;
                break;
            }
            auto& bar = shape(root, "Bar" + std::to_string(k) + std::to_string(r), ShapeKind::Box,
                              {x + 0.3f + 1.3f * s, rows[r]}, Color::rgb255(40, 44, 52), 1);
            bar.size = {0.25f, s * 1.2f};
            auto& ghost = shape(root, "Ghost" + std::to_string(k) + std::to_string(r), kinds[k],
                                {x + 0.3f + 1.3f * s, rows[r]}, colors[k], 2);
            ghost.size = sp.size;
            ghost.cornerRadius = sp.cornerRadius;
            ghost.points = sp.points;
            ghost.from = sp.from;
            ghost.to = sp.to;
            ghost.thickness = sp.thickness * (kinds[k] == ShapeKind::Ring ? 0.8f : 1.0f);
            ghost.roundCaps = sp.roundCaps;
            ghost.rotation = sp.rotation;
            ghost.alpha = alphas[r];
            ghost.size = sp.size * 0.8f;
            if (kinds[k] == ShapeKind::Polygon)
                for (auto& p : ghost.points) p *= 0.8f;
        }
    }
}

void addFigure(SceneObject& root) {
    // A stick figure with weight: capsule limbs a quarter of the head's width, left limbs a
    // shade darker and behind, round joints, two dot eyes.
    SceneObject& doll = root.createChild("Figure");
    doll.transform().setLocalPosition({4.5f, kGroundTop + 2.72f, 0.0f});
    const Color main = Color::rgb255(236, 120, 60), alter = Color::rgb255(196, 94, 44);
    const float head = 1.0f, limb = head * 0.28f;
    auto limbAt = [&](const char* name, glm::vec2 at, float angle, float length, Color c, int order) {
        auto& s = shape(doll, name, ShapeKind::Capsule, at, c, order);
        s.size = {limb, length};
        s.rotation = angle;
    };
    limbAt("LeftLeg", {-0.25f, -1.9f}, -12.0f, 1.7f, alter, 4);
    limbAt("LeftArm", {-0.35f, -0.35f}, -35.0f, 1.4f, alter, 4);
    limbAt("Body", {0.0f, -0.55f}, 0.0f, 1.9f, main, 5);
    limbAt("RightLeg", {0.25f, -1.9f}, 14.0f, 1.7f, main, 6);
    limbAt("RightArm", {0.4f, -0.4f}, 40.0f, 1.4f, main, 6);
    auto& h = shape(doll, "Head", ShapeKind::Circle, {0.0f, 0.85f}, main, 6);
    h.size = {head, head};
    for (int i = 0; i < 2; ++i) {
        auto& eye = shape(doll, i ? "EyeR" : "EyeL", ShapeKind::Circle,
                          {-0.16f + 0.32f * static_cast<float>(i), 0.9f}, Color::rgb255(30, 30, 34), 7);
        eye.size = {0.13f, 0.13f};
    }
}

void addParticles(SceneObject& root) {
    SceneObject& burstObject = root.createChild("Burst");
    burstObject.transform().setLocalPosition({11.0f, kGroundTop + 0.3f, 0.0f});
    auto& burst = burstObject.addComponent<ParticleSystem>();
    burst.playOnAwake = false;
    burst.burstCount = 90;
    burst.maxParticles = 120;
    burst.lifetime = {0.6f, 1.2f};
    burst.speed = {6.0f, 14.0f};
    burst.direction = 90.0f;
    burst.spread = 160.0f;
    burst.gravity = {0.0f, -18.0f};
    burst.damping = 0.6f;
    burst.startSize = {0.15f, 0.4f};
    burst.endSize = 0.3f;
    burst.startColor = Color::rgb255(255, 214, 90);
    burst.endColor = Color::rgb255(220, 60, 30, 0);
    // Behind the ground, so sparks that fall below its top edge sink into it.
    burst.sortingOrder = -11;
    burst.setSeed(3);
    burstObject.addComponent<BurstLoop>();
    // Under way already, so that the first frame drawn shows the burst spreading.
    burst.play();
    burst.simulate(0.3f);

    SceneObject& gears = root.createChild("Gears");
    gears.transform().setLocalPosition({16.0f, kGroundTop + 0.3f, 0.0f});
    auto& squares = gears.addComponent<ParticleSystem>();
    squares.playOnAwake = false;
    squares.burstCount = 14;
    squares.lifetime = {1.0f, 1.0f};
    squares.speed = {4.0f, 8.0f};
    squares.spread = 90.0f;
    squares.gravity = {0.0f, -25.0f};
    squares.shape = ParticleShape::Square;
    squares.spin = {-360.0f, 360.0f};
    squares.startSize = {0.25f, 0.45f};
    squares.startColor = Color::rgb255(110, 116, 126);
    squares.endColor = Color::rgb255(110, 116, 126, 0);
    squares.sortingOrder = -11;
    squares.setSeed(4);
    gears.addComponent<BurstLoop>().period = 1.0f;
    squares.play();
    squares.simulate(0.25f);

    SceneObject& smokeObject = root.createChild("Smoke");
    smokeObject.transform().setLocalPosition({-11.0f, kGroundTop + 0.45f, 0.0f});
    auto& smoke = smokeObject.addComponent<ParticleSystem>();
    smoke.playOnAwake = false;
    smoke.rate = 24.0f;
    smoke.lifetime = {1.6f, 2.4f};
    smoke.speed = {1.0f, 2.2f};
    smoke.spread = 40.0f;
    smoke.emitRadius = 0.3f;
    smoke.startSize = {0.4f, 0.7f};
    smoke.endSize = 3.0f;
    smoke.startColor = Color::rgb255(120, 122, 126, 200);
    smoke.endColor = Color::rgb255(200, 202, 206, 0);
    smoke.sortingOrder = 15;
    smoke.setSeed(5);
    smoke.play();
    for (int i = 0; i < 120; ++i) smoke.simulate(1.0f / 60.0f);

    SceneObject& spinner = root.createChild("Spinner");
    spinner.transform().setLocalPosition({-7.5f, -3.2f, 0.0f});
    auto& hex = spinner.addComponent<ShapeSprite>();
    hex.kind = ShapeKind::Polygon;
    hex.points = hexagon(1.0f);
    hex.color = Color::rgb255(58, 160, 220);
    hex.sortingOrder = 3;
    spinner.addComponent<Spin>();
}

void addPicture(SceneObject& root) {
    // A picture drawn once in memory and shown as a texture, the way item pictures and the UI
    // atlas are made: a badge on a see-through background, turned a little.
    OffscreenCanvas page(96, 96);
    page.clear({0, 0, 0, 0});
    page.fillRoundedRect({8, 8, 80, 80}, 18, Color::rgb255(255, 255, 255, 235));
    page.fillRoundedRect({14, 14, 68, 68}, 13, Color::rgb255(96, 190, 110));
    page.fillCircle({48, 44}, 17, Color::rgb255(255, 236, 160));
    page.fillRing({48, 44}, 24, 4, Color::rgb255(255, 255, 255));
    page.drawLine({30, 72}, {66, 72}, 6, Color::rgb255(40, 90, 50), true);
    SceneObject& o = root.createChild("Picture");
    o.transform().setLocalPosition({0.0f, -3.4f, 0.0f});
    o.transform().setLocalEulerAngles({0.0f, 0.0f, 12.0f});
    auto& sprite = o.addComponent<ImageSprite>();
    sprite.image = page.toImage();
    sprite.size = {2.6f, 2.6f};
    sprite.sortingOrder = 3;
}

} // namespace

SceneObject& buildRenderTestScene(Scene& scene) {
    SceneObject& root = scene.createObject("RenderTest");
    SceneObject& camObject = root.createChild("Main Camera");
    camObject.setTag("MainCamera");
    camObject.transform().setLocalPosition({0.0f, 0.0f, -10.0f});
    auto& cam = camObject.addComponent<Camera>();
    cam.orthographicSize = 11.5f;
    cam.skyGradient = true;
    cam.skyTop = Color::rgb255(112, 164, 212);
    cam.skyBottom = Color::rgb255(218, 230, 238);
    addBackground(root);
    addShapeRows(root);
    addFigure(root);
    addParticles(root);
    addPicture(root);
    return root;
}

} // namespace engine
