#include "game/ragdoll/kit.h"

#include "engine/core/scene_object.h"
#include "game/ragdoll/doll.h"

namespace game {

void Kit::Attach(Doll* d) {
    if (!d) return;
    object().transform().setParent(&d->object().transform(), false);
}

} // namespace game
