#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

// A trigger volume that drops the game into a long, very slow motion the first time anything
// enters it. It works on the engine's clocks directly, outside the round's game-time manager.
class SlowTimeOnHit : public engine::Component {
public:
    // The volume whose slow motion runs now, if any: the HUD shows a cue for it and lets the
    // player cut it short, since 40 real seconds at a tenth of the speed look like a hung game.
    static engine::Ref<SlowTimeOnHit> current;

    bool slowing = false;
    const float slowSeconds = 40.0f;

    void onTriggerEnter(engine::Collider& other) override;
    void onDestroy() override;
    // The same, for tests and for volumes fed by something other than a trigger.
    void enter();

    bool running() const { return current.get() == this; }
    // Real seconds until the slow motion ends by itself (0 when it does not run).
    float realSecondsLeft() const;
    // Ends the slow motion now, as its wait running out would.
    void returnToNormal();
    // Forgets the running slow motion without touching the clocks: the round's own normal time has
    // taken over (a reset, a resume, leaving the scene), and a wait left running would otherwise end
    // inside the next round and set its time scale and step, even while it is paused.
    void cancel();

private:
    engine::Task slowSequence();
    void finish();

    double endsAt_ = 0.0;
};

} // namespace game
