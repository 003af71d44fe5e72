#pragma once

#include "engine/core/color.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collision.h"
#include "game/ragdoll/instantiate_object.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AudioClip;
class AudioSource;
class Collider;
class FixedJoint;
class HingeJoint;
class Template;
} // namespace engine

namespace game {

class DollPart;
enum class BodyPart;
class RoundContext;
class GroundDetector;
class Vehicle;

enum class DOLL_SIMULATE_STATE : int {
    ON_VEHICLE = 0,
    GROUND_DEFEND = 1,
    FLY_UP = 2,
    FLY_DOWN = 3,
    RELAX = 4
};

const char* dollStateName(DOLL_SIMULATE_STATE s);

// The ragdoll: body parts on hinges. Posed and kinematic until the launch; then it grips its
// vehicle or pushes itself off, earns air and flip points, picks a behaviour state and drives its
// joint springs to that state's posture, and tells the round when it has come to rest.
class Doll : public InstantiateObject {
public:
    Doll();
    ~Doll() override;

    engine::Color mainColor;
    engine::Color alterColor;
    std::map<std::string, engine::Ref<DollPart>> parts;
    int partBreakForce = 30;
    int partJointBreakForce = 4000;
    int minDamage = 8;
    float pushForce = 100.0f;
    std::vector<std::string> listTearedPart;
    std::vector<std::string> listBreakPart;
    engine::Ref<DollPart> hip;
    engine::Ref<engine::SceneObject> pushStart;
    engine::Ref<engine::SceneObject> pushEnd;
    std::vector<engine::Ref<engine::SceneObject>> Holders;
    engine::Ref<engine::AudioSource> scream;
    engine::Ref<engine::AudioSource> ouch;
    double startAirTime = 0.0;
    int airCount = 0;
    float rotation = 0.0f;
    float TotalAirTime = 0.0f;
    float TotalFlipCount = 0.0f;
    bool isGrounded = true;
    bool onVehicle = false;
    std::vector<engine::Ref<engine::FixedJoint>> holderJoints;
    std::vector<GroundDetector*> checkGD;
    bool heldVehicleGrounded();
    float relaxVelocity = 6.0f;
    bool flyingDown = false;
    float flyDownPhase = 0.0f;
    float flyDownPhaseTime = 0.6f;
    float springForce = 200.0f;
    DOLL_SIMULATE_STATE state = DOLL_SIMULATE_STATE::RELAX;
    engine::Ref<RoundContext> gc;
    int currentPose = 0;
    engine::LayerMask groundLayer = engine::kAllLayers;
    float holderBreakForce = 2000.0f;
    double startSimulateTime = 0.0;
    engine::Ref<Vehicle> holdingVehicle;
    static constexpr float STICK_AIR_SCORE = 100.0f;
    static constexpr float STICK_FLIP_SCORE = 200.0f;
    std::shared_ptr<const engine::Template> bloodPrefab;
    std::shared_ptr<const engine::Template> bloodTearPrefab;
    std::shared_ptr<const engine::Template> dollAudioPrefab;
    std::shared_ptr<const engine::AudioClip> ouchClip;
    std::shared_ptr<const engine::AudioClip> screamClip;
    bool allowSound = true;
    std::string savedPrefix;
    engine::Ref<engine::SceneObject> dollCustomFace;
    // The custom face picture and its aspect ratio; shown by the face widget once there is one.
    const void* dollFace = nullptr;
    float dollFaceAspect = 1.0f;

    // What the headless report shows of the ride, all from the launch on: game seconds while at
    // least one grip held and in each behaviour state (indexed by DOLL_SIMULATE_STATE), how far the
    // hip really turned (in turns, whichever way), and the fastest hip spin the flip rule read (rad/s).
    float gripSeconds = 0.0f;
    std::array<float, 5> stateSeconds{};
    float hipTurns = 0.0f;
    float maxHipSpin = 0.0f;

    void awake() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void onDestroy() override;

    virtual void StartSimulate(float amount, Vehicle* v);
    virtual void Eject();
    void AddArrowForce(float amount);
    DollPart* getPart(const std::string& partName) const;
    DollPart* findPart(const std::string& pName) const;
    static float getPartDamageMultiplier(const std::string& pName);
    void IngnoreCollider(engine::Collider& c);
    void NoVelocity();
    void FreezeDoll();
    virtual void SetFace(const void* image, float aspectRatio);
    virtual void loadPose(const std::string& prefix);
    virtual void loadPose(const std::string& prefix, int index);
    virtual void nextPose();
    virtual void prevPose();
    void Scream();
    void StopScream();
    void CheckState();

    bool holdVehicle() const;
    engine::SceneObject* transformToFollow() const;
    bool IsAlive() const;
    int TearedCount() const { return static_cast<int>(listTearedPart.size()); }

    void OnPartHit(int damage, DollPart& part);
    void OnPartBreak(int damage, DollPart& part);
    void OnPartTear(DollPart& part);
    void OnGameTimeChange(float timeScale);
    // A push given to one part that the joints pass on to the whole body (the launch push, the
    // eject jump, a cannon's shot on the hip) is the doll being launched, not a hit: through the
    // step that carries it the joints hold whatever they bear.
    void holdJointsThroughOwnPush();

    // Speed of the hip, which decides whether the doll has come to rest.
    virtual float hipSpeed() const;

    static constexpr float kRestSpeed = 7.0f;
    // The physics step of normal time, the unit of the flip count's spin sum.
    static constexpr float kNormalStep = 1.0f / 60.0f;
    static constexpr float kTimeLimit = 90.0f;
    // How far the hip may drop below the lowest ground of the scene before the doll counts as lost.
    static constexpr float kLostBelowGround = 20.0f;

    // True once the doll has fallen out of the world in this round: it scores no more air or flips
    // and rests as far as the round is concerned.
    bool lostOutOfWorld() const { return lost_; }

private:
    void startHoldVehicle();
    void updateDollBehavior(DOLL_SIMULATE_STATE newState);
    void flail();
    void setSprings(const BodyPart* names, const float* angles, int count);
    bool simulatingRound() const;
    bool soundOn() const;
    bool fellOutOfWorld();
    void measureHipTurn();
    void releaseJointsAfterOwnPush();

    std::vector<engine::Subscription> partSubscriptions_;
    engine::Subscription timeSubscription_;
    bool simulated_ = false;
    // The lowest point of any ground when the round started; none in a scene without ground.
    std::optional<float> worldBottom_;
    bool lost_ = false;
    // The hip's angle about z at the previous step, once the round has started.
    std::optional<float> lastHipAngle_;
    // Physics steps left until the joints may break again after the doll's own push, and the
    // limits they had before it.
    int ownPushSteps_ = 0;
    struct HeldLimit {
        engine::Ref<engine::HingeJoint> joint;
        float force = 0.0f;
        float torque = 0.0f;
    };
    std::vector<HeldLimit> heldLimits_;
};

} // namespace game
