/*
 * Moves a factor between 0 and 1 over time, eases it and writes the result to a property of the
 * object. update advances the factor by direction and style, sample clamps and stores it, and the
 * subclass's apply turns the eased value into a position, alpha, rotation or scale. Being enabled
 * is what makes a tween run.
 */
#include "engine/ui/tween.h"

#include "engine/core/scene_object.h"
#include "engine/time/time.h"
#include "engine/ui/widget.h"

#include <algorithm>
#include <cmath>

namespace engine {

float applyEase(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
    case Ease::Linear: return t;
    case Ease::EaseIn: return t * t * t;
    case Ease::EaseOut: {
        const float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::EaseInOut: return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
    // Overshoots before settling: t = 0.5 gives about 1.09, so apply may receive values above 1.
    case Ease::BackOut: {
        constexpr float c1 = 1.70158f, c3 = c1 + 1.0f;
        const float u = t - 1.0f;
        return 1.0f + c3 * u * u * u + c1 * u * u;
    }
    }
    return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
    if (name == "linear") return Ease::Linear;
    if (name == "easeIn") return Ease::EaseIn;
    if (name == "easeOut") return Ease::EaseOut;
    if (name == "easeInOut") return Ease::EaseInOut;
    if (name == "backOut") return Ease::BackOut;
    return std::nullopt;
}

void Tween::resetToBeginning() {
    factor_ = direction_ > 0 ? 0.0f : 1.0f;
    waited_ = 0.0f;
    sample(factor_);
}

// Restarts the delay. A run stopped halfway goes on from its current factor, in either direction.
void Tween::play(bool fwd) {
    direction_ = fwd ? 1.0f : -1.0f;
    waited_ = 0.0f;
    // A finished run played again in the same direction starts over.
    if (style == Style::Once && ((fwd && factor_ >= 1.0f) || (!fwd && factor_ <= 0.0f)))
        factor_ = fwd ? 0.0f : 1.0f;
    setEnabled(true);
}

void Tween::sample(float f) {
    factor_ = std::clamp(f, 0.0f, 1.0f);
    apply(applyEase(ease, factor_));
}

void Tween::update() {
    float dt = realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (waited_ < delay) {
        waited_ += dt;
        if (waited_ < delay) return;
        // Time beyond the delay counts towards the run: delay 0.1 with 0.12 waited leaves 0.02.
        dt = waited_ - delay;
    }
    const float step = duration > 0.0f ? dt / duration : 1.0f;
    float f = factor_ + direction_ * step;
    bool finished = false;
    switch (style) {
    case Style::Once:
        if ((direction_ > 0 && f >= 1.0f) || (direction_ < 0 && f <= 0.0f)) {
            f = std::clamp(f, 0.0f, 1.0f);
            finished = true;
        }
        break;
    // Wraps both ways: 1.3 becomes 0.3, and -0.2 becomes 0.8.
    case Style::Loop: f -= std::floor(f); break;
    case Style::PingPong:
        // Reflects the excess at the end: 1.2 becomes 0.8, now heading back.
        if (f > 1.0f) {
            f = 2.0f - f;
            direction_ = -1.0f;
        } else if (f < 0.0f) {
            f = -f;
            direction_ = 1.0f;
        }
        break;
    }
    sample(f);
    if (finished) {
        // Disabled before the event is raised, so a handler that calls play again is not undone.
        setEnabled(false);
        onFinished.raise();
    }
}

void TweenPosition::apply(float t) {
    const glm::vec2 p = from + (to - from) * t;
    const glm::vec3 cur = transform().localPosition();
    transform().setLocalPosition({p.x, p.y, cur.z});
}

// The clamp absorbs the overshoot of BackOut.
void TweenAlpha::apply(float t) {
    if (Widget* w = object().getComponent<Widget>())
        w->setAlpha(std::clamp(from + (to - from) * t, 0.0f, 1.0f));
}

void TweenRotation::apply(float t) {
    // Interpolates plainly, not by the shortest way: 350 to 10 turns back through 340 degrees.
    glm::vec3 e = transform().localEulerAngles();
    e.z = from + (to - from) * t;
    transform().setLocalEulerAngles(e);
}

void TweenScale::apply(float t) {
    const glm::vec2 s = from + (to - from) * t;
    const glm::vec3 cur = transform().localScale();
    transform().setLocalScale({s.x, s.y, cur.z});
}

} // namespace engine
