/*
 * Describes the hazards that blow up to the content system: for each component type a table gives
 * its name, a description and its fields, with defaults, allowed ranges and notes. Two helper
 * templates hold the fields that several types share, so one change there reaches each table that
 * uses them. The finished tables go back as one list, which hazardComponents joins with the other
 * families.
 */
#include "game/common/content_fields.h"
#include "game/hazards/bomb.h"
#include "game/hazards/explosive.h"
#include "game/hazards/explosive_spot.h"
#include "game/hazards/hazards_components.h"
#include "game/hazards/meteor.h"
#include "game/hazards/meteor_shower.h"
#include "game/hazards/missile.h"
#include "game/ragdoll/kit_fields.h"

namespace game {

using engine::Range;

namespace {

// The size of a blast, shared by every kind that blows up.
template <typename C> void pushFields(engine::Fields<C>& t, float force, float radius, float shake) {
    // The members are looked up in C itself, so a type needs no common base, only these three
    // names. The radius must be above 0, while force and shake time may be exactly 0.
    t.number("blowForce", &C::blowForce, force, Range::from(0, bounds::kForce).named("force"))
        .number("blowRadius", &C::blowRadius, radius, Range::above(0, 1000).named("radius"))
        .number("shakeDuration", &C::shakeDuration, shake, Range::from(0, 10).named("time"))
        .note("seconds of camera shake");
}

// What sets off an explosive and a bomb, how hard it pushes and how it sounds.
template <typename C> void blastFields(engine::Fields<C>& t, float trigger, float force, float radius) {
    // Meant for types with a speed threshold; both users get the same 0.4 s of shake, and only
    // trigger, force and radius differ.
    t.number("triggerForce", &C::triggerForce, trigger, Range::from(0, bounds::kForce))
        .note("a contact faster than this, in whole units, sets it off");
    pushFields(t, force, radius, 0.4f);
    clipField(t, "explosionClip", &C::explosionClip);
}

} // namespace

engine::ComponentTables explosiveComponents() {
    auto explosive = engine::fieldsOf<Explosive>("Explosive", "Blows up once when hit hard, pushing "
                                                              "everything near it away.");
    blastFields(*explosive, 20.0f, 60.0f, 6.0f);

    auto meteor = engine::fieldsOf<Meteor>("Meteor", "A falling explosive that blows up on any contact, "
                                                     "the ground included.");
    // A meteor blows up on any contact whatever the speed, so it skips blastFields, which would
    // add a trigger force it has no use for, and takes the push and the clip separately.
    pushFields(*meteor, 60.0f, 6.0f, 0.4f);
    clipField(*meteor, "explosionClip", &Meteor::explosionClip);

    auto bomb = engine::fieldsOf<Bomb>("Bomb", "A kit that blows up when used, on a hard landing or "
                                               "when an arrow hits it.");
    kitFields(*bomb);
    blastFields(*bomb, 40.0f, 12.0f, 5.0f);

    auto missile = engine::fieldsOf<Missile>("Missile", "A kit that, used, lifts the doll for a while, "
                                                        "then lets go and blows up. No sound.");
    kitFields(*missile);
    // There is no trigger force or clip here: the missile's own launch sequence sets it off when
    // the thrust ends, and it plays no sound.
    missile->node("trailRenderer", &Missile::trailRenderer)
        .note("shown only while the rocket fires")
        .number("launchDuration", &Missile::launchDuration, 1.5f, Range::from(0, bounds::kTime).named("time"))
        .note("seconds of thrust")
        .number("launchForce", &Missile::launchForce, 1200.0f, Range::from(0, bounds::kForce).named("force"))
        .note("upward force while it fires");
    pushFields(*missile, 10.0f, 5.0f, 0.5f);

    auto shower = engine::fieldsOf<MeteorShower>("MeteorShower", "Drops meteors from its own height "
                                                                 "while the round is played.");
    templateField(*shower, "meteorPrefab", &MeteorShower::meteorPrefab, "meteor template");
    // The call to required() marks the field added just before it, so it has to follow the
    // template directly. Both bounds are offsets from the shower's x: with the shower at x 20 the
    // defaults drop meteors between 10 and 30.
    shower->required()
        .number("boundLeft", &MeteorShower::boundLeft, -10.0f, Range::from(-bounds::kPlace, bounds::kPlace))
        .note("leftmost x of a meteor, from the shower")
        .number("boundRight", &MeteorShower::boundRight, 10.0f, Range::from(-bounds::kPlace, bounds::kPlace))
        .note("rightmost x of a meteor, from the shower")
        .check([](const MeteorShower& s, const engine::FieldReader& f) {
            // Each range looks at one number alone, so the pair needs its own check. Equal bounds
            // pass and drop each meteor at the same x.
            if (s.boundRight < s.boundLeft) f.fail("boundRight", "expected a value not below boundLeft");
        })
        .integer("numSpawn", &MeteorShower::numSpawn, 1, Range::from(0, 100))
        .note("timers, each dropping a meteor every 0.25 to 0.75 s");

    auto spot = engine::fieldsOf<ExplosiveSpot>("ExplosiveSpot", "Stands a fresh explosive here for "
                                                                 "every round.");
    // The spot's template is the inherited one, under the name the level files use.
    using Prefab = std::shared_ptr<const engine::Template> ExplosiveSpot::*;
    // The address of an inherited member has the base class's pointer type, so the cast turns it
    // into a pointer to a member of ExplosiveSpot, matching the table it is added to.
    templateField(*spot, "explosivePrefab", static_cast<Prefab>(&ExplosiveSpot::prefab),
                  "explosive template");
    spot->required();
    return {explosive, meteor, bomb, missile, shower, spot};
}

} // namespace game
