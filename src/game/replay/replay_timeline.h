#pragma once

#include "engine/core/ref.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/widget.h"

namespace game {

class ReplayViewer;

// The bar under a replay: how far it has played, and a place to press or drag to go anywhere in it.
class ReplayTimeline : public engine::Widget, public engine::PointerTarget {
public:
    engine::Ref<ReplayViewer> viewer;
    engine::Color fill{0.95f, 0.75f, 0.2f, 1.0f};

    void draw(engine::UiDrawContext& ctx) override;

    bool wantsPress() const override { return true; }
    void pointerDown(glm::vec2 p) override { seekTo(p); }
    bool wantsDrag() const override { return true; }
    void dragBegin(glm::vec2 p) override {
        dragAt_ = p;
        seekTo(p);
    }
    void dragMove(glm::vec2 delta) override {
        dragAt_ += delta;
        seekTo(dragAt_);
    }

    // The share of the replay at a screen point (0 at the left end, 1 at the right).
    float shareAt(glm::vec2 screenPoint) const;

private:
    void seekTo(glm::vec2 screenPoint);
    glm::vec2 dragAt_{0.0f};
};

} // namespace game
