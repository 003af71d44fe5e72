/*
 * Builds the tables by which content files describe the doll, the vehicles, the kits, the doll's
 * poser and the ground. Each table binds field names to members, with defaults, allowed ranges and
 * checks across fields. The doll's table also carries a check on the node tree itself, which
 * throws a ContentError naming the file and path. Fields shared with special vehicles and kit
 * kinds come from vehicleFields and kitFields, so those tables stay in step with the plain ones.
 */
#include "game/ragdoll/ragdoll_components.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/rigid_body.h"
#include "game/common/content_fields.h"
#include "game/ragdoll/body_parts.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_anima.h"
#include "game/ragdoll/ground_detector.h"
#include "game/ragdoll/kit.h"
#include "game/ragdoll/kit_fields.h"
#include "game/ragdoll/vehicle.h"
#include "game/ragdoll/vehicle_fields.h"

#include <map>

namespace game {
namespace {

using engine::FieldReader;
using engine::Fields;
using engine::Range;
using engine::SceneObject;

// The body parts the doll needs, each a rigid body of that exact name, once, below "Hip".
void checkDollParts(SceneObject& root, const FieldReader& f) {
    // Grouping by node name lets one pass over the rigid bodies serve all three checks below:
    // duplicates, absences and position in the tree.
    std::map<std::string, std::vector<SceneObject*>> byName;
    for (engine::RigidBody* b : root.getComponentsInChildren<engine::RigidBody>(true))
        byName[b->object().name()].push_back(&b->object());
    // This covers whatever rigid body was found, not just the names in kBodyParts, so an extra
    // body on the doll needs a unique name too.
    for (const auto& [name, objects] : byName)
        if (objects.size() > 1)
            throw engine::ContentError(f.file(), f.path(), "two body parts are named \"" + name + "\"");
    for (const BodyPartInfo& part : kBodyParts)
        if (!byName.count(std::string(part.name)))
            throw engine::ContentError(f.file(), f.path(),
                                       "the doll has no body part \"" + std::string(part.name) +
                                           "\" (a node of that name with a RigidBody)");
    // front() needs a non-empty list, and operator[] would add an empty one for an absent name.
    // The presence check therefore has to come first, and kBodyParts has to list "Hip".
    const SceneObject* hip = byName["Hip"].front();
    for (const auto& [name, objects] : byName) {
        if (name == "Hip") continue;
        // The walk starts at the parent and climbs to the top, so any depth will do: a hand under
        // an arm under "Hip" passes, while a part beside "Hip" never meets it and is refused.
        bool below = false;
        for (const SceneObject* o = objects.front()->parentObject(); o; o = o->parentObject())
            below = below || o == hip;
        if (!below)
            throw engine::ContentError(
                f.file(), f.path(), "the body part \"" + name + "\" must hang below \"Hip\", the root part");
    }
}

std::shared_ptr<const engine::ComponentTable> doll() {
    auto t = engine::fieldsOf<Doll>("Doll", "The rider: fourteen named body parts below \"Hip\", each a "
                                            "RigidBody, and how they break.");
    t->before(checkDollParts);
    identityFields(*t);
    t->string("savedPrefix", &Doll::savedPrefix, "")
        .color("mainColor", &Doll::mainColor, engine::Color{})
        .custom("alterColor", "colour", "mainColor", "",
                [](const FieldReader& f) -> Fields<Doll>::Apply {
                    // The default depends on another field, which a plain colour entry cannot
                    // express: alterColor falls back to mainColor, and that to the default Color.
                    // The result is captured by value, so the returned setter no longer needs the
                    // reader.
                    const engine::Color c = f.color("alterColor", f.color("mainColor", engine::Color{}));
                    return [c](Doll& d, engine::BuildContext*) { d.alterColor = c; };
                })
        .integer("partBreakForce", &Doll::partBreakForce, 30, Range::from(0, bounds::kForce))
        .note("the impact that breaks a part off")
        .integer("partJointBreakForce", &Doll::partJointBreakForce, 4000,
                 Range::above(0, bounds::kForce).named("force"))
        .integer("minDamage", &Doll::minDamage, 8, Range::from(0, bounds::kForce))
        .note("the smallest impact that counts; at most partBreakForce")
        .check([](const Doll& d, const FieldReader& f) {
            // Equal values pass. With partBreakForce left at 30, a minDamage of 40 fails, since an
            // impact of 35 would then break a part without counting as damage.
            if (d.partBreakForce < d.minDamage)
                f.fail("partBreakForce", "expected 0 <= minDamage <= partBreakForce");
        })
        .number("pushForce", &Doll::pushForce, 100.0f, Range::from(0, 100000).named("force"))
        .note("the launch's push on a doll without a vehicle")
        .node("pushStart", &Doll::pushStart)
        .node("pushEnd", &Doll::pushEnd)
        .nodeList("Holders",
                  [](Doll& d, std::vector<SceneObject*> nodes) {
                      // Nodes are appended in the order the list gives them.
                      for (SceneObject* n : nodes) d.Holders.emplace_back(n);
                  })
        .component("scream", &Doll::scream)
        .component("ouch", &Doll::ouch)
        .number("flyDownPhaseTime", &Doll::flyDownPhaseTime, 0.6f, Range::above(0, 60).named("cycle length"))
        .note("seconds")
        .number("springForce", &Doll::springForce, 200.0f, Range::from(0, 1e6).named("strength"));
    layersField(*t, "groundLayer", &Doll::groundLayer);
    t->number("holderBreakForce", &Doll::holderBreakForce, 2000.0f, Range::from(0, bounds::kForce));
    inlineTemplateField(*t, "bloodPrefab", &Doll::bloodPrefab);
    inlineTemplateField(*t, "bloodTearPrefab", &Doll::bloodTearPrefab);
    inlineTemplateField(*t, "dollAudioPrefab", &Doll::dollAudioPrefab);
    clipField(*t, "ouchClip", &Doll::ouchClip);
    clipField(*t, "screamClip", &Doll::screamClip);
    t->boolean("allowSound", &Doll::allowSound, true).node("dollCustomFace", &Doll::dollCustomFace);
    return t;
}

std::shared_ptr<const engine::ComponentTable> vehicle() {
    auto t = engine::fieldsOf<Vehicle>("Vehicle", "What the doll rides: its parts hold the doll's holders "
                                                  "and break away from each other.");
    // Special vehicles fill their tables through the same template, so a field added there reaches
    // them as well.
    vehicleFields(*t);
    return t;
}

std::shared_ptr<const engine::ComponentTable> kit() {
    auto t = engine::fieldsOf<Kit>("Kit", "Something fastened to one body part (a rocket, a jetpack).");
    kitFields(*t);
    return t;
}

} // namespace

// Ground has a single field and DollAnima none, so both are made here instead of in helpers of
// their own.
engine::ComponentTables ragdollComponents() {
    auto ground = engine::fieldsOf<Ground>("Ground", "What the doll lands on; hard landings raise dust.");
    ground->number("minForceToParticle", &Ground::minForceToParticle, 65.0f, Range::from(0, bounds::kForce));
    return {doll(), vehicle(), kit(), engine::fieldsOf<DollAnima>("DollAnima", "Poses the doll."), ground};
}

} // namespace game
