#include "game/menus/menu_components.h"

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "game/ads/reward_break.h"
#include "game/ads/reward_video_button.h"
#include "game/content_fields.h"
#include "game/menus/load_ui_async.h"
#include "game/menus/menu_start.h"
#include "game/menus/shop_coin_item.h"
#include "game/menus/shop_coin_ui.h"

namespace game {

void registerMenuComponents() {
    engine::ComponentRegistry::add(
        "LoadUIAsync", [](engine::SceneObject& o, const engine::FieldReader& f, engine::BuildContext& ctx) {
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
    engine::ComponentRegistry::add(
        "MenuStart", [](engine::SceneObject& o, const engine::FieldReader& f, engine::BuildContext&) {
            f.allowOnly({"type"});
            o.addComponent<MenuStart>();
        });
    engine::ComponentRegistry::add(
        "RewardBreak", [](engine::SceneObject& o, const engine::FieldReader& f, engine::BuildContext& ctx) {
            // The break's length and skip moment are the host's rule, not the screen's.
            f.allowOnly({"type", "countdown", "skipButton", "skipLabel"});
            auto& rb = o.addComponent<RewardBreak>();
            ctx.objectRef(f, "countdown",
                          [&rb](engine::SceneObject& l) { rb.countdown = l.getComponent<engine::Label>(); });
            componentField(ctx, f, "skipButton", rb.skipButton);
            componentField(ctx, f, "skipLabel", rb.skipLabel);
        });
    engine::ComponentRegistry::add(
        "RewardVideoButton",
        [](engine::SceneObject& o, const engine::FieldReader& f, engine::BuildContext& ctx) {
            f.allowOnly({"type", "placement", "label", "key"});
            auto& b = o.addComponent<RewardVideoButton>();
            b.placement = f.string("placement");
            b.key = f.string("key", b.key);
            if (b.placement.empty()) f.fail("placement", "expected the video's placement");
            componentField(ctx, f, "label", b.label);
        });
    engine::ComponentRegistry::add(
        "ShopCoinUI", [](engine::SceneObject& o, const engine::FieldReader& f, engine::BuildContext& ctx) {
            f.allowOnly({"type", "lbCoin", "panelShopCoin", "listShopCoinItem"});
            auto& shop = o.addComponent<ShopCoinUI>();
            componentField(ctx, f, "lbCoin", shop.lbCoin);
            ctx.objectRef(
                f, "panelShopCoin", [&shop](engine::SceneObject& p) { shop.panelShopCoin = &p; }, true);
            if (f.has("listShopCoinItem"))
                ctx.objectRefs(f, "listShopCoinItem", [&shop](std::vector<engine::SceneObject*> nodes) {
                    for (engine::SceneObject* n : nodes)
                        if (auto* item = n->getComponent<ShopCoinItem>())
                            shop.listShopCoinItem.emplace_back(item);
                });
        });
    engine::ComponentRegistry::add(
        "ShopCoinItem", [](engine::SceneObject& o, const engine::FieldReader& f, engine::BuildContext& ctx) {
            f.allowOnly({"type", "id", "coin", "price", "sku", "lbCoin", "lbPrice", "shopCoinUI"});
            auto& item = o.addComponent<ShopCoinItem>();
            item.id = f.integer("id", 0);
            item.coin = f.integer("coin", 0);
            item.price = f.string("price", "");
            item.sku = f.string("sku", "");
            componentField(ctx, f, "lbCoin", item.lbCoin);
            componentField(ctx, f, "lbPrice", item.lbPrice);
            componentField(ctx, f, "shopCoinUI", item.shopCoinUI);
        });
}

} // namespace game
