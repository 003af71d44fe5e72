#include "game/menus/menu_components.h"

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "game/ads/reward_break.h"
#include "game/menus/load_ui_async.h"
#include "game/menus/menu_start.h"

namespace game {

void registerMenuComponents() {
    engine::ComponentRegistry::add("LoadUIAsync", [](engine::SceneObject& o, const engine::FieldReader& f,
                                                     engine::BuildContext& ctx) {
        f.allowOnly({"type", "sprProg", "mask"});
        auto& loader = o.addComponent<LoadUIAsync>();
        const std::string where = f.pathOf("sprProg");
        const std::string& file = f.file();
        ctx.objectRef(f, "sprProg", [&loader, where, file](engine::SceneObject& bar) {
            auto* w = bar.getComponent<engine::Widget>();
            if (!w) throw engine::ContentError(file, where, "the progress bar node has no widget");
            loader.sprProg = w;
        });
        ctx.objectRef(f, "mask", [&loader](engine::SceneObject& m) { loader.mask = &m; });
    });
    engine::ComponentRegistry::add("MenuStart", [](engine::SceneObject& o, const engine::FieldReader& f,
                                                   engine::BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<MenuStart>();
    });
    engine::ComponentRegistry::add("RewardBreak", [](engine::SceneObject& o, const engine::FieldReader& f,
                                                     engine::BuildContext& ctx) {
        f.allowOnly({"type", "countdown", "seconds"});
        auto& rb = o.addComponent<RewardBreak>();
        rb.seconds = f.number("seconds", rb.seconds);
        ctx.objectRef(f, "countdown", [&rb](engine::SceneObject& l) { rb.countdown = l.getComponent<engine::Label>(); });
    });
}

} // namespace game
