/*
 * Builds the field tables through which content sets up arrows, exploding blades, arrow showers
 * and two kinds of turret. Each table ties content names to member pointers, mostly with a default
 * and an allowed range, and some fields carry a note. The turrets share one template for their
 * common fields, and projectileComponents returns the five finished tables together. No flight or
 * firing logic lives here.
 */
#include "game/common/content_fields.h"
#include "game/hazards/arrow.h"
#include "game/hazards/arrow_shower.h"
#include "game/hazards/arrow_turret.h"
#include "game/hazards/blade_turret.h"
#include "game/hazards/exploding_blade.h"
#include "game/hazards/hazards_components.h"
#include "game/round/prop_fields.h"

namespace game {

using engine::Range;

namespace {

// Shared by the arrow and the blade, so a new limit here changes what both accept.
const Range kSpeed = Range::above(0, 1000).named("speed");
const Range kDelay = Range::from(0, bounds::kTime).named("time");
// Counts volleys for the shower but single blades for the blade turret. At two arrows a volley,
// the upper end of 1000 stands for 2000 arrows there.
const Range kShots = Range::from(0, 1000);

// T has to offer arrowPrefab, aimer, barrel and delayShoot under exactly these names, or the
// template does not compile. `shot` goes along with the prefab field and is where the two callers
// differ.
template <typename T> void turretFields(engine::Fields<T>& t, const char* shot) {
    t.countsAs("Prop");
    propFields(t);
    templateField(t, "arrowPrefab", &T::arrowPrefab, shot);
    t.nodes({{"aimer", &T::aimer}, {"barrel", &T::barrel}})
        .number("delayShoot", &T::delayShoot, 0.15f, kDelay)
        .note("game seconds between shots");
}

} // namespace

engine::ComponentTables projectileComponents() {
    auto arrow = engine::fieldsOf<Arrow>("Arrow", "A shot that flies straight and sticks into what it hits; "
                                                  "needs a trigger collider and a kinematic body.");
    // The string is the name content uses, the pointer is the C++ side: renaming the member leaves
    // content alone, changing the string does not.
    arrow->number("speed", &Arrow::speed, 45.0f, kSpeed)
        .note("units per second; a hit on a doll part hurts this much times the part's multiplier");
    clipField(*arrow, "shootClip", &Arrow::shootClip);
    clipField(*arrow, "hitClip", &Arrow::hitClip);

    auto blade = engine::fieldsOf<ExplodingBlade>(
        "ExplodingBlade", "A flying blade that blows up against walls at once and a second after "
                          "sticking into a body; needs a trigger collider and a kinematic body.");
    // A note belongs to the field just before it in the chain, so a field inserted between the two
    // would take the note over.
    blade->number("speed", &ExplodingBlade::speed, 40.0f, kSpeed)
        .node("spinner", &ExplodingBlade::spinner)
        .note("drawn turning while it flies")
        .number("spinSpeed", &ExplodingBlade::spinSpeed, 900.0f, Range::from(-100000, 100000))
        .note("degrees per second")
        .number("triggerForce", &ExplodingBlade::triggerForce, 20.0f, Range::from(0, bounds::kForce))
        .note("once stuck: a contact faster than this, in whole units, sets it off")
        .number("blowForce", &ExplodingBlade::blowForce, 60.0f, Range::from(0, bounds::kForce).named("force"))
        .number("blowRadius", &ExplodingBlade::blowRadius, 6.0f, Range::above(0, 1000).named("radius"))
        .number("shakeDuration", &ExplodingBlade::shakeDuration, 0.4f, Range::from(0, 10).named("time"))
        .note("seconds of camera shake");
    clipField(*blade, "explosionClip", &ExplodingBlade::explosionClip);

    auto shower = engine::fieldsOf<ArrowShower>(
        "ArrowShower", "Shoots volleys of two arrows along its up axis once the doll enters its trigger.");
    templateField(*shower, "arrowPrefab", &ArrowShower::arrowPrefab, "arrow");
    // With the defaults, five volleys 0.3 seconds apart put the last about 1.2 seconds after the
    // first, and a shootRange of 6 spreads the starts over 12 units.
    shower->integer("arrowCount", &ArrowShower::arrowCount, 5, kShots)
        .note("volleys")
        .number("delayShoot", &ArrowShower::delayShoot, 0.3f, kDelay)
        .note("game seconds between volleys")
        .number("shootRange", &ArrowShower::shootRange, 6.0f, Range::from(0, bounds::kPlace))
        .note("how far either way along its right axis an arrow may start");

    auto arrowTurret = engine::fieldsOf<ArrowTurret>(
        "ArrowTurret", "A prop that aims at the doll part entering its trigger and fires ten arrows at it.");
    // Adds no count field, so this table gives content no way to change the number of arrows,
    // unlike the blade turret below.
    turretFields(*arrowTurret, "arrow");

    auto bladeTurret = engine::fieldsOf<BladeTurret>(
        "BladeTurret", "A prop that aims at the doll part entering its trigger and fires exploding blades.");
    turretFields(*bladeTurret, "blade");
    bladeTurret->integer("arrowCount", &BladeTurret::arrowCount, 3, kShots).note("blades a round");

    // A table left out of this list would be built above and then never reach the caller.
    return {arrow, blade, shower, arrowTurret, bladeTurret};
}

} // namespace game
