#pragma once

#include "engine/core/color.h"
#include "engine/core/random.h"
#include "engine/render/drawable.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace engine {

enum class ParticleShape { Circle, Square };

// One particle as it looks at this moment, in world units (what a replay keeps of it).
struct ParticleDot {
    glm::vec2 position{0.0f};
    float size = 0.0f; // diameter
    float angle = 0.0f;
    Color color;
    ParticleShape shape = ParticleShape::Circle;
};

// Short-lived dots in world space: a burst when played, a stream while playing, or both. The pool
// holds at most `maxParticles`; emitting into a full pool drops the new particles, never an old
// one mid-flight. Particles move on game time (slow motion slows them, a pause freezes them).
// The randomness is the system's own, so an effect never changes what engine::Random gives the
// game: the same seed plays the same round with or without particles on screen.
class ParticleSystem : public Drawable {
public:
    // Emission.
    int maxParticles = 200;
    bool playOnAwake = true;
    int burstCount = 0;      // emitted at once by play()
    float rate = 0.0f;       // particles per second while playing
    float duration = 0.0f;   // seconds a stream runs after play(); 0 runs until stop()
    float emitRadius = 0.0f; // particles start anywhere in this disc around the object
    // Motion; a pair is a range [min, max] each particle draws from.
    glm::vec2 lifetime{1.0f, 1.0f};
    glm::vec2 speed{2.0f, 4.0f};
    float direction = 90.0f;       // degrees, 0 = +x, 90 = up, turned with the object
    float spread = 360.0f;         // width of the cone of directions, degrees
    glm::vec2 gravity{0.0f, 0.0f}; // world units / s²
    float damping = 0.0f;          // velocity lost per second, as a fraction
    glm::vec2 spin{0.0f, 0.0f};    // degrees / s, squares only
    // Looks over a particle's life.
    ParticleShape shape = ParticleShape::Circle;
    glm::vec2 startSize{0.2f, 0.3f}; // diameter, world units
    float endSize = 1.0f;            // size at the end of life, as a multiple of the start size
    Color startColor;
    Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
    float alpha = 1.0f;

    ParticleSystem();

    // Starts emitting: the burst at once, then the stream. Restarts a stream that had ended.
    void play();
    // Stops emitting; particles in flight live out their lives.
    void stop();
    // Removes every particle at once.
    void clear();
    // Emits n particles now, whether or not the system is playing.
    void emit(int n);
    // Advances particles and the stream by dt seconds (update() does this with game time).
    void simulate(float dt);

    bool isPlaying() const { return playing_; }
    // Still emitting or something left in flight.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    int aliveCount() const { return static_cast<int>(particles_.size()); }
    void setSeed(std::uint64_t seed) { rng_.setSeed(seed); }
    // Appends the visible particles as they look now, at most `max` in all in `out`.
    void collectDots(std::vector<ParticleDot>& out, std::size_t max) const;
    // Draws dots as this kind of system draws its particles.
    static void drawDots(Canvas& canvas, const View& view, const ParticleDot* dots, std::size_t count);

    void start() override;
    void update() override;
    void draw(Canvas& canvas, const View& view) override;

private:
    struct Particle {
        glm::vec2 position;
        glm::vec2 velocity;
        float age;
        float life;
        float size;
        float angle;
        float spin;
    };

    RandomGenerator rng_;
    std::vector<Particle> particles_;
    std::vector<glm::vec2> quad_;
    bool playing_ = false;
    float playedFor_ = 0.0f;
    float streamDebt_ = 0.0f;
};

} // namespace engine
