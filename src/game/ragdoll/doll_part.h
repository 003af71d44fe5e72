#pragma once

#include "engine/core/color.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "game/ragdoll/ground_detector.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Collider;
class HingeJoint;
class RigidBody;
class SceneObject;
class ShapeSprite;
class Template;
} // namespace engine

namespace game {

class Doll;

// One body part of the doll: turns impacts into damage, flashes, shows its bone, and notices when
// its hinge has been torn apart.
class DollPart : public GroundDetector {
public:
    engine::Ref<Doll> doll;
    engine::Event<int, DollPart&> OnHit;
    engine::Event<int, DollPart&> OnBoneBreak;
    engine::Event<DollPart&> OnTear;
    float partDamageMulti = 1.0f;
    std::vector<engine::Ref<engine::ShapeSprite>> listSprite;
    engine::Ref<engine::SceneObject> boneSpite;
    engine::Ref<engine::HingeJoint> partHingeJoint;
    engine::Ref<engine::AudioSource> hitAudio;
    engine::Ref<engine::AudioSource> boneBreakAudio;
    engine::Ref<engine::RigidBody> rigidbody;
    float boneShowTime = 0.5f;
    float hitTime = 2.0f;
    engine::Color hitColor{0.0f, 1.0f, 0.0f, 1.0f};
    engine::Color baseColor;
    float lerping = 0.0f;
    bool teared = true;
    engine::Ref<DollPart> connected;

    // The part reads its sprites, joint and body at once when the doll adds it.
    void awake() override;
    void update() override;
    void onCollisionEnter(const engine::Collision& c) override;

    int minDamage() const;
    bool isVital() const;

    void setPart(Doll* owner, float partDamageMulti, engine::Color baseColor, int orderInLayer,
                 int jointBreakForce);
    void setAudioComponent(engine::SceneObject& audioComponent);
    void setColor(engine::Color c);
    void Damage(int damage, glm::vec3 position);
    void showHit();
    void showBone();
    void SetSpring(float springForce, float damper, float angle);
    void SetSpring(float springForce, float damper);
    void IgnoreCollider(engine::Collider& c);
    void ChangePitch(float pitch);

private:
    engine::Task boneShow();
    bool soundOn() const;

    engine::SequenceHandle boneShowing_;
};

} // namespace game
