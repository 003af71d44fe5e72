#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

// Whether the balance covers a price, opening the coin shop when it does not: every screen that
// sells for coins asks this first. The coin shop answers it, but it sits with the menus, above the
// round's screens, so it fills this face and the end screen asks through it.
class CoinCheck : public engine::Component {
public:
    // The coin shop that registered; when none has, the first one found in the loaded scene.
    static CoinCheck* instance();
    // Registers the run's coin shop (the first one wins, as it does for the shop itself).
    static void enrol(CoinCheck& shop);

    // Never spends.
    virtual bool CheckEnoughCoin(int price) = 0;

private:
    static engine::Ref<CoinCheck> enrolled_;
};

} // namespace game
