#pragma once

namespace engine {

class Scene;
class SceneObject;

// A scene for judging the drawing by eye: every shape kind at three sizes, rotations and alphas,
// a particle burst that repeats and a smoke stream, a small figure, over a level-like
// background (sky gradient, muted hexagons, dark ground with a lighter top edge). Built in code
// so it needs no content files; the burst is already under way when the scene is first drawn,
// so a screenshot of frame one shows it. Returns the root object.
SceneObject& buildRenderTestScene(Scene& scene);

} // namespace engine
