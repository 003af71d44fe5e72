/*
 * Describes to the content system the hazards that move, punch, bounce or blow things about, and
 * the spot that rebuilds level pieces. Each type gets a table with defaults, limits and notes;
 * props and kits first take the fields their kind shares. The defaults here stand beside those in
 * the classes themselves, so a changed default has to be kept the same in both places.
 */
#include "engine/physics/rigid_body.h"
#include "engine/ui/tween.h"
#include "game/common/content_fields.h"
#include "game/hazards/bounce_when_hit.h"
#include "game/hazards/bouncy.h"
#include "game/hazards/boxing.h"
#include "game/hazards/hazards_components.h"
#include "game/hazards/pin_wheel.h"
#include "game/hazards/piston.h"
#include "game/hazards/respawn_spot.h"
#include "game/hazards/saw.h"
#include "game/hazards/steam.h"
#include "game/hazards/trampoline.h"
#include "game/ragdoll/kit_fields.h"
#include "game/round/prop_fields.h"

namespace game {

using engine::Range;

// The field tables of saws, pistons, gloves, bumpers, steam and the pinwheel.
engine::ComponentTables movingHazardComponents() {
    auto saw = engine::fieldsOf<Saw>("Saw", "A spinning blade that drags, spins and cuts whatever touches "
                                            "it, on every step of the contact.");
    // The side is a whole number from -1 to 1, and the default 0 leaves the direction to chance,
    // so a level that needs a fixed direction must set it.
    saw->node("rotator", &Saw::rotator)
        .note("the blade drawn turning")
        .integer("rotateSide", &Saw::rotateSide, 0, Range::from(-1, 1))
        .note("1 turns anticlockwise, -1 clockwise, 0 picks one at random")
        .number("rotateSpeed", &Saw::rotateSpeed, 360.0f, Range::from(0, 100000))
        .note("degrees per second")
        .number("torqueHit", &Saw::torqueHit, 60.0f, Range::from(0, bounds::kForce).named("force"))
        .note("drag along the rim and spin given to what touches it");

    auto piston = engine::fieldsOf<Piston>("Piston", "A ram that strokes out along its mover's down axis and "
                                                     "back, forever.");
    // The time must be above 0 because Piston::start divides by it: the defaults give 2 / 0.5 = 4
    // units per second. With random set, start overwrites both time and delay, so values given for
    // them have no effect; the stroke length stays, and the default 2 then runs at about 3.1 to
    // 6.7 units per second.
    piston->component("mover", &Piston::mover)
        .required()
        .note("a kinematic body")
        .number("amount", &Piston::amount, 2.0f, Range::from(0, bounds::kPlace))
        .note("stroke length")
        .number("time", &Piston::time, 0.5f, Range::above(0, bounds::kTime).named("time"))
        .note("seconds per stroke")
        .number("delay", &Piston::delay, 0.0f, Range::from(0, bounds::kTime).named("time"))
        .note("pause in seconds when fully out")
        .boolean("random", &Piston::random, false)
        .note("draw time from 0.3..0.65 and delay from 0..0.12 when it starts");

    auto boxing = engine::fieldsOf<Boxing>("Boxing", "A prop whose glove punches the first doll part that "
                                                     "touches it, once a round.");
    propFields(*boxing);
    // The glove is not marked as required, unlike the piston's mover, so content may leave it out.
    boxing->number("punchForce", &Boxing::punchForce, 40.0f, Range::from(0, bounds::kForce).named("force"))
        .note("impulse of the punch")
        .component("glove", &Boxing::glove)
        .note("its tween shoots the glove out");

    auto bumper = engine::fieldsOf<BounceWhenHit>("BounceWhenHit", "A bumper that throws back every doll "
                                                                   "part that hits it.");
    bumper->number("force", &BounceWhenHit::force, 30.0f, Range::from(0, bounds::kForce).named("force"))
        .note("impulse of the throw");

    auto bouncy =
        engine::fieldsOf<Bouncy>("Bouncy", "A body that springs off the ground each time it lands.");
    // The key is the same as the bumper's, but each belongs to its own table and has its own
    // default.
    bouncy->number("force", &Bouncy::force, 20.0f, Range::from(0, bounds::kForce).named("force"))
        .note("impulse of each bounce");

    auto steam = engine::fieldsOf<Steam>("Steam", "A prop whose trigger volume blows the bodies inside it "
                                                  "along its up axis.");
    propFields(*steam);
    // An acceleration acts alike on light and heavy bodies, so this number need not be tuned to
    // the mass of what drifts in.
    steam->number("windForce", &Steam::windForce, 60.0f, Range::from(0, bounds::kForce).named("force"))
        .note("acceleration, weaker in slow motion");

    auto pinWheel = engine::fieldsOf<PinWheel>("PinWheel", "A kit whose fan lifts the doll for a while on "
                                                           "each use.");
    kitFields(*pinWheel);
    // A use during a lift stops the running one and starts afresh, so lifts do not add up: with
    // the default 1.5 s, uses at 0 and 1 s lift until 2.5 s. The fan may be left out, since the
    // lift runs without it.
    pinWheel->node("fan", &PinWheel::fan)
        .note("shown only while it lifts")
        .number("launchDuration", &PinWheel::launchDuration, 1.5f,
                Range::from(0, bounds::kTime).named("time"))
        .note("seconds of lift")
        .number("launchForce", &PinWheel::launchForce, 600.0f, Range::from(0, bounds::kForce).named("force"))
        .note("upward force while it lifts");

    auto trampoline = engine::fieldsOf<Trampoline>("Trampoline", "A sprung bed that throws back along its up "
                                                                 "axis every body that lands on it.");
    // By these defaults a landing at speed 10 leaves at 10 * 0.9 + 4 = 13. One at 50 would leave
    // at 49 and is held to 40, and one at 2 is below restSpeed and is not thrown. A bounce above 1
    // is allowed and gives back more than the landing speed even without the boost.
    trampoline->number("bounce", &Trampoline::bounce, 0.9f, Range::from(0, 3))
        .note("share of the landing speed given back")
        .number("boost", &Trampoline::boost, 4.0f, Range::from(0, 1000))
        .note("speed added to every bounce")
        .number("maxSpeed", &Trampoline::maxSpeed, 40.0f, Range::from(0, 1000))
        .note("the most speed a body leaves with")
        .number("restSpeed", &Trampoline::restSpeed, 3.0f, Range::from(0, 1000))
        .note("a slower landing is not thrown back");

    auto respawn = engine::fieldsOf<RespawnSpot>("RespawnSpot", "Builds a fresh copy of a level piece here "
                                                                "for every round.");
    // ExplosiveSpot offers this same inherited member under another key, so a change to its type
    // must be carried over to that table as well.
    templateField(*respawn, "prefab", &RespawnSpot::prefab, "level piece template");
    respawn->required();

    return {saw, piston, boxing, bumper, bouncy, steam, pinWheel, trampoline, respawn};
}

} // namespace game
