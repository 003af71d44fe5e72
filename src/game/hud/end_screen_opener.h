#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/round/core/game_state.h"

#include <string>

namespace game {

class GameController;
class EndgameUIController;

// Opens the end screen when a round ends and closes it when the next one is prepared, until the
// in-round interface takes that job. It lives with the run's systems and follows whichever round
// controller is loaded, building the end screen into the controller's scene the first time.
class EndScreenOpener : public engine::Component {
public:
    std::string screenTemplate = "ui/end_screen";

    void update() override;

    EndgameUIController* endgame() const { return endgame_.get(); }

private:
    void follow(GameController& gc);
    void OnGameStateChange(GAMESTATE state);

    engine::Ref<GameController> followed_;
    engine::Ref<EndgameUIController> endgame_;
    engine::Subscription states_;
    GAMESTATE previous_ = GAMESTATE::JUST_LOADED;
};

} // namespace game
