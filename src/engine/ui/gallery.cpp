#include "engine/ui/gallery.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/ui_components.h"
#include "engine/ui/ui_system.h"

#include <algorithm>

namespace engine {

namespace {

// Holds the live button's handler for as long as the button lives.
struct ClickCounter : Component {
    Subscription subscription;
    int clicks = 0;
};

template <typename T> T* find(SceneObject& root, const char* path) {
    Transform* t = root.transform().find(path);
    T* c = t ? t->object().getComponent<T>() : nullptr;
    if (!c) throw ContentError("ui/gallery.json", path, "the gallery needs this node");
    return c;
}

// One cell per atlas sprite, scaled to fit the cell and named under it, so a sprite added to the
// atlas shows up here without touching the layout.
void fillSpriteGrid(SceneObject& gridObject) {
    const auto names = SpriteAtlas::shared().names();
    for (const std::string& name : names) {
        SceneObject& cell = gridObject.createChild(name);
        auto& s = cell.addComponent<Sprite>();
        s.setSpriteName(name);
        s.setSliced(false); // a miniature of the whole picture, not a small button
        const glm::vec2 native = SpriteAtlas::shared().find(name)->size;
        const float fit = std::min({60.0f / native.x, 34.0f / native.y, 1.0f});
        s.setSize(native * fit);
        s.setPivot({0.5f, 0.5f});
        SceneObject& caption = cell.createChild("Name");
        auto& l = caption.addComponent<Label>();
        l.setText(name);
        l.setFontSize(12.0f);
        l.setColor(Color::rgb255(255, 255, 255));
        l.setSize({84.0f, 18.0f}); // wider than its cell: long names may reach under a neighbour
        l.setOffset({0.0f, 20.0f});
        l.setAnchor(Anchor::Center);
    }
    gridObject.getComponent<Grid>()->reposition();
}

} // namespace

SceneObject& buildGallery(Scene& scene) {
    registerUiComponents();
    auto tmpl = Resources::loadTemplate("ui/gallery");
    if (!tmpl) throw ContentError("ui/gallery.json", "", "missing");
    SceneObject& root = instantiate(*tmpl, scene);

    // The state row shows each look side by side, held still rather than live.
    const Color pressTint{0.82f, 0.82f, 0.82f, 1.0f};
    find<Sprite>(root, "Buttons/States/Hover")->setLook({1, 1, 1, 1}, 1.05f);
    find<Sprite>(root, "Buttons/States/Pressed")->setLook(pressTint, 0.94f);
    find<Sprite>(root, "Buttons/States/Disabled")->setLook({0.8f, 0.8f, 0.8f, 0.5f}, 1.0f);

    // The live button counts its clicks on its own label.
    auto* go = find<Button>(root, "Buttons/Colours/Go");
    auto* goText = find<Label>(root, "Buttons/Colours/Go/Text");
    auto& counter = go->object().addComponent<ClickCounter>();
    counter.subscription = go->onClick.subscribe(
        [&counter, goText] { goText->setText("Clicked " + std::to_string(++counter.clicks)); });
    find<Button>(root, "Buttons/Icons/btn_close")->setInteractable(false);

    fillSpriteGrid(find<Grid>(root, "Sprites/Grid")->object());
    // Scrolled a little, so the clipping shows.
    auto* scroll = find<ScrollView>(root, "Fills/Scroll");
    scene.system<UiSystem>().layout();
    scroll->setScrollPosition({0.0f, 26.0f});
    return root;
}

bool saveGalleryScreenshot(const std::string& path, int width, int height, int frames) {
    try {
        Time::reset();
        SceneManager scenes;
        FrameLoop loop(scenes);
        Scene& scene = scenes.current();
        buildGallery(scene);
        UiSystem& ui = scene.system<UiSystem>();
        ui.setScreenSize({static_cast<float>(width), static_cast<float>(height)});
        for (int i = 0; i < frames; ++i) loop.runFrame(FrameLoop::kVirtualFrame);
        OffscreenCanvas canvas(width, height);
        canvas.clear({0.1f, 0.1f, 0.12f, 1.0f});
        ui.draw(canvas);
        return canvas.savePng(path);
    } catch (const std::exception& e) {
        Log::error("gallery: {}", e.what());
        return false;
    }
}

} // namespace engine
