#pragma once

#include "game/ragdoll/instantiate_object.h"

#include <string>

namespace game {

class Doll;

// A vehicle of the catalogue. Parts, wheels, grips and breaking join it with the vehicle layer; for
// now it carries its identity, its pose prefix and the counters the round reads.
class Vehicle : public InstantiateObject {
public:
    std::string prefix = "NoVehicle";
    int totalBreaks = 0;
    int holdMultiple = 1;
    bool running = false;
    bool allowSound = true;

    virtual void startEngine(float amount, Doll* d);
    virtual void stopEngine() { running = false; }
};

} // namespace game
