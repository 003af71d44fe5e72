/*
 * Declares which content fields the presentation components accept, with their defaults, their
 * ranges and the members they fill. Plain values are bound by member pointer. Effects and colour
 * lists go through a custom reader, which checks the content and returns a closure that writes the
 * finished value into a component. The numeric defaults repeat the member initialisers of the
 * classes, so a change to one needs the same change to the other.
 */
#include "game/presentation/presentation_components.h"

#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "game/common/content_fields.h"
#include "game/presentation/game_particles_manager.h"
#include "game/presentation/hexagon_pieces.h"
#include "game/presentation/ingame_camera.h"
#include "game/presentation/parallax.h"

namespace game {

using engine::FieldReader;
using engine::Fields;
using engine::Range;

namespace {

// An effect template named by its content path ("effects/dust"). An effect that is missing or
// broken is left out with its message: a round without dust still plays.
void effectField(Fields<GameParticlesManager>& t, const char* name,
                 std::shared_ptr<const engine::Template> GameParticlesManager::*to) {
    // The reader captures its own copy of the name, so it does not depend on the caller's pointer
    // staying valid.
    const std::string key = name;
    t.custom(name, "content path of a template", "none", "",
             [key, to](const FieldReader& f) -> Fields<GameParticlesManager>::Apply {
                 // An absent field gives back an empty Apply, so there is no value to write.
                 if (!f.has(key)) return {};
                 const std::string path = f.string(key);
                 std::string problem;
                 std::shared_ptr<const engine::Template> tmpl;
                 try {
                     tmpl = engine::Resources::loadTemplate(path);
                     // Three failures end up in the same message: no template at the path, a
                     // template that loads but cannot be built, and a ContentError thrown on the
                     // way. Exceptions of other types pass through.
                     if (!tmpl)
                         problem = "no effect template at \"" + path + "\"";
                     else if (auto built = tmpl->buildProblemOnce())
                         problem = "the effect \"" + path + "\" cannot be built: " + *built;
                 } catch (const engine::ContentError& e) {
                     problem = std::string("the effect \"") + path + "\" is broken: " + e.what();
                 }
                 if (!problem.empty()) {
                     engine::Log::error("{}: {}: {}; the effect is left out", f.file(), f.pathOf(key),
                                        problem);
                     // A template that loaded but cannot be built is dropped here as well, so the
                     // closure writes null instead of it.
                     tmpl = nullptr;
                 }
                 return [to, tmpl](GameParticlesManager& m, engine::BuildContext*) { m.*to = tmpl; };
             })
        .note("a missing or broken effect is left out with a message");
}

std::shared_ptr<const engine::ComponentTable> hexagonPieces() {
    auto t =
        engine::fieldsOf<HexagonPieces>("HexagonPieces", "Hexagon pieces behind a level, coloured in turn.");
    // The default text matches the class: #aab8c8 is 170, 184, 200.
    t->custom("colors", "list of colours", "[#aab8c8]", "",
              [](const FieldReader& f) -> Fields<HexagonPieces>::Apply {
                  if (!f.has("colors")) return {};
                  const auto& list = f.json().at("colors");
                  // An empty list is refused along with a non-list, because HexagonPieces::draw()
                  // paints nothing without colours.
                  if (!list.is_array() || list.empty()) f.fail("colors", "expected a list of colours");
                  std::vector<engine::Color> colors;
                  for (std::size_t i = 0; i < list.size(); ++i) {
                      // FieldReader looks values up by key, so each list item is wrapped in an
                      // object with one key. The path passed along lets a message about the third
                      // colour point at colors/2.
                      nlohmann::json one = {{"c", list[i]}};
                      colors.push_back(
                          FieldReader(one, f.file(), f.pathOf("colors/" + std::to_string(i))).color("c"));
                  }
                  return [colors](HexagonPieces& h, engine::BuildContext*) { h.colors = colors; };
              })
        .number("alpha", &HexagonPieces::alpha, 0.6f, Range::from(0, 1))
        .integer("innerEvery", &HexagonPieces::innerEvery, 0, Range::from(0, bounds::kCount))
        .note("every how many pieces an inner hexagon is drawn; 0: none")
        .number("innerSize", &HexagonPieces::innerSize, 0.55f, Range::from(0, bounds::kPlace))
        .color("innerColor", &HexagonPieces::innerColor, engine::Color::rgb255(235, 240, 245))
        .integer("sortingOrder", &HexagonPieces::sortingOrder, 0, Range::from(-100000, 100000));
    return t;
}

} // namespace

engine::ComponentTables presentationComponents() {
    auto camera =
        engine::fieldsOf<IngameCamera>("IngameCamera", "Follows the doll and zooms with its speed.");
    // With zoom 0 follow() settles at 0.7 of the starting size, within maxZoom. smoothDamp()
    // raises smoothing times below 0.0001 to that value, so a cameraSmoothTime of 0 does not
    // divide by zero.
    camera->number("timeZoom", &IngameCamera::_time, 0.1f, Range::above(0, 60).named("smoothing time"))
        .note("seconds")
        .number("zoom", &IngameCamera::_zoom, 0.2f, Range::from(0, 1000))
        .number("maxZoom", &IngameCamera::maxZoom, 40.0f, Range::above(0, bounds::kPlace).named("size"))
        .number("cameraSmoothTime", &IngameCamera::CameraSmoothTime, 0.01f, Range::from(0, 60));

    auto particles = engine::fieldsOf<GameParticlesManager>("GameParticlesManager", "The round's effects.");
    using P = GameParticlesManager;
    // Spelling out the first pair gives the list its element type, to which the other braces
    // convert. The content name and the member it fills stand side by side, so a new effect needs
    // just one more line.
    for (const auto& [name, member] : {std::pair{"blood", &P::bloodParticlePrefab},
                                       {"dust", &P::dustParticlePrefab},
                                       {"gear", &P::gearParticlePrefab},
                                       {"meteor", &P::meteorParticle},
                                       {"explode", &P::explodeParticle},
                                       {"exploSmall", &P::exploSmallParticle}})
        effectField(*particles, name, member);

    auto parallax = engine::fieldsOf<Parallax>("Parallax", "A backdrop that moves slower than the camera.");
    parallax->number("factor", &Parallax::factor, 0.5f, Range::from(0, 1))
        .note("0 stays fixed, 1 rides with the camera");

    return {camera, particles, parallax, hexagonPieces()};
}

} // namespace game
