#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "game/common/single_instance.h"

namespace game {

// Keeps its object alive across scene loads; a copy in a scene loaded again destroys its own
// object, so exactly the first copy lives.
class DontDestroyOnLoadThis : public engine::Component, public SingleInstance<DontDestroyOnLoadThis> {
public:
    void awake() override;
    void onDestroy() override;
};

} // namespace game
