/*
 * Runs the in-round selection list. showList empties the grid, remembers the kind and the slot,
 * and adds a row for each catalogue entry of that kind that has a template. A press on a row comes
 * back through useItem, which hands the id to the controller and closes the list, or through
 * showUnlockDiaglog, which tries to buy the item. Opening, using and buying share one check on the
 * round's state, so a list still open after the launch changes nothing.
 */
#include "game/shop/ingame_shop_ui.h"

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "game/menus/item_pictures.h"
#include "game/menus/shop_coin_ui.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/round/game_controller.h"
#include "game/round/prop_placer.h"
#include "game/shop/shop_item_ui.h"

namespace game {

namespace {
// Out of the layout at once; the object itself goes at the end of the frame.
void removeRow(engine::SceneObject& row) {
    row.setActive(false);
    row.destroy();
}

// The lists belong to the preparation of a round. A doll chosen during the ride was built frozen
// at its start point while the air points ran on, so past the launch a list neither opens nor
// applies anything.
bool choosing() {
    const GameController* gc = GameController::instance.get();
    // Without a controller there is no launch to guard against, so choosing is allowed.
    if (!gc) return true;
    const GAMESTATE s = gc->State();
    return s == GAMESTATE::PREGAME_READY || s == GAMESTATE::PREGAME_PROPS;
}
} // namespace

void IngameShopUI::awake() {
    gameFlowData = GameFlowData::instance();
    playerPersistentData = PlayerPersistentData::instance();
    gameController = GameController::instance;
    // A tapped prop slot asks for the list itself, so that the list knows which slot to fill.
    chooses_ = PropPlacer::OnChoose.subscribe([this](PropPlacer* slot) { showList(SHOP_TYPE::PROP, slot); });
    registerMessage("hide", [this] { hide(); });
    registerMessage("unlock", [this] { unlock(); });
}

// OnChoose is static and outlives this list; dropping the subscription keeps it from calling into
// a destroyed object.
void IngameShopUI::onDestroy() { chooses_ = {}; }

void IngameShopUI::showList(SHOP_TYPE kind, PropPlacer* slot) {
    if (!choosing()) {
        // A request that comes too late also closes a list left open from the preparation.
        if (isOpen()) hide();
        return;
    }
    if (dialog) dialog->setActive(true);
    // Slot and kind are stored before the rows are made: addRow passes `t` on to each row, and
    // useItem later takes the slot from here.
    placerProccessing = slot;
    t = kind;
    // Opening again while open starts from an empty list.
    if (grid)
        for (auto& child : grid->object().children()) removeRow(*child);
    GameFlowData* data = gameFlowData ? gameFlowData : GameFlowData::instance();
    const char* key = nullptr;
    const std::vector<CatalogueEntry>* pool = nullptr;
    switch (kind) {
    case SHOP_TYPE::DOLL:
        key = "selectdoll";
        pool = data ? &data->dollPoolPrefab : nullptr;
        break;
    case SHOP_TYPE::VEHICLE:
        key = "selectvehicle";
        pool = data ? &data->vehiclePoolPrefab : nullptr;
        break;
    case SHOP_TYPE::KIT:
        key = "selectkit";
        pool = data ? &data->kitPoolPrefab : nullptr;
        break;
    case SHOP_TYPE::PROP:
        key = "selectprop";
        pool = data ? &data->propPoolPrefab : nullptr;
        break;
    default: return;
    }
    if (lbBanner && data) lbBanner->setText(data->selectedLangpack[key]);
    if (!pool) return;
    if (data) ItemPictures::ensure(*data);
    // The row with id -1 is the empty choice. ShopItemUI counts it as owned, so it can be pressed
    // without buying anything. The doll list has no such row.
    if (kind != SHOP_TYPE::DOLL) addRow(-1, data ? data->selectedLangpack["none"] : "", 0);
    for (const CatalogueEntry& e : *pool)
        if (e.prefab) addRow(e.id, data ? data->selectedLangpack.itemName(e.itemName) : e.itemName, e.price);
    // Laid out once, after the last row is in. The scroll view is looked for on the grid's parent
    // and sent back to the start, so a list does not open at the place the previous one was
    // scrolled to.
    if (grid) {
        grid->reposition();
        if (auto* parent = grid->object().parentObject())
            if (auto* scroll = parent->getComponent<engine::ScrollView>()) scroll->resetToStart();
    }
}

void IngameShopUI::addRow(int id, const std::string& name, int price) {
    if (!shopItemUIPrefab || !grid) return;
    engine::SceneObject& row = engine::instantiate(*shopItemUIPrefab, scene(), &grid->object());
    row.transform().setLocalScale(glm::vec3(1.0f));
    if (ShopItemUI* item = row.getComponent<ShopItemUI>())
        item->setItem(id, name, price, t, this);
    else
        engine::Log::error("the selection list's row template has no ShopItemUI");
}

// The id reaches the controller unchanged, -1 included. The list closes whether or not the pick
// was applied.
void IngameShopUI::useItem(int id, SHOP_TYPE kind) {
    GameController* gc = gameController ? gameController.get() : GameController::instance.get();
    if (gc && choosing()) {
        switch (kind) {
        case SHOP_TYPE::DOLL: gc->createDoll(id); break;
        case SHOP_TYPE::VEHICLE: gc->createVehicle(id); break;
        case SHOP_TYPE::KIT: gc->createKit(id); break;
        case SHOP_TYPE::PROP:
            // With no slot to fill, the pick is dropped.
            if (PropPlacer* slot = placerProccessing.get()) gc->placeProp(id, *slot);
            break;
        default: break;
        }
    }
    hide();
}

// Opens no dialog: if the coins suffice, it stores the item, price and row and buys at once. They
// are stored because unlock takes no arguments, being also reachable as a message. Without a coin
// shop, a price of 100 passes with a balance of 100 and fails with 99.
void IngameShopUI::showUnlockDiaglog(const std::string& itemString, int price, ShopItemUI* row) {
    ShopCoinUI* coins = ShopCoinUI::instance();
    PlayerPersistentData* p = PlayerPersistentData::instance();
    // Without a coin shop on screen the balance alone decides.
    const bool enough = coins ? coins->CheckEnoughCoin(price) : (p && p->Coin() >= price);
    if (!enough) return;
    iString = itemString;
    iPrice = price;
    iProccessing = row;
    unlock();
}

void IngameShopUI::unlock() {
    PlayerPersistentData* p = PlayerPersistentData::instance();
    if (!p || iString.empty() || !choosing()) return;
    // A refused purchase leaves the row locked. After a successful one the list stays open, so
    // taking the item needs another press.
    if (!p->buyItem(iPrice, iString)) return;
    if (ShopItemUI* row = iProccessing.get()) row->unlock();
}

void IngameShopUI::hide() {
    if (dialog) dialog->setActive(false);
    if (!grid) return;
    const auto& rows = grid->object().children();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) removeRow(**it);
}

} // namespace game
