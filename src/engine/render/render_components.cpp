/*
 * Builds a field table for each of Camera, ShapeSprite, ImageSprite and ParticleSystem, giving
 * every key its expected type, default, range and route into the component. Plain fields go
 * through a member pointer. The custom readers work in two stages: they read and check the block
 * first, then return an Apply closure that writes the finished value into a component. Keys that
 * depend on one another, such as the two sky colours or a line's two ends, are read together in
 * one place. The finished tables are handed out as a list, and that same list is what gets
 * registered.
 */
#include "engine/render/render_components.h"

#include "engine/content/field_table.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/image_sprite.h"
#include "engine/render/outline.h"
#include "engine/render/particle_system.h"
#include "engine/render/shape_sprite.h"

#include <string>
#include <vector>

namespace engine {

namespace {

// World units, seconds and degrees. The bounds are far beyond anything a level draws; they catch
// typos, not designs.
constexpr double kPlace = 10000.0;
// Bounds whole-number settings such as sorting order and particle counts, and also angles, so it
// is a general ceiling and not only a count.
constexpr double kCount = 100000.0;
// Signed, because it serves positions, offsets and pivots as well as the two-component sizes of
// shapes and images. Single lengths such as a corner radius use kSize, which starts at 0.
const Range kCoord = Range::from(-kPlace, kPlace);
const Range kSize = Range::from(0, kPlace);
const Range kAlpha = Range::from(0, 1);
const Range kOrder = Range::from(-kCount, kCount);
// Angles are not held to one turn: 100000 degrees is about 277 turns either way. That leaves room
// for particle spin, which shares this range as a signed rate, so -720 is accepted.
const Range kAngle = Range::from(-kCount, kCount);

// A number or a [min, max] pair.
template <typename C>
void span(Fields<C>& t, const char* name, glm::vec2 C::*member, glm::vec2 def, Range r,
          const char* note = "") {
    // The closure below takes this copy by value, so it does not depend on the caller's name
    // pointer staying valid.
    const std::string key = name;
    t.custom(name, "number or [min, max]", detail::vecText(&def.x, 2), r.text(),
             [key, member, def, r](const FieldReader& f) -> typename Fields<C>::Apply {
                 glm::vec2 v = def;
                 // A missing key keeps def, which is not range-checked here. A single number fills
                 // both ends, so 3 becomes (3, 3), while [2, 5] is taken as it stands. [5, 2] is
                 // refused, but equal ends such as [3, 3] pass because the test is strictly
                 // greater.
                 if (f.has(key)) {
                     if (f.json().at(key).is_number()) {
                         v = glm::vec2(f.number(key));
                     } else {
                         v = f.vec2(key);
                         if (v.x > v.y) f.fail(key, "expected [min, max] with min <= max");
                     }
                     detail::checkRange(f, key, v.x, r, false);
                     detail::checkRange(f, key, v.y, r, false);
                 }
                 // Captures only the member pointer and the finished pair, nothing from the
                 // reader, so applying the value needs neither the block nor any further checks.
                 return [member, v](C& c, BuildContext*) { c.*member = v; };
             });
    // Has to follow custom(), since a note belongs to the field added just before it. An empty
    // note is skipped.
    if (*note) t.note(note);
}

// Reads an array of [x, y] pairs in file order. The key must be present, which the polygon reader
// tests before calling. No minimum count is set here, so an empty array gives an empty list and
// the caller has to judge whether there are enough points.
std::vector<glm::vec2> pointList(const FieldReader& f, const std::string& key) {
    const auto& j = f.json().at(key);
    if (!j.is_array()) f.fail(key, "expected an array of [x, y] points");
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& p = j[i];
        // The index goes into the reported key, counted from 0: a bad third point is reported as
        // "points/2". The lines after this read p[0] and p[1] without testing again, so they count
        // on fail() not returning.
        if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
            f.fail(key + "/" + std::to_string(i), "expected [x, y]");
        // Checked as double, before the value is narrowed to float for storage.
        for (int k = 0; k < 2; ++k)
            detail::checkRange(f, key + "/" + std::to_string(i), p[k].get<double>(), kCoord, false);
        out.emplace_back(p[0].get<float>(), p[1].get<float>());
    }
    return out;
}

std::shared_ptr<const ComponentTable> camera() {
    auto t = fieldsOf<Camera>("Camera", "The view: an orthographic camera, with a plain or a graded sky.");
    t->number("orthographicSize", &Camera::orthographicSize, 5.0f, Range::above(0, kPlace))
        .note("half the visible height")
        .color("background", &Camera::backgroundColor, Color::rgb255(52, 58, 70))
        .custom("skyTop", "colour", "none", "")
        .note("with skyBottom: a sky graded from top to bottom")
        .custom("skyBottom", "colour", "none", "")
        .finish([](Camera& cam, const FieldReader& f, BuildContext&) {
            // The inequality is true when exactly one key is given, and the error is put on the
            // absent one: a block with only skyTop is reported at skyBottom. Both or neither
            // passes.
            if (f.has("skyTop") != f.has("skyBottom"))
                f.fail(f.has("skyTop") ? "skyBottom" : "skyTop",
                       "a sky gradient needs both skyTop and skyBottom");
            // Testing one key is enough, because the check above has already made sure that the
            // two come together. Without them the camera's gradient members are not touched. The
            // two custom entries above have no reader of their own, so this step is what reads
            // their colours.
            if (f.has("skyTop")) {
                cam.skyGradient = true;
                cam.skyTop = f.color("skyTop");
                cam.skyBottom = f.color("skyBottom");
            }
        });
    return t;
}

// Which shape a block draws; the fields of the other kinds are left alone.
ShapeKind kindOf(const FieldReader& f) {
    // The result is dereferenced without a test, so every name listed here must be one that
    // shapeKindFromName knows. The list and the "box" default also have to match the "shape"
    // choice in shapeSprite(), or the readers that depend on the kind would disagree with the kind
    // stored in the sprite.
    return *shapeKindFromName(
        f.choice("shape", {"box", "circle", "capsule", "polygon", "line", "ring"}, "box"));
}

std::shared_ptr<const ComponentTable> shapeSprite() {
    auto t = fieldsOf<ShapeSprite>("ShapeSprite", "A flat vector shape drawn in the world.");
    t->choice("shape", &ShapeSprite::kind,
              {{"box", ShapeKind::Box},
               {"circle", ShapeKind::Circle},
               {"capsule", ShapeKind::Capsule},
               {"polygon", ShapeKind::Polygon},
               {"line", ShapeKind::Line},
               {"ring", ShapeKind::Ring}},
              ShapeKind::Box)
        .color("color", &ShapeSprite::color, Color{})
        .number("alpha", &ShapeSprite::alpha, 1.0f, kAlpha)
        .integer("sortingOrder", &ShapeSprite::sortingOrder, 0, kOrder)
        .vec2("offset", &ShapeSprite::offset, glm::vec2(0.0f), kCoord)
        .number("rotation", &ShapeSprite::rotation, 0.0f, kAngle)
        .vec2("size", &ShapeSprite::size, glm::vec2(1.0f), kCoord)
        .number("cornerRadius", &ShapeSprite::cornerRadius, 0.0f, kSize)
        .custom("thickness", "number", "0.1", kSize.text(),
                [](const FieldReader& f) -> Fields<ShapeSprite>::Apply {
                    // An empty Apply leaves the sprite alone. This matters because "width" writes
                    // the same thickness member: for a ring with thickness 0.3, the width reader
                    // must not bring in its own 0.1 default. The two conditions exclude each
                    // other, so at most one of the readers writes.
                    if (kindOf(f) != ShapeKind::Ring) return {};
                    const float v =
                        f.has("thickness")
                            ? static_cast<float>(detail::checkedNumber(f, "thickness", kSize, false))
                            : 0.1f;
                    return [v](ShapeSprite& s, BuildContext*) { s.thickness = v; };
                })
        .note("ring only")
        .custom("width", "number", "0.1", kSize.text(),
                [](const FieldReader& f) -> Fields<ShapeSprite>::Apply {
                    if (kindOf(f) != ShapeKind::Line) return {};
                    const float v = f.has("width")
                                        ? static_cast<float>(detail::checkedNumber(f, "width", kSize, false))
                                        : 0.1f;
                    // A line's width is stored in thickness, the member a ring uses for its band.
                    return [v](ShapeSprite& s, BuildContext*) { s.thickness = v; };
                })
        .note("line only: its thickness")
        .custom("points", "list of [x, y]", "required for a polygon", "a convex outline of three or more",
                [](const FieldReader& f) -> Fields<ShapeSprite>::Apply {
                    if (kindOf(f) != ShapeKind::Polygon) return {};
                    if (!f.has("points")) f.fail("points", "a polygon needs its points");
                    auto pts = pointList(f, "points");
                    // This runs while the block is read, so a bad outline is reported against
                    // "points" and never reaches a sprite.
                    if (!outline::isConvex(pts))
                        f.fail("points", "a polygon needs at least three points making a convex outline");
                    return [pts](ShapeSprite& s, BuildContext*) { s.points = pts; };
                })
        .custom("from", "[x, y]", "required for a line", kCoord.text(),
                [](const FieldReader& f) -> Fields<ShapeSprite>::Apply {
                    if (kindOf(f) != ShapeKind::Line) return {};
                    // Both ends are read and checked here, which is why the "to" entry below
                    // carries no reader. It is still declared so that the table describes the key.
                    const glm::vec2 from = f.vec2("from"), to = f.vec2("to");
                    // Goes through the two keys so that an error names the right end: with from
                    // [0, 0] and to [20000, 0], the failing check is the one made for "to".
                    for (const char* key : {"from", "to"})
                        for (int i = 0; i < 2; ++i)
                            detail::checkRange(f, key, (std::string(key) == "from" ? from : to)[i], kCoord,
                                               false);
                    return [from, to](ShapeSprite& s, BuildContext*) {
                        s.from = from;
                        s.to = to;
                    };
                })
        .custom("to", "[x, y]", "required for a line", kCoord.text())
        .boolean("roundCaps", &ShapeSprite::roundCaps, false);
    return t;
}

std::shared_ptr<const ComponentTable> imageSprite() {
    auto t = fieldsOf<ImageSprite>("ImageSprite", "A picture from the content folder drawn in the world.");
    t->custom("image", "content path of a PNG", "required", "",
              [](const FieldReader& f) -> Fields<ImageSprite>::Apply {
                  // The picture is loaded while the block is read, not when the value is applied.
                  // Holding it through a shared_ptr means that copying the closure copies a
                  // pointer and not the pixels.
                  auto image = std::make_shared<Image>(Image::loadResource(f.string("image")));
                  return [image](ImageSprite& s, BuildContext*) { s.image = std::move(*image); };
              })
        .required()
        .color("tint", &ImageSprite::tint, Color{})
        .number("alpha", &ImageSprite::alpha, 1.0f, kAlpha)
        .integer("sortingOrder", &ImageSprite::sortingOrder, 0, kOrder)
        .vec2("size", &ImageSprite::size, glm::vec2(1.0f), kCoord)
        .vec2("offset", &ImageSprite::offset, glm::vec2(0.0f), kCoord)
        .vec2("pivot", &ImageSprite::pivot, glm::vec2(0.5f), kCoord)
        .custom("uv", "[x, y, w, h]", "[0, 0, 1, 1]", "0..1",
                [](const FieldReader& f) -> Fields<ImageSprite>::Apply {
                    // With no key the sprite keeps its own uv; the default given above is only
                    // descriptive text for this field.
                    if (!f.has("uv")) return {};
                    const auto v = f.numbers("uv");
                    // The count is tested before the four elements are indexed below.
                    if (v.size() != 4) f.fail("uv", "expected [x, y, w, h] in 0..1");
                    const glm::vec4 uv{v[0], v[1], v[2], v[3]};
                    return [uv](ImageSprite& s, BuildContext*) { s.uv = uv; };
                });
    return t;
}

std::shared_ptr<const ComponentTable> particleSystem() {
    auto t = fieldsOf<ParticleSystem>("ParticleSystem", "Bursts and streams of small shapes.");
    t->integer("maxParticles", &ParticleSystem::maxParticles, 200, Range::from(1, kCount))
        .boolean("playOnAwake", &ParticleSystem::playOnAwake, true)
        .integer("burst", &ParticleSystem::burstCount, 0, Range::from(0, kCount))
        .note("particles emitted at once by play()")
        .number("rate", &ParticleSystem::rate, 0.0f, Range::from(0, kCount))
        .note("particles per second while playing")
        .number("duration", &ParticleSystem::duration, 0.0f, Range::from(0, 3600))
        .note("seconds a stream runs; 0 runs until stopped")
        .number("emitRadius", &ParticleSystem::emitRadius, 0.0f, kSize);
    span(*t, "lifetime", &ParticleSystem::lifetime, glm::vec2(1.0f), Range::above(0, 3600), "seconds");
    // Uses the signed range, so negative speeds are accepted. The order rule still holds for them:
    // [-4, -2] passes and [-2, -4] does not.
    span(*t, "speed", &ParticleSystem::speed, glm::vec2(2.0f, 4.0f), kCoord);
    t->number("direction", &ParticleSystem::direction, 90.0f, kAngle)
        .note("degrees, 0 = +x, 90 = up")
        .number("spread", &ParticleSystem::spread, 360.0f, Range::from(0, kCount))
        .vec2("gravity", &ParticleSystem::gravity, glm::vec2(0.0f), kCoord)
        .number("damping", &ParticleSystem::damping, 0.0f, Range::from(0, 1000));
    span(*t, "spin", &ParticleSystem::spin, glm::vec2(0.0f), kAngle, "degrees per second, squares only");
    t->choice("shape", &ParticleSystem::shape,
              {{"circle", ParticleShape::Circle}, {"square", ParticleShape::Square}}, ParticleShape::Circle);
    span(*t, "startSize", &ParticleSystem::startSize, glm::vec2(0.2f, 0.3f), kSize, "diameter");
    t->number("endSize", &ParticleSystem::endSize, 1.0f, kSize)
        .note("a multiple of the start size")
        .color("startColor", &ParticleSystem::startColor, Color{})
        .custom("endColor", "colour", "startColor, transparent", "",
                [](const FieldReader& f) -> Fields<ParticleSystem>::Apply {
                    // The default end colour depends on another key, so startColor is read again
                    // here. A block that sets only a red startColor ends at the same red with
                    // alpha 0, which fades the particle without shifting its hue. An explicit
                    // endColor replaces this entirely, alpha included.
                    Color faded = f.color("startColor", Color{});
                    faded.a = 0.0f;
                    const Color end = f.color("endColor", faded);
                    return [end](ParticleSystem& p, BuildContext*) { p.endColor = end; };
                })
        .number("alpha", &ParticleSystem::alpha, 1.0f, kAlpha)
        .integer("sortingOrder", &ParticleSystem::sortingOrder, 0, kOrder);
    return t;
}

} // namespace

// Builds new tables on each call and registers nothing, so the descriptions can be had without
// touching the registry.
ComponentTables renderComponents() { return {camera(), shapeSprite(), imageSprite(), particleSystem()}; }

// The comma expression gives the call a value, so it can serve as the initialiser of a local
// static. The language runs that once, even when several threads arrive together, and tries again
// on the next call if it threw.
void registerRenderComponents() {
    // Once a process: every app would register the same tables again.
    static const bool registered = (registerTables(renderComponents()), true);
    (void)registered;
}

} // namespace engine
