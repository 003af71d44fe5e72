#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace game {

// Keeps its object alive across scene loads; a copy in a scene loaded again destroys its own
// object, so exactly the first copy lives.
class DontDestroyOnLoadThis : public engine::Component {
public:
    static engine::Ref<DontDestroyOnLoadThis> instance;

    void awake() override;
};

} // namespace game
