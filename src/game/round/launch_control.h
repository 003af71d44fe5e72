#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/round/game_state.h"

namespace engine {
class Button;
}

namespace game {

class GameController;
class PowerBar;

// The plain on-screen launch control: it switches the power bar's modes as the round changes
// state, and turns holding the launch button (or Space) into the bar's press and release.
class LaunchControl : public engine::Component {
public:
    engine::Ref<PowerBar> bar;
    engine::Ref<engine::Button> launchButton;

    // Holds the launch for `seconds` of game time, then releases it (scripted runs).
    void holdLaunch(float seconds);

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    void connect();
    void onState(GAMESTATE s);
    void press();
    void release();
    bool canLaunch() const;
    engine::Task holdFor(float seconds);

    engine::Ref<GameController> gc_;
    engine::Subscription stateChanges_, pressed_, released_;
};

} // namespace game
