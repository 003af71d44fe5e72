#include "game/lang/lang_components.h"

#include "engine/ui/label.h"
#include "game/lang/ingame_multilang.h"
#include "game/lang/lang_label.h"

namespace game {

engine::ComponentTables langComponents() {
    using I = IngameMultilang;
    auto round =
        engine::fieldsOf<I>("IngameMultilang", "Puts the chosen language's texts on the round's labels.");
    round->component("lbScore", &I::lbScore)
        .component("lbBest", &I::lbBest)
        .component("lbDismount", &I::lbDismount)
        .component("lbReady", &I::lbReady)
        .component("lbReset", &I::lbReset)
        .component("lbClearProp", &I::lbClearProp)
        .component("lbPause", &I::lbPause)
        .component("lbToMenu", &I::lbToMenu)
        .component("lbResume", &I::lbResume)
        .component("lbeject", &I::lbeject)
        .component("lbusekit", &I::lbusekit)
        .component("lbComplete", &I::lbComplete)
        .component("lbcoins", &I::lbcoins)
        .component("lbdamage", &I::lbdamage)
        .component("lbair", &I::lbair)
        .component("lbflip", &I::lbflip)
        .component("lbbone", &I::lbbone)
        .component("lbvehicle", &I::lbvehicle)
        .component("lbdis", &I::lbdis)
        .component("lbagain", &I::lbagain)
        .component("lbtolevel", &I::lbtolevel)
        .component("lbDoll", &I::lbDoll)
        .component("lbVehicle", &I::lbVehicle)
        .component("lbProps", &I::lbProps)
        .component("lbKit", &I::lbKit)
        .component("lbPose", &I::lbPose);

    using M = MenuMultilang;
    auto menu =
        engine::fieldsOf<M>("MenuMultilang", "Puts the chosen language's texts on the menu's labels.");
    menu->component("lbtap", &M::lbtap)
        .component("lbshopcoin", &M::lbshopcoin)
        .component("lbtitledaily", &M::lbtitledaily)
        .component("lbtitleachie", &M::lbtitleachie)
        .component("lbearnedachie", &M::lbearnedachie)
        .component("lbtitleselectmap", &M::lbtitleselectmap)
        .component("lbchar", &M::lbchar)
        .component("lbveh", &M::lbveh)
        .component("lbkit", &M::lbkit)
        .component("lbprop", &M::lbprop);

    auto label =
        engine::fieldsOf<LangLabel>("LangLabel", "Shows a language pack's text on the node's Label.");
    label->string("key", &LangLabel::key, "")
        .required()
        .check([](const LangLabel& l, const engine::FieldReader& f) {
            if (l.key.empty()) f.fail("key", "expected the key of a language pack text");
        })
        .string("suffix", &LangLabel::suffix, "")
        .note("written after the text");
    return {round, menu, label};
}

} // namespace game
