/*
 * Builds the tables that tie the field names used in scene and template content to the members of
 * the menu's components, with their defaults, ranges, required marks and editor notes. Each table
 * is set up by a chain of calls in which marks such as required() and note() follow the field they
 * describe. Two fields need more than a plain binding: the coin shop's list of offers and the
 * background's list of vehicles are converted by lambdas. The finished tables are handed back
 * together as one list.
 */
#include "game/menus/menu_components.h"

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/common/content_fields.h"
#include "game/menus/item_shop.h"
#include "game/menus/level_item_ui.h"
#include "game/menus/load_ui_async.h"
#include "game/menus/menu_ui_controller.h"
#include "game/menus/physic_visual_menu.h"
#include "game/menus/settings_ui.h"
#include "game/menus/shop_coin_item.h"
#include "game/menus/shop_coin_ui.h"
#include "game/ragdoll/doll.h"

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
        .node("balance", &ShopCoinUI::balance)
        .note("the balance's box, hidden while the settings card covers the screen")
        .node("panelShopCoin", &ShopCoinUI::panelShopCoin)
        .nodeList("listShopCoinItem", [](ShopCoinUI& s, std::vector<engine::SceneObject*> nodes) {
            // A node without a ShopCoinItem is passed over without an error, so the list can be
            // shorter than the nodes named in the content. The offers keep the order of the nodes.
            for (engine::SceneObject* n : nodes)
                if (auto* item = n->getComponent<ShopCoinItem>()) s.listShopCoinItem.emplace_back(item);
        });

    auto item = engine::fieldsOf<ShopCoinItem>("ShopCoinItem", "One offer of the coin shop.");
    // Id and coin are numbers that start at 0 and are held to a range; the price is free text
    // because it is shown as written, currency included.
    item->integer("id", &ShopCoinItem::id, 0, Range::from(0, bounds::kCount))
        .integer("coin", &ShopCoinItem::coin, 0, Range::from(0, bounds::kPrice))
        .string("price", &ShopCoinItem::price, "")
        .note("as shown, with its currency")
        .string("sku", &ShopCoinItem::sku, "")
        .components<engine::Label>({{"lbCoin", &ShopCoinItem::lbCoin}, {"lbPrice", &ShopCoinItem::lbPrice}})
        .component("shopCoinUI", &ShopCoinItem::shopCoinUI);

    using M = MenuUIController;
    auto menu =
        engine::fieldsOf<M>("MenuUIController", "The menu scene: main menu, level list, achievements.");
    menu->nodes({{"levelPanel", &M::levelPanel}, {"menuPanel", &M::menuPanel}})
        .component("levelScrollview", &M::levelScrollview)
        .component("levelGrid", &M::levelGrid)
        .required();
    // templateField is a free function that takes the table, so the chain breaks off here and is
    // taken up again on the table itself. The required() that follows belongs to the field just
    // added, so nothing may be put between the two.
    templateField(*menu, "levelItemPrefab", &M::levelItemPrefab, "level entry template");
    menu->required()
        .component("bgMusic", &M::bgMusic)
        .components<engine::Sprite>({{"sprSound", &M::sprSound}, {"sprSlow", &M::sprSlow}})
        .component("gridButton", &M::gridButton)
        .node("panelAchie", &M::panelAchie)
        .component("scrollViewAchie", &M::scrollViewAchie)
        .component("gridAchie", &M::gridAchie);
    templateField(*menu, "achieItemPrefab", &M::achieItemPrefab, "achievement entry template");
    menu->component("comptetedStats", &M::comptetedStats)
        .component("completedAmount", &M::completedAmount)
        .note("the completion bar; its width shows the percentage")
        .node("removeAdsButton", &M::removeAdsButton)
        .note("hidden: the desktop game has no adverts")
        .nodes({{"panelReset", &M::panelReset}, {"panelQuit", &M::panelQuit}})
        .component("itemShop", &M::itemShop)
        .note("the item shop the Shop button opens");

    auto level = engine::fieldsOf<LevelItemUI>("LevelItemUI", "One entry of the menu's level list.");
    level
        ->components<engine::Label>({{"labelName", &LevelItemUI::labelName},
                                     {"labelPrice", &LevelItemUI::labelPrice},
                                     {"labelBest", &LevelItemUI::labelBest}})
        .components<engine::Sprite>(
            {{"sprItem", &LevelItemUI::sprItem}, {"sprPrice", &LevelItemUI::sprPrice}})
        .nodes({{"locker", &LevelItemUI::locker}, {"priceButton", &LevelItemUI::priceButton}});

    auto showcase = engine::fieldsOf<PhysicVisualMenu>(
        "PhysicVisualMenu", "The menu's background: the doll rides a random vehicle at four times speed.");
    showcase->component("doll", &PhysicVisualMenu::doll)
        .required()
        .parsed<std::vector<std::shared_ptr<const engine::Template>>>(
            "spawnableVehiclePrefabs", "list of content paths of vehicle templates", "", "at least one",
            &PhysicVisualMenu::spawnableVehiclePrefabs,
            [](const engine::FieldReader& f, const std::string& key) {
                // The templates are loaded while the field is read, so a bad path shows up with
                // the scene's content and not later, when the menu picks that vehicle.
                std::vector<std::shared_ptr<const engine::Template>> out;
                for (const std::string& path : f.strings(key)) {
                    std::shared_ptr<const engine::Template> t;
                    // A broken template is reported against this field, with its path and the
                    // reason, so the message leads to the list entry and not just to the template.
                    try {
                        t = engine::Resources::loadTemplate(path);
                    } catch (const engine::ContentError& e) {
                        f.fail(key, "the vehicle \"" + path + "\" is broken: " + e.what());
                    }
                    // A null result means nothing was found at the path, which gets its own
                    // message, apart from a template that exists but does not load.
                    if (!t) f.fail(key, "no vehicle at \"" + path + "\"");
                    out.push_back(std::move(t));
                }
                // An empty list runs through the loop without any complaint and is caught only
                // here; a random choice needs at least one vehicle.
                if (out.empty()) f.fail(key, "expected at least one vehicle template");
                return out;
            })
        .required()
        .component("followCamera", &PhysicVisualMenu::followCamera);

    auto settings = engine::fieldsOf<SettingsUI>(
        "SettingsUI",
        "The settings screen: volumes, display, interface size, gore, slow motion, focus pause, keys.");
    settings->node("panel", &SettingsUI::panel).required().note("the screen, hidden until it is opened");

    // The caller receives just the tables named here, so a newly built table has to be added to
    // this list too.
    return {loader, menu, level, showcase, shop, item, settings};
}

} // namespace game
