#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/progression/shop_type.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Grid;
class Template;
} // namespace engine

namespace game {

class GameFlowData;
class PlayerPersistentData;
class ShopItemMenu;

// The item shop of the menu: four category tabs over a scrolling grid of entries, one per item on
// sale, sold for coins. The entries exist only while their tab is shown.
//
// The menu opens it with open(kind) (or the messages "ShowShopChar", "ShowShopVehicle",
// "ShowShopItem", "ShowShopProp") and it closes itself with hide(); while it is open the menu's own
// panel, `menuPanel`, is hidden. The shop's template lies outside the menu's file, so the menu sets
// `menuPanel` itself once both are built.
class MenuShopUI : public engine::Component {
public:
    GameFlowData* gameFlowData = nullptr;
    PlayerPersistentData* playerPersistentData = nullptr;
    SHOP_TYPE t = SHOP_TYPE::DOLL;
    engine::Ref<engine::Grid> grid;
    std::shared_ptr<const engine::Template> shopItemUIPrefab;
    engine::Ref<engine::SceneObject> shopdialog;
    engine::Ref<engine::SceneObject> menuPanel;
    std::string iString;
    int iPrice = 0;
    engine::Ref<ShopItemMenu> iProccessing;
    // The tabs in the order doll, vehicle, kit, prop; child 1 of each is its selected look, child 2
    // its unselected one.
    std::vector<engine::Ref<engine::SceneObject>> buttonsCategory;
    // Shown over the grid while the tab shown has nothing on sale.
    engine::Ref<engine::SceneObject> emptyNote;

    void awake() override;

    // Opens the shop on the tab of a category (DOLL, VEHICLE, KIT or PROP).
    void open(SHOP_TYPE kind);
    bool isOpen() const { return shopdialog && shopdialog->activeSelf(); }

    void ShowShopChar();
    void ShowShopVehicle();
    void ShowShopItem();
    void ShowShopProp();
    void hide();
    void unlock();
    // Buys an item for an entry: the coin shop opens instead when the balance falls short.
    void showUnlockDiaglog(const std::string& itemString, int price, ShopItemMenu* shopItemUI);

    // The entries of the tab shown, in order.
    std::vector<ShopItemMenu*> entries() const;

private:
    void removeEntries();
    void listCategory(SHOP_TYPE kind);
    void highlightTab(int k);
};

} // namespace game
