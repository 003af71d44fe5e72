#pragma once

#include "engine/ui/widget.h"

namespace game {

// The edges of the screen darkened in soft steps, so that slow motion reads at a glance. It
// fills its own rectangle's border: `depth` reference units deep, in `bands` steps of the
// widget's colour, darkest at the edge.
class SlowMotionVignette : public engine::Widget {
public:
    float depth = 128.0f;
    int bands = 16;

    void draw(engine::UiDrawContext& ctx) override;
};

} // namespace game
