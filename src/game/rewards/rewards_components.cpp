#include "game/rewards/rewards_components.h"

#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/rewards/lucky_spin_ui.h"

namespace game {

engine::ComponentTables rewardsComponents() {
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
    return {spin};
}

} // namespace game
