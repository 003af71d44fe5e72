#include "engine/app/app.h"

#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/settings.h"
#include "engine/time/time.h"

namespace engine {

App::App(AppOptions options) : options_(std::move(options)), loop_(scenes_) {
    Log::setLevel(options_.verbose ? LogLevel::Debug : LogLevel::Warning);
    Time::reset();
    Random::setSeed(options_.seed);
    scenes_.setFallbackBuilder(makeContentSceneBuilder);
    openStore();
}

App::~App() {
    // Scenes go before the store: components may write their last values while being destroyed.
    scenes_.current().clear();
}

void App::openStore() {
    // A headless run never touches the player's saves unless a data folder is named.
    if (options_.headless && options_.dataDir.empty()) {
        Settings::useInMemory();
        return;
    }
    const auto path = SettingsStore::defaultPath(options_.dataDir);
    if (path.empty()) {
        Log::error("no home folder to keep the progress in; this session's progress will not be saved");
        Settings::useInMemory();
        return;
    }
    Settings::install(SettingsStore::openFile(path));
}

int App::runHeadless(const std::function<bool()>& done, int maxFrames) {
    int frames = 0;
    while (!quitRequested_ && frames < maxFrames && !(done && done())) {
        loop_.runFrame(FrameLoop::kVirtualFrame);
        ++frames;
    }
    return frames;
}

} // namespace engine
