/*
 * Claims the single instance before marking its object to outlive scene loads; destruction gives
 * the claim back.
 */
#include "game/common/dont_destroy_on_load_this.h"

#include "engine/core/scene_object.h"

namespace game {

void DontDestroyOnLoadThis::awake() {
    if (!claimInstance()) return;
    object().dontDestroyOnLoad();
}

void DontDestroyOnLoadThis::onDestroy() { releaseInstance(); }

} // namespace game
