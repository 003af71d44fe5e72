#include "engine/app/app.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/time/time.h"

namespace engine {

App::App(AppOptions options) : options_(std::move(options)), loop_(scenes_) {
    Log::setLevel(options_.verbose ? LogLevel::Debug : LogLevel::Warning);
    Time::reset();
    Random::setSeed(options_.seed);
}

App::~App() = default;

int App::runHeadless(const std::function<bool()>& done, int maxFrames) {
    int frames = 0;
    while (!quitRequested_ && frames < maxFrames && !(done && done())) {
        loop_.runFrame(FrameLoop::kVirtualFrame);
        ++frames;
    }
    return frames;
}

} // namespace engine
