#pragma once

#include "engine/audio/audio_clip.h"
#include "engine/content/field_table.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collision.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace game {

// Field kinds the game's tables share, and the bounds its numbers are checked against. Forces
// are in newtons, sizes in metres, times in seconds; the bounds lie far beyond what any shipped
// file uses and catch a typo (a push of 1e30) before it reaches a round.
namespace bounds {
constexpr double kForce = 1e7;
constexpr double kPlace = 100000.0;
constexpr double kCount = 1e6;
constexpr double kPrice = 1e9;
constexpr double kTime = 3600.0;
} // namespace bounds

// The id, price and name every item of the catalogue carries.
template <typename C> void identityFields(engine::Fields<C>& t) {
    t.integer("id", &C::id, -1, engine::Range::from(-1, bounds::kCount))
        .note("the catalogue id; -1 outside the catalogue")
        .integer("price", &C::price, 0, engine::Range::from(0, bounds::kPrice))
        .string("itemName", &C::itemName, "");
}

// A template named by its content path ("effects/dust"), loaded while the owner's file is read.
template <typename C, typename T>
void templateField(engine::Fields<C>& t, const char* name, T to, const char* what) {
    const std::string kind = what;
    t.template parsed<std::shared_ptr<const engine::Template>>(
        name, "content path of a template", "none", "", to,
        [kind](const engine::FieldReader& f, const std::string& key) {
            const std::string path = f.string(key);
            std::shared_ptr<const engine::Template> tmpl;
            try {
                tmpl = engine::Resources::loadTemplate(path);
            } catch (const engine::ContentError& e) {
                f.fail(key, "the " + kind + " \"" + path + "\" is broken: " + e.what());
            }
            if (!tmpl) f.fail(key, "no " + kind + " at \"" + path + "\"");
            return tmpl;
        });
}

// An effect or sound-node template written in place in the owner's file.
template <typename C, typename T> void inlineTemplateField(engine::Fields<C>& t, const char* name, T to) {
    t.template parsed<std::shared_ptr<const engine::Template>>(
        name, "template node written in place", "none", "", to,
        [](const engine::FieldReader& f, const std::string& key) {
            if (!f.json()[key].is_object())
                f.fail(key, "expected a template node written in place ({\"name\": ...})");
            std::shared_ptr<const engine::Template> tmpl =
                engine::Template::parse(f.json()[key], f.file() + " at " + f.pathOf(key));
            // Built only when the owner wakes, so check it now, while its owner's file is read.
            if (auto problem = engine::buildProblem(*tmpl))
                f.fail(key, "the template written here does not build: " + *problem);
            return tmpl;
        });
}

// One of the game's sounds by name.
template <typename C, typename T> void clipField(engine::Fields<C>& t, const char* name, T to) {
    t.template parsed<std::shared_ptr<const engine::AudioClip>>(
        name, "sound name", "none", "", to, [](const engine::FieldReader& f, const std::string& key) {
            const std::string clip = f.string(key);
            const auto& known = engine::AudioClip::names();
            if (std::find(known.begin(), known.end(), clip) == known.end())
                f.fail(key, "there is no sound named \"" + clip + "\"");
            return engine::AudioClip::named(clip);
        });
}

// A list of physics layers, 0..31, kept as a mask.
template <typename C> void layersField(engine::Fields<C>& t, const char* name, engine::LayerMask C::*to) {
    t.template parsed<engine::LayerMask>(name, "list of layers", "every layer", "each 0 to 31", to,
                                         [](const engine::FieldReader& f, const std::string& key) {
                                             engine::LayerMask mask = 0;
                                             for (float layer : f.numbers(key)) {
                                                 if (layer < 0 || layer > 31 || layer != std::floor(layer))
                                                     f.fail(key, "expected layers 0..31");
                                                 mask |= engine::layerBit(static_cast<int>(layer));
                                             }
                                             return mask;
                                         });
}

} // namespace game
