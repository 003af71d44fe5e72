#pragma once

#include "engine/core/scene_manager.h"

#include <memory>
#include <optional>
#include <string>

namespace engine {

// Builds a scene described in content/scenes/<name>.json:
//   {"name": "menu", "objects": [ node, node, ... ]}
// Each object is a template node (it may be {"template": "ui/hud"}); one root is built per slice,
// so a load spreads over frames. A node path starting with "/" may name an object of any root of
// the file, earlier or later: those paths are resolved once every root is built, before anything
// of the scene wakes.
// Returns nothing when there is no such file; a broken file throws ContentError when stepped.
std::unique_ptr<SceneBuilder> makeContentSceneBuilder(const std::string& name);

// Builds every object of content/scenes/<name>.json in a throwaway scene that never wakes and
// reports the first problem (file, JSON path and what is wrong), or nothing when the scene builds.
std::optional<std::string> sceneProblem(const std::string& name);

} // namespace engine
