/*
 * Checks how a doll takes its poses, from the pose table up to the launch. The first tests set the
 * doll's savedPrefix and currentPose by hand and step through the table. The PosedDoll tests load
 * the real doll and vehicles and read poses, grips and kits back from transforms and joints. Their
 * calls follow the round: create a vehicle or kit, pose, startSimulate, then eject or detach.
 * Until the launch the pose places the parts; after it the physics bodies do.
 */
#include "engine/content/resources.h"
#include "engine/core/log.h"
#include "engine/physics/fixed_joint.h"
#include "game/ragdoll/doll_anima.h"
#include "game/ragdoll/kit.h"
#include "game/ragdoll/ragdoll_fixture.h"
#include "game/ragdoll/vehicle.h"
#include "game/ragdoll/vehicle_part.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using game::DollAnima;

// Lines written to the log while the object lives.
struct LogCapture {
    std::vector<std::string> lines;
    // Member initialisers run before the constructor body, so this holds the level from before the
    // switch to Debug.
    engine::LogLevel level = engine::Log::level();
    LogCapture() {
        engine::Log::setLevel(engine::LogLevel::Debug);
        // The sink keeps a pointer to this object, so the object must stay where it is until the
        // destructor clears the sink.
        engine::Log::setSink([this](engine::LogLevel, std::string_view m) { lines.emplace_back(m); });
    }
    ~LogCapture() {
        // Cleared while the vector still exists: a line logged later would otherwise be written
        // through a dangling pointer.
        engine::Log::setSink({});
        engine::Log::setLevel(level);
    }
    // Matches whole lines, so a message with anything added before or after the text does not
    // count.
    int count(const std::string& text) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
};

using PoseSteps = roundtest::RoundFixture;

// getMaxPose gives a count, not the last number: NoVehicle has 3, and its poses run from 0 to 2.
// An unknown set gives -1.
TEST_F(PoseSteps, TheTableKnowsEverySetAndItsSize) {
    DollAnima& anima = game::dollAnimaOf(*doll());
    EXPECT_EQ(anima.poseDictionary.size(), 12u);
    EXPECT_EQ(anima.getMaxPose("NoVehicle"), 3);
    EXPECT_EQ(anima.getMaxPose("Bicycle"), 1);
    EXPECT_EQ(anima.getMaxPose("OldCar"), 2);
    EXPECT_EQ(anima.getMaxPose("FireworksMissile"), 2);
    EXPECT_EQ(anima.getMaxPose("Rocket"), -1);
    EXPECT_TRUE(anima.checkHasPose("SportBike", 2));
    EXPECT_FALSE(anima.checkHasPose("SportBike", 3));
    EXPECT_FALSE(anima.checkHasPose("SportBike", -1));
    // Capturing starts only here, so the single line counted below comes from checkHasPose and not
    // from the getMaxPose lookup of the same unknown set.
    LogCapture log;
    EXPECT_FALSE(anima.checkHasPose("Rocket", 0));
    EXPECT_EQ(log.count("no pose name!"), 1);
}

// With three poses, next from 2 gives 0 and previous from 0 gives 2. A set with one pose stays at
// 0 both ways.
TEST_F(PoseSteps, NextAndPreviousWrapWithinTheSet) {
    game::Doll& d = *doll();
    DollAnima& anima = game::dollAnimaOf(d);
    struct Case {
        const char* prefix;
        int from;
        bool next;
        int to;
    } cases[] = {
        {"NoVehicle", 0, true, 1},  {"NoVehicle", 2, true, 0}, {"NoVehicle", 0, false, 2},
        {"NoVehicle", 2, false, 1}, {"Bicycle", 0, true, 0},   {"Bicycle", 0, false, 0},
        {"Cannon", 0, true, 0},     {"OldCar", 1, true, 0},    {"OldCar", 0, false, 1},
    };
    for (const Case& c : cases) {
        // Both fields are the whole input of a step, and setting them anew keeps a case
        // independent of the one before it.
        d.savedPrefix = c.prefix;
        d.currentPose = c.from;
        c.next ? anima.nextPose(d) : anima.prevPose(d);
        EXPECT_EQ(d.currentPose, c.to) << c.prefix << " from " << c.from << (c.next ? " next" : " previous");
    }
}

TEST_F(PoseSteps, AnUnknownSetLogsAndGoesBackToPoseZero) {
    game::Doll& d = *doll();
    DollAnima& anima = game::dollAnimaOf(d);
    d.savedPrefix = "Rocket";
    d.currentPose = 0;
    const std::string before = anima.anima->currentState();
    LogCapture log;
    // Goes through the controller, as a pose button would, and must reach the same doll.
    gc->nextPose();
    EXPECT_EQ(d.currentPose, 0);
    EXPECT_EQ(log.count("no pose name!"), 1);
    EXPECT_EQ(anima.anima->currentState(), before) << "there is no such state to play";
}

// The real doll on the real bicycle of the catalogue.
struct PosedDoll : ragdolltest::DollFixture {
    // The base SetUp has already built the doll, so the vehicles join the pool afterwards. The
    // first number of an entry is the id the tests pass to createVehicle.
    void SetUp() override {
        DollFixture::SetUp();
        data->vehiclePoolPrefab.push_back(
            {0, 0, "Bicycle", engine::Resources::loadTemplate("vehicles/bicycle")});
        data->vehiclePoolPrefab.push_back(
            {1, 0, "Old Car", engine::Resources::loadTemplate("vehicles/oldcar")});
    }
    // Holds only for turns about z, where z is sin(a/2) and w is cos(a/2). For -15 degrees atan2
    // gives -7.5, and doubling it gives the angle back.
    float angleOf(const char* part) {
        const glm::quat q = doll()->getPart(part)->transform().localRotation();
        return glm::degrees(2.0f * std::atan2(q.z, q.w));
    }
};

TEST_F(PosedDoll, AVehiclePosesTheDollAtOnceAndThePoseButtonsBlend) {
    gc->createVehicle(0);
    game::Doll& d = *doll();
    EXPECT_EQ(d.savedPrefix, "Bicycle");
    game::DollAnima& anima = game::dollAnimaOf(d);
    // A state name is the set's prefix followed by the pose number. No frame has run since
    // createVehicle, so the pose must already be in place.
    EXPECT_EQ(anima.anima->currentState(), "Bicycle0");
    const glm::vec3 hip = d.getPart("Hip")->transform().localPosition();
    EXPECT_NEAR(hip.x, -0.95f, 1e-3);
    EXPECT_NEAR(hip.y, 1.25f, 1e-3);
    EXPECT_NEAR(angleOf("Hip"), -15.0f, 0.1f);

    gc->createVehicle(1);
    EXPECT_EQ(anima.anima->currentState(), "OldCar0");
    gc->nextPose();
    EXPECT_EQ(anima.anima->currentState(), "OldCar1");
    EXPECT_TRUE(anima.anima->blending());
    // Half a second outlasts the blend; the angle is read only then, because during it the hip is
    // still between two poses.
    gameSeconds(0.5);
    EXPECT_FALSE(anima.anima->blending());
    EXPECT_NEAR(angleOf("Hip"), 8.0f, 0.1f);
}

TEST_F(PosedDoll, OnceLaunchedThePosePlayerLeavesThePartsToPhysics) {
    gc->createVehicle(-1);
    gc->startSimulate(0.0f);
    game::DollAnima& anima = game::dollAnimaOf(*doll());
    const glm::vec3 before = doll()->getPart("LeftKnee")->transform().position();
    anima.playPose("NoVehicle", 2);
    // No frame runs between the two readings, so physics cannot have moved the knee; any
    // difference would come from playPose.
    EXPECT_EQ(doll()->getPart("LeftKnee")->transform().position(), before);
    anima.disable();
    EXPECT_FALSE(anima.anima->enabled());
}

TEST_F(PosedDoll, TheRiderGripsTheBicycleAndTheEngineStopsWhenTheGripsGo) {
    gc->createVehicle(0);
    frames(1);
    game::Vehicle* bike = gc->currentVehicle.get();
    ASSERT_NE(bike, nullptr);
    gc->startSimulate(1.0f);
    ASSERT_TRUE(doll()->holdVehicle());
    for (const auto& j : doll()->holderJoints) {
        ASSERT_TRUE(j);
        EXPECT_EQ(j->connectedBody(), bike->parts[0]->rigidbody.get()) << "every grip holds the frame";
    }
    // The engine must survive ten frames with the grips on, or finding it stopped after the
    // ejection would prove nothing.
    frames(10);
    EXPECT_TRUE(bike->running);
    gc->Eject();
    frames(1);
    EXPECT_FALSE(bike->running);
}

TEST_F(PosedDoll, AKitHangsOnItsPartThroughThePosesAndIsFastenedAtTheLaunch) {
    data->kitPoolPrefab.push_back({3, 0, "Box", roundtest::parse(R"({"name": "Box", "components": [
        {"type": "Kit", "id": 3, "partToAttach": "RightHand", "localAttachPosition": [0, -0.8]},
        {"type": "RigidBody", "isKinematic": true}, {"type": "BoxCollider", "size": [0.5, 0.5]}]})")});
    gc->createKit(3);
    game::Kit* kit = gc->currentKit.get();
    ASSERT_NE(kit, nullptr);
    engine::Transform& hand = doll()->getPart("RightHand")->transform();
    EXPECT_EQ(kit->transform().parent(), &hand);
    gc->createVehicle(1);
    // Worked out after the vehicle has changed the pose. transformPoint applies the hand's
    // rotation too, so the offset of 0.8 turns with the hand.
    const glm::vec3 expected = hand.transformPoint(glm::vec3(0.0f, -0.8f, 0.0f));
    EXPECT_NEAR(glm::distance(kit->transform().position(), expected), 0.0f, 1e-4) << "it follows the pose";
    gc->startSimulate(1.0f);
    // At the launch the joint replaces the parent link: a body that moves by physics cannot also
    // be carried along by its parent's transform.
    EXPECT_EQ(kit->transform().parent(), nullptr);
    ASSERT_NE(kit->joint(), nullptr);
    EXPECT_EQ(kit->joint()->connectedBody(), doll()->getPart("RightHand")->rigidbody.get());
    EXPECT_FALSE(kit->rigidbody->isKinematic());
    EXPECT_EQ(kit->useKit(), 0) << "the base kit has nothing to use";
    kit->Detach();
    kit->Detach(); // nothing left to remove
    EXPECT_EQ(kit->joint(), nullptr);
}

TEST_F(PosedDoll, ANewDollLeavesTheKitBehindUntilTheNextReset) {
    data->kitPoolPrefab.push_back({3, 0, "Box", roundtest::parse(R"({"name": "Box", "components": [
        {"type": "Kit", "id": 3, "partToAttach": "Head"}]})")});
    gc->createKit(3);
    ASSERT_TRUE(gc->currentKit);
    gc->createDoll(1);
    // The kit hangs under the old doll's head and goes with it; the handle is read after one
    // frame, while the remembered id stays.
    frames(1);
    EXPECT_FALSE(gc->currentKit) << "the kit went with the old doll";
    EXPECT_EQ(gc->lastKitID, 3) << "the next reset builds it again";
}

} // namespace
