#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/round/core/game_state.h"
#include "game/round/core/score.h"

#include <memory>

namespace game {

class Doll;

// What a round did beyond its score, for the round's report: explosions set off and kit uses.
struct RoundStats {
    int blasts = 0;
    int kitUses = 0;
};

// What the round's participants ask of the round they take part in: the doll, the vehicles, the
// game clock, the power bar, the camera and the hazards. The round controller builds the doll and
// the vehicle, so it sits above all of them; it fills this face, and they reach the round through
// `instance` without knowing the controller, its spawning or its screens.
class RoundContext : public engine::Component {
public:
    // The round of the scene, registered by its controller when it wins; empty in a bare scene.
    static engine::Ref<RoundContext> instance;

    // The round's scorer; made with the round and kept for the scene's life.
    std::unique_ptr<Score> score;
    // Cleared when a new round is set up.
    RoundStats stats;

    // Every explosion calls this once, whatever set it off.
    static void noteBlast() {
        if (RoundContext* round = instance.get()) ++round->stats.blasts;
    }

    virtual GAMESTATE State() const = 0;
    // The doll of the round, or null between its builds.
    virtual Doll* roundDoll() const = 0;

    virtual void startSimulate(float amount) = 0;
    virtual void readySimulate() = 0;
    virtual void resetSimulate() = 0;
    virtual void startCountEndGame() = 0;
    virtual void stopCountEndgame() = 0;
    virtual void endGame() = 0;
    // The doll has let go of its vehicle: ejecting has nothing left to do.
    virtual void dollLetGo() = 0;
};

} // namespace game
