/*
 * Turns physics contacts on one doll part into damage events, colour flashes, sounds and
 * particles. A contact runs from onCollisionEnter into Damage, which drops weak hits, raises OnHit
 * for the rest and OnBoneBreak for the hardest; update then fades the flash and watches for the
 * hinge to vanish. awake collects the sprites and the joint that setPart later tints and limits,
 * so it has to run first. Without a doll, contacts feed only the ground test.
 */
#include "game/ragdoll/doll_part.h"

#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/shape_sprite.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"
#include "game/common/game_settings.h"
#include "game/common/sound_option.h"
#include "game/ragdoll/body_parts.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/particle_effects.h"
#include "game/round/core/game_time_manager.h"

#include <algorithm>

namespace game {

namespace {

bool listed(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

engine::Color mix(engine::Color a, engine::Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Gore is drawing alone; the physics and the score of a hit are the same without it.
bool goreShown() { return GameSettings::isOn(GameSettings::Toggle::Gore); }

} // namespace

void DollPart::awake() {
    listSprite.clear();
    engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::SceneObject& child = t.child(i).object();
        engine::ShapeSprite* sprite = child.getComponent<engine::ShapeSprite>();
        if (!sprite) continue;
        // Kept out of listSprite, so the part's tint and hit flash never recolour the bone.
        if (child.name().find("bone") != std::string::npos)
            boneSpite = &child;
        else
            listSprite.emplace_back(sprite);
    }
    if (boneSpite) boneSpite->setActive(false);
    partHingeJoint = object().getComponent<engine::HingeJoint>();
    rigidbody = object().getComponent<engine::RigidBody>();
    if (partHingeJoint) {
        teared = false;
        if (engine::RigidBody* up = partHingeJoint->connectedBody())
            connected = up->object().getComponent<DollPart>();
    } else {
        // With no hinge to lose, the part counts as torn from the start, and update never raises
        // OnTear for it.
        teared = true;
    }
}

int DollPart::minDamage() const { return doll ? doll->minDamage : 0; }

bool DollPart::isVital() const { return isVitalPartName(object().name()); }

bool DollPart::soundOn() const { return doll && doll->allowSound && soundOption(); }

void DollPart::setPart(Doll* owner, float multi, engine::Color color, int orderInLayer, int jointBreakForce) {
    doll = owner;
    partDamageMulti = multi;
    baseColor = color;
    if (engine::HingeJoint* h = partHingeJoint.get()) {
        h->setBreakForce(static_cast<float>(jointBreakForce));
        h->setBreakTorque(static_cast<float>(jointBreakForce));
    }
    // A child named "rrr" keeps its own sorting order here and its own colour in setColor.
    for (const auto& s : listSprite)
        if (s && s->object().name() != "rrr") s->sortingOrder = orderInLayer;
    setColor(baseColor);
}

void DollPart::setAudioComponent(engine::SceneObject& node) {
    engine::Transform& t = node.transform();
    // The sources are found by child order: first the hit, second the bone break. A missing child
    // leaves null, which is checked before each use.
    hitAudio = t.childCount() > 0 ? t.child(0).object().getComponent<engine::AudioSource>() : nullptr;
    boneBreakAudio = t.childCount() > 1 ? t.child(1).object().getComponent<engine::AudioSource>() : nullptr;
}

void DollPart::setColor(engine::Color c) {
    for (const auto& s : listSprite)
        if (s && s->object().name() != "rrr") s->color = c;
}

void DollPart::onCollisionEnter(const engine::Collision& c) {
    GroundDetector::onCollisionEnter(c);
    if (!doll) return;
    // The cast drops the fraction: a speed of 7.9 with a multiplier of 1.5 gives 11.85, so 11
    // damage.
    const int damage = static_cast<int>(glm::length(c.relativeVelocity) * partDamageMulti);
    Damage(damage, c.contactCount > 0 ? c.contact(0).point : transform().position());
}

void DollPart::Damage(int damage, glm::vec3 position) {
    Doll* d = doll.get();
    if (!d) return;
    // A hit equal to the threshold is still ignored: with minDamage 11, damage 12 is the first
    // that counts.
    if (listed(d->listTearedPart, object().name()) || damage <= d->minDamage) return;
    showHit();
    OnHit.raise(damage, *this);
    // The manager owns the burst, so it stays where the hit was and goes with the round's reset.
    // Blood is only drawn: without it the hit scores and pushes exactly as before.
    if (ParticleEffects* fx = ParticleEffects::instance.get(); fx && goreShown())
        fx->showParticle(d->bloodPrefab, position, glm::vec3(0.0f), nullptr, 3.0f);
    if (damage <= d->partBreakForce) return;
    // Runs before OnBoneBreak is raised, so its look at listBreakPart sees the list as it was
    // before this break's listeners ran.
    showBone();
    OnBoneBreak.raise(damage, *this);
}

void DollPart::showHit() {
    lerping = hitTime;
    setColor(hitColor);
    if (soundOn() && hitAudio) hitAudio->play();
}

void DollPart::showBone() {
    if (isVital() && doll && !listed(doll->listBreakPart, object().name()) && GameTimeManager::instance)
        GameTimeManager::instance->slowTime(boneShowTime);
    // The earlier showing has to be stopped first: with 0.5 seconds each, a break 0.3 seconds
    // after another would otherwise have its bone hidden after only 0.2.
    boneShowing_.stop();
    boneShowing_ = startSequence(boneShow());
    if (soundOn() && boneBreakAudio) boneBreakAudio->play();
}

engine::Task DollPart::boneShow() {
    if (!boneSpite) co_return;
    boneSpite->setActive(true);
    co_await engine::waitSeconds(boneShowTime);
    // Checked again because the bone may have gone during the wait.
    if (boneSpite) boneSpite->setActive(false);
}

void DollPart::update() {
    // The reference goes empty once the hinge is gone, and teared makes this happen once. The
    // neighbour was stored in awake, since the lost joint can no longer name it.
    if (!partHingeJoint && !teared) {
        teared = true;
        OnTear.raise(*this);
        ParticleEffects* fx = ParticleEffects::instance.get();
        if (Doll* d = doll.get(); d && connected && fx && goreShown())
            fx->showTearParticle(d->bloodTearPrefab, connected->object());
    }
    if (lerping > 0.0f) {
        lerping -= engine::Time::deltaTime();
        // Runs from 1 (hitColor) down to 0 (baseColor): with hitTime 2, one second left gives an
        // even mix. The clamp makes the last, overshooting frame land exactly on baseColor.
        const float t = hitTime > 0.0f ? std::clamp(lerping / hitTime, 0.0f, 1.0f) : 0.0f;
        setColor(mix(baseColor, hitColor, t));
    }
}

void DollPart::SetSpring(float springForce, float damper, float angle) {
    engine::HingeJoint* h = partHingeJoint.get();
    if (!h) return;
    h->setSpring({springForce, damper, angle});
    h->setUseSpring(true);
}

void DollPart::SetSpring(float springForce, float damper) {
    // Passing the hinge's own angle makes the spring hold the part where it is now.
    if (engine::HingeJoint* h = partHingeJoint.get()) SetSpring(springForce, damper, h->angle());
}

void DollPart::IgnoreCollider(engine::Collider& c) {
    if (doll) doll->IngnoreCollider(c);
}

void DollPart::ChangePitch(float pitch) {
    if (boneBreakAudio) boneBreakAudio->setPitch(pitch);
    if (hitAudio) hitAudio->setPitch(pitch);
}

} // namespace game
