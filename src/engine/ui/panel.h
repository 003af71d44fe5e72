#pragma once

#include "engine/ui/widget.h"

namespace engine {

// A container: groups widgets so they can be shown, hidden, faded and moved together. It can fill
// its rectangle with a colour (a dimming backdrop behind a dialog), clip what it holds, and
// block the pointer from reaching what lies behind it.
class Panel : public Widget {
public:
    void setBackground(bool on) { background_ = on; }
    bool background() const { return background_; }
    void setCornerRadius(float units) { radius_ = units; }
    void setClipping(bool on) { clip_ = on; }

    bool clipsChildren() const override { return clip_; }
    void draw(UiDrawContext& ctx) override;

private:
    bool background_ = false;
    bool clip_ = false;
    float radius_ = 0.0f;
};

} // namespace engine
