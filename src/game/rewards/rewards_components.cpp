/*
 * Describes to the engine's content loader which fields the reward components take from scene data
 * and where each value goes. Every component gets a table that ties a field name to a member or to
 * a small function, and the finished tables are returned together. Two helpers cover what plain
 * bindings do not: the panels shared by both offer packs, and the message lists of the long-press
 * button, which are read first and tied to their target objects afterwards. The field names are
 * the keys that content has to use, so renaming one means changing the data too.
 */
#include "game/rewards/rewards_components.h"

#include "game/rewards/button_long_press.h"
#include "game/rewards/daily_reward_ui.h"
#include "game/rewards/lucky_spin_ui.h"
#include "game/rewards/offer_panel.h"
#include "game/rewards/online_bonus_ui.h"

#include "engine/core/scene_object.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace game {
namespace {

// The two packs' panels share their fields but for the names of the icon and the panel.
template <typename P>
std::shared_ptr<engine::Fields<P>> offerPanelFields(const char* type, const char* summary, const char* id,
                                                    const char* iconName, const char* panelName) {
    // The chain is the same for both panel types, so P needs members called offer, icon, panel,
    // lbContents and pictures. The word "template" before component is required by the language,
    // because the type of the chain depends on P.
    auto f = engine::fieldsOf<P>(type, summary);
    f->string("offer", &P::offer, id)
        .note("the pack's id in rewards/offers.json")
        .node(iconName, &P::icon)
        .note("the small icon that advertises the pack; hidden once it was granted")
        .node(panelName, &P::panel)
        .template component<engine::Label>("lbContents", &P::lbContents)
        .note("what the pack holds, by category")
        .nodeList("pictures",
                  [](P& p, std::vector<engine::SceneObject*> nodes) {
                      // Nodes without a Sprite are skipped, so a picture's index in the list can
                      // be lower than its index in the data: with the second of three nodes
                      // lacking one, the third node becomes picture 1.
                      for (engine::SceneObject* n : nodes)
                          if (auto* s = n->getComponent<engine::Sprite>()) p.pictures.emplace_back(s);
                  })
        .note("sprites for the pictures of its first items; the rest are hidden");
    return f;
}

// "onLongPressStart": [{"target": path, "message": operation}, ...], as a button's onClick.
engine::Fields<ButtonLongPress>::Read longPressMessages(const std::string& key, bool start) {
    // Works in two stages. The outer function reads the entries out of the data, and the function
    // it returns applies them to a button once a build context exists to look up target objects.
    return [key, start](const engine::FieldReader& f) -> engine::Fields<ButtonLongPress>::Apply {
        // Without the key an empty Apply is returned, so there is nothing to add to the button.
        if (!f.has(key)) return {};
        std::vector<std::pair<engine::FieldReader, std::string>> messages;
        for (const engine::FieldReader& m : f.objects(key)) {
            m.allowOnly({"target", "message"});
            // The entry's reader is kept beside its message, because the target path is resolved
            // from it later, in the apply stage.
            messages.emplace_back(m, m.string("message"));
        }
        // The messages are captured by value, since the local vector is gone by the time this
        // function runs.
        return [messages, start](ButtonLongPress& b, engine::BuildContext* ctx) {
            for (const auto& message : messages) {
                const std::string op = message.second;
                // The target is handed over through a callback, so the operation name is copied
                // into it, while the button is held by reference and has to be alive when the
                // callback runs. The start flag picks which of the button's two lists grows.
                ctx->objectRef(message.first, "target", [&b, op, start](engine::SceneObject& target) {
                    (start ? b.startMessages : b.endMessages).push_back({&target, op});
                });
            }
        };
    };
}

} // namespace

engine::ComponentTables rewardsComponents() {
    auto daily = engine::fieldsOf<DailyRewardUI>(
        "DailyRewardUI", "The login reward: checks the day when the menu starts and pays the offered day.");
    daily->node("loginRewardPanel", &DailyRewardUI::loginRewardPanel)
        .nodeList("listLoginItem", [](DailyRewardUI& d, std::vector<engine::SceneObject*> nodes) {
            // Nodes without a LoginItem are left out, so the list holds usable tiles in the order
            // of the nodes.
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
    // Further fields are added to the table begun above; the order of these statements does not
    // matter as long as they run before the return.
    daily->node("collectButton", &DailyRewardUI::collectButton).note("shown only while a day is on offer");
    daily->node("doubleButton", &DailyRewardUI::doubleButton)
        .note("the doubled collection through a rewarded break; shown with collect")
        .component("buttonRow", &DailyRewardUI::buttonRow)
        .note("a grid, laid out again when the collect buttons come or go");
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
        .component("sprButton", &L::sprButton)
        .component("sprIcon", &L::sprIcon)
        .nodeList("anhSang",
                  [](L& spin, std::vector<engine::SceneObject*> nodes) {
                      // Unlike the picture and login lists, no node is filtered out here, which
                      // keeps index i of the list in step with slot i of the wheel.
                      for (engine::SceneObject* n : nodes) spin.anhSang.emplace_back(n);
                  })
        .note("one highlight per slot, in slot order");
    // The two packs differ in their pack id and in the node names for icon and panel: "IconGift"
    // and "PanelGift" here, "iconSale" and "panelSale" for the holiday pack.
    auto starter = offerPanelFields<PanelStarter>("PanelStarter", "The starter pack's icon and panel.",
                                                  "starter", "IconGift", "PanelGift");
    auto holiday = offerPanelFields<ChristmastPanel>("ChristmastPanel", "The holiday pack's icon and panel.",
                                                     "holiday", "iconSale", "panelSale");
    auto hold = engine::fieldsOf<ButtonLongPress>(
        "ButtonLongPress", "A hold-to-act button: an operation every frame while held, another on release.");
    // Both lists go through the same reader. The key is passed twice, once as the field's name and
    // once for the reader to look up, and the two must match.
    hold->custom("onLongPressStart", "list of {target: node path, message}", "[]", "",
                 longPressMessages("onLongPressStart", true))
        .custom("onLongPressEnd", "list of {target: node path, message}", "[]", "",
                longPressMessages("onLongPressEnd", false));
    // A table reaches the caller only through this list, so a new component has to be added here
    // as well as described above.
    return {daily, item, bonus, spin, starter, holiday, hold};
}

} // namespace game
