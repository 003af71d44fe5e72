/*
 * Creates an ad manager object when the scene has none, and sends advert requests to OpenAD at
 * start-up and on a timer.
 */
#include "game/ads/ad_manager.h"

#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/time/time.h"
#include "game/ads/open_ad.h"
#include "game/common/assets_manager.h"

namespace game {

void AddADManager::start() {
    // Inactive objects count too, so a switched-off manager is not doubled.
    if (!scene().findIncludingInactive("ADManager")) {
        if (auto t = AssetsManager::Instance().GetAsset("ADManager")) {
            try {
                engine::SceneObject& copy = engine::instantiate(*t, scene());
                copy.setName("ADManager");
                copy.dontDestroyOnLoad();
            } catch (const std::exception& e) {
                engine::Log::error("the ad manager could not be created: {}", e.what());
            }
        }
    }
    // Asked for even when the manager could not be created.
    OpenAD::Instance().YSAD("HomePage");
}

void Add30AD::update() {
    addAD += engine::Time::deltaTime();
    if (addAD > kPeriod) {
        OpenAD::Instance().YSAD("Show30s");
        // The overshoot is dropped: a total of 35.4 restarts at 0, not 0.4.
        addAD = 0.0f;
    }
}

} // namespace game
