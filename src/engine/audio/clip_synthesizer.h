#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The recipes of the game's sounds, built from oscillators, filtered noise and envelopes. Each
// recipe has a noise generator of its own, seeded by the clip's name, so every run makes exactly the
// same sounds and nothing else's randomness is disturbed.
class ClipSynthesizer {
public:
    struct Sound {
        std::vector<float> samples; // mono, levelled by its role in the mix, peaks under -1 dBFS
        bool loops = false;         // one seamless period, meant to repeat
    };

    // Every recipe's name, in a fixed order.
    static const std::vector<std::string>& names();
    // Whether the named recipe is a loop, known without rendering it; false for an unknown name.
    static bool loops(std::string_view name);
    // Whether each play of the named sound should differ a little (hits, cracks, cries, crashes
    // heard many times a round); false for loops, the interface and unknown names.
    static bool varies(std::string_view name);
    // How many takes the named recipe has: several for a sound that varies (each the same recipe
    // with parameters of its own, at the same level), 1 for every other and for an unknown name.
    static int variants(std::string_view name);
    // Empty samples for an unknown name or a take it does not have.
    static Sound render(std::string_view name, int sampleRate, int variant = 0);
    // The RMS of the loudest 50 ms (or of everything, when shorter): how loud a clip sounds.
    static double loudestRms(std::span<const float> samples, int sampleRate);
};

} // namespace engine
