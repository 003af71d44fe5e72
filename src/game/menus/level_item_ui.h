#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <memory>
#include <string>

namespace engine {
class Label;
class Sprite;
class Template;
} // namespace engine

namespace game {

class MenuUIController;
class PlayerPersistentData;

// One entry of the menu's level list: the level's picture, name and price, a lock while the level
// is not owned, and a price button whose colour follows the balance. Pressing an owned entry plays
// the level, a locked one buys it; the video button plays a locked level once without buying it.
class LevelItemUI : public engine::Component {
public:
    PlayerPersistentData* playerPersistentData = nullptr;
    int id = 0;
    int price = 0;
    engine::Ref<engine::Label> labelName, labelPrice;
    // The desktop's own: the level's best score, shown while the level is owned and has one.
    engine::Ref<engine::Label> labelBest;
    engine::Ref<engine::Sprite> sprItem;
    engine::Ref<engine::Sprite> sprPrice;
    engine::Ref<engine::SceneObject> locker;
    engine::Ref<engine::SceneObject> priceButton;
    engine::Ref<MenuUIController> menuUI;
    std::string itemString;
    std::shared_ptr<const engine::Template> connectingLevelPrefab;

    // The level picture's height is held to this many units.
    static constexpr float kPictureHeight = 120.0f;

    void awake() override;
    void onDestroy() override;

    // `name` is the level's name in the player's language; `lv` the level's template.
    void setItem(int id, const std::string& name, int price, MenuUIController* menuUI,
                 std::shared_ptr<const engine::Template> lv);
    void ReCheckItem();
    void unlock();
    void clickItem();
    void watchVideoFreeTrial();
    void LevelVideo_CallBack();

    bool locked() const { return locker && locker->activeSelf(); }
    // The picture an entry shows for a level id ("startlevel" for 999, else "level" + id).
    static std::string pictureName(int levelID);

private:
    void applyCoinRule(int balance);
    void showBest(bool isOwned);
    bool owned() const;
    engine::Subscription coinChanges_;
};

} // namespace game
