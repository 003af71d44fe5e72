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

// A level piece that a round may break, knock over or drop (a bridge plank, a wall of bricks, a
// wrecking ball) cannot live in the level file itself: the level is only reset, never rebuilt, so
// the second round would find the wreck of the first. The spot builds a fresh copy of its template
// at its own place and turn whenever the level is reset, and takes the old one away.
class RespawnSpot : public engine::Component, public LevelHazard {
public:
    std::shared_ptr<const engine::Template> prefab;

    void awake() override;
    void resetHazard() override;
    void onDestroy() override;

    engine::SceneObject* current() const { return current_.get(); }

private:
    void build();
    void clear();

    engine::Ref<engine::SceneObject> current_;
};

} // namespace game
