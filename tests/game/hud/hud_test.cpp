/*
 * Drives the real HUD through the round controller, key and pointer events and direct calls, then
 * checks what is visible. Events enter through frameWith, the controller changes its state, and
 * the HUD answers with its panels, button groups, power bar mode and labels. A key stays held
 * until its keyUp is fed, so a test that presses one also releases it. The layout tests draw the
 * HUD onto an offscreen canvas and measure the rectangles. Settings are shared state, which the
 * tests that change them replace with a fresh in-memory store before they end.
 */
#include "engine/input/input.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widget.h"
#include "game/common/game_settings.h"
#include "game/common/key_hint.h"
#include "game/common/language_pack.h"
#include "game/hud/endgame_ui_controller.h"
#include "game/hud/hud_fixture.h"
#include "game/lang/ingame_multilang.h"
#include "game/lang/lang_label.h"
#include "game/menus/settings_ui.h"
#include "game/progression/game_flow_data.h"
#include "game/round/core/power_bar.h"
#include "game/round/core/slow_time_on_hit.h"
#include "game/shop/ingame_shop_ui.h"
#include "support/label_checks.h"
#include "support/scripted_input.h"

namespace {

using game::GAMESTATE;

struct HudTest : hudtest::HudFixture {
    game::PowerBar& bar() { return *hud->pBar; }
    bool gridShown() { return hud->buttonGrid->object().activeInHierarchy(); }

    // Frames fed with input events, the way the window feeds them.
    ScriptedInput input;
    // The events are fed before the frame runs, so that frame already sees them. An empty list
    // simply lets a frame pass, with held keys still held.
    void frameWith(std::initializer_list<engine::InputEvent> events) {
        input.feed(events);
        frames(1);
    }
};

// The HUD is built after the controller has reached the ready state, so it gets no change event
// for it and has to take its look from the current state.
TEST_F(HudTest, AHudThatWakesAfterTheFirstRoundStartsInTheReadyLook) {
    ASSERT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
    EXPECT_TRUE(shown(hud->simulating));
    EXPECT_FALSE(shown(hud->pause));
    EXPECT_FALSE(shown(hud->endgame));
    EXPECT_TRUE(gridShown());
    EXPECT_TRUE(shown(bar().dismount));
    EXPECT_EQ(hud->lbScore->text(), "0");
    // The widgets the controller drives are the HUD's.
    auto node = [&](const char* path) { return &hud->transform().find(path)->object(); };
    EXPECT_EQ(gc->ejectButton.get(), node("Simulating/RideButtons/Eject"));
    EXPECT_EQ(gc->useKitButton.get(), node("Simulating/RideButtons/UseKit"));
    EXPECT_EQ(gc->propsButton.get(), node("Simulating/Buttons/Props"));
}

// Each state's row of panels, groups and power bar mode.
TEST_F(HudTest, EveryStateShowsItsPanelsGroupsAndBarMode) {
    struct Row {
        GAMESTATE state;
        bool simulating, pause, endgame, propGroup, rideGroup, grid, dismount, ready;
    };
    // The group and bar columns of PAUSE equal those of SIMULATING above it, and those of POSTGAME
    // equal PREGAME_READY. Keep the rows in this order, as a state that leaves these parts alone
    // shows what the row before it set.
    const Row rows[] = {
        {GAMESTATE::PREGAME_PROPS, true, false, false, true, false, false, false, true},
        {GAMESTATE::SIMULATING, true, false, false, false, true, false, false, false},
        {GAMESTATE::PAUSE, false, true, false, false, true, false, false, false},
        {GAMESTATE::PREGAME_READY, true, false, false, false, false, true, true, false},
        {GAMESTATE::POSTGAME, false, false, true, false, false, true, true, false},
    };
    for (const Row& r : rows) {
        // The HUD's handler is called directly, so the controller's own state does not move and no
        // round has to be played to reach a row.
        hud->OnGameStateChange(r.state);
        SCOPED_TRACE(static_cast<int>(r.state));
        EXPECT_EQ(shown(hud->simulating), r.simulating);
        EXPECT_EQ(shown(hud->pause), r.pause);
        EXPECT_EQ(shown(hud->endgame), r.endgame);
        // Panels are checked as seen on screen, but groups by their own flag. In the PAUSE row the
        // ride group's flag is still on while the simulating panel is hidden.
        EXPECT_EQ(hud->groupBottomPropPlacing->activeSelf(), r.propGroup);
        EXPECT_EQ(hud->groupBottomSimulating->activeSelf(), r.rideGroup);
        EXPECT_EQ(hud->buttonGrid->object().activeSelf(), r.grid);
        EXPECT_EQ(bar().dismount->activeSelf(), r.dismount);
        EXPECT_EQ(bar().ready->activeSelf(), r.ready);
    }
}

TEST_F(HudTest, AResetWhileReadyLeavesTheHudAloneButTheScoreLabelDropsToZero) {
    // Leave marks a refresh would wipe out: a hidden button grid and a half-full bar.
    hud->buttonGrid->object().setActive(false);
    bar().setValue(0.5f);
    // The label gets a value that does not come from the score, so the "0" below proves that the
    // reset wrote it, although no state change was raised.
    hud->lbScore->setText("1234");
    const std::size_t before = raised.size();
    gc->resetSimulate();
    EXPECT_EQ(raised.size(), before) << "no state change, so nothing tells the HUD";
    EXPECT_FALSE(gridShown());
    EXPECT_FLOAT_EQ(bar().Value(), 0.5f);
    EXPECT_EQ(hud->lbScore->text(), "0");
}

// Resuming returns to the state that the pause interrupted, here the ride. The launch button is
// switched on by hand during the pause, so finding it hidden afterwards shows that the resume set
// the bar's mode again and did not just swap the panels.
TEST_F(HudTest, PauseAndResumeDuringTheRideHideAndReshowThePanelAndPutTheBarBackInRideMode) {
    gc->startSimulate(0.4f);
    ASSERT_EQ(gc->State(), GAMESTATE::SIMULATING);
    EXPECT_TRUE(shown(hud->groupBottomSimulating));
    gc->pauseGame();
    EXPECT_FALSE(shown(hud->simulating));
    EXPECT_TRUE(shown(hud->pause));
    // Only the bar's ride mode hides the launch button again.
    bar().dismount->setActive(true);
    gc->resumeGame();
    EXPECT_EQ(gc->State(), GAMESTATE::SIMULATING);
    EXPECT_TRUE(shown(hud->simulating));
    EXPECT_FALSE(shown(hud->pause));
    EXPECT_FALSE(bar().dismount->activeSelf());
}

TEST_F(HudTest, TheEndOfARoundOpensTheEndScreenAndTheBestLabelAlreadyShowsTheNewBest) {
    gc->startSimulate(1.0f);
    // Total and damage are set to the same value so that the parts add up to the total when the
    // round is settled.
    gc->score->totalScore = 640;
    gc->score->damageScore = 640;
    gc->endGame();
    ASSERT_EQ(gc->State(), GAMESTATE::POSTGAME);
    EXPECT_TRUE(shown(hud->endgame));
    EXPECT_FALSE(shown(hud->simulating));
    EXPECT_EQ(hud->lbScore->text(), "640");
    EXPECT_EQ(hud->lbBest->text(), "640");
    game::EndgameUIController& end = *hud->endgameController;
    for (int guard = 0; guard < 600 && !end.finished(); ++guard) frames(1);
    ASSERT_TRUE(end.finished());
    // The new best adds its bonus on top of the 640 points, hence more than 640 coins. The exact
    // amount matters less here than that it stays the same after the pause.
    const int coins = player->Coin();
    EXPECT_GT(coins, 640);

    // A pause taken on the end screen must not settle the round a second time.
    gc->pauseGame();
    gc->resumeGame();
    frames(60);
    EXPECT_TRUE(shown(hud->endgame));
    EXPECT_EQ(player->Coin(), coins);
    EXPECT_TRUE(end.finished());
}

// The keyboard: Space holds and releases the launch, Esc closes an open list, or else pauses and
// resumes.
TEST_F(HudTest, SpaceLaunchesWithTheFillShownAndEscClosesTheListBeforeItPauses) {
    // Press and release go into separate frames, so each call counts as one fresh press and three
    // calls give three separate actions.
    auto tapEsc = [&] {
        frameWith({engine::InputEvent::keyDown(engine::KeyCode::Escape)});
        frameWith({engine::InputEvent::keyUp(engine::KeyCode::Escape)});
    };
    frameWith({engine::InputEvent::keyDown(engine::KeyCode::Space)});
    // The key is held over twenty frames without new events. The bar fills meanwhile, and the
    // state stays at ready because the launch waits for the release.
    for (int i = 0; i < 20; ++i) frameWith({});
    const float shownFill = bar().Value();
    EXPECT_GT(shownFill, 0.3f);
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::Space)});
    EXPECT_EQ(gc->State(), GAMESTATE::SIMULATING);
    // A release without a press before it must do nothing, and the press after it must not start
    // filling the bar during the ride.
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::Space)});
    frameWith({engine::InputEvent::keyDown(engine::KeyCode::Space)});
    EXPECT_FALSE(bar().down) << "Space during the ride launches nothing more";
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::Space)});

    gc->resetSimulate();
    gc->selectVehicles();
    ASSERT_TRUE(gc->ingameShopUI && gc->ingameShopUI->isOpen());
    // The first Esc is used up by the open list, so the state is still ready. The second one
    // pauses, and the third returns to ready, the state before the pause.
    tapEsc();
    EXPECT_FALSE(gc->ingameShopUI->isOpen());
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
    tapEsc();
    EXPECT_EQ(gc->State(), GAMESTATE::PAUSE);
    tapEsc();
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_READY);
}

TEST_F(HudTest, TheLaunchButtonLaunchesOnReleaseAndTheCountdownShowsOnItsLabel) {
    // The fixture gave the controller a countdown object of its own before the HUD woke.
    gc->lbCount = &hud->lbCount->object();
    // The button's events are raised directly, without a pointer. The 0.2 seconds of game time
    // between press and release are what fills the bar above 0.1.
    hud->launchButton->onPress.raise();
    gameSeconds(0.2);
    hud->launchButton->onRelease.raise();
    ASSERT_EQ(gc->State(), GAMESTATE::SIMULATING);
    EXPECT_GT(bar().Value(), 0.1f);
    // The doll's speed is set to zero so that the round's end countdown, and not the ride, is what
    // the next 2.5 seconds of game time bring up.
    doll()->speed = 0.0f;
    gameSeconds(2.5);
    EXPECT_TRUE(shown(hud->lbCount));
    EXPECT_EQ(hud->lbCount->text(), "3");
}

// A slow-motion volume crawls for 40 real seconds: the HUD shows it with the seconds left, and a
// click or Space brings normal time back at once, as the end of the wait would.
TEST_F(HudTest, ASlowMotionVolumeShowsItsCueAndAClickOrSpaceEndsIt) {
    const std::pair<const char*, engine::InputEvent> ways[] = {
        {"Space", engine::InputEvent::keyDown(engine::KeyCode::Space)},
        {"a click", engine::InputEvent::pointerDown({640.0f, 300.0f})},
    };
    for (const auto& [what, press] : ways) {
        SCOPED_TRACE(what);
        // The previous pass leaves the controller in the ride, so it is reset before the next
        // launch. On the first pass it is already ready.
        gc->resetSimulate();
        gc->startSimulate(0.5f);
        auto& volume = scenes.current().createObject("SlowVolume").addComponent<game::SlowTimeOnHit>();
        frameWith({});
        EXPECT_FALSE(shown(hud->slowCue));
        // The volume is entered by a direct call, so the doll does not have to reach it.
        volume.enter();
        frameWith({});
        ASSERT_TRUE(shown(hud->slowCue));
        EXPECT_EQ(hud->lbSlowTime->text(), game::formatText(data->selectedLangpack["slowmotion"], {40}));
        // Sixty frames take one second off the count, from 40 to 39, while the time scale is 0.1.
        // The count therefore follows real time; on game time it would barely have moved.
        for (int i = 0; i < 60; ++i) frameWith({});
        EXPECT_EQ(hud->lbSlowTime->text(), game::formatText(data->selectedLangpack["slowmotion"], {39}));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);

        frameWith({press});
        EXPECT_FALSE(shown(hud->slowCue));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        // Both the time scale and the physics step have to return to normal, since slow motion
        // changes the two together.
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
        EXPECT_FALSE(game::SlowTimeOnHit::current);
        EXPECT_EQ(gc->State(), GAMESTATE::SIMULATING);
        volume.enter();
        frameWith({});
        EXPECT_FALSE(shown(hud->slowCue)) << "a volume slows the game once";
        // The used volume is removed so that the next pass works with its own. Both releases are
        // fed whichever way was used, so no key or pointer stays held into the next pass.
        volume.object().destroy();
        frameWith({engine::InputEvent::keyUp(engine::KeyCode::Space),
                   engine::InputEvent::pointerUp({640.0f, 300.0f})});
    }
}

TEST_F(HudTest, ThePoseBadgeCountsThePosesOfTheCurrentSet) {
    frameWith({});
    ASSERT_NE(hud->lbPoseCount, nullptr);
    EXPECT_EQ(hud->lbPoseCount->text(), "1/3") << "three poses without a vehicle";
    gc->nextPose();
    frameWith({});
    EXPECT_EQ(hud->lbPoseCount->text(), "2/3");
    gc->prevPose();
    // The first step back goes from 2 to 1, and the second wraps around from 1 to 3.
    gc->prevPose();
    frameWith({});
    EXPECT_EQ(hud->lbPoseCount->text(), "3/3");
}

// A level without prop slots hides the props button, and the button grid closes up: the two pose
// buttons still share a row, with their counter between them and on screen.
TEST_F(HudTest, ThePoseButtonsStayPairedWhenThePropsButtonIsHidden) {
    for (bool props : {true, false}) {
        SCOPED_TRACE(props ? "with props" : "without props");
        frameWith({});
        ASSERT_NE(gc->propsButton, nullptr);
        gc->propsButton->setActive(props);
        // Hiding a child does not by itself close the gap in this test, so the grid is laid out
        // again before the canvas is drawn and the rectangles are read.
        hud->buttonGrid->reposition();
        engine::OffscreenCanvas canvas(1280, 720);
        scenes.current().system<engine::UiSystem>().draw(canvas);
        engine::SceneObject* grid = &hud->buttonGrid->object();
        const auto rectOf = [&](const char* name) {
            return grid->transform().find(name)->object().getComponent<engine::Widget>()->screenRect();
        };
        const engine::PixelRect prev = rectOf("PrevPose"), next = rectOf("Pose");
        EXPECT_NEAR(prev.y, next.y, 0.5f);
        EXPECT_LT(prev.x, next.x);
        const engine::PixelRect badge =
            hud->lbPoseCount->object().parentObject()->getComponent<engine::Widget>()->screenRect();
        // The badge may overlap each button by at most half its width. With the left button at x =
        // 100 and 80 wide, the badge must start at 140 or further right.
        EXPECT_GE(badge.x, prev.x + prev.w * 0.5f);
        EXPECT_LE(badge.x + badge.w, next.x + next.w * 0.5f);
    }
}

} // namespace

namespace {

struct Fit {
    std::string where;
    std::string text;
    int px = 0, nominal = 0;
    float textW = 0, boxW = 0;
    bool insideButton = true, overlaps = false;
};

// Walks up to the root and puts each parent's name in front, giving a path such as
// "Simulating/RideButtons/Eject" with the root's name before it. It serves to name the failing
// label in a message.
std::string pathOf(const engine::SceneObject& o) {
    std::string p = o.name();
    for (const engine::SceneObject* up = o.parentObject(); up; up = up->parentObject())
        p = up->name() + "/" + p;
    return p;
}

// Switches on the whole tree, so that buttons which belong to different states can be measured in
// one drawing.
void activateAll(engine::SceneObject& o) {
    o.setActive(true);
    for (const auto& c : o.children()) activateAll(*c);
}

void collectButtons(engine::SceneObject& o, std::vector<engine::SceneObject*>& out) {
    // Both components are required, because the button's rectangle is later read from its Widget
    // without a null check.
    if (o.getComponent<engine::Button>() && o.getComponent<engine::Widget>()) out.push_back(&o);
    for (const auto& c : o.children()) collectButtons(*c, out);
}

// The descent stops at a child that is itself a button, since the text below it belongs to that
// button and is measured with it.
void collectLabels(engine::SceneObject& o, std::vector<engine::Label*>& out) {
    if (auto* l = o.getComponent<engine::Label>()) out.push_back(l);
    for (const auto& c : o.children())
        if (!c->getComponent<engine::Button>()) collectLabels(*c, out);
}

// One pixel of slack is allowed on each side, so rounding does not fail a label: in a box from 100
// to 200, a rectangle from 99 to 201 still passes.
bool inside(const engine::PixelRect& a, const engine::PixelRect& b) {
    return a.x >= b.x - 1 && a.y >= b.y - 1 && a.x + a.w <= b.x + b.w + 1 && a.y + a.h <= b.y + b.h + 1;
}

} // namespace

// Every text on a button of the HUD, the pause panel and the end screen stays inside its button in
// all five languages, at a size still meant to be read, and never runs into a neighbouring text.
TEST_F(HudTest, EveryButtonTextFitsItsButtonInAllFiveLanguages) {
    const std::pair<const char*, const game::LanguagePack*> packs[] = {{"en", &data->langEN},
                                                                       {"ru", &data->langRUS},
                                                                       {"de", &data->langGER},
                                                                       {"es", &data->langSPN},
                                                                       {"it", &data->langITA}};
    for (const auto& [code, pack] : packs) {
        SCOPED_TRACE(code);
        ASSERT_FALSE(pack->empty());
        // The order matters: the pack is selected and everything is active before the labels are
        // refreshed, because forEachActiveComponent visits only active components. Drawing comes
        // last, so the measured texts are those of this language.
        data->selectedLangpack = *pack;
        activateAll(hud->object());
        hud->object().getComponent<game::IngameMultilang>()->ChangeLanguage(*pack);
        hud->object().forEachActiveComponent([](engine::Component& c) {
            if (auto* l = dynamic_cast<game::LangLabel*>(&c)) l->start();
        });
        // The widest texts the code writes onto buttons.
        if (auto* end = hud->endgameController.get(); end && end->lbUnlockPrice)
            end->lbUnlockPrice->setText("5000");
        engine::OffscreenCanvas canvas(1280, 720);
        scenes.current().system<engine::UiSystem>().draw(canvas);

        std::vector<engine::SceneObject*> buttons;
        collectButtons(hud->object(), buttons);
        // Without a lower bound, an empty list of buttons would let the loop below pass without
        // checking anything.
        ASSERT_GT(buttons.size(), 20u);
        for (engine::SceneObject* b : buttons) {
            std::vector<engine::Label*> labels;
            for (const auto& c : b->children()) collectLabels(*c, labels);
            // Holds the texts of this button measured so far, each with the face it sits on. Every
            // new text is compared with the earlier ones and then added, so each pair is checked
            // once and no text against itself.
            std::vector<std::pair<const engine::SceneObject*, engine::PixelRect>> inks;
            for (engine::Label* l : labels) {
                if (l->text().empty()) continue;
                SCOPED_TRACE(pathOf(l->object()) + " \"" + l->text() + "\"");
                // The face a text sits on: its button, or the key-cap badge it is written on.
                const engine::SceneObject* holder = l->object().parentObject();
                while (holder != b && !holder->getComponent<engine::Panel>()) holder = holder->parentObject();
                // The climb ends at the button at the latest, since the labels were collected from
                // below it. A Panel met on the way takes its place as the face.
                const engine::PixelRect face = holder->getComponent<engine::Widget>()->screenRect();
                const engine::PixelRect box = l->screenRect();
                const int widest = testsupport::expectTextFitsAndReads(*l, 0.7);
                EXPECT_TRUE(inside(box, face)) << "the label's box leaves its button";
                // The ink of this text, centred in its box as drawn.
                const float inkW = static_cast<float>(widest);
                // With a box at x = 100 that is 80 wide and a text of 50, centred ink starts at
                // 115, left-aligned ink at 100 and right-aligned ink at 130. The height is that of
                // the whole box, not of the letters.
                engine::PixelRect ink{box.x + (box.w - inkW) * 0.5f, box.y, inkW, box.h};
                if (l->hAlign() == engine::Label::HAlign::Left) ink.x = box.x;
                if (l->hAlign() == engine::Label::HAlign::Right) ink.x = box.x + box.w - inkW;
                // Only texts on the same face are compared, so a key-cap badge lying over its
                // button's own text is not reported. Rectangles that merely touch do not count as
                // overlapping.
                for (const auto& [on, other] : inks)
                    EXPECT_FALSE(on == holder && ink.x < other.x + other.w && other.x < ink.x + ink.w &&
                                 ink.y < other.y + other.h && other.y < ink.y + ink.h)
                        << "runs into another text of the button";
                inks.emplace_back(holder, ink);
            }
        }
    }
}

namespace {

TEST_F(HudTest, LosingTheWindowsFocusPausesARoundInPlayUntilThePlayerResumes) {
    struct Case {
        bool option;
        GAMESTATE before;
        GAMESTATE after;
    } cases[] = {{true, GAMESTATE::SIMULATING, GAMESTATE::PAUSE},
                 {true, GAMESTATE::PREGAME_READY, GAMESTATE::PAUSE},
                 {false, GAMESTATE::SIMULATING, GAMESTATE::SIMULATING},
                 {true, GAMESTATE::POSTGAME, GAMESTATE::POSTGAME}};
    for (const Case& c : cases) {
        // Each case starts from a fresh store and a reset round, so neither the option nor the
        // state of the case before it carries over. PREGAME_READY needs no further step, as the
        // reset already leads there.
        engine::Settings::useInMemory();
        game::GameSettings::set(game::GameSettings::Toggle::PauseOnFocusLoss, c.option);
        gc->resetSimulate();
        if (c.before == GAMESTATE::SIMULATING) gc->startSimulate(0.5f);
        if (c.before == GAMESTATE::POSTGAME) gc->endGame();
        frames(1);
        ASSERT_EQ(gc->State(), c.before);
        frameWith({engine::InputEvent::focusLost()});
        EXPECT_EQ(gc->State(), c.after)
            << "option " << c.option << " from state " << static_cast<int>(c.before);
        // Ten more frames without any event must leave the state as the loss of focus left it.
        for (int i = 0; i < 10; ++i) frameWith({});
        EXPECT_EQ(gc->State(), c.after) << "coming back resumes nothing by itself";
    }
    frameWith({engine::InputEvent::keyDown(engine::KeyCode::Escape)});
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::Escape)});
    engine::Settings::useInMemory();
}

TEST_F(HudTest, TheSettingsOverThePauseCloseFirstOnEscAndARoundLaunchesOnTheReboundKey) {
    engine::Settings::useInMemory();
    // The search includes inactive objects, because the settings screen is hidden until it is
    // asked to show.
    auto* settings = scenes.current().findObjectOfType<game::SettingsUI>(true);
    ASSERT_NE(settings, nullptr) << "the HUD carries the settings screen";
    gc->pauseGame();
    frames(1);
    // As the pause panel's Settings button sends it.
    ASSERT_TRUE(settings->object().sendMessage("Show"));
    ASSERT_TRUE(settings->shown());
    // Rebind the launch through the screen: its button, then the key.
    settings->startBinding(game::GameAction::Launch);
    frameWith({engine::InputEvent::keyDown(engine::KeyCode::L)});
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::L)});
    EXPECT_EQ(game::GameSettings::read().key(game::GameAction::Launch), engine::KeyCode::L);
    EXPECT_EQ(settings->valueText("Launch"), "L");
    int badges = 0;
    // Inactive hints are searched as well, since the pause hides the panel with the launch button.
    // The count makes sure that the loop has found the one badge and did not pass by finding none.
    for (game::KeyHint* hint : scenes.current().findObjectsOfType<game::KeyHint>(true))
        if (hint->action == game::GameAction::Launch) {
            ++badges;
            EXPECT_EQ(hint->object().getComponent<engine::Label>()->text(), "L")
                << "the launch button's badge follows";
        }
    EXPECT_EQ(badges, 1);
    EXPECT_EQ(gc->State(), GAMESTATE::PAUSE);

    frameWith({engine::InputEvent::keyDown(engine::KeyCode::Escape)});
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::Escape)});
    EXPECT_FALSE(settings->shown());
    EXPECT_EQ(gc->State(), GAMESTATE::PAUSE) << "Esc closed the settings, not the pause";
    frameWith({engine::InputEvent::keyDown(engine::KeyCode::Escape)});
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::Escape)});
    ASSERT_EQ(gc->State(), GAMESTATE::PREGAME_READY);

    // The old key is held and released just as the new one is below, so the key is the only
    // difference between the attempt that fails and the one that launches.
    frameWith({engine::InputEvent::keyDown(engine::KeyCode::Space)});
    for (int i = 0; i < 10; ++i) frameWith({});
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::Space)});
    EXPECT_EQ(gc->State(), GAMESTATE::PREGAME_READY) << "Space no longer launches";
    frameWith({engine::InputEvent::keyDown(engine::KeyCode::L)});
    for (int i = 0; i < 10; ++i) frameWith({});
    frameWith({engine::InputEvent::keyUp(engine::KeyCode::L)});
    EXPECT_EQ(gc->State(), GAMESTATE::SIMULATING);
    // A fresh store drops the rebound key, so later tests launch with the default again.
    engine::Settings::useInMemory();
}

} // namespace
