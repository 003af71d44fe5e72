/*
 * Builds the field tables through which the item shop and its entries get their nodes, labels,
 * sprites and entry template. The shop's main parts are required, while the entry's fields are
 * not.
 */
#include "game/menus/item_shop_components.h"

#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/common/content_fields.h"
#include "game/menus/item_shop.h"
#include "game/menus/item_shop_entry.h"

namespace game {

engine::ComponentTables itemShopComponents() {
    auto shop = engine::fieldsOf<MenuShopUI>("MenuShopUI", "The menu's item shop: four tabs over a grid.");
    shop->component("grid", &MenuShopUI::grid).required().note("its parent carries the scroll view");
    templateField(*shop, "shopItemUIPrefab", &MenuShopUI::shopItemUIPrefab, "entry template");
    // Applies to the field added last, shopItemUIPrefab, so it must stay directly after the line
    // above.
    shop->required();
    shop->node("shopdialog", &MenuShopUI::shopdialog)
        .required()
        .nodeList("buttonsCategory",
                  [](MenuShopUI& s, std::vector<engine::SceneObject*> tabs) {
                      // The order is kept as given, because highlightTab() picks the tab by its
                      // index: 0 for dolls, 3 for props.
                      s.buttonsCategory.assign(tabs.begin(), tabs.end());
                  })
        .note("doll, vehicle, kit, prop; child 1 the selected look, child 2 the unselected one")
        .node("emptyNote", &MenuShopUI::emptyNote)
        .note("shown while a tab has nothing on sale");

    auto entry = engine::fieldsOf<ShopItemMenu>("ShopItemMenu", "One entry of the menu's item shop.");
    // The labels, sprites and locker are inherited members; only ownedMark is declared in
    // ShopItemMenu itself, and its code tests both nodes before use.
    entry
        ->components<engine::Label>(
            {{"labelName", &ShopItemMenu::labelName}, {"labelPrice", &ShopItemMenu::labelPrice}})
        .components<engine::Sprite>(
            {{"sprItem", &ShopItemMenu::sprItem}, {"sprPrice", &ShopItemMenu::sprPrice}})
        .node("locker", &ShopItemMenu::locker)
        .node("ownedMark", &ShopItemMenu::ownedMark)
        .note("shown once the item is owned; a TweenScale and an AudioSource on it play at the purchase");
    return {shop, entry};
}

} // namespace game
