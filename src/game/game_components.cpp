/*
 * Gathers the functions that make the field tables of all component types and feeds their tables
 * to the content loader. The list holds function pointers, so reading it makes no table; a table
 * comes into being when its source is called. Registration walks the list in order, engine entries
 * before game entries. The list and the done mark are function-local statics, so the first call
 * does the work and later calls find it finished.
 */
#include "game/game_components.h"

#include "engine/audio/audio_components.h"
#include "engine/physics/physics_components.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_components.h"
#include "game/ads/ads_components.h"
#include "game/common/common_components.h"
#include "game/hazards/hazards_components.h"
#include "game/hud/hud_components.h"
#include "game/lang/lang_components.h"
#include "game/menus/item_shop_components.h"
#include "game/menus/menu_components.h"
#include "game/presentation/presentation_components.h"
#include "game/progression/progression_components.h"
#include "game/ragdoll/ragdoll_components.h"
#include "game/replay/replay_components.h"
#include "game/rewards/rewards_components.h"
#include "game/round/round_components.h"
#include "game/shop/shop_components.h"

namespace game {

// Hands out a reference to one static vector that lives until the process ends, so a caller may
// hold on to it.
const std::vector<engine::ComponentTables (*)()>& componentTableSources() {
    // Every content type, engine and game, in one list: a new component's table is added here.
    static const std::vector<engine::ComponentTables (*)()> sources = {engine::physicsComponents,
                                                                       engine::renderComponents,
                                                                       engine::uiComponents,
                                                                       engine::audioComponents,
                                                                       commonComponents,
                                                                       ragdollComponents,
                                                                       roundComponents,
                                                                       hazardComponents,
                                                                       progressionComponents,
                                                                       presentationComponents,
                                                                       hudComponents,
                                                                       langComponents,
                                                                       shopComponents,
                                                                       menuComponents,
                                                                       itemShopComponents,
                                                                       adsComponents,
                                                                       rewardsComponents,
                                                                       replayComponents};
    return sources;
}

// C++ runs the initializer of a local static once, and threads that arrive meanwhile wait for it,
// so nobody returns with half the tables registered. If a source threw, the static would stay
// unset and the next call would start again from the first table.
void registerGameComponents() {
    // The tables are the same every time, and making them (a few hundred fields with their readers)
    // is a good part of a start: once a process is enough, however many apps and callers ask.
    static const bool registered = [] {
        for (auto source : componentTableSources()) engine::registerTables(source());
        // The value carries no news; it gives the static something to be initialized with.
        return true;
    }();
    (void)registered;
}

// Registers the full set, not a menu subset, so calling this and registerGameComponents in either
// order still registers once.
void registerMenuComponents() { registerGameComponents(); }

} // namespace game
