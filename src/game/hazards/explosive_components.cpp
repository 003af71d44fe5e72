#include "game/common/content_fields.h"
#include "game/hazards/bomb.h"
#include "game/hazards/explosive.h"
#include "game/hazards/hazards_components.h"
#include "game/ragdoll/kit_fields.h"

namespace game {

using engine::Range;

namespace {

// The blast settings an explosive and a bomb share.
template <typename C> void blastFields(engine::Fields<C>& t, float trigger, float force, float radius) {
    t.number("triggerForce", &C::triggerForce, trigger, Range::from(0, bounds::kForce))
        .note("a contact faster than this, in whole units, sets it off")
        .number("blowForce", &C::blowForce, force, Range::from(0, bounds::kForce).named("force"))
        .number("blowRadius", &C::blowRadius, radius, Range::above(0, 1000).named("radius"))
        .number("shakeDuration", &C::shakeDuration, 0.4f, Range::from(0, 10).named("time"))
        .note("seconds of camera shake");
    clipField(t, "explosionClip", &C::explosionClip);
}

} // namespace

engine::ComponentTables explosiveComponents() {
    auto explosive = engine::fieldsOf<Explosive>("Explosive", "Blows up once when hit hard, pushing "
                                                              "everything near it away.");
    blastFields(*explosive, 20.0f, 60.0f, 6.0f);

    auto bomb = engine::fieldsOf<Bomb>("Bomb", "A kit that blows up when used, on a hard landing or "
                                               "when an arrow hits it.");
    kitFields(*bomb);
    blastFields(*bomb, 40.0f, 12.0f, 5.0f);
    return {explosive, bomb};
}

} // namespace game
