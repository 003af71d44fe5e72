#include "game/game_components.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/template.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_components.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/render_components.h"
#include "engine/ui/grid.h"
#include "engine/ui/label.h"
#include "engine/ui/tween.h"
#include "game/ads/ad_manager.h"
#include "game/common/dont_destroy_on_load_this.h"
#include "game/content_fields.h"
#include "game/presentation/end_screen_opener.h"
#include "game/presentation/endgame_ui_controller.h"
#include "game/presentation/presentation_components.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_anima.h"
#include "game/ragdoll/ground_detector.h"
#include "game/ragdoll/kit.h"
#include "game/ragdoll/vehicle.h"
#include "game/round/game_controller.h"
#include "game/round/game_time_manager.h"
#include "game/round/level.h"
#include "game/round/slow_time_on_hit.h"

#include <algorithm>
#include <cmath>
#include <map>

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

// An effect or sound-node template written in place in the doll's file.
std::shared_ptr<const engine::Template> inlineTemplate(const FieldReader& f, const std::string& key) {
    if (!f.has(key) || f.json()[key].is_null()) return nullptr;
    if (!f.json()[key].is_object())
        f.fail(key, "expected a template node written in place ({\"name\": ...})");
    auto t = engine::Template::parse(f.json()[key], f.file() + " at " + f.pathOf(key));
    // Built only when the owner wakes, so check it now, while its owner's file is being read.
    if (auto problem = engine::buildProblem(*t))
        f.fail(key, "the template written here does not build: " + *problem);
    return t;
}

std::shared_ptr<const engine::AudioClip> clipField(const FieldReader& f, const std::string& key) {
    if (!f.has(key) || f.json()[key].is_null()) return nullptr;
    const std::string name = f.string(key);
    const auto& known = engine::AudioClip::names();
    if (std::find(known.begin(), known.end(), name) == known.end())
        f.fail(key, "there is no sound named \"" + name + "\"");
    return engine::AudioClip::named(name);
}

// The body parts the doll needs, each a rigid body of that exact name, once, below "Hip".
void checkDollParts(SceneObject& root, const FieldReader& f) {
    static const char* const kNames[] = {"Head",     "Hip",      "Spine",     "Chest",    "LeftArm",
                                         "LeftHand", "RightArm", "RightHand", "LeftLeg",  "LeftKnee",
                                         "LeftFoot", "RightLeg", "RightKnee", "RightFoot"};
    std::map<std::string, std::vector<SceneObject*>> byName;
    for (engine::RigidBody* b : root.getComponentsInChildren<engine::RigidBody>(true))
        byName[b->object().name()].push_back(&b->object());
    for (const auto& [name, objects] : byName)
        if (objects.size() > 1)
            throw engine::ContentError(f.file(), f.path(), "two body parts are named \"" + name + "\"");
    for (const char* name : kNames)
        if (!byName.count(name))
            throw engine::ContentError(f.file(), f.path(),
                                       std::string("the doll has no body part \"") + name +
                                           "\" (a node of that name with a RigidBody)");
    const SceneObject* hip = byName["Hip"].front();
    for (const auto& [name, objects] : byName) {
        if (name == "Hip") continue;
        bool below = false;
        for (const SceneObject* o = objects.front()->parentObject(); o; o = o->parentObject())
            below = below || o == hip;
        if (!below)
            throw engine::ContentError(
                f.file(), f.path(), "the body part \"" + name + "\" must hang below \"Hip\", the root part");
    }
}

void readDoll(SceneObject& o, const FieldReader& f, BuildContext& ctx) {
    f.allowOnly({"type",
                 "id",
                 "price",
                 "itemName",
                 "savedPrefix",
                 "mainColor",
                 "alterColor",
                 "partBreakForce",
                 "partJointBreakForce",
                 "minDamage",
                 "pushForce",
                 "pushStart",
                 "pushEnd",
                 "Holders",
                 "scream",
                 "ouch",
                 "flyDownPhaseTime",
                 "springForce",
                 "groundLayer",
                 "holderBreakForce",
                 "bloodPrefab",
                 "bloodTearPrefab",
                 "dollAudioPrefab",
                 "ouchClip",
                 "screamClip",
                 "allowSound",
                 "dollCustomFace"});
    checkDollParts(o, f);
    auto& d = o.addComponent<Doll>();
    readIdentity(d, f);
    d.savedPrefix = f.string("savedPrefix", "");
    d.mainColor = f.color("mainColor", d.mainColor);
    d.alterColor = f.color("alterColor", d.mainColor);
    d.partBreakForce = f.integer("partBreakForce", d.partBreakForce);
    d.partJointBreakForce = f.integer("partJointBreakForce", d.partJointBreakForce);
    d.minDamage = f.integer("minDamage", d.minDamage);
    if (d.minDamage < 0 || d.partBreakForce < d.minDamage)
        f.fail("partBreakForce", "expected 0 <= minDamage <= partBreakForce");
    if (d.partJointBreakForce <= 0) f.fail("partJointBreakForce", "expected a force above 0");
    d.pushForce = f.number("pushForce", d.pushForce);
    d.flyDownPhaseTime = f.number("flyDownPhaseTime", d.flyDownPhaseTime);
    if (!(d.flyDownPhaseTime > 0.0f)) f.fail("flyDownPhaseTime", "expected a cycle length above 0 seconds");
    d.springForce = f.number("springForce", d.springForce);
    if (d.springForce < 0.0f) f.fail("springForce", "expected a strength of 0 or more");
    d.holderBreakForce = f.number("holderBreakForce", d.holderBreakForce);
    if (f.has("groundLayer")) {
        d.groundLayer = 0;
        for (float layer : f.numbers("groundLayer")) {
            if (layer < 0 || layer > 31 || layer != std::floor(layer))
                f.fail("groundLayer", "expected layers 0..31");
            d.groundLayer |= engine::layerBit(static_cast<int>(layer));
        }
    }
    d.bloodPrefab = inlineTemplate(f, "bloodPrefab");
    d.bloodTearPrefab = inlineTemplate(f, "bloodTearPrefab");
    d.dollAudioPrefab = inlineTemplate(f, "dollAudioPrefab");
    d.ouchClip = clipField(f, "ouchClip");
    d.screamClip = clipField(f, "screamClip");
    d.allowSound = f.boolean("allowSound", true);
    objectField(ctx, f, "pushStart", d.pushStart);
    objectField(ctx, f, "pushEnd", d.pushEnd);
    objectField(ctx, f, "dollCustomFace", d.dollCustomFace);
    componentField(ctx, f, "scream", d.scream);
    componentField(ctx, f, "ouch", d.ouch);
    Doll* doll = &d;
    ctx.objectRefs(f, "Holders", [doll](std::vector<SceneObject*> nodes) {
        for (SceneObject* n : nodes) doll->Holders.emplace_back(n);
    });
}

} // namespace

void registerGameComponents() {
    registerCommonComponents();
    engine::registerPhysicsComponents();
    engine::registerRenderComponents();
    engine::registerAudioComponents();
    registerPresentationComponents();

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
    ComponentRegistry::add("PlayerPersistentData", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "UnlockAll"});
        o.addComponent<PlayerPersistentData>().UnlockAll = f.boolean("UnlockAll", false);
    });
    ComponentRegistry::add("EndScreenOpener", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "screen"});
        auto& e = o.addComponent<EndScreenOpener>();
        e.screenTemplate = f.string("screen", e.screenTemplate);
    });
    ComponentRegistry::add(
        "EndgameUIController", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
            f.allowOnly({"type", "coin", "damage", "air", "flip", "bone", "vehicle", "dismember", "total",
                         "best", "grdButton", "highScoreBonus", "replayButton", "tomenuButton",
                         "x2CoinButton", "unlockButton", "tryOnceMoreButton", "lbUnlockPrice"});
            auto& e = o.addComponent<EndgameUIController>();
            componentField(ctx, f, "coin", e.coin);
            componentField(ctx, f, "damage", e.damage);
            componentField(ctx, f, "air", e.air);
            componentField(ctx, f, "flip", e.flip);
            componentField(ctx, f, "bone", e.bone);
            componentField(ctx, f, "vehicle", e.vehicle);
            componentField(ctx, f, "dismember", e.dismember);
            componentField(ctx, f, "total", e.total);
            componentField(ctx, f, "best", e.best);
            componentField(ctx, f, "grdButton", e.grdButton);
            componentField(ctx, f, "highScoreBonus", e.highScoreBonus);
            componentField(ctx, f, "lbUnlockPrice", e.lbUnlockPrice);
            objectField(ctx, f, "replayButton", e.replayButton);
            objectField(ctx, f, "tomenuButton", e.tomenuButton);
            objectField(ctx, f, "x2CoinButton", e.x2CoinButton);
            objectField(ctx, f, "unlockButton", e.unlockButton);
            objectField(ctx, f, "tryOnceMoreButton", e.tryOnceMoreButton);
        });
    ComponentRegistry::add("Level", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
        f.allowOnly(
            {"type", "levelID", "price", "levelName", "noVehicleSpawn", "vehicleSpawn", "xBound", "yBound"});
        auto& l = o.addComponent<Level>();
        l.levelID = f.integer("levelID");
        l.price = f.integer("price", 0);
        l.levelName = f.string("levelName", o.name());
        l.xBound = f.vec2("xBound", l.xBound);
        l.yBound = f.vec2("yBound", l.yBound);
        ctx.objectRef(f, "noVehicleSpawn", [&l](SceneObject& s) { l.noVehicleSpawn = &s; });
        ctx.objectRef(f, "vehicleSpawn", [&l](SceneObject& s) { l.vehicleSpawn = &s; });
    });
    ComponentRegistry::add("Doll", readDoll);
    ComponentRegistry::add("Ground", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "minForceToParticle"});
        auto& g = o.addComponent<Ground>();
        g.minForceToParticle = f.number("minForceToParticle", g.minForceToParticle);
    });
    ComponentRegistry::add("Vehicle", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "id", "price", "itemName", "prefix", "holdMultiple", "breakForce", "breakTorque",
                     "targetVelocity", "force", "vehicleEngine", "vehicleAudioPrefab", "allowSound"});
        auto& v = o.addComponent<Vehicle>();
        readIdentity(v, f);
        v.prefix = f.string("prefix");
        const auto& sets = DollAnima::poseSets();
        if (std::none_of(sets.begin(), sets.end(), [&](const auto& s) { return s.first == v.prefix; }))
            f.fail("prefix", "\"" + v.prefix + "\" is not a pose set");
        v.holdMultiple = f.integer("holdMultiple", 1);
        if (v.holdMultiple < 1) f.fail("holdMultiple", "expected 1 or more");
        // Absent: the joints hold whatever happens.
        for (const char* key : {"breakForce", "breakTorque"}) {
            const float value =
                f.has(key) && !f.json()[key].is_null() ? f.number(key) : Vehicle::kUnbreakable;
            if (!(value > 0.0f)) f.fail(key, "expected a force above 0");
            (std::string(key) == "breakForce" ? v.breakForce : v.breakTorque) = value;
        }
        v.targetVelocity = f.number("targetVelocity", 0.0f);
        v.force = f.number("force", 0.0f);
        if (v.force < 0.0f) f.fail("force", "expected a motor strength of 0 or more");
        v.vehicleEngine = clipField(f, "vehicleEngine");
        v.vehicleAudioPrefab = inlineTemplate(f, "vehicleAudioPrefab");
        v.allowSound = f.boolean("allowSound", true);
    });
    ComponentRegistry::add("Kit", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type", "id", "price", "itemName", "useCount", "partToAttach", "localAttachPosition"});
        auto& k = o.addComponent<Kit>();
        readIdentity(k, f);
        k.useCount = f.integer("useCount", 0);
        k.partToAttach = f.string("partToAttach");
        static const char* const kParts[] = {"Head",     "Hip",      "Spine",     "Chest",    "LeftArm",
                                             "LeftHand", "RightArm", "RightHand", "LeftLeg",  "LeftKnee",
                                             "LeftFoot", "RightLeg", "RightKnee", "RightFoot"};
        if (std::none_of(std::begin(kParts), std::end(kParts),
                         [&](const char* n) { return k.partToAttach == n; }))
            f.fail("partToAttach", "there is no body part \"" + k.partToAttach + "\"");
        k.localAttachPosition = f.vec3("localAttachPosition", glm::vec3(0.0f));
    });
    ComponentRegistry::add("DollAnima", [](SceneObject& o, const FieldReader& f, BuildContext&) {
        f.allowOnly({"type"});
        o.addComponent<DollAnima>();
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
