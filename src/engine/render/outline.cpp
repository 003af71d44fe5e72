/*
 * Builds shape outlines by appending points to the caller's vector, without clearing what it
 * already holds. Rounded rectangles, capsules and round-capped lines are chains of arcs whose end
 * points are joined by the straight sides, so those sides need no points of their own. Arcs and
 * ellipses scale and shift unit points kept per thread, which saves the trigonometry on later
 * calls and needs no locking. The convexity test is separate and works on any list of points.
 */
#include "engine/render/outline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::outline {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// A quarter or half arc from angle a0 through `sweep`, end points included.
void arc(glm::vec2 c, float r, float a0, float sweep, int pieces, std::vector<glm::vec2>& out) {
    // Point i of the arc on a unit circle. It divides by `pieces`, which piecesFor keeps at 1 or
    // more.
    auto unitPoint = [&](int i) {
        const float a = a0 + sweep * static_cast<float>(i) / static_cast<float>(pieces);
        return glm::vec2(std::cos(a), std::sin(a));
    };
    // Rounded boxes and capsules start their arcs at a handful of angles; keep those unit arcs by
    // piece count (a few per count, so a line's caps at any angle cannot grow the table).
    struct Kept {
        float a0, sweep;
        std::vector<glm::vec2> unit;
    };
    constexpr int kCounts = 128, kPerCount = 8;
    thread_local std::vector<Kept> kept[kCounts];
    // `pieces` indexes the table below, so counts outside it are computed straight into `out`.
    if (pieces < 0 || pieces >= kCounts) {
        for (int i = 0; i <= pieces; ++i) out.push_back(c + r * unitPoint(i));
        return;
    }
    std::vector<Kept>& forCount = kept[pieces];
    const Kept* found = nullptr;
    // Exact float comparison is enough: callers that repeat the same angle expression get the same
    // bits, and a near miss only costs a new computation.
    for (const Kept& k : forCount)
        if (k.a0 == a0 && k.sweep == sweep) found = &k;
    // `found` points into the vector, so nothing may be added to forCount between here and the
    // last loop.
    if (!found && forCount.size() < kPerCount) {
        Kept k{a0, sweep, {}};
        for (int i = 0; i <= pieces; ++i) k.unit.push_back(unitPoint(i));
        forCount.push_back(std::move(k));
        found = &forCount.back();
    }
    if (!found) {
        for (int i = 0; i <= pieces; ++i) out.push_back(c + r * unitPoint(i));
        return;
    }
    for (const glm::vec2 u : found->unit) out.push_back(c + r * u);
}

// Rounds up so a part circle is never coarser than asked: 10 segments at a quarter give 2.5, so 3
// pieces.
int piecesFor(int segments, float fraction) {
    return std::max(1, static_cast<int>(std::ceil(static_cast<float>(segments) * fraction)));
}

} // namespace

void ellipse(glm::vec2 center, glm::vec2 radii, int segments, std::vector<glm::vec2>& out) {
    // Fewer than three points enclose nothing. The minimum also means a filled table entry is
    // never empty, which the test below relies on.
    segments = std::max(3, segments);
    // Every disc and ring of a frame is one of a few dozen segment counts: keep their unit circles
    // rather than take a sine and a cosine per point of every shape every frame.
    constexpr int kKept = 256;
    thread_local std::vector<glm::vec2> unitCircles[kKept];
    auto unitPoint = [segments](int i) {
        const float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
        return glm::vec2(std::cos(a), std::sin(a));
    };
    if (segments >= kKept) {
        // Stops before i == segments, since that point would repeat the first one; the outline
        // closes implicitly.
        for (int i = 0; i < segments; ++i) out.push_back(center + radii * unitPoint(i));
        return;
    }
    std::vector<glm::vec2>& unit = unitCircles[segments];
    if (unit.empty())
        for (int i = 0; i < segments; ++i) unit.push_back(unitPoint(i));
    for (const glm::vec2 u : unit) out.push_back(center + radii * u);
}

void roundedRect(glm::vec2 center, glm::vec2 size, float radius, int segments, std::vector<glm::vec2>& out) {
    const glm::vec2 h = glm::abs(size) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(h.x, h.y));
    // With almost no radius each arc would collapse into several points on one spot, so a single
    // point per corner is written instead.
    if (radius <= 1e-4f) {
        out.push_back(center + glm::vec2(h.x, h.y));
        out.push_back(center + glm::vec2(-h.x, h.y));
        out.push_back(center + glm::vec2(-h.x, -h.y));
        out.push_back(center + glm::vec2(h.x, -h.y));
        return;
    }
    const int pieces = piecesFor(segments, 0.25f);
    // Arc centres sit one radius in from each side: size (4, 2) with radius 0.5 gives h = (2, 1)
    // and centres at (±1.5, ±0.5).
    const glm::vec2 in = h - glm::vec2(radius);
    const float q = kTau * 0.25f;
    arc(center + glm::vec2(in.x, in.y), radius, 0.0f, q, pieces, out);
    arc(center + glm::vec2(-in.x, in.y), radius, q, q, pieces, out);
    arc(center + glm::vec2(-in.x, -in.y), radius, 2 * q, q, pieces, out);
    arc(center + glm::vec2(in.x, -in.y), radius, 3 * q, q, pieces, out);
}

void capsule(glm::vec2 center, glm::vec2 size, int segments, std::vector<glm::vec2>& out) {
    const glm::vec2 h = glm::abs(size) * 0.5f;
    const int pieces = piecesFor(segments, 0.5f);
    const float half = kTau * 0.5f;
    // The shorter half side becomes the cap radius. Size (2, 6) gives r = 1 and reach = 2, so the
    // caps are centred at y = ±2 and the tips land at ±3.
    if (h.y >= h.x) {
        const float r = h.x;
        const float reach = h.y - r;
        arc(center + glm::vec2(0, reach), r, 0.0f, half, pieces, out);
        arc(center + glm::vec2(0, -reach), r, half, half, pieces, out);
    } else {
        const float r = h.y;
        const float reach = h.x - r;
        // The left cap runs from 90 to 270 degrees and the right one on to 450, so the outline
        // keeps one direction all the way round.
        arc(center + glm::vec2(-reach, 0), r, half * 0.5f, half, pieces, out);
        arc(center + glm::vec2(reach, 0), r, half * 1.5f, half, pieces, out);
    }
    // A capsule whose length equals its width is a circle: drop the doubled points.
    if (out.size() >= 2 && glm::distance(out.back(), out.front()) < 1e-5f) out.pop_back();
}

void line(glm::vec2 a, glm::vec2 b, float width, bool roundCaps, int segments, std::vector<glm::vec2>& out) {
    const glm::vec2 d = b - a;
    const float len = glm::length(d);
    const float r = width * 0.5f;
    // Too short to have a direction, and dividing by `len` would blow up. Round caps leave a disc;
    // butt ends leave nothing.
    if (len < 1e-6f) {
        if (roundCaps) ellipse(a, glm::vec2(r), segments, out);
        return;
    }
    const glm::vec2 dir = d / len;
    const glm::vec2 n(-dir.y, dir.x);
    if (!roundCaps) {
        out.push_back(a + n * r);
        out.push_back(a - n * r);
        out.push_back(b - n * r);
        out.push_back(b + n * r);
        return;
    }
    const float base = std::atan2(dir.y, dir.x);
    const int pieces = piecesFor(segments, 0.5f);
    const float half = kTau * 0.5f;
    // Each cap sweeps half a turn, centred on the direction pointing out of its end: from -90 to
    // +90 degrees about `dir` at b, then the opposite half at a.
    arc(b, r, base - half * 0.5f, half, pieces, out);
    arc(a, r, base + half * 0.5f, half, pieces, out);
}

bool isConvex(std::span<const glm::vec2> points) {
    const std::size_t n = points.size();
    if (n < 3) return false;
    float sign = 0.0f;
    float area = 0.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 a = points[i];
        const glm::vec2 b = points[(i + 1) % n];
        const glm::vec2 c = points[(i + 2) % n];
        const glm::vec2 e1 = b - a, e2 = c - b;
        // The sign tells which way the outline turns at b; a convex outline turns the same way at
        // each corner.
        const float cross = e1.x * e2.y - e1.y * e2.x;
        area += a.x * b.y - b.x * a.y;
        // Straight runs and repeated points have no turn to judge, so they neither set the sign
        // nor fail the test.
        if (std::abs(cross) < 1e-7f) continue;
        if (sign == 0.0f)
            sign = cross;
        else if ((cross > 0) != (sign > 0))
            return false;
    }
    // `area` is twice the signed area (2 for a unit square), so abs accepts either winding. Points
    // all on one line pass the loop but are rejected here.
    return std::abs(area) > 1e-6f;
}

} // namespace engine::outline
