/*
 * Runs a pool of particles from emission to drawing. Each update ages and moves the live particles
 * first, then works out how many the stream owes and emits them, so new ones start moving on the
 * next step. Colour and size are not stored per step but derived from age over life when drawn or
 * collected. A system can draw itself directly, or export finished dots that a static method draws
 * later without the system.
 */
#include "engine/render/particle_system.h"
#include "engine/core/scene_object.h"

#include "engine/core/transform.h"
#include "engine/render/canvas.h"
#include "engine/time/time.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Every system gets a different sequence without asking engine::Random for a seed.
std::uint64_t nextCosmeticSeed() {
    static std::uint64_t counter = 0x9E3779B97F4A7C15ull;
    // The unsigned sum wraps harmlessly, and because the step is odd a value comes back only after
    // 2^64 calls.
    counter += 0x9E3779B97F4A7C15ull;
    return counter;
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

Color lerp(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

} // namespace

ParticleSystem::ParticleSystem() : rng_(nextCosmeticSeed()) {}

void ParticleSystem::start() {
    if (playOnAwake) play();
}

// Resets the stream's clock and its fractional debt but leaves particles in flight alone, so
// playing again overlaps the earlier effect.
void ParticleSystem::play() {
    playing_ = true;
    playedFor_ = 0.0f;
    streamDebt_ = 0.0f;
    emit(burstCount);
    // A burst with no stream has nothing more to emit.
    if (rate <= 0.0f) playing_ = false;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int n) {
    // With maxParticles 200 and 190 alive, a request for 30 emits 10. Lowering the limit below the
    // live count gives no room but removes nothing.
    const int room = std::max(0, maxParticles - aliveCount());
    n = std::min(n, room);
    if (n <= 0) return;
    // Position and rotation are read once here and baked into each particle, so moving the object
    // later does not drag along those already emitted.
    const glm::vec3 origin = transform().position();
    const float turn = transform().eulerAngles().z;
    particles_.reserve(static_cast<std::size_t>(std::max(maxParticles, 0)));
    for (int i = 0; i < n; ++i) {
        Particle p{};
        glm::vec2 pos(origin.x, origin.y);
        if (emitRadius > 0.0f) {
            // Uniform over the disc, not bunched at its centre.
            const float a = rng_.range(0.0f, 6.2831853f);
            // The square root evens out the area: a draw of 0.25 lands at half the radius, the
            // circle that holds a quarter of the disc.
            const float r = emitRadius * std::sqrt(rng_.value());
            pos += r * glm::vec2(std::cos(a), std::sin(a));
        }
        // A direction of 90 with spread 60 on an unturned object gives headings from 60 to 120
        // degrees.
        const float heading = glm::radians(direction + turn + rng_.range(-0.5f, 0.5f) * spread);
        p.position = pos;
        p.velocity = rng_.range(speed.x, speed.y) * glm::vec2(std::cos(heading), std::sin(heading));
        p.age = 0.0f;
        // The floor keeps age / life from dividing by zero when drawing.
        p.life = std::max(rng_.range(lifetime.x, lifetime.y), 1e-3f);
        p.size = std::max(rng_.range(startSize.x, startSize.y), 0.0f);
        p.angle = rng_.range(0.0f, 360.0f);
        p.spin = rng_.range(spin.x, spin.y);
        particles_.push_back(p);
    }
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0.0f) return;
    // Dividing rather than subtracting keeps the factor above zero however long the step, so
    // damping cannot reverse a velocity: damping 2 over 0.5 s halves it.
    const float keep = damping > 0.0f ? 1.0f / (1.0f + damping * dt) : 1.0f;
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // Order does not matter among particles, so the last one fills the gap.
            p = particles_.back();
            particles_.pop_back();
            // `i` stays put because the particle just moved into this slot has not been advanced
            // yet.
            continue;
        }
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.angle += p.spin * dt;
        ++i;
    }
    if (!playing_) return;
    playedFor_ += dt;
    float span = dt;
    // Only the part of the step before the end counts: with duration 1, going from 0.9 to 1.15
    // leaves a span of 0.1 out of 0.25.
    if (duration > 0.0f && playedFor_ >= duration) {
        span -= playedFor_ - duration;
        playing_ = false;
    }
    // Carries the fraction between steps, so slow rates still emit: 30 per second at 1/60 s adds
    // 0.5 and yields one particle every other step.
    streamDebt_ += rate * std::max(span, 0.0f);
    const int due = static_cast<int>(streamDebt_);
    // Paid off before emit() applies the pool limit, so particles refused by a full pool are not
    // owed later.
    streamDebt_ -= static_cast<float>(due);
    emit(due);
}

void ParticleSystem::update() { simulate(Time::deltaTime()); }

void ParticleSystem::collectDots(std::vector<ParticleDot>& out, std::size_t max) const {
    const float fade = std::clamp(alpha, 0.0f, 1.0f);
    // Checks the enabled and active state itself, since collecting is not a draw call.
    if (fade <= 0.0f || !enabled() || !object().activeInHierarchy()) return;
    for (const Particle& p : particles_) {
        if (out.size() >= max) return;
        const float t = p.age / p.life;
        Color c = lerp(startColor, endColor, t);
        c.a *= fade;
        const float size = p.size * lerp(1.0f, endSize, t);
        if (c.a <= 0.0f || size <= 0.0f) continue;
        // The dot holds final colour and size, so drawing it needs none of this system's settings.
        out.push_back({p.position, size, p.angle, c, shape});
    }
}

void ParticleSystem::drawDots(Canvas& canvas, const View& view, const ParticleDot* dots, std::size_t count) {
    std::vector<glm::vec2> quad;
    for (std::size_t i = 0; i < count; ++i) {
        const ParticleDot& d = dots[i];
        const float radius = 0.5f * d.size * view.pixelsPerUnit;
        const glm::vec2 at = view.toScreen(d.position);
        if (radius <= 0.0f || !view.overlaps(at - glm::vec2(radius), at + glm::vec2(radius))) continue;
        if (d.shape == ParticleShape::Circle) {
            canvas.fillCircle(at, radius, d.color);
            continue;
        }
        const float a = glm::radians(d.angle);
        // Sine is negated because screen y points down, which keeps angles counter-clockwise as in
        // the world. `u` and `v` are perpendicular and one radius long, so the square's side
        // equals the dot's size.
        const glm::vec2 u = radius * glm::vec2(std::cos(a), -std::sin(a));
        const glm::vec2 v(-u.y, u.x);
        quad.assign({at + u + v, at - u + v, at - u - v, at + u - v});
        canvas.fillConvex(quad, d.color);
    }
}

void ParticleSystem::draw(Canvas& canvas, const View& view) {
    const float fade = std::clamp(alpha, 0.0f, 1.0f);
    if (particles_.empty() || fade <= 0.0f) return;
    for (const Particle& p : particles_) {
        const float t = p.age / p.life;
        Color c = lerp(startColor, endColor, t);
        c.a *= fade;
        // Size 0.4 with endSize 0.5 is 0.3 at half life; at 100 pixels per unit that is a radius
        // of 15.
        const float radius = 0.5f * p.size * lerp(1.0f, endSize, t) * view.pixelsPerUnit;
        if (c.a <= 0.0f || radius <= 0.0f) continue;
        const glm::vec2 at = view.toScreen(p.position);
        if (!view.overlaps(at - glm::vec2(radius), at + glm::vec2(radius))) continue;
        if (shape == ParticleShape::Circle) {
            canvas.fillCircle(at, radius, c);
            continue;
        }
        const float a = glm::radians(p.angle);
        const glm::vec2 u = radius * glm::vec2(std::cos(a), -std::sin(a));
        const glm::vec2 v(-u.y, u.x);
        // The member buffer keeps its capacity between frames, so squares do not allocate on each
        // draw.
        quad_.assign({at + u + v, at - u + v, at - u - v, at + u - v});
        canvas.fillConvex(quad_, c);
    }
}

} // namespace engine
