/*
 * Turns the fields of a JSON object into typed values and throws at the first one that does not
 * fit. The required getters look a key up through at(), check its JSON kind, then its range or
 * length, and convert last. The overloads with a fallback ask has() first and hand over to the
 * required getter when the key is there. Nested objects come back as readers with a longer path,
 * so an error deep in a file still names its exact place. The readers point into the parsed JSON,
 * which must outlive them.
 */
#include "engine/content/field_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace engine {
namespace {
// Worded to follow "found " in a message. Whole numbers and fractions are told apart because
// integer() refuses 2.5 while number() takes both.
std::string kindOf(const nlohmann::json& j) {
    switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::object: return "an object";
    case nlohmann::json::value_t::array: return "an array";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a number";
    default: return "something else";
    }
}
} // namespace

std::optional<Color> parseHexColor(const std::string& text) {
    // The length is settled first, so the fixed positions read below always exist.
    if (text.size() != 7 && text.size() != 9) return std::nullopt;
    if (text[0] != '#') return std::nullopt;
    // Reads two digits starting at i: "80" gives 8 * 16 + 0 = 128. A valid pair lies in 0..255, so
    // -1 can only mean a bad digit.
    auto hex = [&](std::size_t i) -> int {
        int v = 0;
        for (std::size_t k = i; k < i + 2; ++k) {
            const char c = text[k];
            v *= 16;
            if (c >= '0' && c <= '9')
                v += c - '0';
            else if (c >= 'a' && c <= 'f')
                v += c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                v += c - 'A' + 10;
            else
                return -1;
        }
        return v;
    };
    // "#ff8000" gives 255, 128, 0 and, having no fourth pair, an opaque alpha of 255.
    const int r = hex(1), g = hex(3), b = hex(5), a = text.size() == 9 ? hex(7) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) return std::nullopt;
    return Color::rgb255(r, g, b, a);
}

// An empty key blames the object itself. A key may also carry an index, as in "size/1", to point
// at one array element.
void FieldReader::fail(const std::string& key, const std::string& what) const {
    throw ContentError(file_, key.empty() ? path_ : pathOf(key), what);
}

// The reference points into the parsed document, so nothing is copied. A node that is not an
// object is reported at its own path, a missing field at the path it should have had.
const nlohmann::json& FieldReader::at(const std::string& key) const {
    if (!node_->is_object()) fail("", "expected an object, found " + kindOf(*node_));
    auto it = node_->find(key);
    if (it == node_->end()) fail(key, "missing field");
    return *it;
}

float FieldReader::number(const std::string& key) const {
    const auto& j = at(key);
    if (!j.is_number()) fail(key, "expected a number, found " + kindOf(j));
    const double v = j.get<double>();
    // Checked while still a double, because 1e39 fits there but is beyond what a float can hold.
    if (!std::isfinite(v) || std::abs(v) > std::numeric_limits<float>::max())
        fail(key, "expected a finite number");
    return static_cast<float>(v);
}
// Only an absent key gives the fallback. A key written as null counts as present and fails the
// kind check; the other fallback overloads behave the same way.
float FieldReader::number(const std::string& key, float fallback) const {
    return has(key) ? number(key) : fallback;
}

int FieldReader::integer(const std::string& key) const {
    const auto& j = at(key);
    if (!j.is_number_integer()) fail(key, "expected an integer, found " + kindOf(j));
    const auto v = j.get<long long>();
    // The wider type lets 3000000000 be refused here instead of being cut down by the cast.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        fail(key, "expected an integer in the 32-bit range");
    return static_cast<int>(v);
}
int FieldReader::integer(const std::string& key, int fallback) const {
    return has(key) ? integer(key) : fallback;
}

bool FieldReader::boolean(const std::string& key) const {
    const auto& j = at(key);
    if (!j.is_boolean()) fail(key, "expected true or false, found " + kindOf(j));
    return j.get<bool>();
}
bool FieldReader::boolean(const std::string& key, bool fallback) const {
    return has(key) ? boolean(key) : fallback;
}

std::string FieldReader::string(const std::string& key) const {
    const auto& j = at(key);
    if (!j.is_string()) fail(key, "expected a string, found " + kindOf(j));
    return j.get<std::string>();
}
std::string FieldReader::string(const std::string& key, const std::string& fallback) const {
    return has(key) ? string(key) : fallback;
}

// An empty array gives an empty list. Length is left to the callers, such as vec2() and color(),
// which each accept their own sizes.
std::vector<float> FieldReader::numbers(const std::string& key) const {
    const auto& j = at(key);
    if (!j.is_array()) fail(key, "expected an array of numbers, found " + kindOf(j));
    std::vector<float> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number())
            fail(key + "/" + std::to_string(i), "expected a number, found " + kindOf(j[i]));
        const double v = j[i].get<double>();
        if (!std::isfinite(v)) fail(key + "/" + std::to_string(i), "expected a finite number");
        out.push_back(static_cast<float>(v));
    }
    return out;
}

std::vector<std::string> FieldReader::strings(const std::string& key) const {
    const auto& j = at(key);
    if (!j.is_array()) fail(key, "expected an array of strings, found " + kindOf(j));
    std::vector<std::string> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string())
            fail(key + "/" + std::to_string(i), "expected a string, found " + kindOf(j[i]));
        out.push_back(j[i].get<std::string>());
    }
    return out;
}

glm::vec3 FieldReader::vec3(const std::string& key) const {
    const auto v = numbers(key);
    if (v.size() != 2 && v.size() != 3) fail(key, "expected [x, y] or [x, y, z]");
    return {v[0], v[1], v.size() == 3 ? v[2] : 0.0f};
}
glm::vec3 FieldReader::vec3(const std::string& key, glm::vec3 fallback) const {
    return has(key) ? vec3(key) : fallback;
}

glm::vec2 FieldReader::vec2(const std::string& key) const {
    const auto v = numbers(key);
    if (v.size() != 2) fail(key, "expected [x, y]");
    return {v[0], v[1]};
}
glm::vec2 FieldReader::vec2(const std::string& key, glm::vec2 fallback) const {
    return has(key) ? vec2(key) : fallback;
}

// Both forms end up as components from 0 to 1: in an array, 51 becomes 0.2, and a missing alpha
// becomes 1. No return is needed at the end because fail() always throws.
Color FieldReader::color(const std::string& key) const {
    const auto& j = at(key);
    if (j.is_string()) {
        if (auto c = parseHexColor(j.get<std::string>())) return *c;
        fail(key, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
    }
    if (j.is_array()) {
        const auto v = numbers(key);
        if (v.size() != 3 && v.size() != 4) fail(key, "expected [r, g, b] or [r, g, b, a] in 0..255");
        for (float c : v)
            if (c < 0 || c > 255) fail(key, "colour components must be in 0..255");
        return {v[0] / 255.0f, v[1] / 255.0f, v[2] / 255.0f, v.size() == 4 ? v[3] / 255.0f : 1.0f};
    }
    fail(key, "expected a colour, found " + kindOf(j));
}
Color FieldReader::color(const std::string& key, Color fallback) const {
    return has(key) ? color(key) : fallback;
}

// The fallback is returned as it is, without being looked up in the allowed names. A written value
// must match one exactly, including case.
std::string FieldReader::choice(const std::string& key, const std::vector<std::string>& allowed,
                                const std::string& fallback) const {
    if (!has(key)) return fallback;
    const std::string v = string(key);
    if (std::find(allowed.begin(), allowed.end(), v) != allowed.end()) return v;
    std::string list;
    for (const auto& a : allowed) list += (list.empty() ? "" : ", ") + a;
    fail(key, "expected one of " + list + ", found \"" + v + "\"");
}

// The new reader carries the longer path, so a bad "min" inside "limits" is reported under
// "/limits/min".
FieldReader FieldReader::object(const std::string& key) const {
    const auto& j = at(key);
    if (!j.is_object()) fail(key, "expected an object, found " + kindOf(j));
    return FieldReader(j, file_, pathOf(key));
}

std::optional<FieldReader> FieldReader::optionalObject(const std::string& key) const {
    if (!has(key)) return std::nullopt;
    return object(key);
}

// An absent key means an empty list, but a key that is present must hold an array. Each reader's
// path includes its index, such as "/children/2".
std::vector<FieldReader> FieldReader::objects(const std::string& key) const {
    std::vector<FieldReader> out;
    if (!has(key)) return out;
    const auto& j = at(key);
    if (!j.is_array()) fail(key, "expected an array of objects, found " + kindOf(j));
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string p = pathOf(key) + "/" + std::to_string(i);
        if (!j[i].is_object()) throw ContentError(file_, p, "expected an object, found " + kindOf(j[i]));
        out.emplace_back(j[i], file_, p);
    }
    return out;
}

// Keeps one row of the usual edit-distance table. After pass i, row[j] is the cost of turning the
// first i letters of a into the first j of b; "mas" to "mass" costs 1.
std::size_t editDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // row[j] still holds the previous pass here. It is saved before being overwritten,
            // since the next column needs it as its diagonal.
            const std::size_t above = row[j];
            const bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(b[j - 1]));
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// Stops at the first unknown key, because fail() throws. A node that is not an object passes here
// and is reported by at() once a field is read.
void FieldReader::allowOnly(const std::vector<std::string>& keys) const {
    if (!node_->is_object()) return;
    for (auto it = node_->begin(); it != node_->end(); ++it) {
        if (std::find(keys.begin(), keys.end(), it.key()) != keys.end()) continue;
        // A misspelt field is the usual cause: name the closest accepted one when it is close.
        std::string nearest;
        std::size_t best = std::string::npos;
        std::string accepted;
        for (const auto& k : keys) {
            accepted += (accepted.empty() ? "" : ", ") + k;
            const std::size_t d = editDistance(it.key(), k);
            // Half the longer name, but at least 2 edits, counts as close: "mas" against "mass"
            // allows 2 and needs 1, so it is suggested. On a tie the key listed first wins.
            const std::size_t close = std::max<std::size_t>(2, std::max(it.key().size(), k.size()) / 2);
            if (d <= close && d < best) best = d, nearest = k;
        }
        fail(it.key(), "unknown field" +
                           (nearest.empty() ? std::string() : " (did you mean \"" + nearest + "\"?)") +
                           "; accepted: " + accepted);
    }
}

} // namespace engine
