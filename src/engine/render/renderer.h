#pragma once

#include "engine/core/scene.h"

#include <vector>

namespace engine {

class Camera;
class Canvas;
class Drawable;

// Draws a scene's world onto a canvas: the camera's background, then every active drawable in
// drawing order (sortingOrder, ties in hierarchy order). Drawing reads the scene and changes
// nothing in it, so drawing a frame or not never changes a game result.
class Renderer : public SceneSystem {
public:
    explicit Renderer(Scene& scene) : scene_(scene) {}

    // With the scene's main camera unless another is given. A scene without a camera is cleared
    // to black (and said so once in the log).
    void draw(Canvas& canvas, const Camera* camera = nullptr);

    // How many drawables the last draw handed to the canvas.
    int drawnLastFrame() const { return static_cast<int>(list_.size()); }

private:
    void collect(SceneObject& object);

    Scene& scene_;
    std::vector<Drawable*> list_;
    bool warnedNoCamera_ = false;
};

// The scene's renderer drawing it with its main camera.
void drawScene(Scene& scene, Canvas& canvas);

} // namespace engine
