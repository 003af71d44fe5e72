#pragma once

#include "game/ragdoll/instantiate_object.h"

namespace game {

class Doll;

// A kit attached to the doll. Attaching to a named part, starting and using arrive with the kit
// layer; the base keeps the contract the round relies on.
class Kit : public InstantiateObject {
public:
    // Hangs the kit on the doll.
    virtual void Attach(Doll* d);
    virtual void startKit(Doll* d) { (void)d; started = true; }
    // Fires the kit; the result says whether the kit can be used again (greater than 0).
    virtual int Use() { return 0; }
    bool started = false;
};

} // namespace game
