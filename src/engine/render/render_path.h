#pragma once

#include <string>

namespace engine {

// Whether a window draws through a GPU renderer or in software onto its own surface.
enum class RenderPath { Gpu, Software };

// What the system says about its graphics, gathered without opening any of it: making a GL
// context only to learn that it is itself drawn in software costs more than the whole start of a
// software window.
struct RenderProbe {
    // Where a software GL is possible at all (Linux and the like); elsewhere the GL or Direct3D
    // driver is the GPU's.
    bool mesaPlatform = true;
    bool renderNode = false;         // a /dev/dri/renderD* this user may open
    bool nvidiaNode = false;         // /dev/nvidia0 (the closed driver has no render node of its own)
    std::string choice;              // CRASHDOLL_RENDERER: auto, gpu or software (empty: auto)
    std::string libglAlwaysSoftware; // LIBGL_ALWAYS_SOFTWARE
    std::string galliumDriver;       // GALLIUM_DRIVER
};

struct RenderDecision {
    RenderPath path = RenderPath::Gpu;
    std::string why;     // for the log
    std::string warning; // set when CRASHDOLL_RENDERER held something unknown
};

// Software where the GL would be software anyway (no GPU device, or Mesa told to draw in
// software), the GPU where there is one; CRASHDOLL_RENDERER=gpu or software overrides.
RenderDecision chooseRenderPath(const RenderProbe& probe);

// This system's probe: a few stat calls and environment reads.
RenderProbe probeRenderSystem();

} // namespace engine
