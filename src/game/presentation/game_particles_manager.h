#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/common/single_instance.h"
#include "game/ragdoll/particle_effects.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace engine {
class Template;
}

namespace game {

// The one place that shows the round's short-lived effects: dust, gears, explosions, meteor
// impacts, blood and the stream from a torn-off part. Each effect is a copy of a template that
// lives a fixed time of game time; the live ones are listed so a new round can sweep them away.
// Bodies reach it as their ParticleEffects, at the moment a hit, tear, landing or break happens.
class GameParticlesManager : public ParticleEffects, public SingleInstance<GameParticlesManager> {
public:
    // The manager itself; the ragdoll side reaches it through `ParticleEffects::instance`.
    using SingleInstance<GameParticlesManager>::instance;

    std::shared_ptr<const engine::Template> bloodParticlePrefab;
    std::shared_ptr<const engine::Template> dustParticlePrefab;
    std::shared_ptr<const engine::Template> gearParticlePrefab;
    std::shared_ptr<const engine::Template> meteorParticle;
    std::shared_ptr<const engine::Template> explodeParticle;
    std::shared_ptr<const engine::Template> exploSmallParticle;
    std::vector<engine::Ref<engine::SceneObject>> instantiatedPaticles;

    // One effect at a world point, turned by Euler angles (degrees), under `parent` if given.
    // Returns the effect, or nothing without a template.
    engine::SceneObject* showParticle(const std::shared_ptr<const engine::Template>& tmpl, glm::vec3 position,
                                      glm::vec3 eulerAngles, engine::SceneObject* parent,
                                      float aliveTime) override;
    void showBloodParticle(glm::vec3 position) {
        showParticle(bloodParticlePrefab, position, {}, nullptr, 3.0f);
    }
    void showDustParticle(glm::vec3 position) override {
        showParticle(dustParticlePrefab, position, {}, nullptr, 2.0f);
    }
    void showGearParticle(glm::vec3 position) override {
        showParticle(gearParticlePrefab, position, {}, nullptr, 1.0f);
    }
    void showMeteorParticle(glm::vec3 position) { showParticle(meteorParticle, position, {}, nullptr, 1.5f); }
    void showExplodeParticle(glm::vec3 position) {
        showParticle(explodeParticle, position, {}, nullptr, 5.0f);
    }
    void showExplodeSmallParticle(glm::vec3 position) {
        showParticle(exploSmallParticle, position, {}, nullptr, 1.0f);
    }
    // Three seconds of one-second effects from the body part's third child node (the part itself
    // when it has fewer children), following the part as it moves.
    void showTearParticle(const std::shared_ptr<const engine::Template>& tmpl,
                          engine::SceneObject& part) override;
    // Stops every effect and stream and removes what is still on screen.
    void ResetParticles();

    int runningSequences() const;

    void awake() override;
    void onDestroy() override;

private:
    engine::Task effectLife(engine::Ref<engine::SceneObject> effect, float aliveTime);
    engine::Task tearStream(std::shared_ptr<const engine::Template> tmpl,
                            engine::Ref<engine::SceneObject> part);
    void track(engine::SequenceHandle h);

    std::vector<engine::SequenceHandle> sequences_;
    std::size_t keptAfterPrune_ = 0; // how many were still running at the last prune
};

} // namespace game
