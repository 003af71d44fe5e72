#pragma once

#include "game/common/sound_option.h"

#include <glm/glm.hpp>

#include <memory>

namespace engine {
class AudioClip;
class AudioSource;
class Scene;
class SceneObject;
} // namespace engine

namespace game {

// What every explosion shares, whatever blew up: the push direction, the burst and shake, the
// round's count of blasts and the sound.

// From the centre of a blast towards `at`, of length 1; straight up for a body at the very centre.
glm::vec3 blastDirection(glm::vec3 centre, glm::vec3 at);
// The explosion burst at `position`, the camera shaking for `shakeDuration` seconds with that
// strength, and one more blast in the round's report.
void showBlast(engine::Scene& scene, glm::vec3 position, float shakeDuration, float shakeStrength);
// The blast's sound on the round's explosion source, when the player has sound on.
void playBlastSound(engine::AudioSource* source, const std::shared_ptr<const engine::AudioClip>& clip);
// True for `object` itself and every object below it.
bool belongsTo(const engine::SceneObject& object, const engine::SceneObject& root);
} // namespace game
