/*
 * Keeps the in-round screen in step with the round and turns input into calls on the controller.
 * State and score events, subscribed in start, choose the visible panels, set the power bar's mode
 * and fill the labels, while update polls keys, focus and slow motion each frame. Launch input
 * from the button, the keys and scripted holds meets in pressLaunch and releaseLaunch, which check
 * the round's state themselves. Pausing goes through the controller, and the panels then change
 * when its state event comes back.
 */
#include "game/hud/ingame_ui_controller.h"

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "game/common/back_out.h"
#include "game/common/game_settings.h"
#include "game/common/language_pack.h"
#include "game/hud/endgame_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_anima.h"
#include "game/round/core/power_bar.h"
#include "game/round/core/slow_time_on_hit.h"
#include "game/round/game_controller.h"
#include "game/round/ingame_raycast_prop.h"
#include "game/round/level.h"
#include "game/round/selection_list.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

namespace game {

namespace {
void setShown(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

// Prefers the reference taken in start and falls back to the global instance, so messages and
// labels also work before start has run. The result can still be null, and callers test it.
GameController* IngameUIController::controller() const {
    return gameController ? gameController.get() : GameController::instance.get();
}

void IngameUIController::awake() {
    using Op = void (GameController::*)();
    // The strings are the message names that buttons send, so they must stay exactly as written,
    // mixed capitals included, even if a method is renamed.
    const std::pair<const char*, Op> forwarded[] = {
        {"selectDolls", &GameController::selectDolls}, {"selectVehicles", &GameController::selectVehicles},
        {"selectKits", &GameController::selectKits},   {"selectProps", &GameController::selectProps},
        {"ClearProps", &GameController::ClearProps},   {"nextPose", &GameController::nextPose},
        {"prevPose", &GameController::prevPose},       {"pauseGame", &GameController::pauseGame},
        {"resumeGame", &GameController::resumeGame},   {"toMenu", &GameController::toMenu},
        {"toLevels", &GameController::toLevels},       {"Eject", &GameController::Eject},
        {"UseKit", &GameController::UseKit},
    };
    registerMessage("InteractScreen", [this] {
        if (IngameRaycastProp* tap = scene().findObjectOfType<IngameRaycastProp>()) tap->InteractScreen();
    });
    // The handler copies the member pointer because the table is local and gone once awake
    // returns. The controller is looked up when the message arrives, not here, so registering
    // needs no controller yet.
    for (const auto& [name, op] : forwarded)
        registerMessage(name, [this, op = op] {
            if (GameController* gc = controller()) (gc->*op)();
        });
}

void IngameUIController::start() {
    gameController = GameController::instance;
    playerData = PlayerPersistentData::instance();
    data = GameFlowData::instance();
    // Without a controller nothing is subscribed, and the screen gets no state or score events
    // later either. With one, its score object must already exist, since it is used here
    // unchecked.
    if (GameController* gc = gameController.get()) {
        states_ = gc->OnStateChange.subscribe([this](GAMESTATE s) { OnGameStateChange(s); });
        scores_ = gc->score->OnScoreChange.subscribe([this](std::int64_t total) { ShowScore(total); });
    }
    if (engine::Button* b = launchButton.get()) {
        pressed_ = b->onPress.subscribe([this] { pressLaunch(); });
        released_ = b->onRelease.subscribe([this] { releaseLaunch(); });
    }
    // The controller may have set up its first round before this interface woke; start from
    // where the round is rather than from the scene's own first look.
    if (GameController* gc = gameController.get()) {
        if (gc->State() != GAMESTATE::JUST_LOADED) OnGameStateChange(gc->State());
        // Runs in JUST_LOADED too, so the score and best labels have text before the first event.
        ShowScore(gc->score->totalScore);
    }
}

// The callbacks hold a bare pointer to this component, so their subscriptions are dropped before
// it goes away.
void IngameUIController::onDestroy() {
    states_ = {};
    scores_ = {};
    pressed_ = {};
    released_ = {};
}

void IngameUIController::OnGameStateChange(GAMESTATE state) {
    // The previous state is kept because two cases depend on it. PREGAME_READY to SIMULATING
    // copies the launch power to the bar, while PAUSE to SIMULATING leaves the bar alone; PAUSE to
    // POSTGAME shows the panel again without settling the score twice.
    const GAMESTATE before = shownState_;
    shownState_ = state;
    PowerBar* bar = pBar.get();
    switch (state) {
    case GAMESTATE::JUST_LOADED: break;
    case GAMESTATE::PREGAME_READY:
        setShown(simulating, true);
        setShown(endgame, false);
        setShown(pause, false);
        setShown(groupBottomPropPlacing, false);
        setShown(groupBottomSimulating, false);
        if (bar) {
            bar->object().setActive(true);
            bar->prepare();
        }
        if (buttonGrid) {
            buttonGrid->object().setActive(true);
            buttonGrid->reposition();
        }
        break;
    case GAMESTATE::PREGAME_PROPS:
        setShown(simulating, true);
        setShown(endgame, false);
        setShown(pause, false);
        setShown(groupBottomPropPlacing, true);
        setShown(groupBottomSimulating, false);
        if (bar) {
            bar->object().setActive(true);
            bar->propsplacing();
        }
        if (buttonGrid) buttonGrid->object().setActive(false);
        break;
    case GAMESTATE::SIMULATING:
        setShown(simulating, true);
        setShown(endgame, false);
        setShown(pause, false);
        setShown(groupBottomPropPlacing, false);
        setShown(groupBottomSimulating, true);
        if (bar) {
            bar->object().setActive(true);
            bar->simulating();
            // A round launched from its record (every window launch, a replay) starts in a scene
            // whose bar never swept: it shows the power the ride was launched at.
            if (GameController* gc = controller(); gc && before != GAMESTATE::PAUSE)
                bar->setValue(gc->launchPower);
        }
        if (buttonGrid) buttonGrid->object().setActive(false);
        if (simulatingGrid) simulatingGrid->reposition();
        break;
    case GAMESTATE::POSTGAME: {
        setShown(simulating, false);
        setShown(endgame, true);
        setShown(pause, false);
        // Back from a pause taken on the end screen the round is settled already: showing it
        // again would store the best and credit the coins a second time.
        if (before == GAMESTATE::PAUSE) break;
        GameController* gc = controller();
        if (!gc) break;
        const Score& s = *gc->score;
        // The arguments go by position and are all scores, so a swapped pair would compile and
        // show under the wrong category.
        if (EndgameUIController* end = endgameController.get())
            end->show(s.totalScore, s.damageScore, s.airScore, s.flipScore, s.boneBreakScore, s.vehicleScore,
                      s.dismemberScore);
        // Comes after the end screen's show, which stores the best score, so the best label picks
        // up a record set by this round.
        ShowScore(s.totalScore);
        break;
    }
    case GAMESTATE::PAUSE:
        setShown(simulating, false);
        setShown(endgame, false);
        setShown(pause, true);
        break;
    }
}

// The best score is looked up by the current level's id, with 0 standing in when no level is set.
// Without player data the label reads 0.
void IngameUIController::ShowScore(std::int64_t total) {
    if (lbScore) lbScore->setText(std::to_string(total));
    if (!lbBest) return;
    const GameController* gc = controller();
    const Level* level = gc ? gc->currentLevel.get() : nullptr;
    PlayerPersistentData* p = playerData ? playerData : PlayerPersistentData::instance();
    lbBest->setText(std::to_string(p ? p->getBestScore(level ? level->levelID : 0) : 0));
}

void IngameUIController::pressLaunch() {
    const GameController* gc = controller();
    if (pBar && gc && gc->State() == GAMESTATE::PREGAME_READY) pBar->dismountDown();
}

// Needs the bar to be down, so a release without an accepted press does nothing. The state is
// checked again because the round may have moved on while the button was held.
void IngameUIController::releaseLaunch() {
    const GameController* gc = controller();
    if (pBar && pBar->down && gc && gc->State() == GAMESTATE::PREGAME_READY) pBar->dismountUp();
}

// One press does one thing: it closes an open list, resumes a paused round or pauses one in play.
// In the remaining states, the end screen among them, it does nothing.
void IngameUIController::togglePause() {
    GameController* gc = controller();
    if (!gc) return;
    // An open list closes first, as its close button would.
    SelectionList* shop =
        gc->ingameShopUI ? gc->ingameShopUI.get() : scene().findObjectOfType<SelectionList>(true);
    if (shop && shop->isOpen()) {
        shop->hide();
        return;
    }
    switch (gc->State()) {
    case GAMESTATE::PAUSE: gc->resumeGame(); break;
    case GAMESTATE::PREGAME_READY:
    case GAMESTATE::PREGAME_PROPS:
    case GAMESTATE::SIMULATING: gc->pauseGame(); break;
    default: break;
    }
}

void IngameUIController::update() {
    if (lbCount) {
        if (const GameController* gc = controller()) lbCount->setText(gc->lbCountText);
    }
    const engine::Input* in = engine::Input::current();
    // The cue and the pose badge are refreshed before the input test, so they stay current even
    // when there is no input object.
    showSlowCue(in);
    showPoseCount();
    if (!in) return;
    pauseOnFocusLoss(*in);
    // Esc or B closes the settings first, and then does nothing else this frame.
    const bool back = in->keyDown(engine::KeyCode::Escape) || in->keyDown(engine::KeyCode::PadB);
    if (back && BackOutPanel::backOut()) return;
    if (actionDown(GameAction::Launch)) pressLaunch();
    if (actionUp(GameAction::Launch)) releaseLaunch();
    const GameController* gc = controller();
    // Pad B acts as a way back out of a pause: it is passed on only while the round is paused,
    // where togglePause resumes or closes an open list, so by itself it does not pause a running
    // round.
    const bool paused = gc && gc->State() == GAMESTATE::PAUSE;
    if (actionDown(GameAction::Pause) || (paused && in->keyDown(engine::KeyCode::PadB))) togglePause();
}

void IngameUIController::pauseOnFocusLoss(const engine::Input& in) {
    GameController* gc = controller();
    if (!gc) return;
    const auto& events = in.frameEvents();
    // Looks for the loss among this frame's events rather than at the current focus, so the round
    // is paused once per loss and a player who resumes is not stopped again on the next frame.
    const bool lost = std::any_of(events.begin(), events.end(), [](const engine::InputEvent& e) {
        return e.type == engine::InputEvent::Type::FocusLost;
    });
    if (!lost || !GameSettings::isOn(GameSettings::Toggle::PauseOnFocusLoss)) return;
    // Only a round in play stops; the end screen and a pause already wait for the player. Coming
    // back to the window does not resume: the pause panel waits for a press.
    switch (gc->State()) {
    case GAMESTATE::PREGAME_READY:
    case GAMESTATE::PREGAME_PROPS:
    case GAMESTATE::SIMULATING: gc->pauseGame(); break;
    default: break;
    }
}

void IngameUIController::showSlowCue(const engine::Input* in) {
    if (!slowCue) return;
    const GameController* gc = controller();
    SlowTimeOnHit* slow = SlowTimeOnHit::current.get();
    // Only while the ride really crawls: a pause or a new round has set the clock back already.
    const float scale = engine::Time::timeScale();
    // A scale of 0.25 shows the cue, while 0 (stopped) and 1 (normal) both hide it. The
    // slow-motion object must exist too, since the lines below call it.
    const bool on = slow && gc && gc->State() == GAMESTATE::SIMULATING && scale > 0.0f && scale < 1.0f;
    if (on && in && (actionDown(GameAction::Launch) || in->worldPointerPressed())) {
        // The cue is hidden at once instead of waiting for the next frame's test of the clock.
        slow->returnToNormal();
        slowCue->setActive(false);
        return;
    }
    slowCue->setActive(on);
    if (!on || !lbSlowTime) return;
    // Rounds up, so 2.3 seconds left reads 3 and the count does not show 0 while time remains.
    const long long seconds = static_cast<long long>(std::ceil(slow->realSecondsLeft()));
    const GameFlowData* d = data ? data : GameFlowData::instance();
    // Without a language pack entry the bare number is shown, since the fallback format is just
    // the placeholder.
    const std::string format =
        d && d->selectedLangpack.has("slowmotion") ? d->selectedLangpack["slowmotion"] : "{0}";
    lbSlowTime->setText(formatText(format, {seconds}));
}

void IngameUIController::showPoseCount() {
    if (!lbPoseCount) return;
    const GameController* gc = controller();
    Doll* doll = gc ? gc->currentDoll.get() : nullptr;
    // With no doll the count is -1, which hides the badge below. A count above 0 therefore also
    // means the doll is there when the text is written.
    const int poses = doll ? dollAnimaOf(*doll).getMaxPose(doll->savedPrefix) : -1;
    engine::SceneObject* badge = lbPoseCount->object().parentObject();
    if (badge) badge->setActive(poses > 0);
    // currentPose counts from zero: pose 1 of a set of 3 reads "2/3".
    if (poses > 0) lbPoseCount->setText(std::to_string(doll->currentPose + 1) + "/" + std::to_string(poses));
}

// Takes the same path as a real press, so it has an effect only in PREGAME_READY with a bar
// present. The release comes later from the sequence, and this call returns without waiting for
// it.
void IngameUIController::holdLaunch(float seconds) {
    pressLaunch();
    startSequence(holdFor(seconds));
}

engine::Task IngameUIController::holdFor(float seconds) {
    co_await engine::waitSeconds(seconds);
    releaseLaunch();
}

} // namespace game
