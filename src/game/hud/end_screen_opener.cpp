/*
 * Each update compares the live round controller with the one already followed. On a change,
 * follow() finds or builds the end screen in that controller's scene and subscribes to its state
 * changes. From then on the state callback shows or hides the panel and, when a round has newly
 * ended, passes its score to show().
 */
#include "game/hud/end_screen_opener.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/hud/endgame_ui_controller.h"
#include "game/round/game_controller.h"

namespace game {

void EndScreenOpener::update() {
    GameController* gc = GameController::instance.get();
    if (gc && gc != followed_.get()) follow(*gc);
}

void EndScreenOpener::follow(GameController& gc) {
    // Recorded before the screen is looked up, so a missing or broken template is logged once per
    // controller and not again on every update.
    followed_ = &gc;
    endgame_ = gc.scene().findObjectOfType<EndgameUIController>(true);
    if (!endgame_) {
        try {
            auto t = engine::Resources::loadTemplate(screenTemplate);
            if (!t)
                engine::Log::error("content/{}.json is missing; rounds end without an end screen",
                                   screenTemplate);
            else
                endgame_ =
                    engine::instantiate(*t, gc.scene()).getComponentInChildren<EndgameUIController>(true);
        } catch (const std::exception& e) {
            engine::Log::error("the end screen could not be built: {}", e.what());
        }
    }
    // The controller may already be past loading when it is picked up, so the panel and previous_
    // start from its present state.
    if (endgame_) endgame_->object().setActive(gc.State() == GAMESTATE::POSTGAME);
    previous_ = gc.State();
    states_ = gc.OnStateChange.subscribe([this](GAMESTATE s) { OnGameStateChange(s); });
}

void EndScreenOpener::OnGameStateChange(GAMESTATE state) {
    if (!endgame_ || state == GAMESTATE::JUST_LOADED) return;
    // The panel is shown before show() so that its first-activation work has run by then.
    endgame_->object().setActive(state == GAMESTATE::POSTGAME);
    // Worked out before previous_ is overwritten: PAUSE followed by POSTGAME is a resume and must
    // not settle the round twice.
    const bool resumed = state == GAMESTATE::POSTGAME && previous_ == GAMESTATE::PAUSE;
    previous_ = state;
    // Back from a pause taken on the end screen: the round's coins and best are already settled.
    if (state != GAMESTATE::POSTGAME || resumed) return;
    if (GameController* gc = followed_.get()) {
        const Score& s = *gc->score;
        endgame_->show(s.totalScore, s.damageScore, s.airScore, s.flipScore, s.boneBreakScore, s.vehicleScore,
                       s.dismemberScore);
    }
}

} // namespace game
