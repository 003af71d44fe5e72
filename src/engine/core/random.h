#pragma once

#include <cstdint>

namespace engine {

// A small, fast generator whose sequence is fixed for a seed on every platform (xoshiro128**).
class RandomGenerator {
public:
    explicit RandomGenerator(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    std::uint32_t next();
    // [0, 1)
    float value();
    // [min, max] for floats
    float range(float min, float max);
    // [min, max) for ints, as the game's content expects; max <= min gives min
    int range(int min, int max);
    std::uint64_t stateHash() const;

private:
    std::uint32_t s_[4]{};
};

// The game's one source of randomness; a headless run seeds it from --seed so that the same seed
// plays the same round. Purely cosmetic randomness (particles) uses a generator of its own.
class Random {
public:
    static void setSeed(std::uint64_t seed) { generator().setSeed(seed); }
    static float value() { return generator().value(); }
    static float range(float min, float max) { return generator().range(min, max); }
    static int range(int min, int max) { return generator().range(min, max); }
    static RandomGenerator& generator();
};

} // namespace engine
