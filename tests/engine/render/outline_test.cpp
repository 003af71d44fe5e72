#include "engine/render/outline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

struct OutlineCase {
    std::string name;
    std::function<void(std::vector<glm::vec2>&)> build;
    float area; // of the exact curve; the straight pieces cut a little off it
};

float outlineArea(const std::vector<glm::vec2>& p) {
    float a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const glm::vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::abs(a) * 0.5f;
}

std::vector<OutlineCase> outlineCases() {
    constexpr float pi = std::numbers::pi_v<float>;
    std::vector<OutlineCase> cases;
    for (int n : {8, 9, 24, 25, 73, 160, 255, 256, 300})
        cases.push_back({"ellipse " + std::to_string(n),
                         [n](auto& out) {
                             outline::ellipse({3, -2}, {5, 2}, n, out);
                         },
                         // the inscribed polygon's: an octagon's is a tenth short of the ellipse's
                         0.5f * static_cast<float>(n) * std::sin(2.0f * pi / static_cast<float>(n)) * 10.0f});
    for (int n : {8, 24, 90})
        cases.push_back({"rounded box " + std::to_string(n),
                         [n](auto& out) {
                             outline::roundedRect({1, 1}, {8, 4}, 1.5f, n, out);
                         },
                         32.0f - (4.0f - pi) * 2.25f});
    cases.push_back({"upright capsule",
                     [](auto& out) {
                         outline::capsule({0, 0}, {2, 6}, 40, out);
                     },
                     8.0f + pi});
    cases.push_back({"lying capsule",
                     [](auto& out) {
                         outline::capsule({0, 0}, {6, 2}, 40, out);
                     },
                     8.0f + pi});
    // More cap angles of one piece count than any table keeps.
    for (int k = 0; k < 20; ++k) {
        const float a = 0.3f * static_cast<float>(k);
        cases.push_back({"round-capped line " + std::to_string(k),
                         [a](auto& out) {
                             outline::line({0, 0}, {4 * std::cos(a), 4 * std::sin(a)}, 2, true, 24, out);
                         },
                         8.0f + pi});
    }
    return cases;
}

} // namespace

// Curves reuse the unit circles and arcs of earlier ones: whatever was drawn before, a shape comes
// out as it does the first time on a fresh thread, and as the curve it stands for.
TEST(OutlineTest, CurvesComeOutTheSameWhateverWasDrawnBefore) {
    const std::vector<OutlineCase> cases = outlineCases();
    std::vector<std::vector<glm::vec2>> warm(cases.size());
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = cases.size(); i-- > 0;) {
            warm[i].clear();
            cases[i].build(warm[i]);
        }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        std::vector<glm::vec2> cold;
        std::thread([&] { cases[i].build(cold); }).join();
        EXPECT_EQ(warm[i], cold);
        EXPECT_NEAR(outlineArea(warm[i]), cases[i].area, cases[i].area * 0.03f);
    }
}
