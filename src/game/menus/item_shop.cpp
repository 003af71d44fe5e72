/*
 * Runs the menu's item shop, showing one catalogue category at a time and turning a press on an
 * entry into a purchase. A tab method clears the grid, lists its pool and marks its tab; hide()
 * clears the grid and gives the screen back to the menu panel. An entry asks to be bought through
 * showUnlockDiaglog(), which checks the balance, keeps the pending purchase in iString, iPrice and
 * iProccessing, and calls unlock(). That method spends the coins through the player's data and
 * then tells the entry to show itself as owned.
 */
#include "game/menus/item_shop.h"

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/grid.h"
#include "engine/ui/scroll_view.h"
#include "game/menus/item_pictures.h"
#include "game/menus/item_shop_entry.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"

namespace game {

namespace {
// Out of the layout at once; the object itself goes at the end of the frame.
void removeEntry(engine::SceneObject& entry) {
    entry.setActive(false);
    entry.destroy();
}
} // namespace

void MenuShopUI::awake() {
    gameFlowData = GameFlowData::instance();
    playerPersistentData = PlayerPersistentData::instance();
    registerMessage("ShowShopChar", [this] { ShowShopChar(); });
    registerMessage("ShowShopVehicle", [this] { ShowShopVehicle(); });
    registerMessage("ShowShopItem", [this] { ShowShopItem(); });
    registerMessage("ShowShopProp", [this] { ShowShopProp(); });
    registerMessage("hide", [this] { hide(); });
    registerMessage("unlock", [this] { unlock(); });
}

void MenuShopUI::open(SHOP_TYPE kind) {
    switch (kind) {
    case SHOP_TYPE::DOLL: ShowShopChar(); break;
    case SHOP_TYPE::VEHICLE: ShowShopVehicle(); break;
    case SHOP_TYPE::KIT: ShowShopItem(); break;
    case SHOP_TYPE::PROP: ShowShopProp(); break;
    // Another category only logs: the grid, the panels and the marked tab stay as they were.
    default: engine::Log::warn("the item shop has no tab for category {}", static_cast<int>(kind)); break;
    }
}

void MenuShopUI::ShowShopChar() {
    // Clearing has to come first. listCategory() puts the new entries into the same grid, so
    // clearing afterwards would remove them as well.
    removeEntries();
    listCategory(SHOP_TYPE::DOLL);
    highlightTab(0);
}

void MenuShopUI::ShowShopVehicle() {
    removeEntries();
    listCategory(SHOP_TYPE::VEHICLE);
    highlightTab(1);
}

void MenuShopUI::ShowShopItem() {
    removeEntries();
    listCategory(SHOP_TYPE::KIT);
    highlightTab(2);
}

void MenuShopUI::ShowShopProp() {
    removeEntries();
    listCategory(SHOP_TYPE::PROP);
    highlightTab(3);
}

void MenuShopUI::removeEntries() {
    if (!grid) return;
    const auto& children = grid->object().children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) removeEntry(**it);
}

void MenuShopUI::listCategory(SHOP_TYPE kind) {
    // Listing a category is also what opens the shop, so switching tabs while it is open simply
    // repeats these two lines without effect.
    if (menuPanel) menuPanel->setActive(false);
    if (shopdialog) shopdialog->setActive(true);
    t = kind;
    // Looks the data up again when awake() has not run yet or found none.
    GameFlowData* data = gameFlowData ? gameFlowData : GameFlowData::instance();
    const std::vector<CatalogueEntry>* pool = nullptr;
    if (data) switch (kind) {
        case SHOP_TYPE::DOLL: pool = &data->dollPoolPrefab; break;
        case SHOP_TYPE::VEHICLE: pool = &data->vehiclePoolPrefab; break;
        case SHOP_TYPE::KIT: pool = &data->kitPoolPrefab; break;
        case SHOP_TYPE::PROP: pool = &data->propPoolPrefab; break;
        default: break;
        }
    int listed = 0;
    if (pool && grid && shopItemUIPrefab) {
        // Done before the entries are made, so that the pictures are in the atlas by the time a
        // row is filled.
        ItemPictures::ensure(*data);
        for (const CatalogueEntry& e : *pool) {
            // Free items are not on sale; the round's own list hands them out for nothing. One whose
            // template does not build (found while its picture was drawn) is never sold.
            if (e.price == 0 || !e.prefab) continue;
            engine::SceneObject& entry = engine::instantiate(*shopItemUIPrefab, scene(), &grid->object());
            entry.transform().setLocalScale(glm::vec3(1.0f));
            ShopItemMenu* item = entry.getComponent<ShopItemMenu>();
            if (!item) {
                engine::Log::error("the item shop's entry template has no ShopItemMenu");
                removeEntry(entry);
                continue;
            }
            // Owned items are listed too; setItem() decides whether the row shows its lock or its
            // owned mark.
            item->setItem(e.id, data->selectedLangpack.itemName(e.itemName), e.price, kind, this);
            ++listed;
        }
    }
    // The count is also zero when the catalogue, the grid or the entry template is missing, so the
    // note appears in those cases too.
    if (emptyNote) emptyNote->setActive(listed == 0);
    // Laid out once the frame's removals and additions have settled.
    invoke(
        [this] {
            // Tested again because this runs later than the listing, and the grid may be gone by
            // then.
            if (!grid) return;
            grid->reposition();
            if (auto* parent = grid->object().parentObject())
                if (auto* scroll = parent->getComponent<engine::ScrollView>()) scroll->resetToStart();
        },
        0.0f);
}

// With k = 1, tab 1 shows child 1 and hides child 2, and the other tabs do the reverse. The size
// tests let a tab lack one or both looks, and an unset tab keeps its place in the numbering.
void MenuShopUI::highlightTab(int k) {
    for (int i = 0; i < static_cast<int>(buttonsCategory.size()); ++i) {
        engine::SceneObject* tab = buttonsCategory[i].get();
        if (!tab) continue;
        const auto& looks = tab->children();
        if (looks.size() > 1) looks[1]->setActive(i == k);
        if (looks.size() > 2) looks[2]->setActive(i != k);
    }
}

void MenuShopUI::hide() {
    if (menuPanel) menuPanel->setActive(true);
    if (shopdialog) shopdialog->setActive(false);
    removeEntries();
}

void MenuShopUI::showUnlockDiaglog(const std::string& itemString, int price, ShopItemMenu* shopItemUI) {
    ShopCoinUI* coins = ShopCoinUI::instance();
    PlayerPersistentData* p = PlayerPersistentData::instance();
    // Without a coin shop on screen the balance alone decides.
    const bool enough = coins ? coins->CheckEnoughCoin(price) : (p && p->Coin() >= price);
    if (!enough) return;
    // unlock() takes no arguments and reads the purchase from these three fields, so they must be
    // set before the call.
    iString = itemString;
    iPrice = price;
    iProccessing = shopItemUI;
    unlock();
}

void MenuShopUI::unlock() {
    PlayerPersistentData* p = PlayerPersistentData::instance();
    if (!p || iString.empty()) return;
    // The entry changes only after buyItem() reports success. If the entry has gone by then the
    // purchase still stands, as iProccessing is merely tested for the display.
    if (!p->buyItem(iPrice, iString)) return;
    if (ShopItemMenu* entry = iProccessing.get()) entry->unlock();
}

// A removed entry can still be among the grid's children until the frame ends, so inactive and
// doomed ones are left out. Without that, a call right after a tab change would also return the
// previous tab's entries.
std::vector<ShopItemMenu*> MenuShopUI::entries() const {
    std::vector<ShopItemMenu*> out;
    if (!grid) return out;
    for (const auto& child : grid->object().children())
        if (child->activeSelf() && !child->destroyRequested())
            if (auto* e = child->getComponent<ShopItemMenu>()) out.push_back(e);
    return out;
}

} // namespace game
