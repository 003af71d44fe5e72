#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class SceneObject;
class Template;
} // namespace engine

namespace game {

// The short-lived effects that bodies start: blood where the doll is hit, the stream from a torn-off
// part, dust where something lands hard and gears where a vehicle comes apart. The round's particle
// manager answers them and owns what they show, so a new round sweeps them all away. Bodies ask
// through this face so that they never depend on the screen's side; with nothing registered (a
// bare test scene) they show nothing.
class ParticleEffects : public engine::Component {
public:
    static engine::Ref<ParticleEffects> instance;

    // One effect at a world point, turned by Euler angles (degrees), under `parent` if given.
    virtual engine::SceneObject* showParticle(const std::shared_ptr<const engine::Template>& tmpl,
                                              glm::vec3 position, glm::vec3 eulerAngles,
                                              engine::SceneObject* parent, float aliveTime) = 0;
    virtual void showDustParticle(glm::vec3 position) = 0;
    virtual void showGearParticle(glm::vec3 position) = 0;
    // Three seconds of one-second effects at the body part, following it as it moves.
    virtual void showTearParticle(const std::shared_ptr<const engine::Template>& tmpl,
                                  engine::SceneObject& part) = 0;
};

} // namespace game
