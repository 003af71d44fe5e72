/*
 * Builds the field tables that let content name the advert components and fill in their members.
 * Fields are chained onto the tables of the two components that take them, and all the tables are
 * returned in one list.
 */
#include "game/ads/ads_components.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/ads/ad_manager.h"
#include "game/ads/purchase_confirm.h"
#include "game/ads/reward_break.h"
#include "game/ads/reward_video_button.h"

namespace game {

engine::ComponentTables adsComponents() {
    // The break's length and skip moment are the host's rule, not the screen's.
    auto pause =
        engine::fieldsOf<RewardBreak>("RewardBreak", "The counted pause that stands in for a video.");
    // The skip button and its label may be left out: RewardBreak::show tests each reference before
    // using it.
    pause->component("countdown", &RewardBreak::countdown)
        .required()
        .component("skipButton", &RewardBreak::skipButton)
        .component("skipLabel", &RewardBreak::skipLabel);

    auto video = engine::fieldsOf<RewardVideoButton>(
        "RewardVideoButton", "A button that asks for a rewarded video and shows the wait for the next.");
    video->string("placement", &RewardVideoButton::placement, "")
        .required()
        .check([](const RewardVideoButton& b, const engine::FieldReader& f) {
            // The button passes this name to OpenAD::videoWait, so an empty one is refused while
            // content is read.
            if (b.placement.empty()) f.fail("placement", "expected the video's placement");
        })
        .component("label", &RewardVideoButton::label)
        .string("key", &RewardVideoButton::key, "watch")
        .note("the pack text it shows while a video is available");

    // The tables without fields need no further set-up; PurchaseConfirm's callback is set in code
    // by its present().
    return {engine::fieldsOf<AddADManager>("AddADManager", "Where the host's advert callbacks arrive."),
            engine::fieldsOf<Add30AD>("Add30AD", "Offers a video between rounds."), pause, video,
            engine::fieldsOf<PurchaseConfirm>(
                "PurchaseConfirm", "The desktop's stand-in for a store: confirm a pack, nothing charged.")};
}

} // namespace game
