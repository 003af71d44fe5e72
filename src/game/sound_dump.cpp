#include "game/sound_dump.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_file.h"
#include "engine/content/resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

namespace game {
namespace {

void collectSources(const nlohmann::json& node, std::map<std::string, float>& volumes) {
    if (node.is_array()) {
        for (const auto& child : node) collectSources(child, volumes);
        return;
    }
    if (!node.is_object()) return;
    const auto type = node.find("type");
    const auto clip = node.find("clip");
    if (type != node.end() && *type == "AudioSource" && clip != node.end() && clip->is_string()) {
        const auto volume = node.find("volume");
        const float v = volume != node.end() && volume->is_number() ? volume->get<float>() : 1.0f;
        auto [it, fresh] = volumes.emplace(clip->get<std::string>(), v);
        if (!fresh) it->second = std::max(it->second, v);
    }
    for (const auto& [key, child] : node.items()) collectSources(child, volumes);
}

} // namespace

std::map<std::string, float> defaultSoundVolumes(const std::filesystem::path& contentDir) {
    std::map<std::string, float> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(contentDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        std::ifstream file(it->path());
        // A broken file is --check-content's to report; here it only names no sources.
        const auto json = nlohmann::json::parse(file, nullptr, false);
        if (!json.is_discarded()) collectSources(json, found);
    }
    std::map<std::string, float> volumes;
    for (const auto& name : engine::AudioClip::names()) {
        const auto it = found.find(name);
        volumes[name] = it != found.end() ? std::clamp(it->second, 0.0f, 1.0f) : 1.0f;
    }
    return volumes;
}

int runDumpSounds(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::fprintf(stderr, "crashdoll: --dump-sounds: \"%s\" is not a folder that can be made (%s)\n",
                     dir.string().c_str(), ec ? ec.message().c_str() : "a file is in the way");
        return 1;
    }
    int failed = 0;
    for (const auto& [name, volume] : defaultSoundVolumes(engine::Resources::root())) {
        const auto clip = engine::AudioClip::named(name);
        if (!clip) continue;
        // Every take: "hit.wav" is the first, "hit_1.wav" and on the others.
        for (int k = 0; k < clip->variants(); ++k) {
            const engine::AudioClip& take = clip->variant(k);
            std::vector<float> samples(take.samples().begin(), take.samples().end());
            for (float& s : samples) s *= volume;
            const engine::AudioClip played(take.name(), std::move(samples), take.sampleRate(), take.loops());
            if (!engine::writeWav(played, dir / (take.name() + ".wav"))) ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace game
