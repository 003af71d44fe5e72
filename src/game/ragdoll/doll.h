#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "game/ragdoll/instantiate_object.h"

#include <string>
#include <vector>

namespace game {

class Vehicle;

// The doll of a round. This is the round's view of it: the launch, the rest check that ends the
// round and the 90-second limit; the body parts, postures, grips and awards arrive with the ragdoll
// layer, which fills the counters below.
class Doll : public InstantiateObject {
public:
    engine::Ref<engine::SceneObject> pushStart;
    // The body whose speed tells whether the doll has come to rest (the root when not given).
    engine::Ref<engine::SceneObject> hip;
    std::string savedPrefix;
    int currentPose = 0;

    bool simulating = false;
    double timeStart = 0.0;
    float rTime = 0.0f;         // game seconds since the launch
    float totalAirTime = 0.0f;
    float flipCount = 0.0f;
    std::vector<std::string> brokenParts;
    std::vector<std::string> tornParts;
    float gripSeconds = 0.0f;
    bool holdingVehicle = false;

    void fixedUpdate() override;

    virtual void StartSimulate(float power, Vehicle* vehicle);
    virtual void Eject();
    virtual void loadPose(const std::string& prefix, int index);
    virtual void nextPose() {}
    virtual void prevPose() {}
    virtual void SetFace(const void* texture, float aspect) { (void)texture, (void)aspect; }

    // Speed of the hip, which decides whether the doll has come to rest.
    virtual float hipSpeed() const;

    static constexpr float kRestSpeed = 7.0f;
    static constexpr float kTimeLimit = 90.0f;

protected:
    // The end-of-round checks, once per physics step while simulating.
    void checkEnd();
};

} // namespace game
