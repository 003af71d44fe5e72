#pragma once

#include "engine/content/template.h"
#include "engine/core/scene_manager.h"
#include "engine/store/settings.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "game/game_components.h"
#include "game/progression/game_flow_data.h"
#include "game/ragdoll/doll.h"
#include "game/round/core/game_time_manager.h"
#include "game/round/game_controller.h"

#include <gtest/gtest.h>

namespace roundtest {

// A doll whose hip speed the test sets; it runs the real rest check and time limit.
struct TestDoll : game::Doll {
    float speed = 20.0f;
    float hipSpeed() const override { return speed; }
};

inline std::shared_ptr<engine::Template> parse(const char* json) {
    return engine::Template::parse(nlohmann::json::parse(json), "test");
}

// A gameplay scene built in code: catalogue holder, game clock, round controller, a flat level and
// a doll whose speed the test controls.
struct RoundFixture : ::testing::Test {
    engine::SceneManager scenes;
    engine::FrameLoop loop{scenes};
    game::GameFlowData* data = nullptr;
    game::GameController* gc = nullptr;
    game::GameTimeManager* clock = nullptr;
    std::vector<game::GAMESTATE> raised;
    engine::Subscription trail;

    void SetUp() override {
        engine::Time::reset();
        engine::Settings::useInMemory();
        game::registerGameComponents();
        engine::ComponentRegistry::add(
            "TestDoll", [](engine::SceneObject& o, const engine::FieldReader&, engine::BuildContext&) {
                auto& d = o.addComponent<TestDoll>();
                d.id = 0;
            });
        auto& holder = scenes.current().createObject("Persistent");
        data = &holder.addComponent<game::GameFlowData>();
        data->dollPoolPrefab.push_back(
            {0, 0, "Tester", parse(R"({"name": "Doll", "components": [{"type": "TestDoll"}]})")});
        data->levelPrefab = parse(R"({"name": "Flat", "components": [{"type": "Level", "levelID": 0,
            "noVehicleSpawn": "A", "vehicleSpawn": "B"}], "children": [{"name": "A"}, {"name": "B"}]})");
        clock = &scenes.current().createObject("GameTime").addComponent<game::GameTimeManager>();
        auto& gcObject = scenes.current().createObject("GameController");
        gc = &gcObject.addComponent<game::GameController>();
        lbCount = &scenes.current().createObject("Count");
        gc->lbCount = lbCount;
        trail = gc->OnStateChange.subscribe([this](game::GAMESTATE s) { raised.push_back(s); });
        frames(1); // first activation: level, first round
    }

    engine::SceneObject* lbCount = nullptr;
    TestDoll* doll() { return static_cast<TestDoll*>(gc->currentDoll.get()); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) loop.runFrame(1.0 / 60.0);
    }
    // Runs until `seconds` of game time have passed.
    void gameSeconds(double seconds) {
        const double until = engine::Time::time() + seconds;
        int guard = 0;
        while (engine::Time::time() + 1e-9 < until && guard++ < 1000000) loop.runFrame(1.0 / 60.0);
    }
};

} // namespace roundtest
