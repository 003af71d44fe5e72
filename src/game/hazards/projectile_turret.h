#pragma once

#include "engine/core/ref.h"
#include "game/hazards/projectile.h"
#include "game/round/level_hazard.h"
#include "game/round/prop.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class Collider;
class SceneObject;
class Template;
} // namespace engine

namespace game {

// A prop that turns to the doll part that comes into its range and fires a series of projectiles
// at it, one every `delayShoot` game seconds, following that part for the whole series. It fires
// one series per round; what it fired goes with the level reset and with the turret itself.
class ProjectileTurret : public Prop, public LevelHazard {
public:
    std::shared_ptr<const engine::Template> arrowPrefab;
    // The part that turns; its right axis is where the shots go.
    engine::Ref<engine::SceneObject> aimer;
    // Where the shots leave from.
    engine::Ref<engine::SceneObject> barrel;
    float delayShoot = 0.15f;
    int arrowCount = 10;
    bool canAttack = true;

    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onDestroy() override;

    // Turns the aimer so its right axis points at `target` in the game plane.
    void look(glm::vec3 target);

    const FiredProjectiles& fired() const { return fired_; }
    bool firingNow() const { return firing_.running(); }

protected:
    void stopFiring();
    // Takes what it fired out of the world.
    void destroyFired();

private:
    void begin(engine::SceneObject& target);
    engine::Task fire(engine::Ref<engine::SceneObject> target, float delay);

    FiredProjectiles fired_;
    LaunchRange range_;
    engine::SequenceHandle firing_;
};

} // namespace game
