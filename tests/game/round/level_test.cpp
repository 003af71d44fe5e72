/*
 * Exercises a level's contents through a real round: the prop slots it gathers, the props placed
 * in them, taps that choose a slot, and the groups of pieces scattered within its bounds. The
 * fixture fills the catalogue and the level template first, then creates the controller and runs
 * one frame, which builds the level and the first round. The tests then drive the controller, the
 * slots or the camera directly and run a frame wherever a removal has to take effect. Slots are
 * hidden after creation, so a test that taps them must show them first.
 */
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/shape_sprite.h"
#include "game/ragdoll/ground_detector.h"
#include "game/round/ingame_raycast_prop.h"
#include "game/round/level.h"
#include "game/round/prop.h"
#include "game/round/prop_placer.h"
#include "game/round/random_hexagon.h"
#include "game/round/round_fixture.h"

#include <gtest/gtest.h>

namespace {

using roundtest::parse;

// The floor is 10 high and centred at y = -5, so its top lies at y = 0. The two slots are 6 wide
// around x = 10 and x = 40, which the tap test relies on. Of the two RandomHexagon groups, the
// first has three pieces and the second none, so the empty case is covered too.
constexpr const char* kLevel = R"({"name": "Slots", "components": [{"type": "Level", "levelID": 4,
    "noVehicleSpawn": "A", "vehicleSpawn": "B", "xBound": [-30, 40], "yBound": [5, 25]}],
  "children": [
    {"name": "A"}, {"name": "B"},
    {"name": "Floor", "layer": 8, "position": [0, -5], "components": [{"type": "Ground"},
      {"type": "BoxCollider", "size": [200, 10, 4]},
      {"type": "ShapeSprite", "shape": "box", "size": [200, 10], "color": [200, 10, 10]}]},
    {"name": "Slots", "children": [
      {"name": "First", "layer": 9, "position": [10, 0], "components": [{"type": "PropPlacer"},
        {"type": "BoxCollider", "size": [6, 6, 2], "isTrigger": true}]},
      {"name": "Second", "layer": 9, "position": [40, 0], "components": [{"type": "PropPlacer"},
        {"type": "BoxCollider", "size": [6, 6, 2], "isTrigger": true}]}]},
    {"name": "Hexagons", "components": [{"type": "RandomHexagon"}],
     "children": [{"name": "H1"}, {"name": "H2"}, {"name": "H3"}]},
    {"name": "Bare", "components": [{"type": "RandomHexagon"}]}]})";

// A round on a level with two prop slots and a crate (id 5) in the catalogue.
struct LevelFixture : ::testing::Test {
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    game::GameFlowData* data = nullptr;
    game::GameController* gc = nullptr;
    game::Level* level = nullptr;
    engine::SceneObject* propsButton = nullptr;

    void SetUp() override {
        engine::Time::reset();
        engine::Settings::useInMemory();
        game::registerGameComponents();
        // Registered under the name that the doll template below uses, and before the first frame
        // builds a doll from it. Its id 0 matches the only doll in the catalogue.
        engine::ComponentRegistry::add(
            "TestDoll", [](engine::SceneObject& o, const engine::FieldReader&, engine::BuildContext&) {
                o.addComponent<roundtest::TestDoll>().id = 0;
            });
        auto& holder = scenes.current().createObject("Persistent");
        data = &holder.addComponent<game::GameFlowData>();
        data->dollPoolPrefab.push_back(
            {0, 0, "Tester", parse(R"({"name": "Doll", "components": [{"type": "TestDoll"}]})")});
        data->propPoolPrefab.push_back({5, 0, "Crate", parse(R"({"name": "Crate", "components": [
            {"type": "Prop", "id": 5}, {"type": "RigidBody"},
            {"type": "BoxCollider", "size": [2, 2, 2]}]})")});
        data->levelPrefab = parse(kLevel);
        scenes.current().createObject("GameTime").addComponent<game::GameTimeManager>();
        auto& gcObject = scenes.current().createObject("GameController");
        gc = &gcObject.addComponent<game::GameController>();
        propsButton = &scenes.current().createObject("PropsButton");
        gc->propsButton = propsButton;
        // The controller sets up the level and the first round on its first activation, so the
        // catalogue, the level template and the button must all be in place before this frame, and
        // currentLevel is read only after it.
        frames(1);
        level = gc->currentLevel.get();
        ASSERT_NE(level, nullptr);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.runFrame(1.0 / 60.0);
    }
    // Uses at(), so a missing slot raises an exception instead of reading past the end of the
    // list.
    game::PropPlacer& slot(int i) { return *level->placers.at(static_cast<std::size_t>(i)); }
};

TEST_F(LevelFixture, CreationGathersAndHidesTheSlotsAndPaintsTheGround) {
    // Must hold before the slots are indexed below. Their order follows the template: First, then
    // Second.
    ASSERT_EQ(level->placers.size(), 2u);
    EXPECT_EQ(slot(0).object().name(), "First");
    EXPECT_EQ(slot(1).object().name(), "Second");
    EXPECT_TRUE(level->hasPlacers());
    EXPECT_TRUE(propsButton->activeSelf());
    EXPECT_FALSE(slot(0).object().activeSelf());
    level->showPropPlacers();
    EXPECT_TRUE(slot(1).object().activeSelf());
    level->hidePropPlacers();
    EXPECT_FALSE(slot(1).object().activeSelf());
    auto* floor = level->transform().find("Floor")->object().getComponent<engine::ShapeSprite>();
    // The template gives the floor the colour (200, 10, 10), so this one can only come from the
    // level being set up.
    EXPECT_EQ(floor->color, engine::Color::rgb255(75, 76, 78));
}

TEST_F(LevelFixture, ResetRebuildsAMovedPropInItsSlotAndLeavesEmptySlotsEmpty) {
    game::placeCatalogueProp(5, slot(0));
    // A Ref turns false once its object is gone, which lets the test keep watching the old crate
    // after the reset has replaced it.
    engine::Ref<game::Prop> first = slot(0).currentProp;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->transform().position(), glm::vec3(10.0f, 0.0f, 0.0f));
    frames(1);
    first->transform().setPosition({60.0f, 20.0f, 0.0f}); // knocked away in the last round

    gc->resetSimulate();
    ASSERT_TRUE(slot(0).currentProp);
    EXPECT_NE(slot(0).currentProp.get(), first.get());
    EXPECT_EQ(slot(0).currentProp->id, 5);
    EXPECT_EQ(slot(0).currentProp->transform().position(), glm::vec3(10.0f, 0.0f, 0.0f));
    // The slot already holds the new crate right after the reset, but the old one is only expected
    // to be gone after a frame. That frame also lets the new rigid body move, hence the small
    // tolerance on x below.
    frames(1);
    EXPECT_FALSE(first) << "the old crate stays in the world";
    EXPECT_NEAR(slot(0).currentProp->transform().position().x, 10.0f, 0.05f);
    EXPECT_FALSE(slot(1).currentProp);

    // A second prop on an occupied slot replaces the first; an unknown id empties it.
    engine::Ref<game::Prop> rebuilt = slot(0).currentProp;
    game::placeCatalogueProp(5, slot(0));
    frames(1);
    EXPECT_FALSE(rebuilt);
    // Counting the props in the whole scene also catches a crate that the slot has let go of but
    // that was never removed.
    EXPECT_EQ(scenes.current().findObjectsOfType<game::Prop>().size(), 1u);
    game::placeCatalogueProp(-1, slot(0));
    frames(1);
    EXPECT_FALSE(slot(0).currentProp);
    EXPECT_TRUE(scenes.current().findObjectsOfType<game::Prop>().empty());
}

TEST_F(LevelFixture, ATapChoosesTheFirstSlotAmongTheHitsEvenBehindAnotherCollider) {
    auto& camObject = scenes.current().createObject("MainCamera");
    // With no rotation the camera looks along +z. The sign reaches from z = -4.5 to -3.5 and the
    // slot from -1 to 1, so the sign is hit first. It shares layer 9 with the slots, so the mask
    // cannot filter it out: the tap has to pass over a hit that has no PropPlacer.
    camObject.setTag("MainCamera");
    camObject.transform().setPosition({10.0f, 0.0f, -10.0f});
    // An orthographic size of 20 shows 40 units over the 720 pixels of height, so one unit is 18
    // pixels. Thirty units right of the centre is 540 pixels, which lands on x = 10 + 30 = 40, the
    // middle of the second slot. The sky tap is 320 pixels off centre, about 17.8 units, while the
    // slots reach only 3 units up and down.
    camObject.addComponent<engine::Camera>().orthographicSize = 20.0f;
    auto& tap = camObject.addComponent<game::IngameRaycastProp>();
    tap.propPlacerMask = engine::layerBit(9);
    // A sign on the slots' layer stands between the camera and the first slot.
    auto& sign = scenes.current().createObject("Sign");
    sign.setLayer(9);
    sign.transform().setPosition({10.0f, 0.0f, -4.0f});
    sign.addComponent<engine::BoxCollider>().setSize({4.0f, 4.0f, 1.0f});
    level->showPropPlacers();
    frames(1);

    std::vector<game::PropPlacer*> chosen;
    engine::Subscription s =
        game::PropPlacer::OnChoose.subscribe([&](game::PropPlacer* p) { chosen.push_back(p); });
    const glm::vec2 viewport(1280.0f, 720.0f);
    EXPECT_EQ(tap.InteractScreen(viewport * 0.5f, viewport), &slot(0));
    // 30 units right of the centre: the second slot.
    EXPECT_EQ(tap.InteractScreen({640.0f + 30.0f * 18.0f, 360.0f}, viewport), &slot(1));
    // Empty sky chooses nothing.
    EXPECT_EQ(tap.InteractScreen({640.0f, 40.0f}, viewport), nullptr);
    // Three taps but two events: the tap on the sky must not raise OnChoose with a null slot.
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0], &slot(0));
}

TEST_F(LevelFixture, RepositionScattersEachPieceWithinTheBoundsAndSkipsAnEmptyGroup) {
    for (auto* g : {gc->hexaLevel1.get(), gc->hexaLevel2.get()}) ASSERT_NE(g, nullptr);
    engine::Transform& group = gc->hexaLevel1->transform();
    ASSERT_EQ(group.childCount(), 3);
    // The positions are random, so several rounds give a value outside the bounds more chances to
    // show up. The limits are the xBound and yBound of the level template.
    for (int round = 0; round < 5; ++round) {
        gc->hexaLevel1->Reposition();
        for (int i = 0; i < group.childCount(); ++i) {
            const glm::vec3 p = group.child(i).localPosition();
            EXPECT_GE(p.x, -30.0f);
            EXPECT_LE(p.x, 40.0f);
            EXPECT_GE(p.y, 5.0f);
            EXPECT_LE(p.y, 25.0f);
            EXPECT_FLOAT_EQ(p.z, 0.0f);
        }
    }
    // Each piece needs its own draw; one position shared by the whole group would pass the bounds
    // checks above.
    EXPECT_NE(group.child(0).localPosition(), group.child(1).localPosition());
    gc->hexaLevel2->Reposition();
    EXPECT_EQ(gc->hexaLevel2->transform().childCount(), 0);
}

} // namespace
