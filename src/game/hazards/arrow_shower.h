#pragma once

#include "engine/core/component.h"
#include "game/hazards/projectile.h"
#include "game/round/level_hazard.h"

#include <memory>

namespace engine {
class Collider;
class Template;
} // namespace engine

namespace game {

// A stretch of level that, once the doll comes into it, shoots volleys of two arrows each along
// its own up axis, spread at random across its width. It shoots once per round.
class ArrowShower : public engine::Component, public LevelHazard {
public:
    std::shared_ptr<const engine::Template> arrowPrefab;
    int arrowCount = 5;
    float delayShoot = 0.3f;
    float shootRange = 6.0f;
    bool canAttack = true;

    void fixedUpdate() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;
    void onDestroy() override;

    void allowShoot() { canAttack = true; }
    // Armed again, the last round's arrows gone and any volley still running stopped.
    void resetHazard() override;

    const FiredProjectiles& fired() const { return fired_; }

private:
    void begin();
    engine::Task volleys(float delay);

    FiredProjectiles fired_;
    LaunchRange range_;
    engine::SequenceHandle volleying_;
};

} // namespace game
