/*
 * Covers how the round controller builds and replaces dolls, vehicles, kits and props from the
 * catalogue pools. The fixture extends the ordinary round with two vehicles and a kit, added after
 * the first round is already running without them. The tests call the create methods in varying
 * order, because the doll's pose, prefix and position depend on which vehicle is present and which
 * one came before.
 */
#include "game/ragdoll/kit.h"
#include "game/ragdoll/vehicle.h"
#include "game/round/level.h"
#include "game/round/prop.h"
#include "game/round/prop_placer.h"
#include "game/round/round_fixture.h"

namespace {

// Two vehicles and a kit whose ids are not their places in the pools.
struct Spawning : roundtest::RoundFixture {
    // The base set-up comes first because it creates the catalogue holder that data points to.
    void SetUp() override {
        RoundFixture::SetUp();
        data->vehiclePoolPrefab.push_back({5, 0, "Bike", roundtest::parse(R"({"name": "Bike", "components": [
            {"type": "Vehicle", "id": 5, "prefix": "Bicycle"}]})")});
        data->vehiclePoolPrefab.push_back({2, 0, "Car", roundtest::parse(R"({"name": "Car", "components": [
            {"type": "Vehicle", "id": 2, "prefix": "OldCar"}]})")});
        data->kitPoolPrefab.push_back({7, 0, "Box", roundtest::parse(R"({"name": "Box", "components": [
            {"type": "Kit", "id": 7, "partToAttach": "Hip"}]})")});
    }
    // What startNewGame rebuilds from the last ids.
    void reset() {
        gc->createDoll(gc->lastDollID);
        gc->createVehicle(gc->lastVehicleID);
    }
    // Looks the doll up at each call, since createDoll replaces it and a kept pointer would go
    // stale.
    int pose() { return doll()->currentPose; }
};

TEST_F(Spawning, GetPrefabFindsByIdNotByPlace) {
    // Id 2 sits at place 1, behind the bike with id 5. A lookup by place would run past the end
    // for 2 and would wrongly find the car for 1, where null is expected.
    const game::CatalogueEntry* car = game::getPrefab(data->vehiclePoolPrefab, 2);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->itemName, "Car");
    EXPECT_EQ(game::getPrefab(data->vehiclePoolPrefab, 1), nullptr);
    gc->createVehicle(2);
    ASSERT_TRUE(gc->currentVehicle);
    EXPECT_EQ(gc->currentVehicle->id, 2);
    EXPECT_EQ(gc->currentVehicle->object().name(), "Vehicle");
}

TEST_F(Spawning, ThePoseSurvivesAResetButNotAnotherVehicle) {
    gc->createVehicle(2);
    gc->nextPose();
    ASSERT_EQ(pose(), 1);
    reset();
    EXPECT_EQ(pose(), 1) << "same doll, same vehicle";
    EXPECT_EQ(doll()->savedPrefix, "OldCar");

    // A different vehicle has its own set of poses, named by its prefix, so the index goes back to
    // 0.
    gc->createVehicle(5);
    EXPECT_EQ(gc->lastSelectedPose, 0);
    EXPECT_EQ(pose(), 0);
    EXPECT_EQ(doll()->savedPrefix, "Bicycle");

    gc->createVehicle(2);
    gc->nextPose();
    gc->createVehicle(-1);
    EXPECT_EQ(pose(), 0) << "no vehicle after a vehicle starts the set again";
    EXPECT_EQ(doll()->savedPrefix, "NoVehicle");
}

TEST_F(Spawning, NoVehicleWithoutAVehicleKeepsThePoseIndex) {
    gc->createVehicle(-1);
    gc->nextPose();
    gc->nextPose();
    // Set to a value other than 0, so that a wrongly restarted set would show.
    gc->lastSelectedPose = 2;
    gc->createVehicle(-1);
    EXPECT_EQ(gc->lastSelectedPose, 2);
    EXPECT_EQ(pose(), 2);
    EXPECT_EQ(doll()->savedPrefix, "NoVehicle");
}

TEST_F(Spawning, ANewDollStandsAtTheVehicleSpawnWhileAVehicleExists) {
    // Moved after the level was created, so the doll must take the spawn's current position rather
    // than one remembered earlier.
    gc->currentLevel->vehicleSpawn->transform().setPosition({-20.0f, 3.0f, 0.0f});
    gc->createVehicle(5);
    gc->createDoll(0);
    EXPECT_EQ(doll()->transform().position(), glm::vec3(-20.0f, 3.0f, 0.0f));
    gc->createVehicle(-1);
    EXPECT_EQ(doll()->transform().position(), gc->currentLevel->noVehicleSpawnPosition());
}

TEST_F(Spawning, KitsComeAndGoWithTheirId) {
    gc->createKit(7);
    ASSERT_TRUE(gc->currentKit);
    EXPECT_EQ(gc->lastKitID, 7);
    gc->createKit(-1);
    frames(1);
    EXPECT_FALSE(gc->currentKit);
    EXPECT_EQ(gc->lastKitID, -1);
}

TEST_F(Spawning, PlacingAPropThatIsNotInTheCatalogueEmptiesTheSlot) {
    auto& slotObject = scenes.current().createObject("Slot");
    auto& slot = slotObject.addComponent<game::PropPlacer>();
    auto& old = scenes.current().createObject("OldProp").addComponent<game::Prop>();
    slot.PlaceProp(&old);
    ASSERT_TRUE(slot.currentProp);
    gc->placeProp(-1, slot);
    EXPECT_FALSE(slot.currentProp);
    // The slot lets go of the prop at once, while the object itself is looked for only after a
    // frame.
    frames(1);
    EXPECT_EQ(scenes.current().find("OldProp"), nullptr);
}

// Has no expectation of its own: it passes when the call with null returns.
TEST_F(Spawning, CreateGDLinksToleratesNothing) { gc->createGDLinks(nullptr); }

} // namespace
