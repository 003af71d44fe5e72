#include "game/replay/replay_viewer.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/time/time.h"
#include "engine/ui/label.h"
#include "game/progression/game_flow_data.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_timeline.h"
#include "game/round/game_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace game {

namespace {
// Far below every level: where a body waits while the replay shows a moment before it existed.
constexpr glm::vec3 kOffstage{0.0f, -100000.0f, 0.0f};
} // namespace

void ReplayViewer::awake() {
    registerMessage("TogglePlay", [this] { TogglePlay(); });
    registerMessage("Slower", [this] { Slower(); });
    registerMessage("Faster", [this] { Faster(); });
    registerMessage("Reverse", [this] { Reverse(); });
    registerMessage("StepBack", [this] { StepBack(); });
    registerMessage("StepForward", [this] { StepForward(); });
    registerMessage("Close", [this] { close(); });
    registerMessage("SaveClip", [this] { SaveClip(); });
    if (timeline) timeline->viewer = this;
    refreshLabels();
}

double ReplayViewer::duration() const {
    const ReplayRecorder* r = recorder_.get();
    return r ? r->tape().duration() : 0.0;
}

bool ReplayViewer::open(ReplayRecorder& recorder) {
    if (open_ || recorder.tape().empty()) return false;
    recorder_ = &recorder;
    saved_.clear();
    for (const auto& track : recorder.tracks())
        if (engine::SceneObject* o = track.get())
            saved_.push_back({track, o->transform().localPosition(), o->transform().localRotation()});
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        savedCamera_ = cam->transform().localPosition();
        savedCameraSize_ = cam->orthographicSize;
    }
    savedTimeScale_ = engine::Time::timeScale();
    engine::Time::setTimeScale(0.0f);
    open_ = true;
    if (GameController* gc = GameController::instance.get()) gc->watchingReplay = true;
    playing_ = true;
    backwards_ = false;
    speedIndex_ = kNormalSpeed;
    playhead_ = 0.0;
    if (returnTo) returnTo->setActive(false);
    object().setActive(true);
    if (lbCode) lbCode->setText(encodeReplay(recorder.record()));
    if (lbMessage) lbMessage->setText("");
    show();
    refreshLabels();
    return true;
}

void ReplayViewer::close() {
    if (!open_) return;
    open_ = false;
    if (GameController* gc = GameController::instance.get()) gc->watchingReplay = false;
    // Parents went first when they were saved, so each child lands where it was relative to them.
    for (const Saved& s : saved_)
        if (engine::SceneObject* o = s.object.get()) {
            o->transform().setLocalPosition(s.position);
            o->transform().setLocalRotation(s.rotation);
        }
    saved_.clear();
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        cam->transform().setLocalPosition(savedCamera_);
        cam->orthographicSize = savedCameraSize_;
    }
    engine::Time::setTimeScale(savedTimeScale_);
    if (returnTo) returnTo->setActive(true);
    object().setActive(false);
}

void ReplayViewer::onDestroy() { close(); }

void ReplayViewer::seek(double seconds) {
    playhead_ = std::clamp(seconds, 0.0, duration());
    if (open_) show();
    refreshLabels();
}

void ReplayViewer::TogglePlay() {
    // At the end, play starts over (or from the end, going backwards).
    if (!playing_ && !backwards_ && playhead_ >= duration()) playhead_ = 0.0;
    if (!playing_ && backwards_ && playhead_ <= 0.0) playhead_ = duration();
    playing_ = !playing_;
    refreshLabels();
}

void ReplayViewer::Slower() {
    speedIndex_ = std::max(0, speedIndex_ - 1);
    refreshLabels();
}

void ReplayViewer::Faster() {
    speedIndex_ = std::min(static_cast<int>(std::size(kSpeeds)) - 1, speedIndex_ + 1);
    refreshLabels();
}

void ReplayViewer::Reverse() {
    backwards_ = !backwards_;
    playing_ = true;
    refreshLabels();
}

void ReplayViewer::StepBack() {
    const ReplayRecorder* r = recorder_.get();
    if (!r || r->tape().empty()) return;
    playing_ = false;
    const auto& frames = r->tape().frames();
    std::size_t i = r->tape().frameAt(playhead_);
    // Between two snapshots, one step back is the one before; on a snapshot, the one before it.
    if (frames[i].time >= playhead_ && i > 0) --i;
    seek(frames[i].time);
}

void ReplayViewer::StepForward() {
    const ReplayRecorder* r = recorder_.get();
    if (!r || r->tape().empty()) return;
    playing_ = false;
    const auto& frames = r->tape().frames();
    const std::size_t i = std::min(r->tape().frameAt(playhead_) + 1, frames.size() - 1);
    seek(frames[i].time);
}

void ReplayViewer::update() {
    if (!open_) return;
    // Nothing may run the simulation on under the posed bodies (a slow-motion end sets the scale
    // back on its own); whoever set it last gets their value back on close.
    if (engine::Time::timeScale() != 0.0f) {
        savedTimeScale_ = engine::Time::timeScale();
        engine::Time::setTimeScale(0.0f);
    }
    if (const engine::Input* in = engine::Input::current()) {
        if (in->keyDown(engine::KeyCode::Space)) TogglePlay();
        if (in->keyDown(engine::KeyCode::Left)) StepBack();
        if (in->keyDown(engine::KeyCode::Right)) StepForward();
        if (in->keyDown(engine::KeyCode::Up)) Faster();
        if (in->keyDown(engine::KeyCode::Down)) Slower();
        if (in->keyDown(engine::KeyCode::Backspace)) Reverse();
    }
    if (playing_) {
        const double step = static_cast<double>(engine::Time::unscaledDeltaTime() * speed());
        playhead_ = std::clamp(playhead_ + (backwards_ ? -step : step), 0.0, duration());
        if (playhead_ <= 0.0 || playhead_ >= duration()) playing_ = false;
    }
    show();
    refreshLabels();
}

void ReplayViewer::show() {
    const ReplayRecorder* r = recorder_.get();
    if (!r || r->tape().empty()) return;
    const ReplayTape& tape = r->tape();
    const ReplayTape::Moment m = tape.at(playhead_);
    const auto& tracks = r->tracks();
    for (std::uint32_t t = 0; t < tracks.size(); ++t) {
        engine::SceneObject* o = tracks[t].get();
        if (!o) continue;
        if (const auto p = tape.pose(m, t)) {
            o->transform().setPosition(p->position);
            o->transform().setRotation(p->rotation);
        } else {
            o->transform().setPosition(kOffstage);
        }
    }
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        const auto& a = tape.frames()[m.before];
        const auto& b = tape.frames()[m.after];
        cam->transform().setPosition(glm::mix(a.cameraPosition, b.cameraPosition, m.blend));
        cam->orthographicSize = std::max(0.1f, a.cameraSize + (b.cameraSize - a.cameraSize) * m.blend);
    }
}

void ReplayViewer::refreshLabels() {
    if (lbSpeed) {
        const float s = speed();
        lbSpeed->setText(s < 1.0f ? "1/" + std::to_string(static_cast<int>(std::lround(1.0f / s))) + "x"
                                  : std::to_string(static_cast<int>(s)) + "x");
    }
    if (lbTime) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f / %.2f s", playhead_, duration());
        lbTime->setText(text);
    }
    if (lbPlay) lbPlay->setText(playing_ ? "||" : (backwards_ ? "<" : ">"));
}

void ReplayViewer::SaveClip() {}

} // namespace game
