#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/common/singleton.h"

#include <functional>
#include <string>

namespace game {

// The ad service: asks the host for interstitials and rewarded videos by placement name. A video's
// reward never comes from here; the host sends the requester's completion operation by name.
class OpenAD : public Singleton<OpenAD> {
public:
    void YSAD(const std::string& actionName);
    void ADVideo(const std::string& actionName, std::function<void()> action = {},
                 engine::Ref<engine::SceneObject> requester = {});
    // Real seconds until the host has a video for actionName again; 0 when it has one now.
    double videoWait(const std::string& actionName) const;

private:
    friend class Singleton<OpenAD>;
    OpenAD() = default;
};

} // namespace game
