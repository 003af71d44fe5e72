#include "game/sound_dump.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_file.h"
#include "engine/content/resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace game {
namespace {

void takeLouder(std::map<std::string, float>& volumes, const std::string& clip, float volume) {
    auto [it, fresh] = volumes.emplace(clip, volume);
    if (!fresh) it->second = std::max(it->second, volume);
}

bool hasComponent(const nlohmann::json& node, std::string_view type) {
    const auto components = node.find("components");
    if (components == node.end() || !components->is_array()) return false;
    return std::any_of(components->begin(), components->end(), [&](const nlohmann::json& c) {
        return c.is_object() && c.value("type", std::string()) == type;
    });
}

float sourceVolume(const nlohmann::json& source) {
    const auto volume = source.find("volume");
    return volume != source.end() && volume->is_number() ? volume->get<float>() : 1.0f;
}

// The node a vehicle plays its engine on: its first part, which is the first node in build order
// (the node itself, then its children depth first) with a rigid body that is not a custom item;
// Vehicle::awake takes the same one.
const nlohmann::json* firstPart(const nlohmann::json& node) {
    if (!node.is_object()) return nullptr;
    if (hasComponent(node, "RigidBody") && node.value("tag", std::string()) != "CustomItem") return &node;
    const auto children = node.find("children");
    if (children == node.end() || !children->is_array()) return nullptr;
    for (const auto& child : *children)
        if (const auto* part = firstPart(child)) return part;
    return nullptr;
}

// A vehicle's engine loop is named by the vehicle (`vehicleEngine`) but played by the audio source
// of its first part, at that source's volume: the content has no source naming the clip.
void collectEngine(const nlohmann::json& node, const nlohmann::json& vehicle,
                   std::map<std::string, float>& volumes) {
    const auto engine = vehicle.find("vehicleEngine");
    if (engine == vehicle.end() || !engine->is_string() || !vehicle.value("allowSound", true)) return;
    const auto* part = firstPart(node);
    if (!part) return;
    for (const auto& c : (*part)["components"])
        if (c.is_object() && c.value("type", std::string()) == "AudioSource") {
            takeLouder(volumes, engine->get<std::string>(), sourceVolume(c));
            return;
        }
}

void collectSources(const nlohmann::json& node, std::map<std::string, float>& volumes) {
    if (node.is_array()) {
        for (const auto& child : node) collectSources(child, volumes);
        return;
    }
    if (!node.is_object()) return;
    const auto type = node.find("type");
    const auto clip = node.find("clip");
    if (type != node.end() && *type == "AudioSource" && clip != node.end() && clip->is_string())
        takeLouder(volumes, clip->get<std::string>(), sourceVolume(node));
    if (const auto components = node.find("components"); components != node.end() && components->is_array())
        for (const auto& c : *components)
            // Any kind of vehicle (a car, a launcher, the saucer) names its loop in this field.
            if (c.is_object() && c.contains("vehicleEngine")) collectEngine(node, c, volumes);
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
