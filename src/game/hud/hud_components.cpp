#include "game/hud/hud_components.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/content_fields.h"
#include "game/hud/ingame_ui_controller.h"
#include "game/hud/slow_motion_vignette.h"
#include "game/lang/ingame_multilang.h"
#include "game/lang/lang_label.h"
#include "game/presentation/endgame_ui_controller.h"
#include "game/round/power_bar.h"
#include "game/shop/ingame_shop_ui.h"
#include "game/shop/shop_item_ui.h"

namespace game {
namespace {

using engine::BuildContext;
using engine::ComponentRegistry;
using engine::FieldReader;
using engine::SceneObject;

// Label fields of a label switcher, each a node path to a Label.
template <typename M>
void labels(BuildContext& ctx, const FieldReader& f, M& m,
            std::initializer_list<std::pair<const char*, engine::Ref<engine::Label> M::*>> fields) {
    for (const auto& [key, member] : fields) componentField(ctx, f, key, m.*member);
}

} // namespace

void registerHudComponents() {
    ComponentRegistry::add("IngameUIController", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly({"type",
                     "pBar",
                     "groupBottomPropPlacing",
                     "groupBottomSimulating",
                     "simulating",
                     "pause",
                     "endgame",
                     "endgameController",
                     "lbScore",
                     "lbBest",
                     "iMultilang",
                     "buttonGrid",
                     "simulatingGrid",
                     "propsButton",
                     "useKitButton",
                     "ejectButton",
                     "lbCount",
                     "launchButton",
                     "slowCue",
                     "lbSlowTime",
                     "lbPoseCount"});
        auto& h = o.addComponent<IngameUIController>();
        componentField(ctx, f, "pBar", h.pBar);
        objectField(ctx, f, "groupBottomPropPlacing", h.groupBottomPropPlacing);
        objectField(ctx, f, "groupBottomSimulating", h.groupBottomSimulating);
        objectField(ctx, f, "simulating", h.simulating);
        objectField(ctx, f, "pause", h.pause);
        objectField(ctx, f, "endgame", h.endgame);
        componentField(ctx, f, "endgameController", h.endgameController);
        componentField(ctx, f, "lbScore", h.lbScore);
        componentField(ctx, f, "lbBest", h.lbBest);
        componentField(ctx, f, "iMultilang", h.iMultilang);
        componentField(ctx, f, "buttonGrid", h.buttonGrid);
        componentField(ctx, f, "simulatingGrid", h.simulatingGrid);
        objectField(ctx, f, "propsButton", h.propsButton);
        objectField(ctx, f, "useKitButton", h.useKitButton);
        objectField(ctx, f, "ejectButton", h.ejectButton);
        componentField(ctx, f, "lbCount", h.lbCount);
        componentField(ctx, f, "launchButton", h.launchButton);
        objectField(ctx, f, "slowCue", h.slowCue);
        componentField(ctx, f, "lbSlowTime", h.lbSlowTime);
        componentField(ctx, f, "lbPoseCount", h.lbPoseCount);
    });
    ComponentRegistry::add("SlowMotionVignette", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        std::vector<std::string> keys = engine::Widget::layoutKeys();
        keys.insert(keys.end(), {"depth", "bands"});
        f.allowOnly(keys);
        if (o.getComponent<engine::Widget>())
            f.fail("type", "the node \"" + o.name() + "\" already has a widget");
        auto& v = o.addComponent<SlowMotionVignette>();
        v.readLayout(f);
        v.depth = f.number("depth", v.depth);
        v.bands = f.integer("bands", v.bands);
        if (v.depth < 0.0f || v.bands < 1 || v.bands > 64)
            f.fail("bands", "expected a depth of 0 or more in 1 to 64 bands");
    });
    ComponentRegistry::add("PauseUIController", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<PauseUIController>();
    });
    ComponentRegistry::add("IngameMultilang", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        using M = IngameMultilang;
        f.allowOnly({"type",        "lbScore", "lbBest",   "lbDismount", "lbReady", "lbReset",
                     "lbClearProp", "lbPause", "lbToMenu", "lbResume",   "lbeject", "lbusekit",
                     "lbComplete",  "lbcoins", "lbdamage", "lbair",      "lbflip",  "lbbone",
                     "lbvehicle",   "lbdis",   "lbagain",  "lbtolevel",  "lbDoll",  "lbVehicle",
                     "lbProps",     "lbKit",   "lbPose"});
        auto& m = o.addComponent<M>();
        labels(ctx, f, m,
               {{"lbScore", &M::lbScore}, {"lbBest", &M::lbBest},       {"lbDismount", &M::lbDismount},
                {"lbReady", &M::lbReady}, {"lbReset", &M::lbReset},     {"lbClearProp", &M::lbClearProp},
                {"lbPause", &M::lbPause}, {"lbToMenu", &M::lbToMenu},   {"lbResume", &M::lbResume},
                {"lbeject", &M::lbeject}, {"lbusekit", &M::lbusekit},   {"lbComplete", &M::lbComplete},
                {"lbcoins", &M::lbcoins}, {"lbdamage", &M::lbdamage},   {"lbair", &M::lbair},
                {"lbflip", &M::lbflip},   {"lbbone", &M::lbbone},       {"lbvehicle", &M::lbvehicle},
                {"lbdis", &M::lbdis},     {"lbagain", &M::lbagain},     {"lbtolevel", &M::lbtolevel},
                {"lbDoll", &M::lbDoll},   {"lbVehicle", &M::lbVehicle}, {"lbProps", &M::lbProps},
                {"lbKit", &M::lbKit},     {"lbPose", &M::lbPose}});
    });
    ComponentRegistry::add("MenuMultilang", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        using M = MenuMultilang;
        f.allowOnly({"type", "lbtap", "lbshopcoin", "lbtitledaily", "lbtitleachie", "lbearnedachie",
                     "lbtitleselectmap", "lbchar", "lbveh", "lbkit", "lbprop"});
        auto& m = o.addComponent<M>();
        labels(ctx, f, m,
               {{"lbtap", &M::lbtap},
                {"lbshopcoin", &M::lbshopcoin},
                {"lbtitledaily", &M::lbtitledaily},
                {"lbtitleachie", &M::lbtitleachie},
                {"lbearnedachie", &M::lbearnedachie},
                {"lbtitleselectmap", &M::lbtitleselectmap},
                {"lbchar", &M::lbchar},
                {"lbveh", &M::lbveh},
                {"lbkit", &M::lbkit},
                {"lbprop", &M::lbprop}});
    });
    ComponentRegistry::add("LangLabel", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "key", "suffix"});
        auto& l = o.addComponent<LangLabel>();
        l.key = f.string("key");
        l.suffix = f.string("suffix", "");
        if (l.key.empty()) f.fail("key", "expected the key of a language pack text");
    });
    ComponentRegistry::add("IngameShopUI", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly({"type", "grid", "lbBanner", "shopItemUIPrefab", "dialog"});
        auto& s = o.addComponent<IngameShopUI>();
        componentField(ctx, f, "grid", s.grid);
        componentField(ctx, f, "lbBanner", s.lbBanner);
        objectField(ctx, f, "dialog", s.dialog);
        const std::string row = f.string("shopItemUIPrefab");
        try {
            s.shopItemUIPrefab = engine::Resources::loadTemplate(row);
        } catch (const engine::ContentError& e) {
            f.fail("shopItemUIPrefab", std::string("the row template is broken: ") + e.what());
        }
        if (!s.shopItemUIPrefab) f.fail("shopItemUIPrefab", "no row template at \"" + row + "\"");
    });
    ComponentRegistry::add("ShopItemUI", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly({"type", "labelName", "labelPrice", "sprItem", "sprPrice", "locker"});
        auto& r = o.addComponent<ShopItemUI>();
        componentField(ctx, f, "labelName", r.labelName);
        componentField(ctx, f, "labelPrice", r.labelPrice);
        componentField(ctx, f, "sprItem", r.sprItem);
        componentField(ctx, f, "sprPrice", r.sprPrice);
        objectField(ctx, f, "locker", r.locker);
    });
}

} // namespace game
