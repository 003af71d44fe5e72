/*
 * Fills the text of the in-game and menu labels from a language pack. On start, both classes take
 * the selected pack from the shared GameFlowData and pass it to their own ChangeLanguage, which
 * can also be called later with another pack to rewrite the labels in place.
 */
#include "game/lang/ingame_multilang.h"

#include "engine/ui/label.h"
#include "game/common/language_pack.h"
#include "game/progression/game_flow_data.h"

#include <utility>

namespace game {

namespace {
// A label that is not set is skipped, so a scene may leave some out.
void put(const engine::Ref<engine::Label>& label, std::string text) {
    if (label) label->setText(std::move(text));
}
} // namespace

// Without a GameFlowData the labels keep the text they already have.
void IngameMultilang::start() {
    if (const GameFlowData* data = GameFlowData::instance()) ChangeLanguage(data->selectedLangpack);
}

void MenuMultilang::start() {
    if (const GameFlowData* data = GameFlowData::instance()) ChangeLanguage(data->selectedLangpack);
}

void IngameMultilang::ChangeLanguage(const LanguagePack& p) {
    // These two get a colon after the translated word, so they stay out of the table below, which
    // sets the text as it is.
    put(lbScore, p["score"] + ":");
    put(lbBest, p["best"] + ":");
    // Holds the addresses of the label members, so no reference is copied. Add a label here to
    // have it translated.
    const std::pair<const engine::Ref<engine::Label>*, const char*> rest[] = {
        {&lbDismount, "dismount"},
        {&lbReady, "ready"},
        {&lbReset, "reset"},
        {&lbClearProp, "clearprop"},
        {&lbPause, "pause"},
        {&lbToMenu, "tomenu"},
        {&lbResume, "resume"},
        {&lbComplete, "dismountcomplete"},
        {&lbcoins, "coinearned"},
        {&lbdamage, "damagescore"},
        {&lbair, "airtimescore"},
        {&lbflip, "flipscore"},
        {&lbbone, "bonebreakingscore"},
        {&lbvehicle, "vehiclebreakingscore"},
        {&lbdis, "dismemberscore"},
        {&lbagain, "again"},
        {&lbtolevel, "tolevels"},
        {&lbeject, "eject"},
        {&lbusekit, "usekit"},
        {&lbDoll, "doll"},
        {&lbVehicle, "vehicle"},
        {&lbProps, "prop"},
        {&lbKit, "kit"},
        {&lbPose, "nextpose"},
    };
    for (const auto& [label, key] : rest) put(*label, p[key]);
}

void MenuMultilang::ChangeLanguage(const LanguagePack& p) {
    put(lbtap, p["taptostart"]);
    put(lbshopcoin, p["shopcoin"]);
    put(lbtitledaily, p["dailyloginreward"]);
    put(lbtitleachie, p["achievements"]);
    put(lbearnedachie, p["achievementsearned"]);
    put(lbtitleselectmap, p["selectlevel"]);
    put(lbchar, p["doll"]);
    put(lbveh, p["vehicle"]);
    put(lbkit, p["prop"]);
    put(lbprop, p["kit"]);
}

} // namespace game
