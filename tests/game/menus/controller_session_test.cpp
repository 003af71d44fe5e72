// A whole session played with a game controller alone: SDL's virtual joystick stands in for a pad
// plugged into the window, so the path is the one a player's pad takes (SDL events, the window,
// the input, the focus, the round's actions).
#include "engine/app/app.h"
#include "engine/core/scene.h"
#include "engine/physics/fixed_joint.h"
#include "engine/render/gamepads.h"
#include "engine/time/time.h"
#include "engine/ui/ui_system.h"
#include "game/game_components.h"
#include "game/menus/menu_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/ragdoll/doll.h"
#include "game/rewards/daily_reward_ui.h"
#include "game/round/game_controller.h"
#include "game/systems.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace {

using engine::Key;

int liveGrips(const game::Doll& d) {
    int n = 0;
    for (const auto& j : d.holderJoints)
        if (j && !j->broken() && !j->destroyRequested()) ++n;
    return n;
}

bool insideOf(const engine::Component* c, const engine::SceneObject* root) {
    for (const engine::SceneObject* o = c ? &c->object() : nullptr; o; o = o->parentObject())
        if (o == root) return true;
    return false;
}

TEST(ControllerSession, APadNavigatesTheLevelListLaunchesAndEjects) {
    testsupport::TempDir dir;
    engine::AppOptions o;
    o.dataDir = dir.path().string();
    engine::App app(o);
    game::registerGameComponents();
    game::registerMenuComponents();
    game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current());
    ASSERT_NE(data, nullptr);
    data->loadLevelsList = true;
    ASSERT_TRUE(app.scenes().loadScene("menu"));

    std::unique_ptr<engine::VirtualPad> pad;
    // One step per frame: a button goes down on one frame and up on a later one, as a thumb does.
    std::vector<std::function<bool()>> script;
    std::size_t step = 0;
    int frame = 0, wait = 0;
    auto press = [&](Key k, int heldFrames = 1) {
        script.push_back([&, k] {
            pad->set(k, true);
            return true;
        });
        for (int i = 0; i < heldFrames; ++i) script.push_back([] { return true; });
        script.push_back([&, k] {
            pad->set(k, false);
            return true;
        });
        script.push_back([] { return true; });
    };
    auto until = [&](std::function<bool()> cond) { script.push_back(std::move(cond)); };
    auto focused = [&] {
        auto* ui = app.scenes().current().findSystem<engine::UiSystem>();
        return ui ? ui->focused() : nullptr;
    };

    int pads = 0;
    std::set<const engine::Component*> visited;
    bool allInList = true;
    game::GameController* gc = nullptr;
    int gripsBefore = -1, gripsAfter = -1;
    game::GAMESTATE stateAfterLaunch = game::GAMESTATE::JUST_LOADED;

    until([&] {
        pads = app.window() ? app.window()->padCount() : 0;
        return pads == 1 && app.scenes().current().findObjectOfType<game::MenuUIController>();
    });
    until([&] {
        // The day's gift opens over the list; it is not what this session is about.
        game::DailyRewardUI* daily = game::DailyRewardUI::current();
        if (!daily || !daily->checked) return false;
        daily->HideDailyPanel();
        return true;
    });
    for (int i = 0; i < 3; ++i) {
        press(Key::PadRight);
        until([&] {
            auto* menu = app.scenes().current().findObjectOfType<game::MenuUIController>();
            const engine::Component* f = focused();
            if (!f || !menu) return false;
            visited.insert(f);
            allInList = allInList && insideOf(f, menu->levelPanel.get());
            return true;
        });
    }
    // Back to the first entry (the level owned from the start) and play it with A.
    for (int i = 0; i < 4; ++i) press(Key::PadLeft);
    press(Key::PadA);
    until([&] {
        gc = game::GameController::instance.get();
        return gc && gc->State() == game::GAMESTATE::PREGAME_READY;
    });
    until([&] {
        gc->createVehicle(0);                       // a ride to eject from; the menu's pick would be none
        gc->debugKeySource = game::playerRoundKeys; // as the game's window wires every round
        return true;
    });
    press(Key::PadA, 40); // hold: the power bar sweeps; release: the launch
    until([&] {
        stateAfterLaunch = gc->State();
        return gc->State() == game::GAMESTATE::SIMULATING;
    });
    until([&] {
        const game::Doll* d = gc->currentDoll.get();
        gripsBefore = d ? liveGrips(*d) : -1;
        return true;
    });
    press(Key::PadX);
    until([&] {
        const game::Doll* d = gc->currentDoll.get();
        gripsAfter = d ? liveGrips(*d) : -1;
        return true;
    });

    engine::FrameCallbacks cb;
    cb.afterFrame = [&] {
        ++frame;
        if (frame == 2) pad = std::make_unique<engine::VirtualPad>();
        if (!pad || step >= script.size() || frame > 3000) {
            if (frame > 2) app.quit();
            return;
        }
        if (script[step]()) {
            ++step;
            wait = 0;
        } else if (++wait > 600) {
            app.quit(); // a step that never came true: the assertions below say which
        }
    };
    engine::WindowSettings ws;
    ws.vsync = false;
    app.runWindow(ws, cb);
    const bool attached = pad && pad->attached();
    pad.reset();
    engine::Time::reset();

    ASSERT_TRUE(attached) << "SDL could not make a virtual pad";
    EXPECT_EQ(pads, 1);
    EXPECT_GE(visited.size(), 2u) << "the cross moved the focus through the level list";
    EXPECT_TRUE(allInList);
    EXPECT_EQ(stateAfterLaunch, game::GAMESTATE::SIMULATING);
    EXPECT_GT(gripsBefore, 0);
    EXPECT_EQ(gripsAfter, 0) << "X ejected the doll";
    EXPECT_EQ(step, script.size());
}

} // namespace
