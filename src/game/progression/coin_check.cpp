/*
 * Shares one coin shop handle across screens: enrolment fills it while it is empty, and otherwise
 * the first lookup that finds a shop stores it.
 */
#include "game/progression/coin_check.h"

#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"

namespace game {

engine::Ref<CoinCheck> CoinCheck::enrolled_;

CoinCheck* CoinCheck::instance() {
    if (enrolled_) return enrolled_.get();
    if (auto* scenes = engine::SceneManager::active())
        if (auto* found = scenes->current().findObjectOfType<CoinCheck>(true)) enrolled_ = found;
    return enrolled_.get();
}

void CoinCheck::enrol(CoinCheck& shop) {
    if (!enrolled_) enrolled_ = &shop;
}

} // namespace game
