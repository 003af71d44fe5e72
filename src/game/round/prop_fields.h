#pragma once

#include "game/common/content_fields.h"
#include "game/round/prop.h"

#include <string>

namespace game {

// The fields of every prop; a hazard prop's table adds its own after them.
template <typename P> void propFields(engine::Fields<P>& t) {
    using engine::FieldReader;
    // A hazard prop is a prop wherever the catalogue lists props.
    t.countsAs("Prop");
    t.integer("id", &Prop::id, -1, engine::Range::from(-1, bounds::kCount))
        .integer("price", &Prop::price, 0, engine::Range::from(0, bounds::kPrice))
        .custom("itemName", "string", "the node's name", "",
                [](const FieldReader& f) -> typename engine::Fields<P>::Apply {
                    if (!f.has("itemName"))
                        return [](P& p, engine::BuildContext*) { p.itemName = p.object().name(); };
                    const std::string name = f.string("itemName");
                    return [name](P& p, engine::BuildContext*) { p.itemName = name; };
                });
}

} // namespace game
