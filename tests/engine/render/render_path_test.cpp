/*
 * Feeds chooseRenderPath a table of probes filled in by hand, so no row depends on the devices of
 * the machine that runs the tests. For each row the loop checks the path taken, that some reason
 * is given, and that a warning appears exactly where the row expects one.
 */
#include "engine/render/render_path.h"

#include <gtest/gtest.h>

using namespace engine;

TEST(RenderPathTest, SoftwareOnlyWhereGlWouldBeSoftwareTooUnlessTold) {
    struct Case {
        const char* name;
        RenderProbe probe;
        RenderPath want;
        bool warns = false;
    };
    // The Mesa flag comes last, so a row that turns it off has to spell out the three empty
    // strings before it.
    auto probe = [](bool node, bool nvidia, const char* choice = "", const char* libgl = "",
                    const char* gallium = "", bool mesa = true) {
        RenderProbe p;
        p.mesaPlatform = mesa;
        p.renderNode = node;
        p.nvidiaNode = nvidia;
        p.choice = choice;
        p.libglAlwaysSoftware = libgl;
        p.galliumDriver = gallium;
        return p;
    };
    // An unknown choice falls back to what the devices alone would give: "vulkan" without a device
    // ends in Software, "fast" with a render node in Gpu, both with a warning.
    const Case cases[] = {
        {"a render node", probe(true, false), RenderPath::Gpu},
        {"the closed driver's node", probe(false, true), RenderPath::Gpu},
        {"no GPU device", probe(false, false), RenderPath::Software},
        {"no device, but not a Mesa system", probe(false, false, "", "", "", false), RenderPath::Gpu},
        {"Mesa told to draw in software", probe(true, false, "", "1"), RenderPath::Software},
        {"Mesa told not to", probe(false, false, "", "0"), RenderPath::Software},
        {"Mesa told not to, with a GPU", probe(true, false, "", "false"), RenderPath::Gpu},
        {"a software gallium driver", probe(true, false, "", "", "llvmpipe"), RenderPath::Software},
        {"a hardware gallium driver", probe(true, false, "", "", "radeonsi"), RenderPath::Gpu},
        {"told gpu without a device", probe(false, false, "gpu"), RenderPath::Gpu},
        {"told software with a device", probe(true, true, "Software"), RenderPath::Software},
        {"told gpu over Mesa's software", probe(true, false, "gpu", "1"), RenderPath::Gpu},
        {"auto", probe(true, false, "auto"), RenderPath::Gpu},
        {"an unknown choice", probe(false, false, "vulkan"), RenderPath::Software, true},
        {"an unknown choice with a device", probe(true, false, "fast"), RenderPath::Gpu, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RenderDecision d = chooseRenderPath(c.probe);
        EXPECT_EQ(d.path, c.want);
        EXPECT_FALSE(d.why.empty());
        // Comparing the two flags catches a missing warning as well as an unwanted one.
        EXPECT_EQ(!d.warning.empty(), c.warns) << d.warning;
    }
}
