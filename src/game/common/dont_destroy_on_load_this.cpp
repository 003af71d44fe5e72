#include "game/common/dont_destroy_on_load_this.h"

#include "engine/core/scene_object.h"

namespace game {

engine::Ref<DontDestroyOnLoadThis> DontDestroyOnLoadThis::instance;

void DontDestroyOnLoadThis::awake() {
    if (instance && instance.get() != this) {
        object().destroy();
        return;
    }
    instance = this;
    object().dontDestroyOnLoad();
}

} // namespace game
