#include "game/game_components.h"

#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "game/ads/ad_manager.h"
#include "game/common/dont_destroy_on_load_this.h"
#include "game/progression/game_flow_data.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/kit.h"
#include "game/ragdoll/vehicle.h"
#include "game/round/game_controller.h"
#include "game/round/game_time_manager.h"
#include "game/round/level.h"
#include "game/round/slow_time_on_hit.h"

namespace game {
namespace {

using engine::BuildContext;
using engine::ComponentRegistry;
using engine::FieldReader;
using engine::SceneObject;

void readIdentity(InstantiateObject& o, const FieldReader& f) {
    o.id = f.integer("id", -1);
    o.price = f.integer("price", 0);
    o.itemName = f.string("itemName", "");
}

// Binds an optional node-path field to a scene-object handle.
void objectField(BuildContext& ctx, const FieldReader& f, const std::string& key, engine::Ref<SceneObject>& out) {
    ctx.objectRef(f, key, [&out](SceneObject& o) { out = &o; }, true);
}

template <typename T>
void componentField(BuildContext& ctx, const FieldReader& f, const std::string& key, engine::Ref<T>& out) {
    const std::string where = f.pathOf(key);
    const std::string file = f.file();
    ctx.objectRef(
        f, key,
        [&out, where, file](SceneObject& o) {
            T* c = o.getComponent<T>();
            if (!c) throw engine::ContentError(file, where, "the node \"" + o.name() + "\" has no such component");
            out = c;
        },
        true);
}

} // namespace

void registerGameComponents() {
    registerCommonComponents();

    ComponentRegistry::add("GameController", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly({"type", "videobtn", "videolock", "propsButton", "useKitButton", "ejectButton", "UIs",
                     "rateDialog", "lbCount"});
        auto& gc = o.addComponent<GameController>();
        objectField(ctx, f, "videobtn", gc.videobtn);
        objectField(ctx, f, "videolock", gc.videolock);
        objectField(ctx, f, "propsButton", gc.propsButton);
        objectField(ctx, f, "useKitButton", gc.useKitButton);
        objectField(ctx, f, "ejectButton", gc.ejectButton);
        objectField(ctx, f, "UIs", gc.UIs);
        objectField(ctx, f, "rateDialog", gc.rateDialog);
        objectField(ctx, f, "lbCount", gc.lbCount);
    });
    ComponentRegistry::add("GameTimeManager", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<GameTimeManager>();
    });
    ComponentRegistry::add("SlowTimeOnHit", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<SlowTimeOnHit>();
    });
    ComponentRegistry::add("GameFlowData", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "catalogue"});
        auto& g = o.addComponent<GameFlowData>();
        g.loadCatalogue(f.string("catalogue", "catalogue.json"));
    });
    ComponentRegistry::add("Level", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly({"type", "levelID", "price", "levelName", "noVehicleSpawn", "vehicleSpawn", "xBound", "yBound"});
        auto& l = o.addComponent<Level>();
        l.levelID = f.integer("levelID");
        l.price = f.integer("price", 0);
        l.levelName = f.string("levelName", o.name());
        l.xBound = f.vec2("xBound", l.xBound);
        l.yBound = f.vec2("yBound", l.yBound);
        ctx.objectRef(f, "noVehicleSpawn", [&l](SceneObject& s) { l.noVehicleSpawn = &s; });
        ctx.objectRef(f, "vehicleSpawn", [&l](SceneObject& s) { l.vehicleSpawn = &s; });
    });
    ComponentRegistry::add("Doll", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly({"type", "id", "price", "itemName", "pushStart", "savedPrefix", "hip"});
        auto& d = o.addComponent<Doll>();
        readIdentity(d, f);
        d.savedPrefix = f.string("savedPrefix", "");
        objectField(ctx, f, "pushStart", d.pushStart);
        objectField(ctx, f, "hip", d.hip);
    });
    ComponentRegistry::add("Vehicle", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "id", "price", "itemName", "prefix", "holdMultiple"});
        auto& v = o.addComponent<Vehicle>();
        readIdentity(v, f);
        v.prefix = f.string("prefix", "NoVehicle");
        v.holdMultiple = f.integer("holdMultiple", 1);
    });
    ComponentRegistry::add("Kit", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "id", "price", "itemName"});
        readIdentity(o.addComponent<Kit>(), f);
    });
    ComponentRegistry::add("AddADManager", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<AddADManager>();
    });
    ComponentRegistry::add("Add30AD", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<Add30AD>();
    });
}

} // namespace game
