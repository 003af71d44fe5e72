#include "game/ads/open_ad.h"

#include "engine/core/log.h"
#include "engine/host/host_activity.h"

namespace game {

void OpenAD::YSAD(const std::string& actionName) {
    engine::Log::info("{} 播放广告", actionName);
    engine::HostActivity::call(actionName);
}

void OpenAD::ADVideo(const std::string& actionName, std::function<void()>,
                     engine::Ref<engine::SceneObject> requester) {
    // The completion action is deliberately not kept: the reward arrives only through the host.
    engine::Log::info("{} 播放视频广告", actionName);
    engine::HostActivity::call(actionName, std::move(requester));
}

double OpenAD::videoWait(const std::string& actionName) const {
    return engine::HostActivity::secondsUntilAvailable(actionName);
}

} // namespace game
