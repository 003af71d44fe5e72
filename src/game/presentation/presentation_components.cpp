#include "game/presentation/presentation_components.h"

#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collision.h"
#include "engine/ui/button.h"
#include "engine/ui/filled_sprite.h"
#include "game/content_fields.h"
#include "game/hud/hud_components.h"
#include "game/presentation/game_particles_manager.h"
#include "game/presentation/hexagon_pieces.h"
#include "game/presentation/ingame_camera.h"
#include "game/presentation/parallax.h"
#include "game/round/ingame_raycast_prop.h"
#include "game/round/power_bar.h"
#include "game/round/prop.h"
#include "game/round/prop_placer.h"
#include "game/round/random_hexagon.h"

#include <cmath>

namespace game {
namespace {

using engine::BuildContext;
using engine::ComponentRegistry;
using engine::FieldReader;
using engine::SceneObject;

// An effect template named by its content path ("effects/dust"). An effect that is missing or
// broken is left out with its message: a round without dust still plays.
std::shared_ptr<const engine::Template> effectField(const FieldReader& f, const std::string& key) {
    if (!f.has(key)) return nullptr;
    const std::string path = f.string(key);
    std::string problem;
    std::shared_ptr<const engine::Template> t;
    try {
        t = engine::Resources::loadTemplate(path);
        if (!t)
            problem = "no effect template at \"" + path + "\"";
        else if (auto built = t->buildProblemOnce())
            problem = "the effect \"" + path + "\" cannot be built: " + *built;
    } catch (const engine::ContentError& e) {
        problem = std::string("the effect \"") + path + "\" is broken: " + e.what();
    }
    if (problem.empty()) return t;
    engine::Log::error("{}: {}: {}; the effect is left out", f.file(), f.pathOf(key), problem);
    return nullptr;
}

engine::LayerMask layerMask(const FieldReader& f, const std::string& key, engine::LayerMask fallback) {
    if (!f.has(key)) return fallback;
    engine::LayerMask mask = 0;
    for (float layer : f.numbers(key)) {
        if (layer < 0 || layer > 31 || layer != std::floor(layer)) f.fail(key, "expected layers 0..31");
        mask |= engine::layerBit(static_cast<int>(layer));
    }
    return mask;
}

} // namespace

void registerPresentationComponents() {
    ComponentRegistry::add("IngameCamera", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "timeZoom", "zoom", "maxZoom", "cameraSmoothTime"});
        auto& c = o.addComponent<IngameCamera>();
        c._time = f.number("timeZoom", c._time);
        c._zoom = f.number("zoom", c._zoom);
        c.maxZoom = f.number("maxZoom", c.maxZoom);
        c.CameraSmoothTime = f.number("cameraSmoothTime", c.CameraSmoothTime);
        if (c._time <= 0.0f) f.fail("timeZoom", "expected a smoothing time above 0 seconds");
        if (c.maxZoom <= 0.0f) f.fail("maxZoom", "expected a size above 0");
    });
    ComponentRegistry::add("GameParticlesManager", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "blood", "dust", "gear", "meteor", "explode", "exploSmall"});
        auto& m = o.addComponent<GameParticlesManager>();
        m.bloodParticlePrefab = effectField(f, "blood");
        m.dustParticlePrefab = effectField(f, "dust");
        m.gearParticlePrefab = effectField(f, "gear");
        m.meteorParticle = effectField(f, "meteor");
        m.explodeParticle = effectField(f, "explode");
        m.exploSmallParticle = effectField(f, "exploSmall");
    });
    ComponentRegistry::add("Parallax", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "factor"});
        auto& p = o.addComponent<Parallax>();
        p.factor = f.number("factor", p.factor);
        if (p.factor < 0.0f || p.factor > 1.0f)
            f.fail("factor", "expected 0 (fixed) to 1 (rides with the camera)");
    });
    ComponentRegistry::add("HexagonPieces", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "colors", "alpha", "innerEvery", "innerSize", "innerColor", "sortingOrder"});
        auto& h = o.addComponent<HexagonPieces>();
        if (f.has("colors")) {
            const auto& list = f.json().at("colors");
            if (!list.is_array() || list.empty()) f.fail("colors", "expected a list of colours");
            h.colors.clear();
            for (std::size_t i = 0; i < list.size(); ++i) {
                nlohmann::json one = {{"c", list[i]}};
                h.colors.push_back(
                    FieldReader(one, f.file(), f.pathOf("colors/" + std::to_string(i))).color("c"));
            }
        }
        h.alpha = f.number("alpha", h.alpha);
        h.innerEvery = f.integer("innerEvery", 0);
        if (h.innerEvery < 0) f.fail("innerEvery", "expected 0 (none) or more");
        h.innerSize = f.number("innerSize", h.innerSize);
        h.innerColor = f.color("innerColor", h.innerColor);
        h.sortingOrder = f.integer("sortingOrder", 0);
    });
    ComponentRegistry::add("PropPlacer", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<PropPlacer>();
    });
    ComponentRegistry::add("Prop", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "id", "price", "itemName"});
        auto& p = o.addComponent<Prop>();
        p.id = f.integer("id", -1);
        p.price = f.integer("price", 0);
        p.itemName = f.string("itemName", o.name());
    });
    ComponentRegistry::add("IngameRaycastProp", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "propPlacerLayers"});
        auto& r = o.addComponent<IngameRaycastProp>();
        r.propPlacerMask = layerMask(f, "propPlacerLayers", r.propPlacerMask);
    });
    ComponentRegistry::add("RandomHexagon", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<RandomHexagon>();
    });
    ComponentRegistry::add("PowerBar", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly({"type", "imageSprite", "dismount", "reset", "ready"});
        auto& b = o.addComponent<PowerBar>();
        componentField(ctx, f, "imageSprite", b.imageSprite);
        ctx.objectRef(
            f, "dismount", [&b](SceneObject& s) { b.dismount = &s; }, true);
        ctx.objectRef(
            f, "reset", [&b](SceneObject& s) { b.reset = &s; }, true);
        ctx.objectRef(
            f, "ready", [&b](SceneObject& s) { b.ready = &s; }, true);
    });
    registerHudComponents();
}

} // namespace game
