#pragma once

#include "engine/physics/joint.h"

namespace engine {

// Holds this body in its pose relative to the connected body (or the world) at the first build.
class FixedJoint : public Joint {
public:
    // Kept for content written for solvers that pre-process joints; Bullet has no such pass, so it
    // changes nothing here.
    bool enablePreprocessing() const { return enablePreprocessing_; }
    void setEnablePreprocessing(bool e) { enablePreprocessing_ = e; }

private:
    std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, btRigidBody& b,
                                                      const Frames& frames) override;
    bool enablePreprocessing_ = true;
};

} // namespace engine
