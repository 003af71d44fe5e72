#include "engine/render/render_components.h"

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/image_sprite.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/shape_sprite.h"

#include <string>
#include <vector>

namespace engine {

namespace {

// A number or a [min, max] pair.
glm::vec2 range(const FieldReader& f, const std::string& key, glm::vec2 fallback) {
    if (!f.has(key)) return fallback;
    if (f.json().at(key).is_number()) return glm::vec2(f.number(key));
    const glm::vec2 r = f.vec2(key);
    if (r.x > r.y) f.fail(key, "expected [min, max] with min <= max");
    return r;
}

std::vector<glm::vec2> pointList(const FieldReader& f, const std::string& key) {
    const auto& j = f.json().at(key);
    if (!j.is_array()) f.fail(key, "expected an array of [x, y] points");
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& p = j[i];
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            f.fail(key + "/" + std::to_string(i), "expected [x, y]");
        out.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return out;
}

float nonNegative(const FieldReader& f, const std::string& key, float fallback) {
    const float v = f.number(key, fallback);
    if (v < 0.0f) f.fail(key, "expected a number of zero or more");
    return v;
}

void readCamera(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly({"type", "orthographicSize", "background", "skyTop", "skyBottom"});
    auto& cam = o.addComponent<Camera>();
    cam.orthographicSize = f.number("orthographicSize", cam.orthographicSize);
    if (cam.orthographicSize <= 0.0f) f.fail("orthographicSize", "expected a size above zero");
    cam.backgroundColor = f.color("background", cam.backgroundColor);
    if (f.has("skyTop") != f.has("skyBottom"))
        f.fail(f.has("skyTop") ? "skyBottom" : "skyTop", "a sky gradient needs both skyTop and skyBottom");
    if (f.has("skyTop")) {
        cam.skyGradient = true;
        cam.skyTop = f.color("skyTop");
        cam.skyBottom = f.color("skyBottom");
    }
}

void readShape(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly({"type", "shape", "color", "alpha", "sortingOrder", "offset", "rotation", "size",
                 "cornerRadius", "thickness", "width", "points", "from", "to", "roundCaps"});
    const std::string name =
        f.choice("shape", {"box", "circle", "capsule", "polygon", "line", "ring"}, "box");
    ShapeSprite s;
    s.kind = *shapeKindFromName(name);
    s.color = f.color("color", s.color);
    s.alpha = f.number("alpha", 1.0f);
    s.sortingOrder = f.integer("sortingOrder", 0);
    s.offset = f.vec2("offset", s.offset);
    s.rotation = f.number("rotation", 0.0f);
    s.size = f.vec2("size", s.size);
    s.cornerRadius = nonNegative(f, "cornerRadius", 0.0f);
    s.roundCaps = f.boolean("roundCaps", false);
    switch (s.kind) {
    case ShapeKind::Polygon:
        if (!f.has("points")) f.fail("points", "a polygon needs its points");
        s.points = pointList(f, "points");
        if (!outline::isConvex(s.points))
            f.fail("points", "a polygon needs at least three points making a convex outline");
        break;
    case ShapeKind::Line:
        s.from = f.vec2("from");
        s.to = f.vec2("to");
        s.thickness = nonNegative(f, "width", 0.1f);
        break;
    case ShapeKind::Ring: s.thickness = nonNegative(f, "thickness", 0.1f); break;
    default: break;
    }
    auto& added = o.addComponent<ShapeSprite>();
    added.kind = s.kind;
    added.color = s.color;
    added.alpha = s.alpha;
    added.sortingOrder = s.sortingOrder;
    added.offset = s.offset;
    added.rotation = s.rotation;
    added.size = s.size;
    added.cornerRadius = s.cornerRadius;
    added.thickness = s.thickness;
    added.points = std::move(s.points);
    added.from = s.from;
    added.to = s.to;
    added.roundCaps = s.roundCaps;
}

void readImage(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly({"type", "image", "tint", "alpha", "sortingOrder", "size", "offset", "pivot", "uv"});
    Image image = Image::loadResource(f.string("image"));
    auto& s = o.addComponent<ImageSprite>();
    s.image = std::move(image);
    s.tint = f.color("tint", s.tint);
    s.alpha = f.number("alpha", 1.0f);
    s.sortingOrder = f.integer("sortingOrder", 0);
    s.size = f.vec2("size", s.size);
    s.offset = f.vec2("offset", s.offset);
    s.pivot = f.vec2("pivot", s.pivot);
    if (f.has("uv")) {
        const auto v = f.numbers("uv");
        if (v.size() != 4) f.fail("uv", "expected [x, y, w, h] in 0..1");
        s.uv = {v[0], v[1], v[2], v[3]};
    }
}

void readParticles(SceneObject& o, const FieldReader& f, BuildContext&) {
    f.allowOnly({"type",       "maxParticles", "playOnAwake", "burst",     "rate",    "duration",
                 "emitRadius", "lifetime",     "speed",       "direction", "spread",  "gravity",
                 "damping",    "spin",         "shape",       "startSize", "endSize", "startColor",
                 "endColor",   "alpha",        "sortingOrder"});
    // Read everything first: a broken field must not leave a half-made system on the object.
    ParticleSystem d;
    const int maxParticles = f.integer("maxParticles", d.maxParticles);
    if (maxParticles < 1 || maxParticles > 100000) f.fail("maxParticles", "expected 1..100000");
    const int burst = f.integer("burst", 0);
    if (burst < 0) f.fail("burst", "expected zero or more");
    const glm::vec2 lifetime = range(f, "lifetime", d.lifetime);
    if (lifetime.x <= 0.0f) f.fail("lifetime", "expected a lifetime above zero");
    const float rate = nonNegative(f, "rate", 0.0f);
    const float duration = nonNegative(f, "duration", 0.0f);
    const float emitRadius = nonNegative(f, "emitRadius", 0.0f);
    const glm::vec2 speed = range(f, "speed", d.speed);
    const float direction = f.number("direction", d.direction);
    const float spread = nonNegative(f, "spread", d.spread);
    const glm::vec2 gravity = f.vec2("gravity", d.gravity);
    const float damping = nonNegative(f, "damping", 0.0f);
    const glm::vec2 spin = range(f, "spin", d.spin);
    const std::string shape = f.choice("shape", {"circle", "square"}, "circle");
    const glm::vec2 startSize = range(f, "startSize", d.startSize);
    if (startSize.x < 0.0f) f.fail("startSize", "expected a size of zero or more");
    const float endSize = nonNegative(f, "endSize", d.endSize);
    const Color startColor = f.color("startColor", d.startColor);
    Color fadedStart = startColor;
    fadedStart.a = 0.0f;
    const Color endColor = f.color("endColor", fadedStart);
    const float alpha = f.number("alpha", 1.0f);
    const int order = f.integer("sortingOrder", 0);
    const bool playOnAwake = f.boolean("playOnAwake", true);

    auto& p = o.addComponent<ParticleSystem>();
    p.maxParticles = maxParticles;
    p.playOnAwake = playOnAwake;
    p.burstCount = burst;
    p.rate = rate;
    p.duration = duration;
    p.emitRadius = emitRadius;
    p.lifetime = lifetime;
    p.speed = speed;
    p.direction = direction;
    p.spread = spread;
    p.gravity = gravity;
    p.damping = damping;
    p.spin = spin;
    p.shape = shape == "square" ? ParticleShape::Square : ParticleShape::Circle;
    p.startSize = startSize;
    p.endSize = endSize;
    p.startColor = startColor;
    p.endColor = endColor;
    p.alpha = alpha;
    p.sortingOrder = order;
}

} // namespace

void registerRenderComponents() {
    ComponentRegistry::add("Camera", readCamera);
    ComponentRegistry::add("ShapeSprite", readShape);
    ComponentRegistry::add("ImageSprite", readImage);
    ComponentRegistry::add("ParticleSystem", readParticles);
}

} // namespace engine
