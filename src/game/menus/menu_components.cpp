#include "game/menus/menu_components.h"

#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "game/common/content_fields.h"
#include "game/menus/load_ui_async.h"
#include "game/menus/menu_start.h"
#include "game/menus/shop_coin_item.h"
#include "game/menus/shop_coin_ui.h"

namespace game {

using engine::Range;

engine::ComponentTables menuComponents() {
    auto loader =
        engine::fieldsOf<LoadUIAsync>("LoadUIAsync", "The mask and progress bar shown while a scene loads.");
    loader->component("sprProg", &LoadUIAsync::sprProg)
        .required()
        .note("the bar; its width shows the progress")
        .node("mask", &LoadUIAsync::mask)
        .required();

    auto shop = engine::fieldsOf<ShopCoinUI>("ShopCoinUI", "The coin shop panel.");
    shop->component("lbCoin", &ShopCoinUI::lbCoin)
        .node("panelShopCoin", &ShopCoinUI::panelShopCoin)
        .nodeList("listShopCoinItem", [](ShopCoinUI& s, std::vector<engine::SceneObject*> nodes) {
            for (engine::SceneObject* n : nodes)
                if (auto* item = n->getComponent<ShopCoinItem>()) s.listShopCoinItem.emplace_back(item);
        });

    auto item = engine::fieldsOf<ShopCoinItem>("ShopCoinItem", "One offer of the coin shop.");
    item->integer("id", &ShopCoinItem::id, 0, Range::from(0, bounds::kCount))
        .integer("coin", &ShopCoinItem::coin, 0, Range::from(0, bounds::kPrice))
        .string("price", &ShopCoinItem::price, "")
        .note("as shown, with its currency")
        .string("sku", &ShopCoinItem::sku, "")
        .components<engine::Label>({{"lbCoin", &ShopCoinItem::lbCoin}, {"lbPrice", &ShopCoinItem::lbPrice}})
        .component("shopCoinUI", &ShopCoinItem::shopCoinUI);

    return {loader, engine::fieldsOf<MenuStart>("MenuStart", "The main menu."), shop, item};
}

} // namespace game
