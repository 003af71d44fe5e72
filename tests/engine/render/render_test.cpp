/*
 * Checks drawing from scene objects down to the pixels read back. The scene tests fill a Scene
 * through addCamera and addBox, pass it to drawScene with an OffscreenCanvas and look at single
 * pixels; others draw on a canvas directly, step particles through a FrameLoop, build components
 * from JSON or open a Window. Time and Random are shared by the whole process, so the tests that
 * run frames reset the clock first, and the one about randomness also sets the seed.
 */
#include "engine/content/content_error.h"
#include "engine/content/template.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_components.h"
#include "engine/render/render_test_scene.h"
#include "engine/render/renderer.h"
#include "engine/render/shape_sprite.h"
#include "engine/render/window.h"
#include "engine/time/frame_loop.h"
#include "engine/time/time.h"
#include "support/temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;

namespace {

// The opaque black background means a pixel nothing was drawn on reads 0, 0, 0, 255. The returned
// camera belongs to an object of the scene, so it must not be used after the scene is gone.
Camera& addCamera(Scene& scene, glm::vec3 at, float size) {
    SceneObject& o = scene.createObject("Camera");
    o.transform().setPosition(at);
    auto& cam = o.addComponent<Camera>();
    cam.orthographicSize = size;
    cam.backgroundColor = {0, 0, 0, 1};
    return cam;
}

// The box is left at its object's starting position. Several boxes in one scene therefore lie on
// top of each other, which the tests of drawing order depend on.
ShapeSprite& addBox(Scene& scene, Color color, int order, glm::vec2 size = {1, 1}) {
    SceneObject& o = scene.createObject("Box");
    auto& s = o.addComponent<ShapeSprite>();
    s.kind = ShapeKind::Box;
    s.color = color;
    s.size = size;
    s.sortingOrder = order;
    return s;
}

const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

} // namespace

TEST(CameraTest, WorldAndScreenRoundTripAtEverySizeAndZoom) {
    struct Case {
        glm::vec2 viewport;
        float orthographicSize;
    };
    const Case cases[] = {{{1280, 720}, 5.0f}, {{1280, 720}, 17.0f}, {{800, 600}, 5.0f}, {{800, 600}, 17.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.viewport.x << "x" << c.viewport.y << " size " << c.orthographicSize);
        Scene scene;
        Camera& cam = addCamera(scene, {3.0f, -2.0f, -10.0f}, c.orthographicSize);
        // The camera's own point is the middle of the view, whatever the camera's depth.
        const glm::vec2 mid = cam.worldToScreen({3.0f, -2.0f, 0.0f}, c.viewport);
        EXPECT_NEAR(mid.x, c.viewport.x / 2, 1e-3f);
        EXPECT_NEAR(mid.y, c.viewport.y / 2, 1e-3f);
        // The orthographic size is half the visible height: its top edge is at y = 0 on screen.
        EXPECT_NEAR(cam.worldToScreen({3.0f, -2.0f + c.orthographicSize, 0.0f}, c.viewport).y, 0.0f, 1e-3f);
        EXPECT_NEAR(cam.visibleSize(c.viewport).y, 2.0f * c.orthographicSize, 1e-4f);
        // The width follows from the viewport's shape: size 5 at 1280 by 720 shows 10 units of
        // height and 10 * 1280 / 720, about 17.8, of width.
        EXPECT_NEAR(cam.visibleSize(c.viewport).x, 2.0f * c.orthographicSize * c.viewport.x / c.viewport.y,
                    1e-3f);
        for (glm::vec3 w : {glm::vec3(0, 0, 0), glm::vec3(-7.5f, 4.25f, 0), glm::vec3(40, -30, 0)}) {
            const glm::vec2 s = cam.worldToScreen(w, c.viewport);
            const glm::vec3 back = cam.screenToWorld(s, c.viewport);
            EXPECT_NEAR(back.x, w.x, 1e-3f);
            EXPECT_NEAR(back.y, w.y, 1e-3f);
            // A screen point carries no depth, so the way back lands on the plane z = 0. The world
            // points above all have z = 0 for that reason, and this value is compared exactly.
            EXPECT_EQ(back.z, 0.0f);
        }
        // Up in the world is up on screen (smaller y).
        EXPECT_LT(cam.worldToScreen({3, 0, 0}, c.viewport).y, mid.y);
    }
}

TEST(RendererTest, HigherOrderCoversLowerWhateverTheHierarchyOrder) {
    struct Case {
        int redOrder, blueOrder;
        Color expected;
    };
    // Equal orders keep hierarchy order: the later object (blue) is drawn last.
    const Case cases[] = {{5, 1, kRed}, {1, 5, kBlue}, {0, 0, kBlue}};
    for (const Case& c : cases) {
        Scene scene;
        addCamera(scene, {0, 0, -10}, 1.0f);
        addBox(scene, kRed, c.redOrder);
        addBox(scene, kBlue, c.blueOrder);
        OffscreenCanvas canvas(64, 64);
        drawScene(scene, canvas);
        const Pixel p = canvas.pixel(32, 32);
        // Both colours have channels of just 0 or 1, so multiplying by 255 is exact and the cast
        // cuts nothing off. Neither has any green, hence the fixed 0.
        EXPECT_EQ(p, (Pixel{static_cast<std::uint8_t>(c.expected.r * 255), 0,
                            static_cast<std::uint8_t>(c.expected.b * 255), 255}))
            << "red " << c.redOrder << " blue " << c.blueOrder;
        // The count includes the box that ends up fully covered: being hidden behind another does
        // not take a sprite out of the drawing.
        EXPECT_EQ(scene.system<Renderer>().drawnLastFrame(), 2);
    }
}

TEST(RendererTest, InactiveObjectsAndDisabledSpritesAreNotDrawn) {
    Scene scene;
    addCamera(scene, {0, 0, -10}, 1.0f);
    addBox(scene, kRed, 0);
    // Both blue boxes have a higher order than the red one, so if either way of hiding failed, the
    // middle pixel would turn blue.
    ShapeSprite& hidden = addBox(scene, kBlue, 1);
    hidden.object().setActive(false);
    ShapeSprite& disabled = addBox(scene, kBlue, 2);
    disabled.setEnabled(false);
    OffscreenCanvas canvas(32, 32);
    drawScene(scene, canvas);
    EXPECT_EQ(canvas.pixel(16, 16), (Pixel{255, 0, 0, 255}));
}

TEST(CanvasTest, EdgesFadeOverAboutOnePixel) {
    // A white disc on black: crossing its rim goes from black to white through a pixel or two
    // of grey, never a hard step and never a wide blur.
    OffscreenCanvas canvas(64, 64);
    canvas.clear({0, 0, 0, 1});
    canvas.fillCircle({32.0f, 32.0f}, 20.0f, {1, 1, 1, 1});
    int grey = 0;
    for (int x = 0; x < 64; ++x) {
        // Pixel row 20 has its centre 11.5 above the disc's centre, so the half chord is sqrt(400
        // - 132.25), about 16.4, and the rim is crossed near x = 15.6 and x = 48.4.
        const Pixel p = canvas.pixel(x, 20); // a chord where the rim is slanted
        if (p.r > 20 && p.r < 235) ++grey;
    }
    // With two crossings in the row, the bounds amount to between one and four grey pixels for
    // each on average.
    EXPECT_GE(grey, 2);
    EXPECT_LE(grey, 8);
    EXPECT_EQ(canvas.pixel(32, 32), (Pixel{255, 255, 255, 255}));
    EXPECT_EQ(canvas.pixel(2, 2), (Pixel{0, 0, 0, 255}));
}

TEST(CanvasTest, SeeThroughShapesHaveNoSeamsOrOverlaps) {
    // Half-white over black everywhere inside, exactly once: a pixel blended twice (pieces that
    // overlap) would come out brighter, one left out (a crack) darker.
    OffscreenCanvas canvas(96, 96);
    canvas.clear({0, 0, 0, 1});
    // The centres of the disc and the ring are about 50.7 apart while their outer radii add up to
    // 45. The two shapes never meet, so no pixel has a reason to be blended twice.
    canvas.fillCircle({40.3f, 47.6f}, 30.0f, {1, 1, 1, 0.5f});
    canvas.fillRing({80.0f, 16.0f}, 15.0f, 6.0f, {1, 1, 1, 0.5f});
    // One pixel deep in the disc sets the reference. It is checked against half white with a step
    // of rounding allowed, and the loops then demand exactly this value, since even a one-step
    // difference would betray a seam.
    const std::uint8_t inside = canvas.pixel(40, 47).r;
    EXPECT_NEAR(inside, 128, 1);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            const Pixel p = canvas.pixel(x, y);
            ASSERT_LE(p.r, inside) << x << "," << y;
            const float d = glm::distance(glm::vec2(x + 0.5f, y + 0.5f), glm::vec2(40.3f, 47.6f));
            // Stopping one pixel short of the radius of 30 keeps the fading rim out of the exact
            // comparison; rim pixels are only held to the upper bound above.
            if (d < 29.0f) {
                ASSERT_EQ(p.r, inside) << x << "," << y;
            }
            const float r = glm::distance(glm::vec2(x + 0.5f, y + 0.5f), glm::vec2(80.0f, 16.0f));
            if (r > 10.0f && r < 14.0f && d > 31.0f) {
                ASSERT_EQ(p.r, inside) << x << "," << y;
            }
        }
}

TEST(CanvasTest, PicturesDrawnOnClearKeepTheirColourAtTheRim) {
    // Pictures for textures start see-through: a rim blended over nothing stays its own colour
    // with less alpha, never a darker fringe.
    OffscreenCanvas canvas(32, 32);
    canvas.clear({0, 0, 0, 0});
    canvas.fillCircle({16.0f, 16.0f}, 10.0f, {1.0f, 0.5f, 0.0f, 1.0f});
    int rim = 0;
    for (int x = 0; x < 32; ++x) {
        const Pixel p = canvas.pixel(x, 10);
        // A pixel with no alpha shows no colour, and one with full alpha is inside the disc, so
        // only the partly covered ones say anything about the rim.
        if (p.a == 0 || p.a == 255) continue;
        ++rim;
        EXPECT_EQ(p.r, 255) << x;
        EXPECT_NEAR(p.g, 128, 1) << x;
    }
    // Without a single rim pixel the loop would have checked nothing and still passed.
    EXPECT_GT(rim, 0);
}

// The steps are sized around the two limits: 27 frames make 0.45 s, past the stream's 0.25 s but
// short of the burst's 0.5 s, and six more make 0.55 s, when the burst must be gone.
TEST(ParticleTest, BurstDiesAtItsLifetimeAndStreamStopsAfterItsDuration) {
    Time::reset();
    SceneManager scenes;
    FrameLoop loop(scenes);
    SceneObject& o = scenes.current().createObject("Burst");
    auto& burst = o.addComponent<ParticleSystem>();
    burst.burstCount = 50;
    // Equal ends of the range give every particle the same life, so the whole burst is expected to
    // vanish together.
    burst.lifetime = {0.5f, 0.5f};
    burst.gravity = {0, -30};
    SceneObject& s = scenes.current().createObject("Stream");
    auto& stream = s.addComponent<ParticleSystem>();
    stream.rate = 60.0f;
    stream.duration = 0.25f;
    // Ten seconds is far longer than the test runs, so no streamed particle dies and the alive
    // count equals the number emitted.
    stream.lifetime = {10.0f, 10.0f};

    for (int i = 0; i < 27; ++i) loop.runFrame(1.0 / 60); // 0.45 s
    EXPECT_EQ(burst.aliveCount(), 50);
    EXPECT_FALSE(stream.isPlaying());
    EXPECT_NEAR(stream.aliveCount(), 15, 1);             // 60 per second for a quarter second
    for (int i = 0; i < 6; ++i) loop.runFrame(1.0 / 60); // 0.55 s
    EXPECT_EQ(burst.aliveCount(), 0);
    EXPECT_FALSE(burst.isAlive());
    const int streamed = stream.aliveCount();
    loop.runFrame(1.0 / 60);
    // One more frame adds nothing, so the stream has really ended.
    EXPECT_EQ(stream.aliveCount(), streamed);

    // The pool is a cap: a burst larger than it keeps what fits; clear() empties it.
    burst.maxParticles = 10;
    // No frame runs between this call and the count, so the burst has to be emitted within play()
    // itself.
    burst.play();
    EXPECT_EQ(burst.aliveCount(), 10);
    burst.clear();
    EXPECT_EQ(burst.aliveCount(), 0);
}

TEST(RendererTest, DrawingAndParticlesNeverTouchTheGameRandom) {
    Time::reset();
    Random::setSeed(1234);
    // Seeded alike but never drawn from, this generator keeps the state the game's one must still
    // have at the end. A single number taken by a particle or by the drawing would change the
    // hash.
    RandomGenerator reference(1234);
    SceneManager scenes;
    FrameLoop loop(scenes);
    buildRenderTestScene(scenes.current());
    OffscreenCanvas canvas(320, 180);
    // Drawing happens inside the loop, as part of each frame, so that both the particle updates
    // and the drawing run before the states are compared.
    loop.setHooks({nullptr, [&] { drawScene(scenes.current(), canvas); }});
    for (int i = 0; i < 90; ++i) loop.runFrame(1.0 / 60); // bursts replay, the stream runs
    // Makes sure the scene was really busy; an empty one would leave the random state alone
    // without proving anything.
    EXPECT_GT(scenes.current().system<Renderer>().drawnLastFrame(), 50);
    EXPECT_EQ(Random::generator().stateHash(), reference.stateHash());
}

TEST(CanvasTest, SavesAPngThatReadsBack) {
    testsupport::TempDir dir;
    Scene scene;
    buildRenderTestScene(scene);
    OffscreenCanvas canvas(320, 180);
    drawScene(scene, canvas);
    const Pixel ground = canvas.pixel(160, 178);
    EXPECT_EQ(ground, (Pixel{75, 76, 78, 255}));
    const auto file = (dir.path() / "frame.png").string();
    ASSERT_TRUE(canvas.savePng(file));
    auto image = Image::loadPng(file);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width(), 320);
    EXPECT_EQ(image->height(), 180);
    const auto& px = image->pixels();
    // Pixels are stored row by row with four bytes each, so x = 160, y = 178 starts at byte (178 *
    // 320 + 160) * 4 = 228480. The three bytes read there must equal the ground colour taken from
    // the canvas before saving.
    const std::size_t at = (178u * 320u + 160u) * 4u;
    EXPECT_EQ(px[at], 75);
    EXPECT_EQ(px[at + 1], 76);
    EXPECT_EQ(px[at + 2], 78);

    // Saving into a folder that does not exist has to report false; it neither throws nor creates
    // the folder.
    EXPECT_FALSE(canvas.savePng((dir.path() / "no-such-folder" / "frame.png").string()));
}

TEST(ContentTest, ShapeFactoriesReadTheirFieldsAndNameTheBrokenOne) {
    // Has to come before the first build, because the templates name their components by type and
    // those names must be known by then.
    registerRenderComponents();
    // Each call fills a scene of its own, so a component from one text cannot show up in the
    // checks of another. The name "test.json" is there to be found again in the error messages.
    auto build = [](const char* text) {
        auto tmpl = Template::parse(nlohmann::json::parse(text), "test.json");
        auto scene = std::make_unique<Scene>();
        instantiate(*tmpl, *scene);
        return scene;
    };
    auto scene = build(R"({"name": "Root", "components": [
        {"type": "ShapeSprite", "shape": "polygon", "points": [[0,0],[1,0],[0,1]], "color": "#ff8000",
         "sortingOrder": 3},
        {"type": "ParticleSystem", "burst": 5, "lifetime": [0.5, 1], "startColor": [255, 0, 0]},
        {"type": "Camera", "orthographicSize": 8, "skyTop": "#102030", "skyBottom": "#405060"}]})");
    SceneObject* root = scene->find("Root");
    ASSERT_NE(root, nullptr);
    auto* shape = root->getComponent<ShapeSprite>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->kind, ShapeKind::Polygon);
    EXPECT_EQ(shape->points.size(), 3u);
    EXPECT_EQ(shape->sortingOrder, 3);
    EXPECT_EQ(shape->color, Color::rgb255(255, 128, 0));
    ASSERT_NE(root->getComponent<ParticleSystem>(), nullptr);
    EXPECT_EQ(root->getComponent<ParticleSystem>()->burstCount, 5);
    ASSERT_NE(Camera::main(*scene), nullptr);
    // The template sets no gradient flag: giving both sky colours is what turns it on. One colour
    // alone is an error, as the last row of the table below checks.
    EXPECT_TRUE(Camera::main(*scene)->skyGradient);

    struct Bad {
        const char* component;
        const char* pathAndWhat;
    };
    // The second string is a piece of the expected message, either the JSON path of the broken
    // field or words about it. The polygon turns left at (2, 0) and then right at (1, 0.2), a dent
    // that makes it not convex.
    const Bad bad[] = {
        {R"({"type": "ShapeSprite", "shape": "star"})", "/components/0/shape"},
        {R"({"type": "ShapeSprite", "shape": "polygon", "points": [[0,0],[2,0],[1,0.2],[1,2]]})", "convex"},
        {R"({"type": "ShapeSprite", "shape": "line", "from": [0,0]})", "/components/0/to"},
        {R"({"type": "ShapeSprite", "colour": "#ffffff"})", "unknown field"},
        {R"({"type": "ParticleSystem", "lifetime": [2, 1]})", "min <= max"},
        {R"({"type": "Camera", "skyTop": "#ffffff"})", "skyBottom"},
    };
    for (const Bad& b : bad) {
        const std::string text = std::string(R"({"name": "Root", "components": [)") + b.component + "]}";
        try {
            build(text.c_str());
            // Reached only if the broken text was accepted. It records the failure without leaving
            // the loop, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted " << b.component;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(b.pathAndWhat), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("test.json"), std::string::npos) << e.what();
        }
    }
}

TEST(WindowTest, OpensAtTheDefaultSizeAndDrawsWithoutADisplay) {
    // The tests run on SDL's dummy video driver: a window without a screen, drawn in software.
    Window window;
    EXPECT_EQ(window.drawableSize(), glm::ivec2(1280, 720));
    EXPECT_FALSE(window.minimized());
    window.pollEvents();
    EXPECT_FALSE(window.closeRequested());
    window.canvas().clear({0, 0, 1, 1});
    // The rectangle is given as corner and size, so it covers 10 to 29 both ways: (15, 15) lies in
    // it, and (40, 40) still shows the clear colour.
    window.canvas().fillRect({10, 10, 20, 20}, kRed);
    EXPECT_EQ(window.canvas().pixel(15, 15), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(window.canvas().pixel(40, 40), (Pixel{0, 0, 255, 255}));
    window.present();
}

TEST(WindowTest, SoftwareWindowsShowTheirFramesAlsoAfterAResize) {
    // Without a GPU the canvas draws in memory; the frame goes onto the window's surface, or through
    // SDL's software renderer where no surface can be had. Both must keep showing what was drawn
    // once the window changes size (a surface is replaced on every resize).
    for (const bool surface : {true, false}) {
        WindowSettings s;
        s.forceSoftware = true;
        s.allowSurface = surface;
        s.vsync = false;
        s.width = 320;
        s.height = 200;
        Window window(s);
        SCOPED_TRACE(window.rendererName());
        EXPECT_FALSE(window.accelerated());
        // The name tells which of the two ways was really taken, so a silent switch to the other
        // one fails here.
        EXPECT_EQ(window.rendererName() == "window surface", surface);
        for (const glm::ivec2 size : {glm::ivec2(320, 200), glm::ivec2(400, 300)}) {
            // The first size is the one the window already has, the second makes it grow. Events
            // are polled before the size is read, so that the window has had its chance to notice
            // the change.
            SDL_SetWindowSize(window.sdlWindow(), size.x, size.y);
            window.pollEvents();
            ASSERT_EQ(window.drawableSize(), size);
            // The spot keeps 15 pixels from the right edge: x = 305 at first, then 385. The second
            // lies beyond the old width of 320, so a surface kept from before the resize could not
            // show it.
            const int x = size.x - 15, y = 15;
            window.canvas().clear({0, 0, 1, 1});
            window.canvas().fillRect({static_cast<float>(x) - 5.0f, 10, 10, 10}, kRed);
            EXPECT_EQ(window.canvas().pixel(x, y), (Pixel{255, 0, 0, 255}));
            window.present();
            // SDL does not allow a window's surface to be combined with a renderer on the same
            // window, so the renderer's case ends with the canvas check.
            if (!surface) continue;
            // What the system shows: the window's own pixels.
            SDL_Surface* shown = SDL_GetWindowSurface(window.sdlWindow());
            ASSERT_NE(shown, nullptr);
            ASSERT_EQ(glm::ivec2(shown->w, shown->h), size);
            Uint8 r = 0, g = 0, b = 0;
            // The pitch is the length of a row in bytes and may include padding, so the row is
            // found by byte steps first. The casts below then read it as pixels of four bytes
            // each.
            const auto* row = static_cast<const Uint8*>(shown->pixels) + y * shown->pitch;
            SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[x], shown->format, &r, &g, &b);
            EXPECT_EQ(glm::ivec3(r, g, b), glm::ivec3(255, 0, 0));
            // Column 5 is far left of the red square, so the clear colour must have reached the
            // window too.
            SDL_GetRGB(reinterpret_cast<const Uint32*>(row)[5], shown->format, &r, &g, &b);
            EXPECT_EQ(glm::ivec3(r, g, b), glm::ivec3(0, 0, 255));
        }
    }
}
