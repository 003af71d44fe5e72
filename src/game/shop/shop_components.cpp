/*
 * Ties the names used in content to the members of the in-round list and its rows, so a shop's
 * parts are linked by its content and not by code.
 */
#include "game/shop/shop_components.h"

#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/common/content_fields.h"
#include "game/shop/ingame_shop_ui.h"
#include "game/shop/shop_item_ui.h"

namespace game {

engine::ComponentTables shopComponents() {
    auto shop = engine::fieldsOf<IngameShopUI>("IngameShopUI", "The in-round shop's list of items.");
    shop->component("grid", &IngameShopUI::grid).component("lbBanner", &IngameShopUI::lbBanner);
    // templateField is a free function that takes the table, which breaks the chain. The required
    // call after it applies to shopItemUIPrefab, so no field may be added between the two.
    templateField(*shop, "shopItemUIPrefab", &IngameShopUI::shopItemUIPrefab, "row template");
    shop->required();
    shop->node("dialog", &IngameShopUI::dialog);

    auto row = engine::fieldsOf<ShopItemUI>("ShopItemUI", "One row of the in-round shop.");
    row->components<engine::Label>(
           {{"labelName", &ShopItemUI::labelName}, {"labelPrice", &ShopItemUI::labelPrice}})
        .components<engine::Sprite>({{"sprItem", &ShopItemUI::sprItem}, {"sprPrice", &ShopItemUI::sprPrice}})
        .node("locker", &ShopItemUI::locker);
    return {shop, row};
}

} // namespace game
