#include "engine/render/renderer.h"

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/drawable.h"

#include <algorithm>

namespace engine {

void Renderer::collect(SceneObject& object) {
    if (!object.activeSelf() || object.destroyRequested()) return;
    for (const auto& c : object.components()) {
        if (c->destroyRequested() || !c->enabled()) continue;
        if (auto* d = dynamic_cast<Drawable*>(c.get())) list_.push_back(d);
    }
    for (const auto& child : object.children()) collect(*child);
}

void Renderer::draw(Canvas& canvas, const Camera* camera) {
    if (!camera) camera = Camera::main(scene_);
    list_.clear();
    if (!camera) {
        // A screen of widgets only (the gallery, a loading mask) has no camera; that is fine.
        if (!warnedNoCamera_) Log::debug("scene '{}' has no active camera; nothing is drawn", scene_.name());
        warnedNoCamera_ = true;
        canvas.clear({0, 0, 0, 1});
        return;
    }
    const View view = camera->view(canvas.size());
    canvas.resetStats();
    // An opaque sky covers every pixel, so clearing first would only paint the frame twice.
    const bool opaqueSky = camera->skyGradient && camera->skyTop.a >= 1.0f && camera->skyBottom.a >= 1.0f;
    if (!opaqueSky) canvas.clear(camera->backgroundColor);
    if (camera->skyGradient) canvas.fillVerticalGradient(camera->skyTop, camera->skyBottom);

    for (const auto& root : scene_.roots()) collect(*root);
    std::stable_sort(list_.begin(), list_.end(),
                     [](const Drawable* a, const Drawable* b) { return a->sortingOrder < b->sortingOrder; });
    for (Drawable* d : list_) d->draw(canvas, view);
    canvas.flush();
}

void drawScene(Scene& scene, Canvas& canvas) { scene.system<Renderer>().draw(canvas); }

} // namespace engine
