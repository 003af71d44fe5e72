#include "engine/render/render_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#if defined(__unix__) && !defined(__APPLE__)
#include <dirent.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Mesa reads any value but "0" and "false" as yes.
bool mesaYes(const std::string& v) {
    const std::string l = lowered(v);
    return !l.empty() && l != "0" && l != "false";
}

std::string envOr(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

} // namespace

RenderDecision chooseRenderPath(const RenderProbe& probe) {
    RenderDecision d;
    const std::string choice = lowered(probe.choice);
    if (choice == "gpu") {
        d.path = RenderPath::Gpu;
        d.why = "CRASHDOLL_RENDERER=gpu";
        return d;
    }
    if (choice == "software") {
        d.path = RenderPath::Software;
        d.why = "CRASHDOLL_RENDERER=software";
        return d;
    }
    if (!choice.empty() && choice != "auto")
        d.warning = "CRASHDOLL_RENDERER=" + probe.choice +
                    " is not one of auto, gpu, software; choosing from what the system has";
    if (!probe.mesaPlatform) {
        d.path = RenderPath::Gpu;
        d.why = "the system's GPU driver";
        return d;
    }
    if (mesaYes(probe.libglAlwaysSoftware)) {
        d.path = RenderPath::Software;
        d.why = "LIBGL_ALWAYS_SOFTWARE asks for a software GL";
        return d;
    }
    static constexpr std::array<std::string_view, 5> kSoftwareGallium = {"llvmpipe", "softpipe", "swr",
                                                                         "swrast", "lavapipe"};
    const std::string gallium = lowered(probe.galliumDriver);
    if (std::find(kSoftwareGallium.begin(), kSoftwareGallium.end(), gallium) != kSoftwareGallium.end()) {
        d.path = RenderPath::Software;
        d.why = "GALLIUM_DRIVER=" + probe.galliumDriver + " is a software GL";
        return d;
    }
    if (!probe.renderNode && !probe.nvidiaNode) {
        d.path = RenderPath::Software;
        d.why = "no GPU device (/dev/dri/renderD*, /dev/nvidia0): GL would be software too";
        return d;
    }
    d.path = RenderPath::Gpu;
    d.why = "a GPU device is present";
    return d;
}

RenderProbe probeRenderSystem() {
    RenderProbe p;
    p.choice = envOr("CRASHDOLL_RENDERER");
    p.libglAlwaysSoftware = envOr("LIBGL_ALWAYS_SOFTWARE");
    p.galliumDriver = envOr("GALLIUM_DRIVER");
#if defined(__unix__) && !defined(__APPLE__)
    p.mesaPlatform = true;
    // A render node the user cannot open is as good as none: Mesa falls back to software then.
    if (DIR* dri = opendir("/dev/dri")) {
        while (const dirent* e = readdir(dri)) {
            const std::string_view name = e->d_name;
            if (name.starts_with("renderD") &&
                access(("/dev/dri/" + std::string(name)).c_str(), R_OK | W_OK) == 0) {
                p.renderNode = true;
                break;
            }
        }
        closedir(dri);
    }
    p.nvidiaNode = access("/dev/nvidia0", R_OK | W_OK) == 0;
#else
    p.mesaPlatform = false;
#endif
    return p;
}

} // namespace engine
