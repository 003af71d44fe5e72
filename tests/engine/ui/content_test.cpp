/*
 * Writes a screen as JSON, loads it through Resources as a template and instantiates that into a
 * scene, then checks the outcome by layout, clicks, error texts or drawn pixels. The content root
 * and the template cache are static state in Resources: the fixture points the root at its own
 * folder and back again, and the cache is cleared before new content is read. Component types have
 * to be registered before a screen is instantiated, since the JSON refers to them by name.
 */
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/render/offscreen_canvas.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/tween.h"
#include "engine/ui/ui_components.h"
#include "support/temp_dir.h"

#include "ui_fixture.h"
#include <filesystem>

using namespace engine;

namespace {
// The receiving end of a button's onClick: it registers the message by name in awake(), and the
// JSON reaches it by node path and that name.
struct Menu : Component {
    int levels = 0;
    void awake() override {
        registerMessage("ShowLevels", [this] { ++levels; });
    }
};
} // namespace

struct UiContent : uitest::UiFixture {
    testsupport::TempDir dir;
    void SetUp() override {
        UiFixture::SetUp();
        registerUiComponents();
        Resources::setRoot(dir.path());
    }
    // Later tests in the same process expect the shipped content, not this fixture's folder.
    void TearDown() override { Resources::setRoot(CRASHDOLL_CONTENT_DIR); }
    // Every call rewrites the same path, so without clearing the cache a second call could get the
    // previous screen's template. The returned root belongs to the fixture's scene.
    SceneObject& load(const std::string& json) {
        dir.write("ui/screen.json", json);
        Resources::clearCache();
        return instantiate(*Resources::loadTemplate("ui/screen"), scene);
    }
    // Turns only ContentError into text; any other exception passes through and fails the test.
    std::string errorOf(const std::string& json) {
        try {
            load(json);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

// A screen from content: layout, texts and sprites, and a button wired to an operation by path.
TEST_F(UiContent, ScreenFromJsonLaysOutAndWiresButtonsByPath) {
    // Has to exist before load(), because onClick targets are looked up while the screen is
    // instantiated and an unknown one is an error.
    auto& menu = scene.createObject("Menu").addComponent<Menu>();
    SceneObject& root = load(R"({
      "name": "MainMenu", "components": [{"type": "Widget", "anchor": "stretch", "size": [0, 0]}],
      "children": [
        {"name": "Levels", "position": [0, -40],
         "components": [{"type": "Sprite", "sprite": "btn_xanh", "anchor": "bottom", "pivot": "bottom",
                         "size": [240, 80]},
                        {"type": "Button", "onClick": [{"target": "/Menu", "message": "ShowLevels"}]},
                        {"type": "TweenScale", "from": [0.9, 0.9], "to": [1, 1]}],
         "children": [{"name": "Text", "components": [{"type": "Label", "text": "Уровни", "bold": true,
                                                        "size": [200, 50], "color": "#ffffff"}]}]},
        {"name": "Coin", "components": [{"type": "Sprite", "sprite": "coin", "anchor": "topRight"}]}
      ]})");
    ui.layout();
    auto* levels = root.transform().find("Levels")->object().getComponent<Sprite>();
    ASSERT_TRUE(levels);
    const PixelRect r = levels->screenRect();
    // The root stretches over the 1280×720 screen. Centred and 240 wide, the button starts at 640
    // - 120 = 520; its bottom edge sits 40 above the screen's, so its top is 720 - 40 - 80 = 600.
    EXPECT_NEAR(r.x, 520, 0.01f);
    EXPECT_NEAR(r.y, 600, 0.01f);
    EXPECT_EQ(root.transform().find("Levels/Text")->object().getComponent<Label>()->text(), "Уровни");
    // A sprite without a size takes its native one.
    EXPECT_EQ(root.transform().find("Coin")->object().getComponent<Sprite>()->size(),
              SpriteAtlas::shared().find("coin")->size);
    // A tween from content waits to be started. Had it applied its 0.9 at once, the button would
    // be 216 wide and start at 532.
    EXPECT_FALSE(root.transform().find("Levels")->object().getComponent<TweenScale>()->enabled());

    // Inside the button's 520..760 by 600..680 and also under its label, which must let the click
    // through.
    click({640, 640});
    EXPECT_EQ(menu.levels, 1);
}

TEST_F(UiContent, BrokenScreensNameTheFieldThatIsWrong) {
    // Each broken screen is paired with a piece of the message it must cause: the JSON path of the
    // bad value, the unknown key, or the rule broken. Label and Sprite are both widgets, so one
    // object cannot hold the two.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "A", "components": [{"type": "Sprite", "sprite": "coin", "anchor": "middle"}]})",
         "/components/0/anchor: expected one of topLeft"},
        {R"({"name": "A",
             "components": [{"type": "Label", "text": "x"}, {"type": "Sprite", "sprite": "coin"}]})",
         "already has a widget"},
        {R"({"name": "A", "components": [{"type": "Label", "txt": "x"}]})", "txt"},
        {R"({"name": "A", "components": [{"type": "Widget"}, {"type": "Button",
            "onClick": [{"target": "Nowhere", "message": "Go"}]}]})",
         "names no node"},
        {R"({"name": "A", "components": [{"type": "TweenAlpha", "ease": "wobbly"}]})", "/components/0/ease"},
    };
    for (auto [json, expected] : cases) {
        const std::string e = errorOf(json);
        EXPECT_NE(e.find(expected), std::string::npos) << e;
        EXPECT_NE(e.find("ui/screen.json"), std::string::npos) << e;
    }
    // Nothing of a broken screen stays to be drawn.
    scene.endFrame();
    ui.layout();
    EXPECT_TRUE(ui.drawOrder().empty());
}

TEST_F(UiContent, AnUnknownSpriteNameIsLoggedOnceAndDrawsNothing) {
    // Capturing starts before load(), so a mention made while loading counts as well as one made
    // while drawing. Two draws show that the message is not repeated every frame.
    LogCapture log;
    load(
        R"({"name": "A", "components": [{"type": "Sprite", "sprite": "no_such_sprite", "size": [10, 10]}]})");
    OffscreenCanvas canvas(1280, 720);
    canvas.clear({0, 0, 0, 1});
    ui.draw(canvas);
    ui.draw(canvas);
    int mentions = 0;
    for (const auto& line : log.lines()) mentions += line.find("no_such_sprite") != std::string::npos;
    EXPECT_EQ(mentions, 1);
    EXPECT_EQ(canvas.pixel(640, 360), (Pixel{0, 0, 0, 255}));
}

// Every screen shipped under content/ui builds, so a broken layout never reaches a player. Screens that
// carry game components as well are built by the game's content test, with every type registered;
// here a screen only has to be sound as far as the widget toolkit can tell.
TEST(UiScreens, EveryShippedScreenBuilds) {
    registerUiComponents();
    Resources::setRoot(CRASHDOLL_CONTENT_DIR);
    Resources::clearCache();
    int built = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(CRASHDOLL_CONTENT_DIR) / "ui")) {
        if (entry.path().extension() != ".json") continue;
        // A scene per screen, so that no screen can find its targets among another's objects.
        Scene scene;
        // loadTemplate() takes the path without its extension.
        const std::string path = "ui/" + entry.path().stem().string();
        SCOPED_TRACE(path);
        auto tmpl = Resources::loadTemplate(path);
        ASSERT_TRUE(tmpl);
        try {
            instantiate(*tmpl, scene);
            ++built;
        } catch (const ContentError& e) {
            // rfind with position 0 is a prefix test. An unknown component type is tolerated, but
            // the screen is then not counted as built; any other content error fails the test and
            // the loop goes on to the next screen.
            if (e.detail().rfind("unknown component type", 0) != 0) ADD_FAILURE() << e.what();
        }
    }
    // Keeps the test from passing when the folder holds no screens or every one was skipped.
    EXPECT_GE(built, 1);
}
