#pragma once

#include "engine/core/component.h"

namespace game {

// The menu scene's way into a round until the full main menu arrives: "Play" starts the chosen
// level the way the main menu will (normal time, a 0.02 s step, then the gameplay scene).
class MenuStart : public engine::Component {
public:
    void awake() override;
    void Play();
};

} // namespace game
