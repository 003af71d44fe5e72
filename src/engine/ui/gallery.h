#pragma once

#include <string>

namespace engine {

class Scene;
class SceneObject;

// The review screen of the widget toolkit: every widget in its states, every named sprite and
// sample texts in the game's five languages and CJK, laid out in content/ui/gallery.json.
// Throws ContentError when that file is broken.
SceneObject& buildGallery(Scene& scene);

// Builds the gallery in a scene of its own, runs `frames` frames so tweens are under way, draws it
// on an offscreen canvas of the given size and writes a PNG. Returns false (logged) on failure.
bool saveGalleryScreenshot(const std::string& path, int width, int height, int frames = 20);

} // namespace engine
