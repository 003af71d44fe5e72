#pragma once

#include "game/common/content_fields.h"
#include "game/ragdoll/doll_anima.h"
#include "game/ragdoll/vehicle.h"

#include <string>

namespace game {

// A joint threshold of a vehicle: absent or null, the joints hold whatever happens.
template <typename V> void vehicleThreshold(engine::Fields<V>& t, const char* name, float Vehicle::*to) {
    const std::string key = name;
    const engine::Range r = engine::Range::above(0, 1e9).named("force");
    t.custom(name, "number or null", "null (never breaks)", r.text(),
             [key, to, r](const engine::FieldReader& f) -> typename engine::Fields<V>::Apply {
                 float v = Vehicle::kUnbreakable;
                 if (f.has(key) && !f.json()[key].is_null())
                     v = static_cast<float>(engine::detail::checkedNumber(f, key, r, false));
                 return [to, v](V& c, engine::BuildContext*) { c.*to = v; };
             });
}

// The fields of every vehicle, driven or a launcher; a launcher's table adds its own after them.
template <typename V> void vehicleFields(engine::Fields<V>& t) {
    using engine::FieldReader;
    using engine::Range;
    // A launcher is a vehicle wherever the catalogue lists vehicles.
    t.countsAs("Vehicle");
    identityFields(t);
    t.string("prefix", &Vehicle::prefix, "NoVehicle")
        .required()
        .note("the pose set the doll takes on it")
        .check([](const Vehicle& v, const FieldReader& f) {
            if (!DollAnima::hasPoseFile(v.prefix))
                f.fail("prefix",
                       "\"" + v.prefix + "\" is not a pose set (there is no poses/" + v.prefix + ".json)");
        })
        .integer("holdMultiple", &Vehicle::holdMultiple, 1, Range::from(1, 1000));
    vehicleThreshold(t, "breakForce", &Vehicle::breakForce);
    vehicleThreshold(t, "breakTorque", &Vehicle::breakTorque);
    t.number("targetVelocity", &Vehicle::targetVelocity, 0.0f, Range::from(-100000, 100000))
        .note("the wheels' speed at full power, degrees per second; negative rolls to the right")
        .number("force", &Vehicle::force, 0.0f, Range::from(0, bounds::kForce).named("motor strength"))
        .note("the wheel motor's largest torque at full power");
    clipField(t, "vehicleEngine", &Vehicle::vehicleEngine);
    inlineTemplateField(t, "vehicleAudioPrefab", &Vehicle::vehicleAudioPrefab);
    t.boolean("allowSound", &Vehicle::allowSound, true);
}

} // namespace game
