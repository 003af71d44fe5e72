#pragma once

#include "engine/core/component.h"
#include "game/progression/shop_type.h"

namespace game {

class PropPlacer;

// The in-round list from which the player picks the doll, the vehicle, the kit or a slot's prop.
// The round opens it from its buttons, yet the list builds on the round (a pick spawns through
// the controller), so the list fills this face and the round asks through it.
class SelectionList : public engine::Component {
public:
    // Opens the list of one kind; `slot` is the prop slot to fill, or null.
    virtual void showList(SHOP_TYPE t, PropPlacer* slot) = 0;
    virtual void hide() = 0;
    virtual bool isOpen() const = 0;
};

} // namespace game
