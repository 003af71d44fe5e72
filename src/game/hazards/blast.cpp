/*
 * Gives explosions their push direction, their effects and a test of ancestry. A particle manager,
 * camera, audio source or clip that is absent just leaves out its own effect.
 */
#include "game/hazards/blast.h"

#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/presentation/game_particles_manager.h"
#include "game/presentation/ingame_camera.h"
#include "game/round/core/round_context.h"

namespace game {

glm::vec3 blastDirection(glm::vec3 centre, glm::vec3 at) {
    const glm::vec3 d = at - centre;
    const float length = glm::length(d);
    // Dividing by a length of zero would give NaN, hence the fallback. An offset of (3, 4, 0) has
    // length 5 and gives (0.6, 0.8, 0).
    return length > 1e-5f ? d / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

void showBlast(engine::Scene& scene, glm::vec3 position, float shakeDuration, float shakeStrength) {
    if (GameParticlesManager* particles = GameParticlesManager::instance.get())
        particles->showExplodeParticle(position);
    if (IngameCamera* camera = scene.findObjectOfType<IngameCamera>())
        camera->Shake(shakeDuration, shakeStrength);
    // Counted even when there was no particle manager or camera to show the blast.
    RoundContext::noteBlast();
}

void playBlastSound(engine::AudioSource* source, const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!source || !clip || !soundOption()) return;
    source->playOneShot(clip);
}

bool belongsTo(const engine::SceneObject& object, const engine::SceneObject& root) {
    for (const engine::SceneObject* o = &object; o; o = o->parentObject())
        if (o == &root) return true;
    return false;
}

} // namespace game
