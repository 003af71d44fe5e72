#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"

#include <glm/glm.hpp>

#include <optional>
#include <string_view>

namespace engine {

enum class Ease { Linear, EaseIn, EaseOut, EaseInOut, BackOut };
float applyEase(Ease ease, float t);
std::optional<Ease> easeFromName(std::string_view name);

// Animates one property of its object between two values. The component is enabled while it
// plays and disables itself when a one-shot run ends. Time is game time, or real time with
// `realTime` (menus that must move while the game is paused). A tween added in code or loaded
// from content does not play until told to, unless content says "play": true.
class Tween : public Component {
public:
    enum class Style { Once, Loop, PingPong };

    float duration = 0.2f;
    float delay = 0.0f;
    Ease ease = Ease::EaseOut;
    Style style = Style::Once;
    bool realTime = false;
    Event<> onFinished;

    // Back to the start of the current direction (the "from" end when playing forward), shown at once.
    void resetToBeginning();
    void playForward() { play(true); }
    void playReverse() { play(false); }
    void play(bool forward);
    // Jumps to a point of the run (0 = from, 1 = to) and shows it.
    void sample(float factor);
    float factor() const { return factor_; }
    bool forward() const { return direction_ > 0; }

    void update() override;

protected:
    virtual void apply(float eased) = 0;

private:
    float factor_ = 0.0f;
    float direction_ = 1.0f;
    float waited_ = 0.0f;
};

// The widget offset (the object's local x and y), in reference units.
class TweenPosition : public Tween {
public:
    glm::vec2 from{0.0f}, to{0.0f};

protected:
    void apply(float t) override;
};

// The alpha of the widget on the object (and so of everything under it).
class TweenAlpha : public Tween {
public:
    float from = 0.0f, to = 1.0f;

protected:
    void apply(float t) override;
};

// The z rotation in degrees.
class TweenRotation : public Tween {
public:
    float from = 0.0f, to = 0.0f;

protected:
    void apply(float t) override;
};

// The local scale's x and y.
class TweenScale : public Tween {
public:
    glm::vec2 from{1.0f}, to{1.0f};

protected:
    void apply(float t) override;
};

} // namespace engine
