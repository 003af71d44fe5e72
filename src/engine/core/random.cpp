/*
 * Generates repeatable pseudo-random numbers with xoshiro128**, whose four 32-bit words setSeed
 * fills from two splitmix64 outputs. Draws advance that shared state, so the order of calls
 * decides the later results.
 */
#include "engine/core/random.h"

namespace engine {
namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint32_t rotl(std::uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
} // namespace

void RandomGenerator::setSeed(std::uint64_t seed) {
    std::uint64_t x = seed;
    const std::uint64_t a = splitmix(x), b = splitmix(x);
    s_[0] = static_cast<std::uint32_t>(a);
    s_[1] = static_cast<std::uint32_t>(a >> 32);
    s_[2] = static_cast<std::uint32_t>(b);
    s_[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would stay zero forever, since next() only shifts, rotates and xors it.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

std::uint32_t RandomGenerator::next() {
    const std::uint32_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 11);
    return result;
}

// Keeps the top 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
float RandomGenerator::value() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }

float RandomGenerator::range(float min, float max) { return min + (max - min) * value(); }

int RandomGenerator::range(int min, int max) {
    // An empty range returns without a draw, so the sequence does not advance.
    if (max <= min) return min;
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Scales the draw by multiply and shift, leaving max out: range(0, 10) with a draw of
    // 0x80000000 gives 5.
    return static_cast<int>(min +
                            static_cast<std::int64_t>((static_cast<std::uint64_t>(next()) * span) >> 32));
}

std::uint64_t RandomGenerator::stateHash() const {
    return (static_cast<std::uint64_t>(s_[0]) << 32 | s_[1]) ^
           (static_cast<std::uint64_t>(s_[2]) << 32 | s_[3]);
}

RandomGenerator& Random::generator() {
    static RandomGenerator g(20261223);
    return g;
}

} // namespace engine
