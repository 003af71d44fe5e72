/*
 * Builds short-lived effects from templates and ends each one with a coroutine. showParticle()
 * places a copy, lists it and starts effectLife(), which waits, unlists it and destroys it;
 * tearStream() calls showParticle() repeatedly from a coroutine of its own. Both kinds of sequence
 * go through track(), so ResetParticles() can stop them before it removes the effects that remain.
 */
#include "game/presentation/game_particles_manager.h"

#include "engine/content/template.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

#include <algorithm>

namespace game {

void GameParticlesManager::awake() {
    instantiatedPaticles.clear();
    if (!claimInstance()) return;
    ParticleEffects::instance = this;
}

void GameParticlesManager::onDestroy() {
    releaseInstance();
    // This second handle is cleared only while it points here, so another manager's registration
    // survives.
    if (ParticleEffects::instance.get() == this) ParticleEffects::instance.reset();
}

void GameParticlesManager::track(engine::SequenceHandle h) {
    // Finished sequences are dropped once the list has doubled since the last time, so it stays
    // within twice what runs without a walk over it for every drop of a tear stream.
    if (sequences_.size() >= 2 * keptAfterPrune_ + 16) {
        // The first prune comes at 16 entries; if 10 are still running then, the next waits for 2
        // * 10 + 16 = 36.
        sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                        [](const engine::SequenceHandle& s) { return !s.running(); }),
                         sequences_.end());
        keptAfterPrune_ = sequences_.size();
    }
    sequences_.push_back(h);
}

// Counts instead of taking the list's size, since finished sequences stay listed until the next
// prune.
int GameParticlesManager::runningSequences() const {
    return static_cast<int>(std::count_if(sequences_.begin(), sequences_.end(),
                                          [](const engine::SequenceHandle& s) { return s.running(); }));
}

engine::SceneObject* GameParticlesManager::showParticle(const std::shared_ptr<const engine::Template>& tmpl,
                                                        glm::vec3 position, glm::vec3 eulerAngles,
                                                        engine::SceneObject* parent, float aliveTime) {
    if (!tmpl) return nullptr;
    // An effect that does not build is left out, with a message: the round goes on without it.
    engine::SceneObject* built =
        engine::tryInstantiate(*tmpl, scene(), position, glm::quat(1, 0, 0, 0), "an effect");
    if (!built) return nullptr;
    engine::SceneObject& effect = *built;
    effect.transform().setEulerAngles(eulerAngles);
    instantiatedPaticles.emplace_back(&effect);
    if (parent) effect.transform().setParent(&parent->transform());
    track(startSequence(effectLife(&effect, aliveTime)));
    return &effect;
}

// The handle is taken by value because the coroutine outlives the call. The effect may be gone
// after the wait, hence the test before destroy().
engine::Task GameParticlesManager::effectLife(engine::Ref<engine::SceneObject> effect, float aliveTime) {
    co_await engine::waitSeconds(aliveTime);
    auto it =
        std::find_if(instantiatedPaticles.begin(), instantiatedPaticles.end(),
                     [&](const engine::Ref<engine::SceneObject>& e) { return e.get() == effect.get(); });
    if (it != instantiatedPaticles.end()) instantiatedPaticles.erase(it);
    if (effect) effect->destroy();
}

void GameParticlesManager::showTearParticle(const std::shared_ptr<const engine::Template>& tmpl,
                                            engine::SceneObject& part) {
    if (!tmpl) return;
    track(startSequence(tearStream(tmpl, &part)));
}

engine::Task GameParticlesManager::tearStream(std::shared_ptr<const engine::Template> tmpl,
                                              engine::Ref<engine::SceneObject> part) {
    // Summed in single precision on purpose: the stream's length (76 drops) follows from it.
    float elapsed = 0.0f;
    // Exact sums would reach 3.0 after 75 steps; the rounded sum is still just below it, so one
    // more drop follows.
    const float step = 0.04f;
    const float duration = 3.0f;
    do {
        // Tested on each pass, because the part can be destroyed during the wait between two
        // drops.
        if (!part) break;
        elapsed += step;
        engine::Transform& t = part->transform();
        // Only the position comes from the child; the angles are the part's own. With two children
        // or fewer, child(2) would not exist.
        const engine::Transform& spot = t.childCount() > 2 ? t.child(2) : t;
        showParticle(tmpl, spot.position(), t.eulerAngles(), nullptr, 1.0f);
        co_await engine::waitSeconds(step);
    } while (elapsed < duration);
    co_await engine::nextFrame();
}

void GameParticlesManager::ResetParticles() {
    // Sequences stop before the effects go, so no stream can add a drop and no effectLife() can
    // touch the list afterwards.
    for (auto& s : sequences_) s.stop();
    sequences_.clear();
    keptAfterPrune_ = 0;
    for (auto& e : instantiatedPaticles)
        if (e) {
            // Hides the effect at once, even if destruction takes effect later.
            e->setActive(false);
            e->destroy();
        }
    instantiatedPaticles.clear();
}

} // namespace game
