#pragma once

#include "engine/content/resources.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/rigid_body.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_part.h"
#include "game/ragdoll/ground_detector.h"
#include "game/ragdoll/vehicle.h"
#include "game/round/round_fixture.h"

namespace ragdolltest {

// The round of the round-control tests with the real doll 0 standing on a floor.
struct DollFixture : roundtest::RoundFixture {
    engine::SceneObject* floor = nullptr;

    void SetUp() override {
        RoundFixture::SetUp();
        auto tmpl = engine::Resources::loadTemplate("dolls/doll0");
        ASSERT_TRUE(tmpl);
        data->dollPoolPrefab.push_back({1, 0, "Dummy", tmpl});
        gc->createDoll(1);
        ASSERT_NE(doll(), nullptr);
        frames(1);
    }

    game::Doll* doll() { return gc->currentDoll.get(); }
    game::DollPart& part(const char* name) { return *doll()->getPart(name); }

    // A floor whose top is where the doll's feet stand (3 below the hip).
    void addFloor() {
        floor = &scene().createObject("Floor");
        floor->setLayer(8);
        floor->transform().setPosition({0.0f, -4.02f, 0.0f});
        floor->addComponent<engine::BoxCollider>().setSize({400.0f, 2.0f, 4.0f});
        floor->addComponent<game::Ground>();
    }
    engine::Scene& scene() { return scenes.current(); }
    void launch(float power = 0.0f, game::Vehicle* v = nullptr) {
        gc->currentVehicle = v;
        gc->startSimulate(power);
    }
};

} // namespace ragdolltest
