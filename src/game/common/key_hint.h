#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/common/game_settings.h"

namespace game {

// The little key badge beside a button ("Esc", "Space"): shows the key the player has bound to the
// action, and follows a rebinding at once.
class KeyHint : public engine::Component {
public:
    GameAction action = GameAction::Launch;

    void start() override;

private:
    void show(const SettingsValues& v);
    engine::Subscription changes_;
};

} // namespace game
