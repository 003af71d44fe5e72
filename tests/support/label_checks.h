#pragma once

#include "engine/ui/label.h"
#include "engine/ui/text_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace testsupport {

// A label as it was last drawn: its text runs within its box, and it was not shrunk below
// `minShare` of the size it asks for. Gives the width of its widest line in pixels.
inline int expectTextFitsAndReads(const engine::Label& l, double minShare) {
    int widest = 0;
    for (const auto& line : l.drawnLines())
        widest = std::max(widest, engine::TextCache::shared().measure(line, l.drawnPixelSize(), l.bold()));
    EXPECT_LE(static_cast<float>(widest), l.screenRect().w + 1.0f) << "the text runs out of its box";
    const int nominal = static_cast<int>(std::lround(l.fontSize() * l.layout().unitPx));
    EXPECT_GE(l.drawnPixelSize(), nominal * minShare) << "shrunk past easy reading";
    return widest;
}

} // namespace testsupport
