#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/round/level_hazard.h"

#include <memory>

namespace engine {
class SceneObject;
class Template;
} // namespace engine

namespace game {

// A place on the level where an explosive stands at the start of every round. An explosive is
// gone once it has blown, and the level lives for the whole scene, so a crate built into the
// level file would be missing from every round after the first; the spot builds a fresh one from
// its template instead, at its own position, whenever the level is reset.
class ExplosiveSpot : public engine::Component, public LevelHazard {
public:
    std::shared_ptr<const engine::Template> explosivePrefab;

    void awake() override;
    void resetHazard() override;
    void onDestroy() override;

    // What stands on the spot now, or nothing once it has blown.
    engine::SceneObject* current() const { return current_.get(); }

private:
    void build();
    void clear();

    engine::Ref<engine::SceneObject> current_;
};

} // namespace game
