/*
 * Builds the tables that tie field names to the members of IngameMultilang, MenuMultilang and
 * LangLabel, and returns them as one list. The first two tables only bind labels, while the
 * LangLabel table also checks what it is given. No text is chosen or written here: the components
 * do that in their own start().
 */
#include "game/lang/lang_components.h"

#include "engine/ui/label.h"
#include "game/lang/ingame_multilang.h"
#include "game/lang/lang_label.h"

namespace game {

engine::ComponentTables langComponents() {
    using I = IngameMultilang;
    auto round =
        engine::fieldsOf<I>("IngameMultilang", "Puts the chosen language's texts on the round's labels.");
    // lbvehicle and lbVehicle are separate labels whose names differ only in the case of one
    // letter. Both members have the same type, so a mix-up here would still compile and put a text
    // on the wrong label.
    round->components<engine::Label>(
        {{"lbScore", &I::lbScore}, {"lbBest", &I::lbBest},       {"lbDismount", &I::lbDismount},
         {"lbReady", &I::lbReady}, {"lbReset", &I::lbReset},     {"lbClearProp", &I::lbClearProp},
         {"lbPause", &I::lbPause}, {"lbToMenu", &I::lbToMenu},   {"lbResume", &I::lbResume},
         {"lbeject", &I::lbeject}, {"lbusekit", &I::lbusekit},   {"lbComplete", &I::lbComplete},
         {"lbcoins", &I::lbcoins}, {"lbdamage", &I::lbdamage},   {"lbair", &I::lbair},
         {"lbflip", &I::lbflip},   {"lbbone", &I::lbbone},       {"lbvehicle", &I::lbvehicle},
         {"lbdis", &I::lbdis},     {"lbagain", &I::lbagain},     {"lbtolevel", &I::lbtolevel},
         {"lbDoll", &I::lbDoll},   {"lbVehicle", &I::lbVehicle}, {"lbProps", &I::lbProps},
         {"lbKit", &I::lbKit},     {"lbPose", &I::lbPose}});

    using M = MenuMultilang;
    auto menu =
        engine::fieldsOf<M>("MenuMultilang", "Puts the chosen language's texts on the menu's labels.");
    // The names match the members one to one, lbkit and lbprop included; the crosswise texts are
    // not undone here.
    menu->components<engine::Label>({{"lbtap", &M::lbtap},
                                     {"lbshopcoin", &M::lbshopcoin},
                                     {"lbtitledaily", &M::lbtitledaily},
                                     {"lbtitleachie", &M::lbtitleachie},
                                     {"lbearnedachie", &M::lbearnedachie},
                                     {"lbtitleselectmap", &M::lbtitleselectmap},
                                     {"lbchar", &M::lbchar},
                                     {"lbveh", &M::lbveh},
                                     {"lbkit", &M::lbkit},
                                     {"lbprop", &M::lbprop}});

    auto label =
        engine::fieldsOf<LangLabel>("LangLabel", "Shows a language pack's text on the node's Label.");
    // LangLabel::start() quietly leaves the label as it is when the pack lacks the key, so a key
    // left out or empty would go unnoticed in play. It is refused here instead.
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
