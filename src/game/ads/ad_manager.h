#pragma once

#include "engine/core/component.h"

namespace game {

// Makes sure an ad manager object exists (loading "ADManager" when the scene has none) and asks
// for the start-up interstitial.
class AddADManager : public engine::Component {
public:
    void start() override;
};

// Requests an interstitial every 35 seconds of game time.
class Add30AD : public engine::Component {
public:
    float addAD = 0.0f;
    static constexpr float kPeriod = 35.0f;
    void update() override;
};

} // namespace game
