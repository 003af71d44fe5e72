/*
 * Runs numSpawn repeating timers that each try to drop one meteor of random place and size. The
 * timers keep ticking outside play, but those ticks drop nothing.
 */
#include "game/hazards/meteor_shower.h"

#include "engine/content/template.h"
#include "engine/core/random.h"
#include "engine/core/scene_object.h"
#include "game/round/core/round_context.h"

namespace game {

void MeteorShower::start() {
    cancelInvokes();
    // Each timer draws its interval once and keeps it. The first ticks all come after 1 s; then
    // timers of 0.3 and 0.5 s tick next at 1.3 and 1.5 s.
    for (int i = 0; i < numSpawn; ++i)
        invokeRepeating([this] { spawnMeteor(); }, 1.0f, engine::Random::range(0.25f, 0.75f));
}

void MeteorShower::spawnMeteor() {
    const RoundContext* round = RoundContext::instance.get();
    if (!round || round->State() != GAMESTATE::SIMULATING || !meteorPrefab) return;
    const glm::vec3 at = transform().position();
    const float x = at.x + engine::Random::range(boundLeft, boundRight);
    engine::SceneObject* meteor = engine::tryInstantiate(*meteorPrefab, scene(), glm::vec3(x, at.y, 0.0f),
                                                         glm::quat(1.0f, 0.0f, 0.0f, 0.0f), "a meteor");
    // Drawn even without a meteor, so one broken copy does not change the rocks that follow.
    const float f = engine::Random::range(0.75f, 1.0f);
    if (meteor) meteor->transform().setLocalScale(glm::vec3(f));
}

} // namespace game
