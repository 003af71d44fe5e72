/*
 * Ties text names to the members of the round's screen, its vignette, the end screen's opener and
 * the end screen, and returns the finished tables as one set. Each table is built by chained calls
 * on a handle, pairing a string with a member pointer, and some entries add a default or a range.
 * The string and the member are separate: renaming a member forces a change to its pointer here,
 * while the string can stay as it is.
 */
#include "game/hud/hud_components.h"

#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_components.h"
#include "game/hud/end_screen_opener.h"
#include "game/hud/endgame_ui_controller.h"
#include "game/hud/ingame_ui_controller.h"
#include "game/hud/slow_motion_vignette.h"
#include "game/round/core/power_bar.h"

namespace game {

engine::ComponentTables hudComponents() {
    using H = IngameUIController;
    auto hud =
        engine::fieldsOf<H>("IngameUIController", "The round's screen: score, buttons, pause and end.");
    // The labels, grids, bar and panels named here are all tested before IngameUIController uses
    // them, so one left unset drops its part of the screen and the rest goes on working.
    hud->component("pBar", &H::pBar)
        .nodes({{"groupBottomPropPlacing", &H::groupBottomPropPlacing},
                {"groupBottomSimulating", &H::groupBottomSimulating},
                {"simulating", &H::simulating},
                {"pause", &H::pause},
                {"endgame", &H::endgame}})
        .component("endgameController", &H::endgameController)
        .components<engine::Label>({{"lbScore", &H::lbScore}, {"lbBest", &H::lbBest}})
        .components<engine::Grid>({{"buttonGrid", &H::buttonGrid}, {"simulatingGrid", &H::simulatingGrid}})
        .component("lbCount", &H::lbCount)
        .component("launchButton", &H::launchButton)
        .node("slowCue", &H::slowCue)
        .note("the slow-motion cue: a vignette and the real seconds left")
        .components<engine::Label>({{"lbSlowTime", &H::lbSlowTime}, {"lbPoseCount", &H::lbPoseCount}});

    auto vignette = engine::widgetFields<SlowMotionVignette>(
        "SlowMotionVignette",
        "The screen's edges darkened in soft steps of the widget's colour (slow motion).");
    // The defaults 128 and 16 repeat the initial values in the class, so change both together. The
    // lower limit of 1 for bands matches draw, which divides the depth by that count and paints
    // nothing below 1.
    vignette
        ->number("depth", &SlowMotionVignette::depth, 128.0f, engine::Range::from(0, engine::kScreenBound))
        .note("reference units from the edge")
        .integer("bands", &SlowMotionVignette::bands, 16, engine::Range::from(1, 64));
    auto opener =
        engine::fieldsOf<EndScreenOpener>("EndScreenOpener", "Opens the end screen when a round ends.");
    opener->string("screen", &EndScreenOpener::screenTemplate, "ui/end_screen");

    using E = EndgameUIController;
    auto endgame = engine::fieldsOf<E>("EndgameUIController", "The end screen: the score by category and "
                                                              "what to do next.");
    endgame
        ->components<engine::Label>({{"coin", &E::coin},
                                     {"damage", &E::damage},
                                     {"air", &E::air},
                                     {"flip", &E::flip},
                                     {"bone", &E::bone},
                                     {"vehicle", &E::vehicle},
                                     {"dismember", &E::dismember},
                                     {"total", &E::total},
                                     {"best", &E::best}})
        .component("grdButton", &E::grdButton)
        .component("highScoreBonus", &E::highScoreBonus)
        .nodes({{"replayButton", &E::replayButton},
                {"tomenuButton", &E::tomenuButton},
                {"x2CoinButton", &E::x2CoinButton},
                {"unlockButton", &E::unlockButton},
                {"tryOnceMoreButton", &E::tryOnceMoreButton},
                {"watchReplayButton", &E::watchReplayButton}})
        .component("lbUnlockPrice", &E::lbUnlockPrice)
        .string("replayBarTemplate", &E::replayBarTemplate, "ui/replay_bar")
        .note("the screen that plays the round again");

    // PauseUIController declares no members, so its table carries just a name and a description.
    return {hud, engine::fieldsOf<PauseUIController>("PauseUIController", "The pause screen."), vignette,
            opener, endgame};
}

} // namespace game
