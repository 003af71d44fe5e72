/*
 * Builds the item shop from its template on top of the persistent systems, opens it on the doll
 * tab and runs the app around it. Headless runs play the given number of frames, or 3 if none is
 * set, and save a picture; otherwise a window opens. Failure to set up the systems, build the shop
 * or save the picture returns 1.
 */
#include "game/item_shop_trial.h"

#include "engine/app/app.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "game/game_options.h"
#include "game/menus/item_shop.h"
#include "game/systems.h"

namespace game {

int runItemShopTrial(engine::App& app, const GameOptions& o) {
    engine::Scene& scene = app.scenes().current();
    if (!ensurePersistentSystems(scene, o)) return 1;
    MenuShopUI* shop = nullptr;
    try {
        auto t = engine::Resources::loadTemplate("ui/item_shop");
        if (t) shop = engine::instantiate(*t, scene).getComponent<MenuShopUI>();
    } catch (const std::exception& e) {
        engine::Log::error("the item shop could not be built: {}", e.what());
    }
    if (!shop) return 1;
    shop->open(SHOP_TYPE::DOLL);
    if (o.app.headless) {
        app.runHeadless({}, o.app.frames > 0 ? o.app.frames : 3);
        return app.saveScreenshot(o.screenshot.empty() ? "item-shop.png" : o.screenshot) ? 0 : 1;
    }
    int frames = 0;
    engine::FrameCallbacks cb;
    // With a limit of 5, the fifth frame requests the screenshot and the sixth quits, leaving a
    // frame in between for the request. With no limit the window stays open until something else
    // closes it.
    cb.afterFrame = [&] {
        if (o.app.frames > 0 && ++frames >= o.app.frames) {
            if (frames == o.app.frames && !o.screenshot.empty()) app.requestScreenshot(o.screenshot);
            if (frames > o.app.frames) app.quit();
        }
    };
    engine::WindowSettings ws;
    ws.fullscreen = o.app.fullscreen;
    return app.runWindow(ws, cb);
}

} // namespace game
