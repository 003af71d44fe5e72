#pragma once

#include "engine/content/content_error.h"
#include "engine/core/color.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Typed, checked access to one JSON object of a content file. Every failure throws ContentError
// naming the file, the JSON path and the expected kind.
class FieldReader {
public:
    FieldReader(const nlohmann::json& node, std::string file, std::string path)
        : node_(&node), file_(std::move(file)), path_(std::move(path)) {}

    const nlohmann::json& json() const { return *node_; }
    const std::string& file() const { return file_; }
    const std::string& path() const { return path_; }
    std::string pathOf(const std::string& key) const { return path_ + "/" + key; }

    bool has(const std::string& key) const { return node_->is_object() && node_->contains(key); }

    float number(const std::string& key) const;
    float number(const std::string& key, float fallback) const;
    int integer(const std::string& key) const;
    int integer(const std::string& key, int fallback) const;
    bool boolean(const std::string& key) const;
    bool boolean(const std::string& key, bool fallback) const;
    std::string string(const std::string& key) const;
    std::string string(const std::string& key, const std::string& fallback) const;
    // [x, y] or [x, y, z] (z defaults to 0).
    glm::vec3 vec3(const std::string& key) const;
    glm::vec3 vec3(const std::string& key, glm::vec3 fallback) const;
    glm::vec2 vec2(const std::string& key) const;
    glm::vec2 vec2(const std::string& key, glm::vec2 fallback) const;
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] in 0..255.
    Color color(const std::string& key) const;
    Color color(const std::string& key, Color fallback) const;
    std::vector<float> numbers(const std::string& key) const;
    std::vector<std::string> strings(const std::string& key) const;
    // One of a set of names.
    std::string choice(const std::string& key, const std::vector<std::string>& allowed,
                       const std::string& fallback) const;

    FieldReader object(const std::string& key) const;
    std::optional<FieldReader> optionalObject(const std::string& key) const;
    std::vector<FieldReader> objects(const std::string& key) const;

    [[noreturn]] void fail(const std::string& key, const std::string& what) const;

    // Rejects keys that are not in the list (catches misspelt fields), naming the accepted ones
    // and the closest of them.
    void allowOnly(const std::vector<std::string>& keys) const;

private:
    const nlohmann::json& at(const std::string& key) const;

    const nlohmann::json* node_;
    std::string file_;
    std::string path_;
};

// How many single-letter edits turn one name into the other (case aside).
std::size_t editDistance(const std::string& a, const std::string& b);

// Parses "#rrggbb" / "#rrggbbaa"; nothing when malformed.
std::optional<Color> parseHexColor(const std::string& text);

} // namespace engine
