#pragma once

#include "engine/render/image.h"
#include "engine/ui/sprite.h"

namespace engine {

// A sprite shown up to a fill amount: a bar filling from the left (or top), or a clock-wise sweep
// from twelve o'clock. `invert` fills from the other end (counter-clockwise for the sweep).
class FilledSprite : public Sprite {
public:
    enum class Method { Horizontal, Vertical, Radial };

    float fillAmount() const { return amount_; }
    void setFillAmount(float amount);
    Method method() const { return method_; }
    void setMethod(Method m) { method_ = m; }
    bool inverted() const { return invert_; }
    void setInverted(bool on) { invert_ = on; }

    void draw(UiDrawContext& ctx) override;

private:
    const Image& radialImage(const SpriteFrame& f);

    float amount_ = 1.0f;
    Method method_ = Method::Horizontal;
    bool invert_ = false;
    // The sweep is cut out of the sprite's pixels and kept until the amount changes visibly.
    Image radial_;
    const void* radialPage_ = nullptr;
    glm::ivec4 radialTexels_{0};
    int radialStep_ = -1;
    bool radialInvert_ = false;
};

} // namespace engine
