#include "game/replay/replay_viewer.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/animation_writer.h"
#include "engine/render/camera.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/shape_sprite.h"
#include "engine/time/time.h"
#include "engine/time/wall_clock.h"
#include "engine/ui/label.h"
#include "game/presentation/game_particles_manager.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/panel_mission.h"
#include "game/replay/clip_files.h"
#include "game/replay/replay_recorder.h"
#include "game/replay/replay_timeline.h"
#include "game/round/game_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace game {

namespace {
// Far below every level: where a body waits while the replay shows a moment before it existed.
constexpr glm::vec3 kOffstage{0.0f, -100000.0f, 0.0f};
} // namespace

namespace {
// Draws the particles of the moment the viewer shows, over the world as the round's own were.
class ReplayDots : public engine::Drawable {
public:
    engine::Ref<ReplayViewer> viewer;
    void draw(engine::Canvas& canvas, const engine::View& view) override {
        std::size_t count = 0;
        const ReplayViewer* v = viewer.get();
        if (const engine::ParticleDot* dots = v ? v->dotsShown(count) : nullptr)
            engine::ParticleSystem::drawDots(canvas, view, dots, count);
    }
};
} // namespace

// The list is empty while the viewer is closed, so the range check also answers for that time with
// null.
engine::SceneObject* ReplayViewer::standIn(std::size_t track) const {
    return track < standIns_.size() ? standIns_[track].get() : nullptr;
}

// Particles are not blended as poses are: those of the snapshot at or before the playhead stay
// unchanged until the next one is reached. The count is zeroed first, so an early return leaves
// the caller nothing to draw.
const engine::ParticleDot* ReplayViewer::dotsShown(std::size_t& count) const {
    count = 0;
    const ReplayRecorder* r = recorder_.get();
    if (!open_ || !r || r->tape().empty()) return nullptr;
    return r->tape().dots(r->tape().frameAt(playhead_), count);
}

void ReplayViewer::makeStandIns() {
    dropStandIns();
    const ReplayRecorder* r = recorder_.get();
    if (!r) return;
    standIns_.resize(r->tracks().size());
    for (std::size_t t = 0; t < r->tracks().size() && t < r->looks().size(); ++t) {
        const ReplayLook& look = r->looks()[t];
        if (r->tracks()[t] || look.shapes.empty()) continue;
        engine::SceneObject& root = scene().createObject("ReplayStandIn");
        root.transform().setLocalScale(look.scale);
        // Parked out of sight until show() finds a pose for the track.
        root.transform().setPosition(kOffstage);
        for (const ReplayLook::Shape& s : look.shapes) {
            engine::SceneObject* at = &root;
            // A shape that sat on a child gets an object of its own under the root, so its local
            // placement follows the root when that is posed. Other shapes go on the root itself.
            if (s.onChild) {
                at = &scene().createObject("ReplayStandInPart", &root);
                at->transform().setLocalPosition(s.position);
                at->transform().setLocalRotation(s.rotation);
                at->transform().setLocalScale(s.scale);
            }
            auto& sprite = at->addComponent<engine::ShapeSprite>();
            sprite.sortingOrder = s.sortingOrder;
            sprite.kind = s.kind;
            sprite.color = s.color;
            sprite.alpha = s.alpha;
            sprite.offset = s.offset;
            sprite.rotation = s.rotationDegrees;
            sprite.size = s.size;
            sprite.cornerRadius = s.cornerRadius;
            sprite.thickness = s.thickness;
            sprite.points = s.points;
            sprite.from = s.from;
            sprite.to = s.to;
            sprite.roundCaps = s.roundCaps;
        }
        standIns_[t] = &root;
    }
    engine::SceneObject& dots = scene().createObject("ReplayDots");
    auto& drawer = dots.addComponent<ReplayDots>();
    drawer.viewer = this;
    // Over the bodies, as the round's effects were.
    drawer.sortingOrder = 1000;
    dots_ = &dots;
}

// Also runs at the start of makeStandIns(), so it has to cope with nothing having been made yet.
void ReplayViewer::dropStandIns() {
    for (auto& o : standIns_)
        if (o) o->destroy();
    standIns_.clear();
    if (dots_) dots_->destroy();
    dots_.reset();
}

void ReplayViewer::awake() {
    registerMessage("TogglePlay", [this] { TogglePlay(); });
    registerMessage("Slower", [this] { Slower(); });
    registerMessage("Faster", [this] { Faster(); });
    registerMessage("Reverse", [this] { Reverse(); });
    registerMessage("StepBack", [this] { StepBack(); });
    registerMessage("StepForward", [this] { StepForward(); });
    registerMessage("Close", [this] { close(); });
    registerMessage("SaveClip", [this] { SaveClip(); });
    registerMessage("ClipFormat", [this] { ClipFormat(); });
    // The bar needs the way back to the viewer, or its presses and drags would have nothing to
    // seek.
    if (timeline) timeline->viewer = this;
    refreshLabels();
}

// Without a recorder the length is 0, which makes seek() clamp every time to 0.
double ReplayViewer::duration() const {
    const ReplayRecorder* r = recorder_.get();
    return r ? r->tape().duration() : 0.0;
}

// Refusing a second open matters: it would save the replay's poses and the held time scale as the
// originals, and the finished round could not be put back.
bool ReplayViewer::open(ReplayRecorder& recorder) {
    if (open_ || recorder.tape().empty()) return false;
    recorder_ = &recorder;
    // Only bodies that still exist are saved, in track order and in local space; close() goes
    // through the list in the same order.
    saved_.clear();
    for (const auto& track : recorder.tracks())
        if (engine::SceneObject* o = track.get())
            saved_.push_back({track, o->transform().localPosition(), o->transform().localRotation()});
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        savedCamera_ = cam->transform().localPosition();
        savedCameraSize_ = cam->orthographicSize;
    }
    // The end of the round's dust and sparks would hang in the air over every earlier moment.
    GameController* gc = GameController::instance.get();
    if (gc && gc->gameParticles) gc->gameParticles->ResetParticles();
    // The mission card sits over the left of the ride; it comes back with the end screen.
    hidden_.clear();
    if (gc && gc->pMission && gc->pMission->object().activeSelf()) {
        hidden_.emplace_back(&gc->pMission->object());
        gc->pMission->object().setActive(false);
    }
    // Read before the scale is set to 0, since close() would otherwise hand back a stopped clock.
    savedTimeScale_ = engine::Time::timeScale();
    engine::Time::setTimeScale(0.0f);
    open_ = true;
    makeStandIns();
    if (GameController* gc = GameController::instance.get()) gc->watchingReplay = true;
    playing_ = true;
    backwards_ = false;
    speedIndex_ = kNormalSpeed;
    playhead_ = 0.0;
    if (returnTo) returnTo->setActive(false);
    object().setActive(true);
    if (lbCode) lbCode->setText(encodeReplay(recorder.record()));
    if (lbMessage) lbMessage->setText("");
    // Poses the first moment at once rather than leaving the round's end on screen until the next
    // update().
    show();
    refreshLabels();
    return true;
}

// Undoes open() and does nothing when the viewer is not open, so it can be called again, as it is
// when a closed viewer is destroyed.
void ReplayViewer::close() {
    if (!open_) return;
    open_ = false;
    if (GameController* gc = GameController::instance.get()) gc->watchingReplay = false;
    // Parents went first when they were saved, so each child lands where it was relative to them.
    for (const Saved& s : saved_)
        if (engine::SceneObject* o = s.object.get()) {
            o->transform().restoreLocal(s.position, s.rotation);
        }
    saved_.clear();
    dropStandIns();
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        // Only the camera's position and size were saved. show() does not turn the camera, so its
        // present rotation is passed straight back.
        cam->transform().restoreLocal(savedCamera_, cam->transform().localRotation());
        cam->orthographicSize = savedCameraSize_;
    }
    // This may be a newer value than the one open() saw, as update() takes over a scale set during
    // the replay.
    engine::Time::setTimeScale(savedTimeScale_);
    for (const auto& o : hidden_)
        if (o) o->setActive(true);
    hidden_.clear();
    if (returnTo) returnTo->setActive(true);
    object().setActive(false);
}

// A viewer destroyed while open still restores the round, the time scale and the hidden objects.
void ReplayViewer::onDestroy() { close(); }

// Leaves playing_ alone, so a replay that was running goes on from the new place. While closed,
// only the playhead and the labels change.
void ReplayViewer::seek(double seconds) {
    playhead_ = std::clamp(seconds, 0.0, duration());
    if (open_) show();
    refreshLabels();
}

// update() stops play at either end, so without the jump to the other end a press there would be
// stopped again on the next update.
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

// Changing direction also sets a paused replay going.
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
    // With snapshots at 0, 0.1 and 0.2 s, a playhead at 0.15 finds the one at 0.1 and goes there;
    // from exactly 0.1 it moves on to 0. The first snapshot has none before it and is kept.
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
    // The index is held to the last snapshot, so stepping at the end stays there. From 0.15 s,
    // with snapshots 0.1 s apart, it goes to 0.2.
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
    // Keys are read before the playhead moves, so a change of speed, direction or play state
    // already counts in this frame.
    if (const engine::Input* in = engine::Input::current()) {
        if (in->keyDown(engine::KeyCode::Space)) TogglePlay();
        if (in->keyDown(engine::KeyCode::Left)) StepBack();
        if (in->keyDown(engine::KeyCode::Right)) StepForward();
        if (in->keyDown(engine::KeyCode::Up)) Faster();
        if (in->keyDown(engine::KeyCode::Down)) Slower();
        if (in->keyDown(engine::KeyCode::Backspace)) Reverse();
    }
    if (playing_) {
        // Unscaled time is needed because the time scale is held at 0 while watching. A frame of
        // 0.016 s at 4x moves the playhead 0.064 s.
        const double step = static_cast<double>(engine::Time::unscaledDeltaTime() * speed());
        playhead_ = std::clamp(playhead_ + (backwards_ ? -step : step), 0.0, duration());
        // Reaching either end pauses the replay there; TogglePlay() relies on this to know when to
        // start over.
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
        engine::SceneObject* o = tracks[t] ? tracks[t].get() : standIn(t);
        if (!o) continue;
        if (const auto p = tape.pose(m, t)) {
            o->transform().setPosition(p->position);
            o->transform().setRotation(p->rotation);
        } else {
            // The track is in neither snapshot around this moment. The object is moved away rather
            // than switched off, so the next pose found for it is enough to bring it back.
            o->transform().setPosition(kOffstage);
        }
    }
    if (engine::Camera* cam = engine::Camera::main(scene())) {
        const auto& a = tape.frames()[m.before];
        const auto& b = tape.frames()[m.after];
        cam->transform().setPosition(glm::mix(a.cameraPosition, b.cameraPosition, m.blend));
        // Blended linearly like the position: from size 5 to 7 at blend 0.25 gives 5.5. The lower
        // bound keeps the view from shrinking to nothing.
        cam->orthographicSize = std::max(0.1f, a.cameraSize + (b.cameraSize - a.cameraSize) * m.blend);
    }
}

void ReplayViewer::refreshLabels() {
    if (lbSpeed) {
        const float s = speed();
        // Slow speeds are shown as fractions: 0.125 gives 1 / 0.125 = 8, so "1/8x", while 2.0
        // gives "2x".
        lbSpeed->setText(s < 1.0f ? "1/" + std::to_string(static_cast<int>(std::lround(1.0f / s))) + "x"
                                  : std::to_string(static_cast<int>(s)) + "x");
    }
    if (lbTime) {
        char text[48];
        std::snprintf(text, sizeof text, "%.2f / %.2f s", playhead_, duration());
        lbTime->setText(text);
    }
    // While playing this shows the pause sign; while paused, the direction in which play would go
    // on.
    if (lbPlay) lbPlay->setText(playing_ ? "||" : (backwards_ ? "<" : ">"));
    if (lbFormat) lbFormat->setText(clipFormat == "gif" ? "GIF" : "WebP");
}

bool ReplayViewer::writeAnimation(const std::string& path, engine::AnimationFormat format,
                                  std::string& error) {
    if (!open_) {
        error = "there is no replay to save";
        return false;
    }
    // Opened before the playhead is touched, so a failure here leaves nothing to put back.
    auto writer = engine::AnimationWriter::open(path, format, kClipWidth, kClipHeight, error);
    if (!writer) return false;
    const double keep = playhead_;
    const double length = duration();
    // Short replays are sampled at kClipFps, and beyond 360 / 15 = 24 s the frame limit sets the
    // step. A 10 s replay is sampled every 1/15 s, a 60 s one every 1/6 s, so the clip still spans
    // the whole length.
    const double step = std::max(1.0 / kClipFps, length / kClipMaxFrames);
    engine::OffscreenCanvas canvas(kClipWidth, kClipHeight);
    bool ok = true;
    for (int i = 0; ok && i <= kClipMaxFrames; ++i) {
        const double t = std::min(length, i * step);
        // The playhead itself has to move, because both show() and the particle drawer read the
        // moment from it.
        playhead_ = t;
        show();
        engine::drawScene(scene(), canvas);
        const std::vector<std::uint8_t> pixels = canvas.readPixels();
        // The last frame holds a moment longer, so the loop does not jump straight back.
        const bool last = t >= length;
        // The delay is in whole milliseconds: a step of 1/15 s becomes 67, and the last frame gets
        // 1000.
        ok = writer->addFrame(pixels.data(), static_cast<int>(std::lround((last ? 1.0 : step) * 1000.0)));
        if (last) break;
    }
    playhead_ = keep;
    show();
    // Called even after a frame has failed; the result is true only when the frames and the finish
    // both succeeded.
    const bool finished = writer->finish(error);
    if (!ok && error.empty()) error = "a frame could not be written";
    return ok && finished;
}

bool ReplayViewer::writePhoto(const std::string& path, double at, std::string& error) {
    if (!open_) {
        error = "there is no replay to save";
        return false;
    }
    // The playhead is borrowed for the photo and put back whether or not the file could be
    // written.
    const double keep = playhead_;
    playhead_ = std::clamp(at, 0.0, duration());
    show();
    engine::OffscreenCanvas canvas(1280, 720);
    engine::drawScene(scene(), canvas);
    const bool ok = canvas.savePng(path);
    playhead_ = keep;
    show();
    if (!ok) error = "the photo could not be written";
    return ok;
}

namespace {
// Falls back to the given text when there is no game data or the chosen language lacks the key.
std::string text(const char* key, const char* fallback) {
    const GameFlowData* data = GameFlowData::instance();
    return data && data->selectedLangpack.has(key) ? data->selectedLangpack[key] : fallback;
}
} // namespace

void ReplayViewer::ClipFormat() {
    // The value also serves as the clip's file extension in SaveClip(), so it must stay a plain
    // extension without the dot.
    clipFormat = clipFormat == "gif" ? "webp" : "gif";
    refreshLabels();
}

// Saves a photo and then a clip, each step running only if the one before it succeeded. An empty
// path means that file was not written, and `error` carries the reason to the message at the end.
void ReplayViewer::SaveClip() {
    if (!open_) return;
    const std::string folder = picturesFolder();
    std::string error = folder.empty() ? "no home folder is known" : "";
    // The photo is of the moment on screen, unless that is the very start or end of the replay.
    const double photoAt = playhead_ > 0.0 && playhead_ < duration() ? playhead_ : duration() * 0.5;
    const engine::WallClock::LocalDate day = engine::WallClock::localDate(engine::WallClock::now());
    char stem[64];
    // The second modulo keeps the result within 0 to 86399 even for a negative clock value: -1
    // becomes 86399. It therefore fits the five digits of the name.
    const std::int64_t secondsToday = ((engine::WallClock::now() % 86400) + 86400) % 86400;
    std::snprintf(stem, sizeof stem, "crashdoll-%04d%02d%02d-%05lld", day.year, day.month, day.day,
                  static_cast<long long>(secondsToday));
    const engine::AnimationFormat format =
        clipFormat == "webp" ? engine::AnimationFormat::WebP : engine::AnimationFormat::Gif;
    std::string photo, clip;
    if (error.empty())
        photo = writeNewFile(
            folder, stem, ".png",
            [&](const std::string& path, std::string& why) { return writePhoto(path, photoAt, why); }, error);
    // The clip takes the photo's name, so the two go together also when "-2" had to be added.
    if (!photo.empty())
        clip = writeNewFile(
            folder, std::filesystem::path(photo).stem().string(), "." + clipFormat,
            [&](const std::string& path, std::string& why) { return writeAnimation(path, format, why); },
            error);
    // A photo without its clip is removed, so a failed save leaves no half of the pair. The
    // error_code form keeps a failed removal from throwing.
    if (clip.empty() && !photo.empty()) {
        std::error_code ec;
        std::filesystem::remove(photo, ec);
    }
    if (!clip.empty()) {
        engine::Log::info("the clip is saved: {} and {}", clip, photo);
        if (lbMessage)
            lbMessage->setText(text("replaySaved", "Saved to") + " " + clip + " (+ " +
                               std::filesystem::path(photo).filename().string() + ")");
    } else {
        engine::Log::error("the clip could not be saved: {}", error);
        if (lbMessage)
            lbMessage->setText(text("replaySaveFailed", "The clip could not be saved:") + " " + error);
    }
}

} // namespace game
