#pragma once

#include "game/common/content_fields.h"
#include "game/ragdoll/body_parts.h"
#include "game/ragdoll/kit.h"

namespace game {

// The fields of every kit; a kit kind's table adds its own after them.
template <typename K> void kitFields(engine::Fields<K>& t) {
    using engine::Range;
    // A kit kind (a bomb, a missile) is a kit wherever the catalogue lists kits.
    t.countsAs("Kit");
    identityFields(t);
    t.integer("useCount", &Kit::useCount, 0, Range::from(0, bounds::kCount))
        .string("partToAttach", &Kit::partToAttach, "")
        .required()
        .check([](const Kit& k, const engine::FieldReader& f) {
            if (!isBodyPartName(k.partToAttach))
                f.fail("partToAttach", "there is no body part \"" + k.partToAttach + "\"");
        })
        .vec3("localAttachPosition", &Kit::localAttachPosition, glm::vec3(0.0f),
              Range::from(-bounds::kPlace, bounds::kPlace));
}

} // namespace game
