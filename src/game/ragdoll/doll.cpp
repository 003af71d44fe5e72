#include "game/ragdoll/doll.h"

#include "game/common/sound_option.h"
#include "game/ragdoll/doll_anima.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/fixed_joint.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "game/ragdoll/body_parts.h"
#include "game/ragdoll/doll_part.h"
#include "game/ragdoll/dont_go_through_things.h"
#include "game/ragdoll/ground_detector.h"
#include "game/ragdoll/vehicle.h"
#include "game/ragdoll/vehicle_part.h"
#include "game/round/core/game_time_manager.h"
#include "game/round/core/round_context.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace game {

const char* dollStateName(DOLL_SIMULATE_STATE s) {
    switch (s) {
    case DOLL_SIMULATE_STATE::ON_VEHICLE: return "ON_VEHICLE";
    case DOLL_SIMULATE_STATE::GROUND_DEFEND: return "GROUND_DEFEND";
    case DOLL_SIMULATE_STATE::FLY_UP: return "FLY_UP";
    case DOLL_SIMULATE_STATE::FLY_DOWN: return "FLY_DOWN";
    case DOLL_SIMULATE_STATE::RELAX: return "RELAX";
    }
    return "?";
}

namespace {

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// The engine's rounding of a float to an int: to nearest, halves to even.
long long roundToInt(float v) { return static_cast<long long>(std::nearbyint(v)); }

// A collider of a vehicle part: on the part's own object, or on a child shape of it.
bool isVehiclePartCollider(const engine::SceneObject& o) {
    if (o.getComponent<VehiclePart>()) return true;
    const engine::SceneObject* parent = o.parentObject();
    return parent && parent->getComponent<VehiclePart>();
}

// The lowest point of every piece of ground in the scene, or none when there is no ground at all.
std::optional<float> lowestGround(const engine::Scene& scene) {
    std::optional<float> bottom;
    for (const Ground* g : scene.findObjectsOfType<Ground>())
        for (const engine::Collider* c : g->object().getComponents<engine::Collider>()) {
            if (c->isTrigger()) continue;
            const float y = c->bounds().min().y;
            if (!bottom || y < *bottom) bottom = y;
        }
    return bottom;
}

// Postures: the parts in the order their springs are set, and their target angles in degrees.
constexpr int kPostureParts = 13;
constexpr BodyPart kPostureNames[kPostureParts] = {
    BodyPart::Spine,    BodyPart::Chest,    BodyPart::Head,     BodyPart::RightArm,  BodyPart::RightHand,
    BodyPart::LeftArm,  BodyPart::LeftHand, BodyPart::RightLeg, BodyPart::RightKnee, BodyPart::LeftLeg,
    BodyPart::LeftKnee, BodyPart::LeftFoot, BodyPart::RightFoot};
constexpr float kGroundDefend[kPostureParts] = {-25, -25, -25, 100, 30, 140, 60, 120, -90, 120, -90, 0, 0};
constexpr float kFlyUp[kPostureParts] = {10, 10, 15, 140, 60, 100, 30, -5, -15, -20, -15, 0, 0};
constexpr float kFlailFirst[kPostureParts] = {-5, -5, -10, 130, 45, 100, 55, 15, -10, 75, -10, -15, -15};
constexpr float kFlailSecond[kPostureParts] = {-5, -5, -10, 100, 55, 130, 45, 75, -10, 15, -10, -15, -15};

} // namespace

Doll::Doll() = default;
Doll::~Doll() = default;

// ---- creation and first activation -----------------------------------------------------------

void Doll::awake() {
    engine::PhysicsWorld& world = scene().system<engine::PhysicsWorld>();
    std::vector<engine::Collider*> colliders;
    for (engine::RigidBody* body : object().getComponentsInChildren<engine::RigidBody>()) {
        engine::SceneObject& o = body->object();
        body->freezeToPlane();
        DollPart& part = o.addComponent<DollPart>();
        partSubscriptions_.push_back(part.OnHit.subscribe([this](int d, DollPart& p) { OnPartHit(d, p); }));
        partSubscriptions_.push_back(
            part.OnBoneBreak.subscribe([this](int d, DollPart& p) { OnPartBreak(d, p); }));
        partSubscriptions_.push_back(part.OnTear.subscribe([this](DollPart& p) { OnPartTear(p); }));
        if (dollAudioPrefab) {
            engine::SceneObject& audio = engine::instantiate(*dollAudioPrefab, scene(), &o);
            part.setAudioComponent(audio);
        }
        auto& guard = o.addComponent<DontGoThroughThings>();
        guard.layerMask = groundLayer;
        if (!parts.emplace(o.name(), &part).second)
            engine::Log::error("doll '{}' has two body parts named '{}'; the second is not scored",
                               object().name(), o.name());
        for (engine::Collider* c : o.getComponents<engine::Collider>()) colliders.push_back(c);
    }
    // Limbs overlap the body when seen side-on; the parts only meet the world, never each other.
    for (std::size_t i = 0; i < colliders.size(); ++i)
        for (std::size_t j = i + 1; j < colliders.size(); ++j)
            if (colliders[i]->attachedRigidbody() != colliders[j]->attachedRigidbody())
                world.ignoreCollision(*colliders[i], *colliders[j]);
    // The ground search walks from the hip down the spawn-time hierarchy.
    linkGroundDetectors(object());
    hip = findPart("Hip");
    checkGD.clear();
    holderJoints.clear();
    if (ouch) ouch->setClip(ouchClip);
    if (scream) scream->setClip(screamClip);
}

void Doll::start() {
    isGrounded = true;
    onVehicle = false;
    state = DOLL_SIMULATE_STATE::RELAX;
    gc = RoundContext::instance;
    for (auto& [name, ref] : parts) {
        DollPart* part = ref.get();
        if (!part) continue;
        const bool left = contains(name, "Left");
        const int order = left ? 0 : contains(name, "Right") ? 10 : 5;
        part->setPart(this, getPartDamageMultiplier(name), left ? alterColor : mainColor, order,
                      partJointBreakForce);
    }
    if (GameTimeManager* t = GameTimeManager::instance.get())
        timeSubscription_ = t->OnGameTimeChange.subscribe([this](float s) { OnGameTimeChange(s); });
}

void Doll::onDestroy() {
    partSubscriptions_.clear();
    timeSubscription_.reset();
}

// ---- launch ---------------------------------------------------------------------------------------

void Doll::StartSimulate(float amount, Vehicle* v) {
    // From here on physics moves the parts, not the pose player.
    if (auto* anima = object().getComponent<DollAnima>()) anima->disable();
    // Every part moves on its own from now on; the pose hierarchy only placed them.
    std::vector<DollPart*> all;
    for (auto& [name, ref] : parts)
        if (ref) all.push_back(ref.get());
    for (DollPart* p : all) p->transform().setParent(&transform(), true);
    for (DollPart* p : all)
        if (p->rigidbody) p->rigidbody->setKinematic(false);
    holdingVehicle = v;
    simulated_ = true;
    if (v) {
        startHoldVehicle();
        v->startEngine(amount, this);
        onVehicle = true;
    } else {
        AddArrowForce(amount);
        startAirTime = engine::Time::time();
    }
    startSimulateTime = engine::Time::time();
    worldBottom_ = lowestGround(scene());
    lost_ = false;
    stateSeconds = {};
    hipTurns = 0.0f;
    maxHipSpin = 0.0f;
    lastHipAngle_.reset();
}

void Doll::startHoldVehicle() {
    engine::PhysicsWorld& world = scene().system<engine::PhysicsWorld>();
    const float strength =
        holderBreakForce * static_cast<float>(holdingVehicle ? holdingVehicle->holdMultiple : 1);
    for (const auto& h : Holders) {
        engine::SceneObject* holder = h.get();
        if (!holder || !holder->parentObject()) continue;
        engine::RigidBody* target = nullptr;
        for (engine::Collider* c : world.overlapSphere(holder->transform().position(), 2.0f)) {
            if (c->object().getComponent<DollPart>()) continue;
            target = c->attachedRigidbody();
            break;
        }
        if (!target) continue;
        auto& joint = holder->parentObject()->addComponent<engine::FixedJoint>();
        joint.setAnchor(holder->transform().localPosition());
        joint.setConnectedBody(target);
        joint.setBreakForce(strength);
        joint.setBreakTorque(strength);
        joint.setEnablePreprocessing(false);
        holderJoints.emplace_back(&joint);
        onVehicle = true;
    }
}

// A grip joint switches off contacts between the hand (or foot, or hip) and what it holds, so a
// doll seated in a car may touch nothing but its grips: without this, a parked car would earn air
// points. Only live grips count; once they break the doll is on its own again.
bool Doll::heldVehicleGrounded() {
    for (const auto& ref : holderJoints) {
        const engine::FixedJoint* j = ref.get();
        if (!j || j->broken() || j->destroyRequested() || !j->connectedBody()) continue;
        auto* held = j->connectedBody()->object().getComponent<GroundDetector>();
        if (held && held->CheckForGrounded(checkGD)) return true;
    }
    return false;
}

void Doll::AddArrowForce(float amount) {
    if (!pushStart) return;
    const glm::vec3 from = pushStart->transform().position();
    std::vector<engine::Collider*> near = scene().system<engine::PhysicsWorld>().overlapSphere(from, 2.0f);
    if (near.empty()) return;
    const float r = engine::Random::range(0.9f, 1.1f);
    const glm::vec3 to = pushEnd ? pushEnd->transform().position() : from;
    const glm::vec3 impulse = (to - from) * (r * pushForce * amount * 0.25f);
    for (engine::Collider* c : near) {
        DollPart* part = c->object().getComponent<DollPart>();
        if (!part || !part->rigidbody) continue;
        part->rigidbody->addForceAtPosition(impulse, from, engine::ForceMode::Impulse);
    }
    if (impulse != glm::vec3(0.0f)) holdJointsThroughOwnPush();
    pushStart->setActive(false);
}

// The launch push and the eject jump are given to one or a few parts at once, and the joints pass
// them on to the rest of the body within the step: a load of the push divided by the step, well
// above what a crash puts on a joint (the eject's 450 on the hip is about 14000 on the spine,
// whatever the doll weighs). That load is the doll moving itself, not a hit, so for that step the
// joints hold whatever they bear.
void Doll::holdJointsThroughOwnPush() {
    if (ownPushSteps_ == 0) {
        heldLimits_.clear();
        for (auto& [name, ref] : parts)
            if (ref && ref->partHingeJoint) {
                engine::HingeJoint& h = *ref->partHingeJoint;
                heldLimits_.push_back({&h, h.breakForce(), h.breakTorque()});
                h.setBreakForce(engine::Joint::kInfinity);
                h.setBreakTorque(engine::Joint::kInfinity);
            }
    }
    // Through the step after this call's own fixed update, or this one's if it has not run yet.
    ownPushSteps_ = 2;
}

void Doll::releaseJointsAfterOwnPush() {
    if (ownPushSteps_ == 0 || --ownPushSteps_ > 0) return;
    // A limit someone set meanwhile stands.
    for (const HeldLimit& l : heldLimits_)
        if (engine::HingeJoint* h = l.joint.get()) {
            if (h->breakForce() == engine::Joint::kInfinity) h->setBreakForce(l.force);
            if (h->breakTorque() == engine::Joint::kInfinity) h->setBreakTorque(l.torque);
        }
    heldLimits_.clear();
}

void Doll::Eject() {
    for (const auto& ref : holderJoints) {
        engine::FixedJoint* j = ref.get();
        if (!j || j->broken() || j->destroyRequested()) continue;
        // Let go in this very step, not at the end of the frame.
        j->setEnabled(false);
        j->destroy();
    }
    if (hip && hip->rigidbody) {
        hip->rigidbody->addForce(glm::vec3(0.0f, 450.0f, 0.0f), engine::ForceMode::Impulse);
        holdJointsThroughOwnPush();
    }
}

// ---- lookups and small operations -----------------------------------------------------------------

DollPart* Doll::getPart(const std::string& partName) const {
    auto it = parts.find(partName);
    if (it == parts.end()) {
        engine::Log::error("doll '{}' has no body part '{}'", object().name(), partName);
        return nullptr;
    }
    return it->second.get();
}

DollPart* Doll::findPart(const std::string& pName) const {
    for (const auto& [name, ref] : parts)
        if (ref && ref->object().name() == pName) return ref.get();
    return nullptr;
}

float Doll::getPartDamageMultiplier(const std::string& pName) {
    if (isVitalPartName(pName)) return 1.25f;
    if (contains(pName, "Foot")) return 0.75f;
    return 1.0f;
}

void Doll::IngnoreCollider(engine::Collider& c) {
    engine::PhysicsWorld& world = scene().system<engine::PhysicsWorld>();
    for (const auto& [name, ref] : parts)
        if (ref)
            for (engine::Collider* own : ref->object().getComponents<engine::Collider>())
                world.ignoreCollision(*own, c);
}

void Doll::NoVelocity() {
    for (const auto& [name, ref] : parts)
        if (ref && ref->rigidbody) ref->rigidbody->setVelocity(glm::vec3(0.0f));
}

void Doll::FreezeDoll() {
    for (const auto& [name, ref] : parts)
        if (ref && ref->rigidbody) {
            ref->rigidbody->setDrag(0.4f);
            ref->rigidbody->setAngularDrag(0.4f);
        }
}

void Doll::SetFace(const void* image, float aspectRatio) {
    if (dollCustomFace) dollCustomFace->setActive(image != nullptr);
    dollFace = image;
    dollFaceAspect = aspectRatio;
}

void Doll::loadPose(const std::string& prefix) { loadPose(prefix, 0); }

void Doll::loadPose(const std::string& prefix, int index) {
    // The pose player keeps the index only within the same pose set and shows the pose at once.
    if (auto* anima = object().getComponent<DollAnima>()) {
        anima->loadPose(*this, prefix, index);
        return;
    }
    currentPose = prefix == savedPrefix ? index : 0;
    savedPrefix = prefix;
}

void Doll::nextPose() {
    if (auto* anima = object().getComponent<DollAnima>()) anima->nextPose(*this);
}

void Doll::prevPose() {
    if (auto* anima = object().getComponent<DollAnima>()) anima->prevPose(*this);
}

bool Doll::holdVehicle() const {
    for (const auto& ref : holderJoints)
        if (const engine::FixedJoint* j = ref.get();
            j && !j->broken() && !j->destroyRequested() && j->enabled())
            return true;
    return false;
}

engine::SceneObject* Doll::transformToFollow() const {
    auto it = parts.find("Spine");
    return it != parts.end() && it->second ? &it->second->object() : nullptr;
}

bool Doll::IsAlive() const { return !listed(listBreakPart, "Head"); }

float Doll::hipSpeed() const {
    return hip && hip->rigidbody ? glm::length(hip->rigidbody->velocity()) : 0.0f;
}

bool Doll::simulatingRound() const { return gc && gc->State() == GAMESTATE::SIMULATING; }

bool Doll::soundOn() const { return allowSound && soundOption(); }

// ---- the round ------------------------------------------------------------------------------------

// Safety net for a doll that has left the level after all (through an opening in the content, or
// pushed through the ground): once the hip is well below the lowest ground there was at the launch,
// nothing can catch it any more, and a doll falling for the rest of the round would earn an ever
// growing air award until the time limit. From then on it earns no air or flips and counts as
// resting, so the round ends through the usual countdown. Nothing changes in a scene without
// ground, and the state holds for the rest of the round.
bool Doll::fellOutOfWorld() {
    if (lost_) return true;
    const DollPart* h = hip.get();
    if (!worldBottom_ || !h || !h->rigidbody) return false;
    lost_ = h->rigidbody->position().y < *worldBottom_ - kLostBelowGround;
    if (lost_)
        engine::Log::warn("doll '{}' fell out of the level; the round ends without further air points",
                          object().name());
    return lost_;
}

// The hip turns only about z; its angle is read from the pose, so this is how far it really turned,
// whatever its angular velocity claimed.
void Doll::measureHipTurn() {
    const DollPart* h = hip.get();
    if (!h || !h->rigidbody) return;
    const glm::quat q = h->rigidbody->rotation();
    const float angle = 2.0f * std::atan2(q.z, q.w);
    if (lastHipAngle_) {
        const float turn = std::remainder(angle - *lastHipAngle_, 2.0f * glm::pi<float>());
        hipTurns += std::abs(turn) / (2.0f * glm::pi<float>());
    }
    lastHipAngle_ = angle;
}

void Doll::fixedUpdate() {
    releaseJointsAfterOwnPush();
    if (!simulatingRound()) return;
    RoundContext& round = *gc;
    const double now = engine::Time::time();
    if (now - startSimulateTime > kTimeLimit) {
        round.endGame();
        return;
    }
    const bool lost = fellOutOfWorld();
    if (now - startSimulateTime > 1.0) {
        if (lost || hipSpeed() < kRestSpeed)
            round.startCountEndGame();
        else
            round.stopCountEndgame();
    }
    const float dt = engine::Time::deltaTime();
    if (holdVehicle()) gripSeconds += dt;
    measureHipTurn();
    DollPart* h = hip.get();
    if (!h) return;
    if (lost) {
        CheckState();
        stateSeconds[static_cast<std::size_t>(state)] += dt;
        return;
    }

    checkGD.clear();
    const bool wasGrounded = isGrounded;
    isGrounded = h->CheckForGrounded(checkGD) || heldVehicleGrounded();
    if (wasGrounded && !isGrounded) {
        startAirTime = now;
        airCount = 0;
    }
    if (!isGrounded && now - startAirTime > 0.5) {
        startAirTime = now;
        round.score->addScore(roundToInt(static_cast<float>(airCount + 1) * STICK_AIR_SCORE),
                              SCORE_TYPE::AIR);
        ++airCount;
        if (engine::Random::range(2, 4) == airCount) Scream();
    }
    if (!isGrounded) TotalAirTime += dt;

    if (h->rigidbody) {
        // The flip count sums the spin once per normal step; a shorter step (slow motion) adds its
        // share of that, so the same turn pays the same flips at any step size.
        const float spin = h->rigidbody->angularVelocity().z;
        maxHipSpin = std::max(maxHipSpin, std::abs(spin));
        rotation += spin * (dt / kNormalStep);
    }
    if (std::abs(rotation) > 360.0f) {
        rotation = 0.0f;
        round.score->addScore(roundToInt((TotalFlipCount + 1.0f) * STICK_FLIP_SCORE), SCORE_TYPE::FLIP);
        TotalFlipCount += 1.0f;
    }
    CheckState();
    stateSeconds[static_cast<std::size_t>(state)] += dt;
}

void Doll::CheckState() {
    if (!simulatingRound()) return;
    engine::PhysicsWorld& world = scene().system<engine::PhysicsWorld>();
    DollPart* hipPart = findPart("Hip");
    DollPart* head = findPart("Head");
    if (!hipPart || !head) return;

    bool near = false;
    if (onVehicle) {
        near = world.overlapSphereAny(hipPart->transform().position(), 5.0f, [](const engine::Collider& c) {
            return isVehiclePartCollider(c.object());
        });
        if (!near) onVehicle = false;
    }

    DOLL_SIMULATE_STATE next;
    const glm::vec3 hipVelocity = hipPart->rigidbody ? hipPart->rigidbody->velocity() : glm::vec3(0.0f);
    if (listed(listBreakPart, "Head") || listed(listTearedPart, "Head") || listed(listTearedPart, "Chest") ||
        listed(listTearedPart, "Spine")) {
        next = DOLL_SIMULATE_STATE::RELAX;
    } else if (near && (holdVehicle() || !holderJoints.empty())) {
        next = DOLL_SIMULATE_STATE::ON_VEHICLE;
    } else {
        const glm::vec3 ahead = head->transform().position() + hipVelocity * 0.5f;
        const bool ground = world.overlapSphereAny(ahead, 3.2f, [](const engine::Collider& c) {
            return c.object().getComponent<Ground>() != nullptr;
        });
        if (ground || isGrounded)
            next = glm::length(hipVelocity) > relaxVelocity ? DOLL_SIMULATE_STATE::GROUND_DEFEND
                                                            : DOLL_SIMULATE_STATE::RELAX;
        else
            next = hipVelocity.y > 3.0f ? DOLL_SIMULATE_STATE::FLY_UP : DOLL_SIMULATE_STATE::FLY_DOWN;
    }
    if (next != state) {
        state = next;
        updateDollBehavior(next);
    }
}

void Doll::setSprings(const BodyPart* names, const float* angles, int count) {
    for (int i = 0; i < count; ++i) {
        auto it = parts.find(std::string(bodyPartName(names[i])));
        if (it != parts.end() && it->second) it->second->SetSpring(springForce, 0.0f, angles[i]);
    }
}

void Doll::updateDollBehavior(DOLL_SIMULATE_STATE newState) {
    flyingDown = false;
    switch (newState) {
    case DOLL_SIMULATE_STATE::ON_VEHICLE:
        for (auto& [name, ref] : parts)
            if (ref && ref->partHingeJoint) ref->SetSpring(springForce * 2.0f, 0.0f);
        break;
    case DOLL_SIMULATE_STATE::GROUND_DEFEND: setSprings(kPostureNames, kGroundDefend, kPostureParts); break;
    case DOLL_SIMULATE_STATE::FLY_UP: setSprings(kPostureNames, kFlyUp, kPostureParts); break;
    case DOLL_SIMULATE_STATE::FLY_DOWN:
        flyingDown = true;
        flyDownPhase = 0.0f;
        break;
    case DOLL_SIMULATE_STATE::RELAX:
        for (auto& [name, ref] : parts)
            if (ref) ref->SetSpring(springForce * 0.75f, 0.0f, 0.0f);
        break;
    }
}

void Doll::flail() {
    flyDownPhase += engine::Time::deltaTime();
    if (flyDownPhase > flyDownPhaseTime) flyDownPhase = 0.0f;
    const bool second = flyDownPhase >= flyDownPhaseTime * 0.5f;
    setSprings(kPostureNames, second ? kFlailSecond : kFlailFirst, kPostureParts);
}

void Doll::update() {
    if (!simulatingRound()) return;
    if (flyingDown) flail();
    if (!holdVehicle()) {
        gc->dollLetGo();
        if (Vehicle* v = holdingVehicle.get()) v->stopEngine();
    }
}

// ---- what the parts report ------------------------------------------------------------------------

void Doll::OnPartHit(int damage, DollPart& part) {
    const std::string& name = part.object().name();
    if (soundOn() && (name == "Head" || name == "Chest") && ouch) ouch->play();
    if (gc) gc->score->addScore(damage, SCORE_TYPE::DAMAGE);
}

void Doll::OnPartBreak(int damage, DollPart& part) {
    if (gc) gc->score->addScore(damage, SCORE_TYPE::BONEBREAK);
    if (!listed(listBreakPart, part.object().name())) listBreakPart.push_back(part.object().name());
}

void Doll::OnPartTear(DollPart& part) {
    const std::string& name = part.object().name();
    if (name == "Head") StopScream();
    if (!listed(listTearedPart, name)) listTearedPart.push_back(name);
    const float n = static_cast<float>(listTearedPart.size());
    if (gc) gc->score->addScore(roundToInt(part.partDamageMulti * 75.0f * (n + 4.0f)), SCORE_TYPE::DISMEMBER);
}

void Doll::Scream() {
    if (!allowSound || !soundOption()) return;
    if (!scream || scream->isPlaying() || listed(listTearedPart, "Head")) return;
    scream->play();
}

void Doll::StopScream() {
    if (scream && scream->isPlaying()) scream->stop();
}

void Doll::OnGameTimeChange(float timeScale) {
    if (scream) scream->setPitch(timeScale);
    if (ouch) ouch->setPitch(timeScale);
    for (auto& [name, ref] : parts)
        if (ref) ref->ChangePitch(timeScale);
}

} // namespace game
