#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <string>

namespace engine {
class Label;
class Tween;
} // namespace engine

namespace game {

struct UnlockMission;
class GameFlowData;
class LanguagePack;

// The small panel of the gameplay scene that slides in to show the level's unlock mission, its
// progress and its reward.
class PanelMission : public engine::Component {
public:
    engine::Ref<engine::Tween> tweener; // slides the panel in (forward) and out (reverse)
    engine::Ref<engine::Label> lbDesc;
    engine::Ref<engine::Label> lbReward;
    engine::Ref<engine::SceneObject> tickicon;
    // How long the panel stays in before TweenBack slides it out, in game seconds.
    float stayTime = 2.5f;

    // Fills the panel and slides it in; a mission of type None shows nothing.
    void ShowMission(const UnlockMission& um);
    // Slides the panel out after `stayTime` game seconds; a new ShowMission or TweenBack cancels it.
    void TweenBack();
    // Slides the panel out at once (a round whose mission is not shown).
    void hideMission();
    // Whether the panel is in or on its way in.
    bool shown() const;

    // "Reward:Ghost", "Reward: Training Ground", "Reward:500 coins".
    static std::string rewardText(const UnlockMission& um, const GameFlowData& data,
                                  const LanguagePack& pack);

private:
    engine::SequenceHandle pending_;
};

} // namespace game
