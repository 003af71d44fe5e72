#include "game/rewards/rewards_components.h"

#include "game/rewards/daily_reward_ui.h"
#include "game/rewards/lucky_spin_ui.h"
#include "game/rewards/online_bonus_ui.h"

#include "engine/core/scene_object.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace game {

engine::ComponentTables rewardsComponents() {
    auto daily = engine::fieldsOf<DailyRewardUI>(
        "DailyRewardUI", "The login reward: checks the day when the menu starts and pays the offered day.");
    daily->node("loginRewardPanel", &DailyRewardUI::loginRewardPanel)
        .nodeList("listLoginItem", [](DailyRewardUI& d, std::vector<engine::SceneObject*> nodes) {
            for (engine::SceneObject* n : nodes)
                if (auto* item = n->getComponent<LoginItem>()) d.listLoginItem.emplace_back(item);
        });
    auto item = engine::fieldsOf<LoginItem>("LoginItem", "One day tile of the login reward.");
    item->components<engine::Label>({{"lbDay", &LoginItem::lbDay}, {"lbCoin", &LoginItem::lbCoin}})
        .component("sprName", &LoginItem::sprName)
        .component("menu", &LoginItem::menu);
    auto bonus = engine::fieldsOf<OnlineBonusUI>(
        "OnlineBonusUI", "The online bonus button: a countdown, then the bonus, paid when pressed.");
    bonus->component("lbTime", &OnlineBonusUI::lbTime).component("sprButton", &OnlineBonusUI::sprButton);
    daily->node("collectButton", &DailyRewardUI::collectButton).note("shown only while a day is on offer");
    using L = LuckySpinUI;
    auto spin = engine::fieldsOf<L>("LuckySpinUI",
                                    "The lucky wheel's screen; its slots are rewards/lucky_wheel.json.");
    spin->nodes({{"PanelSpin", &L::PanelSpin},
                 {"Wheel", &L::Wheel},
                 {"panelPrize", &L::panelPrize},
                 {"groupItem", &L::groupItem},
                 {"groupCoin", &L::groupCoin},
                 {"notEnough", &L::notEnough}})
        .components<engine::Label>({{"lbSpinleft", &L::lbSpinleft},
                                    {"lbNumCoin", &L::lbNumCoin},
                                    {"lbName", &L::lbName},
                                    {"lbTime", &L::lbTime}})
        .component("sprButton", &L::sprButton);
    return {daily, item, bonus, spin};
}

} // namespace game
