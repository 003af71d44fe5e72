#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tasks/task.h"
#include "game/round/core/game_state.h"

#include <cstdint>

namespace engine {
class Button;
class Input;
class Grid;
class Label;
} // namespace engine

namespace game {

class EndgameUIController;
class GameController;
class GameFlowData;
class PlayerPersistentData;
class PowerBar;

// The in-round interface, kept in step with the round: the one listener of the controller's state
// changes and of the score. Each state shows its panels and button groups and puts the power bar
// into the matching mode; the end of a round hands the score to the end screen. It also turns the
// launch button (and Space) into the bar's press and release, and Esc into pause and resume. While
// a slow-motion volume holds the ride it shows so, and a click or Space brings normal time back.
class IngameUIController : public engine::Component {
public:
    engine::Ref<GameController> gameController;
    PlayerPersistentData* playerData = nullptr;
    GameFlowData* data = nullptr;
    engine::Ref<PowerBar> pBar;
    engine::Ref<engine::SceneObject> groupBottomPropPlacing;
    engine::Ref<engine::SceneObject> groupBottomSimulating;
    engine::Ref<engine::SceneObject> simulating;
    engine::Ref<engine::SceneObject> pause;
    engine::Ref<engine::SceneObject> endgame;
    engine::Ref<EndgameUIController> endgameController;
    engine::Ref<engine::Label> lbScore;
    engine::Ref<engine::Label> lbBest;
    engine::Ref<engine::Grid> buttonGrid;
    engine::Ref<engine::Grid> simulatingGrid;

    // The countdown label, whose text follows the controller's (the scene also hands the label to
    // the controller, which shows and hides it).
    engine::Ref<engine::Label> lbCount;
    engine::Ref<engine::Button> launchButton;
    // The cue of a slow-motion volume (a vignette and the real seconds left) and its text.
    engine::Ref<engine::SceneObject> slowCue;
    engine::Ref<engine::Label> lbSlowTime;
    // "2/3" beside the pose buttons; its parent (the badge) hides when the set is unknown.
    engine::Ref<engine::Label> lbPoseCount;

    void OnGameStateChange(GAMESTATE state);
    void ShowScore(std::int64_t total);

    // Holds the launch for `seconds` of game time, then releases it (scripted runs).
    void holdLaunch(float seconds);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    GameController* controller() const;
    void pauseOnFocusLoss(const engine::Input& in);
    void pressLaunch();
    void releaseLaunch();
    void togglePause();
    void showSlowCue(const engine::Input* in);
    void showPoseCount();
    engine::Task holdFor(float seconds);

    engine::Subscription states_, scores_, pressed_, released_;
    GAMESTATE shownState_ = GAMESTATE::JUST_LOADED;
};

// The pause panel's component. Resume, menu and levels are the round controller's own operations,
// bound to the panel's buttons; the panel itself has nothing to do.
class PauseUIController : public engine::Component {};

} // namespace game
