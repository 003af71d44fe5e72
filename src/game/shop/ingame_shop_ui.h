#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/progression/shop_type.h"
#include "game/round/selection_list.h"

#include <memory>
#include <string>

namespace engine {
class Grid;
class Label;
class Template;
} // namespace engine

namespace game {

class GameController;
class GameFlowData;
class PlayerPersistentData;
class PropPlacer;
class ShopItemUI;

// The pop-up list from which the player picks the doll, the vehicle, the kit or a slot's prop
// without leaving the round, and buys a locked one with coins. It is rebuilt from the catalogue
// every time it opens and emptied every time it closes.
class IngameShopUI : public SelectionList {
public:
    GameFlowData* gameFlowData = nullptr;
    PlayerPersistentData* playerPersistentData = nullptr;
    engine::Ref<GameController> gameController;
    SHOP_TYPE t = SHOP_TYPE::DOLL;
    engine::Ref<engine::Grid> grid;
    engine::Ref<engine::Label> lbBanner;
    engine::Ref<PropPlacer> placerProccessing;
    std::shared_ptr<const engine::Template> shopItemUIPrefab;
    engine::Ref<engine::SceneObject> dialog;
    std::string iString;
    int iPrice = 0;
    engine::Ref<ShopItemUI> iProccessing;

    void awake() override;
    void onDestroy() override;

    void showList(SHOP_TYPE t, PropPlacer* slot) override;
    void useItem(int id, SHOP_TYPE t);
    void showUnlockDiaglog(const std::string& itemString, int price, ShopItemUI* row);
    void unlock();
    void hide() override;

    bool isOpen() const override { return dialog && dialog->activeSelf(); }

private:
    void addRow(int id, const std::string& name, int price);
    engine::Subscription chooses_;
};

} // namespace game
