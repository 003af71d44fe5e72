#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"

namespace game {

class GameController;
class Prop;

// A slot of the level where the player may put one prop.
class PropPlacer : public engine::Component {
public:
    engine::Ref<Prop> currentProp;
    engine::Ref<GameController> gameController;

    // Raised by Choose: the in-round list of props opens for this slot.
    static engine::Event<PropPlacer*> OnChoose;

    void awake() override;

    void Choose();
    // Replaces whatever is on the slot by `prop` (moved onto the slot), or empties the slot.
    void PlaceProp(Prop* prop);
    void RemoveProp();
    // Puts a fresh copy of the slot's prop in place, so a prop moved in the last round is back.
    void ResetProp();
    void Show();
    void Hide();
};

// Puts a new prop of catalogue id `id` on the slot, or empties it when the catalogue has no such
// prop.
void placeCatalogueProp(int id, PropPlacer& slot);

} // namespace game
