#include "game/common/dont_destroy_on_load_this.h"

#include "engine/content/template.h"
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

void registerCommonComponents() {
    engine::ComponentRegistry::add(
        "DontDestroyOnLoadThis",
        [](engine::SceneObject& o, const engine::FieldReader& r, engine::BuildContext&) {
            r.allowOnly({"type"});
            o.addComponent<DontDestroyOnLoadThis>();
        });
}

} // namespace game
