/*
 * Describes the replay components to the engine as field tables, which tie a text key to a member
 * and, for some, give a default, a range or a note. The recorder, the viewer, its timeline and the
 * menu's code field each get a table, and the tables are returned together as one list.
 */
#include "game/replay/replay_components.h"

#include "engine/ui/label.h"
#include "engine/ui/ui_components.h"
#include "game/replay/replay_code_field.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_timeline.h"
#include "game/replay/replay_viewer.h"

namespace game {

engine::ComponentTables replayComponents() {
    auto recorder = engine::fieldsOf<ReplayRecorder>(
        "ReplayRecorder", "Keeps the poses of the round's bodies and its inputs, to watch it again.");
    // The default repeats the member's own initial value, and the range matches the clamp in
    // ReplayRecorder::awake, which turns megabytes into bytes: 48 << 20 is 50,331,648.
    recorder->integer("maxMegabytes", &ReplayRecorder::maxMegabytes, 48, engine::Range::from(1, 1024))
        .note("the most the poses of one round may take; past it the tape keeps fewer of them");

    using V = ReplayViewer;
    auto viewer = engine::fieldsOf<V>("ReplayViewer", "Plays the last round again: speed, pause, steps, "
                                                      "backwards, the timeline and saving a clip.");
    viewer
        ->components<engine::Label>({{"lbSpeed", &V::lbSpeed},
                                     {"lbTime", &V::lbTime},
                                     {"lbPlay", &V::lbPlay},
                                     {"lbCode", &V::lbCode},
                                     {"lbMessage", &V::lbMessage},
                                     {"lbFormat", &V::lbFormat}})
        .component("timeline", &V::timeline)
        .choice("clipFormat", &V::clipFormat, {{"gif", std::string("gif")}, {"webp", std::string("webp")}},
                std::string("gif"))
        .note("what Save clip writes first; the player can switch it");

    auto timeline = engine::widgetFields<ReplayTimeline>(
        "ReplayTimeline", "The replay's timeline: how far it has played; press or drag to go there.");
    // The link runs both ways: the viewer's table has a "timeline" entry and this one a "viewer"
    // entry.
    timeline->color("fill", &ReplayTimeline::fill, engine::Color{0.95f, 0.75f, 0.2f, 1.0f})
        .component("viewer", &ReplayTimeline::viewer);

    auto field = engine::fieldsOf<ReplayCodeField>(
        "ReplayCodeField", "The menu's field for a share code: type or paste it, then play its round.");
    // Only the labels are listed; `pending` and `clipboard` are static and set from code.
    field->components<engine::Label>(
        {{"lbCode", &ReplayCodeField::lbCode}, {"lbMessage", &ReplayCodeField::lbMessage}});

    return {recorder, viewer, timeline, field};
}

} // namespace game
