/*
 * Tests hazards that move or push by themselves, first singly in a scene with a doll and then
 * inside whole headless rounds. The single tests build a piece from JSON or take a shipped
 * template, let frames or game seconds pass, and read back the hazard's fields or the motion of
 * the bodies near it. The glove and steam tests share a level with a single prop slot. The closing
 * tests play rounds with the same seed that differ in one choice, and compare their JSON results.
 */
#include "engine/content/resources.h"
#include "engine/core/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/time/time.h"
#include "engine/ui/tween.h"
#include "game/hazards/boxing.h"
#include "game/hazards/pin_wheel.h"
#include "game/hazards/piston.h"
#include "game/hazards/saw.h"
#include "game/hazards/steam.h"
#include "game/headless_round_fixture.h"
#include "game/ragdoll/ragdoll_fixture.h"
#include "game/round/level.h"
#include "game/round/prop_placer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

using namespace game;
using ragdolltest::DollFixture;
using roundtest::parse;

namespace {

// Builds `json` into the fixture's scene, fields set before anything wakes.
engine::SceneObject& build(engine::Scene& scene, const std::string& json, glm::vec3 at = glm::vec3(0.0f)) {
    // glm::quat takes w first, so this is the identity: the piece is built unturned.
    return engine::instantiate(*parse(json.c_str()), scene, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// `collider` is pasted in as a complete component object, so it must bring its own braces and no
// trailing comma. A `side` of 0 leaves the direction unset, and the saw then draws one.
std::string sawJson(int side, const char* collider, float torque) {
    return R"({"name": "Saw", "components": [{"type": "Saw", "rotator": "Blade", "rotateSide": )" +
           std::to_string(side) + R"(, "rotateSpeed": 360, "torqueHit": )" + std::to_string(torque) + "}, " +
           collider + R"(], "children": [{"name": "Blade"}]})";
}

// A loose ball; given a DollPart without a doll, the hazards take it for a part and nothing scores it.
constexpr const char* kLoosePart = R"({"name": "Part", "components": [{"type": "RigidBody", "mass": 1},
    {"type": "SphereCollider", "radius": 0.5}]})";

// ---- saw --------------------------------------------------------------------------------------

TEST(SawTest, CutsRoundToTheNearestWholeNumberWithHalvesToTheEvenOne) {
    // The cut is speed times multi, rounded, plus minDamage. Halves show the rule: 0.5 goes to 0
    // and gives 2, 1.5 goes to 2 and gives 4, and 2.5 goes down to 2. The last case is 12 * 1.5 +
    // 10 = 28.
    struct Case {
        float speed, multi;
        int minDamage, cut;
    } cases[] = {{0.5f, 1.0f, 2, 2}, {1.5f, 1.0f, 2, 4}, {0.25f, 2.0f, 4, 4},  {2.5f, 1.0f, 0, 2},
                 {0.6f, 1.0f, 2, 3}, {0.4f, 1.0f, 3, 3}, {12.0f, 1.5f, 10, 28}};
    for (const Case& c : cases)
        EXPECT_EQ(Saw::sliceDamage(c.speed, c.multi, c.minDamage), c.cut)
            << c.speed << " x " << c.multi << " + " << c.minDamage;
}

TEST_F(DollFixture, ASawChoosesItsTurnOnceWhenUnsetAndKeepsASetOne) {
    std::set<int> chosen;
    for (std::uint64_t seed = 1; seed <= 16; ++seed) {
        // Seeding before each build makes the sixteen draws the same on every run, so the check
        // that both directions turn up can't fail by chance.
        engine::Random::setSeed(seed);
        auto& o = build(scene(), sawJson(0, R"({"type": "SphereCollider", "radius": 1})", 0.0f),
                        {100.0f * static_cast<float>(seed), 50.0f, 0.0f});
        Saw& saw = *o.getComponent<Saw>();
        const int first = saw.rotateSide;
        ASSERT_TRUE(first == -1 || first == 1) << first;
        // Letting frames pass shows that the direction is settled on creation and not drawn again
        // by a later update.
        frames(3);
        EXPECT_EQ(saw.rotateSide, first) << "drawn again after creation";
        chosen.insert(first);
    }
    EXPECT_EQ(chosen.size(), 2u) << "sixteen saws all turned the same way";

    for (int side : {1, -1}) {
        auto& o = build(scene(), sawJson(side, R"({"type": "SphereCollider", "radius": 1})", 0.0f),
                        {0.0f, 80.0f, 0.0f});
        Saw& saw = *o.getComponent<Saw>();
        // 360 degrees a second for 10 of 60 frames. Staying well under half a turn matters,
        // because beyond it the z angle wraps and changes sign.
        frames(10); // 60 degrees
        EXPECT_EQ(saw.rotateSide, side);
        // The blade is seen to turn that way: anticlockwise (a positive angle) for 1.
        const float z = glm::eulerAngles(saw.rotator->transform().localRotation()).z;
        EXPECT_GT(z * static_cast<float>(side), 0.0f) << side;
    }
}

// A part of the doll lying on a saw bed is cut on every step it stays there, not only when it lands.
TEST_F(DollFixture, APartLyingOnASawIsCutOnEveryPhysicsStep) {
    // The bed's top is at -19 and the block is 0.5 high, so the block starts just 0.05 above its
    // resting height. The width of 400 and the low friction keep it from being dragged off the end
    // during the test.
    build(scene(), sawJson(1, R"({"type": "BoxCollider", "size": [400, 2, 4], "friction": 0.05})", 60.0f),
          {0.0f, -20.0f, 0.0f});
    // A flat block that cannot tip, so it stays on the bed while the blade drags it along.
    auto& block = build(scene(), R"({"name": "Block", "components": [{"type": "RigidBody", "mass": 2,
        "freezeRotation": [true, true, true]}, {"type": "BoxCollider", "size": [2, 0.5, 1], "friction": 0.05}]})",
                        {0.0f, -18.7f, 0.0f});
    DollPart& part = block.addComponent<DollPart>();
    part.doll = doll();
    part.partDamageMulti = 1.0f;
    int cuts = 0;
    // Counts each time OnHit is raised, whatever number comes with it.
    engine::Subscription counting = part.OnHit.subscribe([&cuts](int, DollPart&) { ++cuts; });
    gameSeconds(0.4); // settled and sliding
    const int before = cuts;
    frames(30);
    // One physics step runs per frame, so 30 frames must give exactly 30 cuts. A saw that cut only
    // on landing would add none here, as the landing falls before `before` is read.
    EXPECT_EQ(cuts - before, 30);
}

// ---- piston -----------------------------------------------------------------------------------

constexpr const char* kPiston = R"({"name": "Piston", "components": [{"type": "Piston", "mover": "Ram",
    "amount": 2, "time": 0.25, "delay": 0.1, "random": RANDOM}],
  "children": [{"name": "Ram", "position": [0, 1], "components": [{"type": "RigidBody", "isKinematic": true},
    {"type": "BoxCollider", "size": [2, 0.5, 2]}]}]})";

// The template isn't valid JSON until the bare word RANDOM has been replaced. The search is
// case-sensitive, so it passes over the lower-case key "random" and finds the six-letter value.
std::string pistonJson(bool random) {
    std::string s = kPiston;
    s.replace(s.find("RANDOM"), 6, random ? "true" : "false");
    return s;
}

// The template's own time of 0.25 lies below the drawn range of 0.3 to 0.65, so a piston that
// skipped the draw would fail. With an amount of 2, the speed has to follow the drawn time: 2 /
// 0.5 = 4, for example.
TEST_F(DollFixture, ARandomPistonDrawsItsStrokeTimeAndPauseOnceWithinTheirRanges) {
    std::vector<Piston*> pistons;
    for (int i = 0; i < 24; ++i)
        pistons.push_back(
            build(scene(), pistonJson(true), {200.0f + 10.0f * static_cast<float>(i), 100.0f, 0.0f})
                .getComponent<Piston>());
    frames(1);
    std::vector<std::pair<float, float>> drawn;
    for (Piston* p : pistons) {
        EXPECT_GE(p->time, 0.3f);
        EXPECT_LE(p->time, 0.65f);
        EXPECT_GE(p->delay, 0.0f);
        EXPECT_LE(p->delay, 0.12f);
        EXPECT_NEAR(p->speed, p->amount / p->time, 1e-4f);
        drawn.emplace_back(p->time, p->delay);
    }
    EXPECT_NE(drawn.front(), drawn.back()) << "every piston drew the same";
    gameSeconds(2.0); // a few strokes
    for (std::size_t i = 0; i < pistons.size(); ++i) {
        // Compared exactly, since a value drawn once and left alone can't differ even in the last
        // bit.
        EXPECT_EQ(pistons[i]->time, drawn[i].first);
        EXPECT_EQ(pistons[i]->delay, drawn[i].second);
    }
    // A piston without `random` keeps what it was given.
    Piston& fixed = *build(scene(), pistonJson(false), {0.0f, 100.0f, 0.0f}).getComponent<Piston>();
    frames(1);
    EXPECT_FLOAT_EQ(fixed.time, 0.25f);
    EXPECT_FLOAT_EQ(fixed.delay, 0.1f);
}

// Out along the down axis by the stroke, a pause, and back; a turned piston strokes its own way.
TEST_F(DollFixture, APistonStrokesOutAlongItsDownAxisPausesOnlyThereAndComesBack) {
    engine::SceneObject& o = build(scene(), pistonJson(false), {0.0f, 100.0f, 0.0f});
    engine::SceneObject& turned = build(scene(), pistonJson(false), {50.0f, 100.0f, 0.0f});
    turned.transform().setLocalEulerAngles({0.0f, 0.0f, -90.0f}); // down axis: -x
    engine::Transform& ram = o.transform().find("Ram")->object().transform();
    engine::Transform& turnedRam = turned.transform().find("Ram")->object().transform();
    frames(1);
    // Rest positions are read in world space after the first frame, so that the turned piston's
    // ram is measured from where its rotation has put it.
    const glm::vec3 rest = ram.position(), turnedRest = turnedRam.position();
    float furthest = 0.0f, turnedFurthest = 0.0f;
    int stillOut = 0, stillIn = 0;
    glm::vec3 last = rest;
    // A full cycle is 0.25 + 0.1 + 0.25 = 0.6 s, or 36 frames. Two cycles take 72, and the 80
    // frames leave some slack.
    for (int i = 0; i < 80; ++i) { // two strokes out and back (0.25 s each) with a 0.1 s pause out
        frames(1);
        const glm::vec3 p = ram.position();
        const float out = rest.y - p.y;
        furthest = std::max(furthest, out);
        turnedFurthest = std::max(turnedFurthest, turnedRest.x - turnedRam.position().x);
        EXPECT_NEAR(p.x, rest.x, 1e-3f);
        EXPECT_GT(out, -0.01f) << "it went the wrong way";
        // A ram that moves less than 1e-4 in a frame counts as standing still. Half the stroke of
        // 2 separates the pause when out from one when in.
        if (glm::length(p - last) < 1e-4f) ++(out > 1.0f ? stillOut : stillIn);
        last = p;
    }
    EXPECT_NEAR(furthest, 2.0f, 0.15f);
    EXPECT_NEAR(turnedFurthest, 2.0f, 0.15f);
    // The loop runs past the second cycle, so a third stroke may already be under way; the
    // tolerance is therefore a whole stroke.
    EXPECT_NEAR(rest.y - ram.position().y, 0.0f, 2.0f) << "it wandered off";
    // A pause of 0.1 s is 6 frames, so two give 12. Asking for 8 allows for frames at either end
    // in which the ram still moves.
    EXPECT_GE(stillOut, 8) << "no pause when fully out (two strokes of 0.1 s)";
    EXPECT_LE(stillIn, 4) << "a pause when back in";
}

// ---- boxing glove -----------------------------------------------------------------------------

// A level with one prop slot and the shipped glove and steam vent in the catalogue.
struct HazardLevel : DollFixture {
    // Not owned. It is set at the end of SetUp, once the level below has replaced the fixture's
    // own.
    Level* level = nullptr;
    void SetUp() override {
        DollFixture::SetUp();
        for (const char* path : {"props/boxing_glove", "props/steam_vent"}) {
            auto t = engine::Resources::loadTemplate(path);
            ASSERT_TRUE(t) << path;
            // These ids are what the tests pass to placeCatalogueProp: 6 for the glove and 7 for
            // the steam vent.
            const int id = std::string(path) == "props/boxing_glove" ? 6 : 7;
            data->propPoolPrefab.push_back({id, 0, path, t});
        }
        data->levelPrefab = parse(R"({"name": "Pit", "components": [{"type": "Level", "levelID": 0,
            "noVehicleSpawn": "A", "vehicleSpawn": "A"}], "children": [{"name": "A"},
            {"name": "Slot", "layer": 9, "position": [40, -10], "components": [{"type": "PropPlacer"},
              {"type": "BoxCollider", "size": [6, 6, 2], "isTrigger": true}]}]})");
        // The old level is let go and destroyed before spawnLevel() builds one from the new
        // prefab. Otherwise two levels would share the scene.
        gc->currentLevel.reset();
        for (Level* l : scene().findObjectsOfType<Level>()) l->object().destroy();
        gc->spawnLevel();
        frames(1);
        level = gc->currentLevel.get();
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->placers.size(), 1u);
    }
    PropPlacer& slot() { return *level->placers.front(); }
    // Null when the slot is empty or its prop has no T on its root object. Call it again after a
    // level reset instead of keeping the old pointer, because the reset may put a new prop there.
    template <typename T> T* onSlot() {
        return slot().currentProp ? slot().currentProp->object().getComponent<T>() : nullptr;
    }
    // Drops a loose part onto the slot's prop from `height` above it and reports the fastest it
    // flew upwards within half a second.
    float dropOnto(float height) {
        auto& part =
            build(scene(), kLoosePart, slot().transform().position() + glm::vec3(0.3f, height, 0.0f));
        part.addComponent<DollPart>();
        auto* body = part.getComponent<engine::RigidBody>();
        float fastestUp = 0.0f;
        // The peak is kept because the part slows and falls again after a punch; its speed at the
        // end of the 30 frames could hide it.
        for (int i = 0; i < 30; ++i) {
            frames(1);
            fastestUp = std::max(fastestUp, body->velocity().y);
        }
        // Removes the part, so that the next drop meets the prop alone.
        part.destroy();
        frames(1);
        return fastestUp;
    }
};

TEST_F(HazardLevel, AGlovePunchesOnlyTheFirstPartUntilTheLevelResetRearmsIt) {
    game::placeCatalogueProp(6, slot());
    frames(1);
    Boxing* glove = onSlot<Boxing>();
    ASSERT_NE(glove, nullptr);
    engine::TweenPosition* tween = glove->glove.get();
    ASSERT_NE(tween, nullptr);
    // Copied now, because the glove is looked up anew after the reset and is compared with this
    // position.
    const glm::vec2 drawnBack = tween->from;

    // The two limits lie far apart on purpose: a punch must exceed 30, while a part that merely
    // bounces off the spent glove must stay under 5.
    EXPECT_GT(dropOnto(6.0f), 30.0f) << "the first part was not punched";
    EXPECT_FALSE(glove->canActive);
    EXPECT_NE(glm::vec2(tween->transform().localPosition()), drawnBack) << "the glove did not come out";
    EXPECT_LT(dropOnto(6.0f), 5.0f) << "a second part was punched in the same round";

    level->ResetLevel();
    frames(1);
    Boxing* fresh = onSlot<Boxing>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->canActive);
    const glm::vec2 back(fresh->glove->transform().localPosition());
    EXPECT_NEAR(back.x, drawnBack.x, 1e-4f);
    EXPECT_NEAR(back.y, drawnBack.y, 1e-4f);
    EXPECT_GT(dropOnto(6.0f), 30.0f) << "the reset did not re-arm the glove";
}

// ---- steam ------------------------------------------------------------------------------------

// How fast the steam on the slot has blown a loose prop, a loose part under a body of its own, and
// the doll's hip upwards after `gameTime` seconds, at the given time scale.
struct Blown {
    // Upward speeds, not distances. The child's body has gravity off, so it stays near 0 unless
    // something pushes it.
    float crate, child, hip;
};

// Expects the prop on the slot already. It puts the three bodies over the vent, launches, and only
// then changes the time scale, so that both runs start alike. The crate and cart are destroyed at
// the end, but the doll is left where it flew, and the caller must reset the round before another
// run.
Blown blowFor(HazardLevel& f, float scale, double gameTime) {
    const glm::vec3 vent = f.slot().transform().position();
    auto& crate = build(f.scene(), R"({"name": "Crate", "components": [{"type": "RigidBody", "mass": 3},
        {"type": "BoxCollider", "size": [1, 1, 1]}]})",
                        vent + glm::vec3(-1.0f, 4.0f, 0.0f));
    // A body whose collider hangs on a child: not blown on its own.
    auto& cart = build(f.scene(), R"({"name": "Cart", "components": [{"type": "RigidBody", "mass": 3,
        "useGravity": false}], "children": [{"name": "Shell", "components": [
        {"type": "BoxCollider", "size": [1, 1, 1]}]}]})",
                       vent + glm::vec3(1.0f, 4.0f, 0.0f));
    f.doll()->transform().setPosition(vent + glm::vec3(0.0f, 7.0f, 0.0f));
    f.frames(1);
    f.launch();
    engine::Time::setTimeScale(scale);
    // At scale 0.5 a frame of 1/60 s covers 1/120 s of game time, so the shorter step keeps one
    // physics step per frame. The same 0.3 s of game time then takes 36 steps instead of 18.
    engine::Time::setFixedDeltaTime(scale < 1.0f ? 1.0f / 120.0f : 1.0f / 60.0f);
    f.frames(1);
    f.gameSeconds(gameTime);
    Blown b{crate.getComponent<engine::RigidBody>()->velocity().y,
            cart.getComponent<engine::RigidBody>()->velocity().y, f.doll()->hip->rigidbody->velocity().y};
    // The time settings are global, so without this they would carry over into whatever runs next.
    engine::Time::setTimeScale(1.0f);
    engine::Time::setFixedDeltaTime(1.0f / 60.0f);
    crate.destroy();
    cart.destroy();
    f.frames(1);
    return b;
}

TEST_F(HazardLevel, SteamBlowsALoosePropAndTheDollHarderAtNormalSpeedThanInSlowMotion) {
    game::placeCatalogueProp(7, slot());
    frames(1);
    ASSERT_NE(onSlot<Steam>(), nullptr);
    const Blown normal = blowFor(*this, 1.0f, 0.3);
    EXPECT_GT(normal.crate, 5.0f) << "the crate was not blown up";
    EXPECT_GT(normal.hip, 5.0f) << "the doll was not blown up";
    EXPECT_NEAR(normal.child, 0.0f, 0.5f) << "a collider on a child of its body was blown";

    // The same again in slow motion, from a fresh round.
    gc->resetSimulate();
    frames(1);
    const Blown slow = blowFor(*this, 0.5f, 0.3);
    // Both runs cover the same game time, so a push that merely scaled with game time would give
    // equal speeds. The margin of 3 demands a clearly weaker one.
    EXPECT_LT(slow.crate, normal.crate - 3.0f);
    EXPECT_LT(slow.hip, normal.hip - 3.0f);
}

// ---- pinwheel ---------------------------------------------------------------------------------

struct PinWheelFixture : DollFixture {
    PinWheel* kit = nullptr;
    void SetUp() override {
        DollFixture::SetUp();
        auto t = engine::Resources::loadTemplate("kits/pinwheel");
        ASSERT_TRUE(t);
        // The kit has to be in the pool under id 2 before createKit(2) can find it.
        data->kitPoolPrefab.push_back({2, 0, "Pinwheel", t});
        gc->createKit(2);
        frames(1);
        kit = dynamic_cast<PinWheel*>(gc->currentKit.get());
        ASSERT_NE(kit, nullptr);
        ASSERT_NE(kit->fan.get(), nullptr);
    }
};

TEST_F(PinWheelFixture, UsedUpItDoesNothingAndSaysSo) {
    addFloor();
    launch();
    EXPECT_FALSE(kit->fan->activeSelf()) << "the fan shows before any use";
    kit->useCount = 0;
    // The return value alone doesn't show a refusal, since spending the last use gives 0 as well.
    // The count, the fan and the hip's speed below tell the two apart.
    EXPECT_EQ(kit->useKit(), 0);
    EXPECT_EQ(kit->useCount, 0);
    frames(5);
    EXPECT_FALSE(kit->lifting());
    EXPECT_FALSE(kit->fan->activeSelf());
    EXPECT_LT(doll()->hip->rigidbody->velocity().y, 1.0f);
}

TEST_F(PinWheelFixture, AUseLiftsTheDollWithTheFanShownForItsDuration) {
    addFloor();
    launch();
    gameSeconds(0.5);
    kit->useCount = 1;
    // Measured half a second after the launch, just before the use, so the height gained earlier
    // isn't credited to the kit.
    const float before = doll()->hip->transform().position().y;
    EXPECT_EQ(kit->useKit(), 0);
    frames(1);
    EXPECT_TRUE(kit->lifting());
    EXPECT_TRUE(kit->fan->activeSelf());
    // Stops just short of the end of the lift, and the next 0.2 s carries it past. Together they
    // pin the duration to within about a tenth of a second.
    gameSeconds(kit->launchDuration - 0.1);
    EXPECT_GT(doll()->hip->transform().position().y, before + 2.0f) << "the doll was not lifted";
    EXPECT_TRUE(kit->fan->activeSelf());
    gameSeconds(0.2);
    EXPECT_FALSE(kit->lifting());
    EXPECT_FALSE(kit->fan->activeSelf());
}

// ---- bouncy -----------------------------------------------------------------------------------

// However it lands, it leaves the ground at the same speed: stopped, then pushed off.
TEST_F(DollFixture, ABouncyBodySpringsOffTheGroundAtTheSameSpeedEveryLanding) {
    addFloor();
    auto& ball = build(scene(), R"({"name": "Ball", "components": [{"type": "RigidBody", "mass": 2},
        {"type": "SphereCollider", "radius": 0.5}, {"type": "Bouncy", "force": 30}]})",
                       {20.0f, 6.0f, 0.0f});
    auto* body = ball.getComponent<engine::RigidBody>();
    std::vector<float> takeOffs;
    float last = 0.0f;
    // The limit of 240 frames, 4 seconds, ends the test if the ball stops bouncing.
    for (int i = 0; i < 240 && takeOffs.size() < 3; ++i) {
        frames(1);
        const float v = body->velocity().y;
        // A take-off is the frame where the speed turns from falling or still to more than 1
        // upwards. The frames that follow have a positive `last`, so one bounce isn't counted
        // twice.
        if (last <= 0.0f && v > 1.0f) takeOffs.push_back(v);
        last = v;
    }
    ASSERT_EQ(takeOffs.size(), 3u) << "it did not keep bouncing";
    // Force over mass gives 30 / 2 = 15. The first fall is from a different height than the later
    // ones, so equal take-offs show that the landing speed doesn't matter.
    for (float v : takeOffs) EXPECT_NEAR(v, 30.0f / 2.0f, 1.5f);
}

// ---- whole rounds -----------------------------------------------------------------------------

game::GameOptions roundOn(int level) {
    // The seed and power are fixed, so two rounds differ only through the options a test changes
    // afterwards.
    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = 1;
    o.level = level;
    o.power = 1.0f;
    return o;
}

// These keys record what was chosen rather than what happened, and would make any two setups look
// different. The JSON is taken by value, so the caller's copy keeps them.
std::string withoutSetup(nlohmann::json r) {
    for (const char* key : {"props", "kit", "kitUses"}) r.erase(key);
    return r.dump();
}

TEST(MovingHazardRounds, APinwheelUsedAtOneSecondAddsAirTime) {
    game::GameOptions o = roundOn(0);
    o.kit = 2;
    // The baseline carries the kit too, just unused, so the difference comes from using it and not
    // from having it.
    const nlohmann::json carried = roundtest::playHeadless(o);
    o.useKitAt = {1.0f};
    const nlohmann::json used = roundtest::playHeadless(o);
    EXPECT_EQ(carried["kitUses"], 0);
    EXPECT_EQ(used["kitUses"], 1);
    EXPECT_NE(withoutSetup(used), withoutSetup(carried));
    EXPECT_GT(used["airTime"].get<double>(), carried["airTime"].get<double>() + 0.3) << used.dump();
}

TEST(MovingHazardRounds, EachMovingHazardPropOnASlotOfLevelOneChangesTheRound) {
    // The round with an empty slot is played once and serves as the baseline for all three props.
    const std::string empty = withoutSetup(roundtest::playHeadless(roundOn(1)));
    for (int prop : {6, 7, 8}) {
        game::GameOptions o = roundOn(1);
        o.props = {{0, prop}};
        const nlohmann::json r = roundtest::playHeadless(o);
        // Confirms that the prop was really placed on slot 0; the result names slots by strings.
        EXPECT_EQ(r["props"]["0"], prop) << r["props"].dump();
        EXPECT_NE(withoutSetup(r), empty) << "prop " << prop;
    }
}

} // namespace
