#include "engine/app/app.h"
#include "engine/app/options.h"

int main(int argc, char** argv) {
    engine::AppOptions options;
    if (auto code = engine::parseCommandLine(argc, argv, options)) return *code;

    engine::App app(options);
    if (options.headless) {
        app.runHeadless({}, options.frames > 0 ? options.frames : 10);
        return 0;
    }
    // Until the window exists, a plain start runs the headless frames too.
    app.runHeadless({}, options.frames > 0 ? options.frames : 10);
    return 0;
}
