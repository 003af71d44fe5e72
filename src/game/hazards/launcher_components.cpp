/*
 * Describes to the content system the vehicles that throw or thrust the doll away. Each table
 * takes the fields common to vehicles first and then adds its own, with defaults, limits and
 * notes. In the chains, a note or a required mark belongs to the field named just before it, so a
 * new field must not be put between the two.
 */
#include "engine/audio/audio_source.h"
#include "game/common/content_fields.h"
#include "game/hazards/bouncy_ball.h"
#include "game/hazards/canon.h"
#include "game/hazards/explosive.h"
#include "game/hazards/firework_missile.h"
#include "game/hazards/hazards_components.h"
#include "game/hazards/ufo.h"
#include "game/ragdoll/vehicle_fields.h"

namespace game {

using engine::Range;

// The field tables of the vehicles that launch the doll instead of driving it.
engine::ComponentTables launcherComponents() {
    // Shared by the tables below, so a change to either limit applies to each launcher that uses
    // it.
    const Range force = Range::from(0, bounds::kForce).named("force");
    const Range time = Range::from(0, bounds::kTime).named("time");

    auto canon = engine::fieldsOf<Canon>("Canon", "A vehicle that fires the doll out along its hip's up axis "
                                                  "and stays where it stands.");
    vehicleFields(*canon);
    // With the default, the hip gets an impulse of 600 at power 0 and 900 at full power.
    canon->number("shootForce", &Canon::shootForce, 600.0f, force)
        .note("the shot's impulse on the hip at power 0; half again at full power")
        .component("shootAudio", &Canon::shootAudio);
    templateField(*canon, "muzzleFlash", &Canon::muzzleFlash, "effect");
    canon->node("muzzle", &Canon::muzzle).note("where the flash shows; its x axis points out of the barrel");

    auto ufo =
        engine::fieldsOf<UFO>("UFO", "A vehicle that lifts off up and to the right for a while, at any "
                                     "power.");
    vehicleFields(*ufo);
    // The force is scaled by the step's length, which is why the default is so large: with steps
    // of 0.02 s, 100000 gives 2000 per step.
    ufo->number("flyForce", &UFO::flyForce, 100000.0f, force)
        .note("the lift on the first part, times each step's length")
        .number("flyTime", &UFO::flyTime, 3.0f, time)
        .note("game seconds of lift")
        .node("thruster", &UFO::thruster)
        .note("its particle systems play while it lifts");

    auto rocket = engine::fieldsOf<FireworkMissile>(
        "FireworkMissile",
        "A vehicle that thrusts along itself for a while, harder with more power, then sets "
        "off its charge.");
    vehicleFields(*rocket);
    // The distance between the markers counts as much as launchForce: 2 units apart at half power
    // and normal time scale, the default gives 2 * 500 * 0.5 = 500. Moving a marker therefore
    // changes the rocket's strength as well as its direction.
    rocket->number("launchDuration", &FireworkMissile::launchDuration, 1.5f, time)
        .note("game seconds of thrust before the charge goes off")
        .number("launchForce", &FireworkMissile::launchForce, 500.0f, force)
        .note("thrust per unit of distance from endpush to startpush at full power")
        .node("startpush", &FireworkMissile::startpush)
        .required()
        .node("endpush", &FireworkMissile::endpush)
        .required()
        .component("explo", &FireworkMissile::explo)
        .required()
        .note("the charge: an Explosive that goes off when the thrust ends")
        .node("flame", &FireworkMissile::flame)
        .note("its particle systems play while it thrusts");
    // Like the flame, the stars are optional: the launch skips whichever is not set and still sets
    // off the charge.
    templateField(*rocket, "stars", &FireworkMissile::stars, "effect");

    auto ball = engine::fieldsOf<BouncyBall>("BouncyBall", "A vehicle kicked up and forward at the launch, "
                                                           "harder with more power.");
    vehicleFields(*ball);
    ball->number("bounceForce", &BouncyBall::bounceForce, 400.0f, force)
        .note("the kick's impulse on the first part at full power, twice as much forward as up");

    return {canon, ufo, rocket, ball};
}

} // namespace game
