#include "game/replay/replay_recorder.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/time/time.h"
#include "game/ragdoll/doll.h"
#include "game/round/game_controller.h"
#include "game/round/level.h"
#include "game/round/prop.h"
#include "game/round/prop_placer.h"

#include <algorithm>

namespace game {

static_assert(static_cast<int>(GameController::RideInput::Resume) ==
                  static_cast<int>(ReplayInputKind::Resume),
              "a code stores the controller's ride inputs by their number");

void ReplayRecorder::awake() {
    tape_ = ReplayTape(static_cast<std::size_t>(std::clamp(maxMegabytes, 1, 1024)) << 20);
}

void ReplayRecorder::start() {
    gc_ = GameController::instance.get();
    if (!gc_) return;
    states_ = gc_->OnStateChange.subscribe([this](GAMESTATE s) { onState(static_cast<int>(s)); });
    inputs_ = gc_->OnRideInput.subscribe([this](GameController::RideInput input) {
        if (!recording_ || !gc_) return;
        if (record_.inputs.size() < ReplayLimits::kMaxInputs)
            record_.inputs.push_back({gc_->rideFrame(), static_cast<ReplayInputKind>(input)});
    });
}

void ReplayRecorder::beginRound() {
    GameController* gc = gc_.get();
    tape_.clear();
    tracks_.clear();
    looks_.clear();
    trackOf_.clear();
    record_ = {};
    record_.build = replayBuildId();
    record_.seed = runSeed;
    if (gc) {
        record_.doll = gc->lastDollID;
        record_.vehicle = gc->lastVehicleID;
        record_.kit = gc->lastKitID;
        record_.power = gc->launchPower;
        if (const Doll* d = gc->currentDoll.get()) record_.pose = d->currentPose;
        if (const Level* level = gc->currentLevel.get()) {
            record_.level = level->levelID;
            for (std::size_t i = 0; i < level->placers.size() && i < ReplayLimits::kMaxProps; ++i)
                if (const PropPlacer* slot = level->placers[i].get())
                    if (const Prop* prop = slot->currentProp.get())
                        record_.props.emplace_back(static_cast<int>(i), prop->id);
        }
    }
    recording_ = true;
    finished_ = false;
    step_ = 0;
    showTime_ = 0.0;
    snapshot();
}

void ReplayRecorder::onState(int state) {
    if (!enabled()) return;
    if (state == static_cast<int>(GAMESTATE::SIMULATING) && !recording_) {
        beginRound();
    } else if (state == static_cast<int>(GAMESTATE::POSTGAME) && recording_) {
        snapshot();
        recording_ = false;
        finished_ = true;
        // --verbose shows it, for whoever wants the code without opening the replay.
        if (replayEncodable(record_)) engine::Log::info("replay code: {}", encodeReplay(record_));
    } else if (state == static_cast<int>(GAMESTATE::PREGAME_READY)) {
        // A reset in mid-ride drops the ride; a finished round stays watchable until the next launch.
        recording_ = false;
    }
}

void ReplayRecorder::fixedUpdate() {
    if (!recording_) return;
    const float scale = engine::Time::timeScale();
    // Slow motion is shown as slow as it was seen: the tape runs on the time the player watched.
    if (scale > 0.0f) showTime_ += static_cast<double>(engine::Time::fixedDeltaTime() / scale);
    if (++step_ % static_cast<std::uint64_t>(tape_.stride()) == 0) snapshot();
}

namespace {
void addShapes(ReplayLook& look, engine::SceneObject& o, bool onChild) {
    for (const engine::ShapeSprite* sprite : o.getComponents<engine::ShapeSprite>()) {
        ReplayLook::Shape s;
        s.onChild = onChild;
        if (onChild) {
            s.position = o.transform().localPosition();
            s.rotation = o.transform().localRotation();
            s.scale = o.transform().localScale();
        }
        s.sortingOrder = sprite->sortingOrder;
        s.kind = sprite->kind;
        s.color = sprite->color;
        s.alpha = sprite->alpha;
        s.offset = sprite->offset;
        s.rotationDegrees = sprite->rotation;
        s.size = sprite->size;
        s.cornerRadius = sprite->cornerRadius;
        s.thickness = sprite->thickness;
        s.points = sprite->points;
        s.from = sprite->from;
        s.to = sprite->to;
        s.roundCaps = sprite->roundCaps;
        look.shapes.push_back(std::move(s));
    }
}
} // namespace

ReplayLook ReplayRecorder::lookOf(engine::SceneObject& body) {
    ReplayLook look;
    look.scale = body.transform().localScale();
    if (!body.activeInHierarchy()) return look;
    addShapes(look, body, false);
    // A body's picture is often drawn by its children; one with a body of its own is a track itself.
    for (const auto& child : body.children())
        if (child->activeSelf() && !child->getComponent<engine::RigidBody>()) addShapes(look, *child, true);
    return look;
}

void ReplayRecorder::snapshot() {
    glm::vec3 camPos{0.0f};
    float camSize = 0.0f;
    if (const engine::Camera* cam = engine::Camera::main(scene())) {
        camPos = cam->transform().position();
        camSize = cam->orthographicSize;
    }
    tape_.beginFrame(showTime_, camPos, camSize);
    // Bodies made during the ride (arrows, debris, torn parts) get tracks as they first appear;
    // tracks rise with the order of first sight, so a frame's poses go in sorted.
    std::vector<std::pair<std::uint32_t, engine::SceneObject*>> seen;
    for (engine::RigidBody* body : scene().findObjectsOfType<engine::RigidBody>()) {
        engine::SceneObject* o = &body->object();
        auto it = trackOf_.find(o);
        // An address can come back for a new object once the old one is gone.
        if (it == trackOf_.end() || tracks_[it->second].get() != o) {
            const auto track = static_cast<std::uint32_t>(tracks_.size());
            tracks_.emplace_back(o);
            looks_.push_back(lookOf(*o));
            it = trackOf_.insert_or_assign(o, track).first;
        }
        seen.emplace_back(it->second, o);
    }
    std::sort(seen.begin(), seen.end());
    for (const auto& [track, o] : seen)
        tape_.addPose(track, o->transform().position(), o->transform().rotation());
    dots_.clear();
    for (const engine::ParticleSystem* ps : scene().findObjectsOfType<engine::ParticleSystem>())
        ps->collectDots(dots_, kMaxDots);
    tape_.addDots(dots_);
    tape_.endFrame();
}

} // namespace game
