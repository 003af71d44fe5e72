#pragma once

#include "engine/content/template.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

#include <string>

namespace game {

// Binders for the node-path fields of the game's content factories. The path is resolved once the
// whole template is built; a path that names nothing is reported by the build with the field's
// JSON path, and so is a node without the component the field needs.

inline void objectField(engine::BuildContext& ctx, const engine::FieldReader& f, const std::string& key,
                        engine::Ref<engine::SceneObject>& out, bool optional = true) {
    ctx.objectRef(
        f, key, [&out](engine::SceneObject& o) { out = &o; }, optional);
}

template <typename T>
void componentField(engine::BuildContext& ctx, const engine::FieldReader& f, const std::string& key,
                    engine::Ref<T>& out, bool optional = true) {
    const std::string where = f.pathOf(key);
    const std::string& file = f.file();
    ctx.objectRef(
        f, key,
        [&out, where, file](engine::SceneObject& o) {
            T* c = o.getComponent<T>();
            if (!c)
                throw engine::ContentError(file, where,
                                           "the node \"" + o.name() + "\" lacks the component this needs");
            out = c;
        },
        optional);
}

} // namespace game
