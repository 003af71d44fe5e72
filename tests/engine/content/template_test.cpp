/*
 * Takes content from JSON files to live objects and checks each stage: finding and parsing a
 * template, following its includes, building components, wiring references between nodes and
 * waking the result. The fixture points the static content root at a temporary folder and
 * registers a Wheel builder, so each test writes its own files and then loads them. Faults are
 * mostly checked through errorOf(), which runs load and build together and returns the message.
 * The last test drives a whole scene step by step between beginBuild() and endBuild().
 */
#include "engine/content/resources.h"
#include "engine/content/scene_file.h"
#include "engine/content/template.h"
#include "engine/core/scene.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// A component whose fields come from content, including a reference to another node.
struct Wheel : Component {
    float radius = 0;
    std::string label;
    Ref<SceneObject> axle;
    // Set once, in awake(), so a test can tell later whether the reference was already wired at
    // that moment. Looking at axle itself after the build could not show the order.
    bool axleKnownAtAwake = false;
    void awake() override { axleKnownAtAwake = static_cast<bool>(axle); }
};

struct ContentFixture : ::testing::Test {
    testsupport::TempDir dir;
    Scene scene;
    void SetUp() override {
        Resources::setRoot(dir.path());
        ComponentRegistry::add("Wheel", [](SceneObject& o, const FieldReader& f, BuildContext& ctx) {
            // Lists the whole set of accepted fields, "type" included. A new Wheel field has to be
            // added here too, or content that uses it fails as unknown.
            f.allowOnly({"type", "radius", "label", "axle"});
            auto& w = o.addComponent<Wheel>();
            // The radius has no fallback here, while the label becomes "none" when it is left out.
            w.radius = f.number("radius");
            w.label = f.string("label", "none");
            // The target node may not exist yet when this builder runs, so the assignment is
            // handed over as a callback. It captures the Wheel by reference, which relies on the
            // component staying at its address until the path is resolved.
            ctx.objectRef(
                f, "axle", [&w](SceneObject& target) { w.axle = &target; }, true);
        });
    }
    // The content root is static, so it must not keep pointing at this test's temporary folder.
    void TearDown() override { Resources::setRoot(CRASHDOLL_CONTENT_DIR); }

    // Returns an empty string on success, "no template" when loading gives null, and otherwise the
    // error's message. Only ContentError is caught, so an exception of another type still fails
    // the test. A successful call leaves its copy in the fixture's scene.
    std::string errorOf(const std::string& path) {
        try {
            auto t = Resources::loadTemplate(path);
            if (!t) return "no template";
            instantiate(*t, scene);
        } catch (const ContentError& e) {
            return e.what();
        }
        return "";
    }
};

// The wheel sits on FrontWheel yet names "Axle", which is a sibling and not a child: the path
// starts at the template's root node. The position has only two numbers, and the rotation is a
// single angle about z.
const char* kCar = R"({
  "name": "Car", "tag": "Vehicle", "layer": 3, "position": [1, 2],
  "children": [
    {"name": "Axle", "position": [0, -1, 0]},
    {"name": "FrontWheel", "rotation": 90,
     "components": [{"type": "Wheel", "radius": 1.5, "axle": "Axle"}]}
  ]
})";

} // namespace

TEST_F(ContentFixture, TemplateBuildsWiresReferencesBeforeAwakeAndCopiesAreIndependent) {
    dir.write("vehicles/car.json", kCar);
    auto tmpl = Resources::loadTemplate("vehicles/car");
    ASSERT_TRUE(tmpl);
    SceneObject& a = instantiate(*tmpl, scene);
    // The second copy comes from the same template object, so anything the first build changed in
    // it or shared with it would show up below.
    SceneObject& b = instantiate(*tmpl, scene);
    EXPECT_EQ(a.name(), "Car");
    EXPECT_EQ(a.tag(), "Vehicle");
    EXPECT_EQ(a.layer(), 3);
    EXPECT_FLOAT_EQ(a.transform().position().y, 2.0f);

    Wheel* wa = a.getComponentInChildren<Wheel>();
    Wheel* wb = b.getComponentInChildren<Wheel>();
    ASSERT_TRUE(wa && wb);
    EXPECT_NE(wa, wb);
    EXPECT_FLOAT_EQ(wa->radius, 1.5f);
    EXPECT_TRUE(wa->axleKnownAtAwake);
    // Each wheel must point at the axle of its own copy. A reference resolved once for the
    // template would make both point at the same node.
    EXPECT_EQ(wa->axle.get(), &a.transform().find("Axle")->object());
    EXPECT_EQ(wb->axle.get(), &b.transform().find("Axle")->object());
    EXPECT_NEAR(wa->transform().eulerAngles().z, 90.0f, 1e-3);

    // Only the first copy's wheel is moved. The second wheel's node has no position in the file,
    // so its x must still be 0.
    wa->transform().setLocalPosition({5, 5, 5});
    EXPECT_FLOAT_EQ(wb->transform().localPosition().x, 0.0f);
}

TEST_F(ContentFixture, BrokenFilesFailWithFileJsonPathAndWhatWasExpected) {
    struct Case {
        const char* file;
        const char* text;
        std::vector<const char*> mustContain;
    };
    const std::vector<Case> cases = {
        {"wrong_type.json",
         R"({"name": "X", "components": [{"type": "Wheel", "radius": "big"}]})",
         {"wrong_type.json", "/components/0/radius", "expected a number"}},
        {"bad_ref.json",
         R"({"name": "X", "components": [{"type": "Wheel", "radius": 1, "axle": "Nope/Axle"}]})",
         {"bad_ref.json", "/components/0/axle", "Nope/Axle"}},
        {"unknown_type.json",
         R"({"name": "X", "children": [{"name": "Y", "components": [{"type": "Jetpack"}]}]})",
         {"unknown_type.json", "/children/0/components/0/type", "Jetpack"}},
        {"misspelt.json",
         R"({"name": "X", "components": [{"type": "Wheel", "radius": 1, "radios": 2}]})",
         {"/components/0/radios", "unknown field"}},
        {"not_json.json", "{\"name\": \"X\",\n  \"layer\": }", {"not_json.json", "line 2"}},
        {"bad_layer.json", R"({"name": "X", "layer": 40})", {"/layer", "0..31"}},
    };
    for (const auto& c : cases) {
        dir.write(c.file, c.text);
        const std::string error = errorOf(c.file);
        for (const char* part : c.mustContain)
            EXPECT_NE(error.find(part), std::string::npos) << c.file << ": " << error;
    }
    // The check waits for the end of the frame, so a root that is merely marked for destruction
    // until then does not count as left behind.
    scene.endFrame();
    EXPECT_TRUE(scene.roots().empty()) << "nothing of a broken copy stays in the scene";
}

TEST_F(ContentFixture, PathsThatLeaveTheContentFolderAreRefused) {
    // None of these files exist in the temporary folder, so the verdict rests on the text of the
    // path. Backslashes and drive letters are refused on every platform, and so is the empty path.
    for (const char* bad : {"../secret.json", "/etc/passwd", "a/../../b.json", "a\\b.json", "C:/x.json", ""})
        EXPECT_FALSE(Resources::isSafePath(bad)) << bad;
    // Two dots only matter as a whole path segment: "a..b.json" is an ordinary file name, and a
    // leading "./" stays inside the folder.
    for (const char* good : {"levels/level0.json", "./a/b.json", "a..b.json"})
        EXPECT_TRUE(Resources::isSafePath(good)) << good;
    EXPECT_THROW(Resources::loadText("../outside.json"), ContentError);
    // A template that isn't there gives null and no exception, so callers have to test the result.
    EXPECT_EQ(Resources::loadTemplate("missing/thing"), nullptr);
}

// A folder lists its own files of one kind, sorted, and nothing of a folder outside the content.
// The head of a file is read without the rest: a catalogue reads what an entry is called before the
// entry's body, which may not even parse, is ever needed.
TEST_F(ContentFixture, NamedMembersAreReadFromTheHeadOfAFile) {
    // The text stops being JSON inside "children", after both wanted members. Reading it succeeds
    // only if the reader stops once it has them. The nested "skip" value checks that an unwanted
    // member is passed over whole and leaves nothing in the result.
    dir.write("car.json", R"({"name": "Car", "skip": {"deep": [1, {"x": 2}]}, "components": [{"type": "Wheel",
        "radius": 1.5}], "children": [ this part is never read )");
    const nlohmann::json head = Resources::loadJsonMembers("car.json", {"name", "components"});
    EXPECT_EQ(head,
              nlohmann::json::parse(R"({"name": "Car", "components": [{"type": "Wheel", "radius": 1.5}]})"));

    // The expected text serves two purposes: if it starts with a brace it is the JSON that must
    // come back, otherwise it is a part of the error message. The number 1e999 is too large for a
    // double, so it counts as invalid although its syntax is correct.
    struct Case {
        const char* text;
        const char* expected; // the members read, or the fault told
    } cases[] = {
        {R"({"children": [], "name": 3})", R"({"name": 3})"},     // missing members are absent
        {R"([{"name": "Car"}])", "{}"},                           // not an object: no members
        {R"({"name": "Car", "components": [)", "not valid JSON"}, // broken before the last wanted
        {R"({"name": 1e999, "components": []})", "not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        dir.write("entry.json", c.text);
        if (c.expected[0] == '{') {
            EXPECT_EQ(Resources::loadJsonMembers("entry.json", {"name", "components"}),
                      nlohmann::json::parse(c.expected));
        } else {
            try {
                Resources::loadJsonMembers("entry.json", {"name", "components"});
                ADD_FAILURE() << "no error";
            } catch (const ContentError& e) {
                EXPECT_NE(std::string(e.what()).find("entry.json"), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
            }
        }
    }
    // Unlike loadTemplate(), this call throws for a file that doesn't exist.
    EXPECT_THROW(Resources::loadJsonMembers("missing.json", {"name"}), ContentError);
}

TEST_F(ContentFixture, AFolderListsItsFilesOfOneKindInOrder) {
    // The files are written with b before a, so the order must come from sorting. Three entries
    // must not appear: the text file, the file in a deeper folder, and ".json", which has an
    // extension but no name.
    dir.write("sets/b.json", "{}");
    dir.write("sets/a.json", "{}");
    dir.write("sets/notes.txt", "");
    dir.write("sets/deeper/c.json", "{}");
    dir.write("sets/.json", "{}");
    EXPECT_EQ(Resources::list("sets", ".json"), (std::vector<std::string>{"sets/a.json", "sets/b.json"}));
    // A trailing slash on the folder must not show up as a double slash in the results.
    EXPECT_EQ(Resources::list("sets/", ".json"), (std::vector<std::string>{"sets/a.json", "sets/b.json"}));
    EXPECT_TRUE(Resources::list("missing", ".json").empty());
    // A folder outside the content is answered like a missing one, with an empty list and no
    // error.
    EXPECT_TRUE(Resources::list("../", ".json").empty());
}

TEST_F(ContentFixture, NodesCanIncludeOtherTemplatesWithOverrides) {
    dir.write("vehicles/car.json", kCar);
    // The including node overrides the name and the position only. The tag "Vehicle" is not
    // repeated here, so finding it on the built node shows that the rest comes from the included
    // file.
    dir.write("levels/garage.json", R"({
      "name": "Garage",
      "children": [{"template": "vehicles/car", "name": "Parked", "position": [10, 0]}]
    })");
    auto tmpl = Resources::loadTemplate("levels/garage.json");
    ASSERT_TRUE(tmpl);
    SceneObject& g = instantiate(*tmpl, scene);
    Transform* parked = g.transform().find("Parked");
    ASSERT_NE(parked, nullptr);
    EXPECT_EQ(parked->object().tag(), "Vehicle");
    EXPECT_FLOAT_EQ(parked->position().x, 10.0f);
    Wheel* w = parked->object().getComponentInChildren<Wheel>();
    ASSERT_NE(w, nullptr);
    // The axle path still starts at the included car, now named Parked, and not at Garage, which
    // has no child called Axle.
    EXPECT_EQ(w->axle.get(), &parked->find("Axle")->object());
}

// Templates that include themselves, each other or an endless chain would recurse until the stack
// gives out; each is a content error that says "cycle" and names the chain of files.
TEST_F(ContentFixture, IncludeCyclesAndOverDeepChainsAreContentErrorsNamingTheChain) {
    dir.write("props/self.json", R"({"name": "Self", "children": [{"template": "props/self"}]})");
    // The two files spell each other's paths differently, one with the extension and one with a
    // leading "./". The cycle is found only if paths are brought to one form before they are
    // compared, and the chain in the message shows that form.
    dir.write("props/ping.json", R"({"name": "Ping", "children": [{"template": "props/pong.json"}]})");
    dir.write("props/pong.json", R"({"name": "Pong", "children": [{"template": "./props/ping"}]})");
    // Files c0 to c39 each include the next and c40 ends the chain, so nothing here is a true
    // cycle. Starting at c0 exceeds the limit of 16. The short file enters at c30 and passes
    // through c30 to c40, which makes 12 files with itself and stays within it.
    for (int i = 0; i < 40; ++i)
        dir.write("chain/c" + std::to_string(i) + ".json",
                  R"({"name": "C", "children": [{"template": "chain/c)" + std::to_string(i + 1) + R"("}]})");
    dir.write("chain/c40.json", R"({"name": "End"})");
    dir.write("chain/short.json", R"({"name": "Short", "children": [{"template": "chain/c30"}]})");

    struct Case {
        const char* file;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"props/self", {"cycle", "props/self.json -> props/self.json"}},
        {"props/ping", {"cycle", "props/ping.json -> props/pong.json -> props/ping.json"}},
        {"chain/c0", {"cycle", "more than 16 deep", "chain/c0.json -> chain/c1.json"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string error = errorOf(c.file);
        for (const std::string& text : c.expected) EXPECT_NE(error.find(text), std::string::npos) << error;
        // One chain, not one "is broken" per level of it.
        EXPECT_EQ(error.find("is broken"), std::string::npos) << error;
    }
    // A chain within the bound still builds, and a failed cycle leaves nothing half-cached behind.
    EXPECT_EQ(errorOf("chain/short"), "");
    // Loading the same file a second time must report the cycle again, not hand back something
    // kept from the first attempt.
    EXPECT_NE(errorOf("props/ping").find("cycle"), std::string::npos);
}

// A node that names a plain stand-in gets it when its template is missing, does not parse or does
// not build; without a stand-in the same faults fail the build as before.
TEST_F(ContentFixture, AnIncludeFallsBackToItsPlainStandInWhenItCannotBeBuilt) {
    dir.write("ui/plain.json", R"({"name": "Plain", "children": [{"name": "PlainPart"}]})");
    dir.write("ui/cut.json", R"({"name": "Cut", )");
    dir.write("ui/wrong.json", R"({"name": "Wrong", "components": [{"type": "Wheel", "radius": "big"}]})");
    dir.write("ui/fine.json", R"({"name": "Fine", "children": [{"name": "FinePart"}]})");
    // The four includes cover a file that doesn't exist, one that doesn't parse, one that parses
    // but whose component can't be built, and one that works.
    for (const char* include : {"ui/missing", "ui/cut", "ui/wrong", "ui/fine"}) {
        SCOPED_TRACE(include);
        // Adding 3 to the pointer skips "ui/", so "ui/cut" gives "screens/cut.json".
        const std::string name = std::string("screens/") + (include + 3) + ".json";
        dir.write(name, std::string(R"({"name": "Root", "children": [{"template": ")") + include +
                            R"(", "fallback": "ui/plain"}]})");
        dir.write("bare/" + std::string(include + 3) + ".json",
                  std::string(R"({"name": "Root", "children": [{"template": ")") + include + R"("}]})");
        auto t = Resources::loadTemplate(name);
        ASSERT_TRUE(t);
        SceneObject& root = instantiate(*t, scene);
        const bool fine = std::string(include) == "ui/fine";
        ASSERT_EQ(root.transform().childCount(), 1);
        EXPECT_NE(root.transform().child(0).find(fine ? "FinePart" : "PlainPart"), nullptr);
        EXPECT_EQ(errorOf("bare/" + std::string(include + 3)).empty(), fine);
    }
}

// A scene's node may name a node of a root that comes later in the file; the path is resolved once
// every root exists, before the scene wakes. A path that names nothing fails with its JSON path,
// unless it leads into a plain stand-in, which may lack what the screen it replaces has.
TEST_F(ContentFixture, SceneRootsNameNodesOfLaterRootsByTheirScenePath) {
    // The leading slash makes the path start at the scene's roots. Car is built before Shelf
    // exists, so its axle can't be found at the time its Wheel is made.
    dir.write("scenes/garage.json", R"({"name": "garage", "objects": [
      {"name": "Car", "components": [{"type": "Wheel", "radius": 1, "axle": "/Shelf/Axle"}]},
      {"name": "Shelf", "children": [{"name": "Axle"}]}
    ]})");
    auto builder = makeContentSceneBuilder("garage");
    ASSERT_TRUE(builder);
    scene.beginBuild();
    // One call to step() does part of the work and returns true once the builder is done; the loop
    // body is empty because nothing else has to happen between steps.
    while (!builder->step(scene)) {
    }
    Wheel* wheel = scene.find("Car")->getComponent<Wheel>();
    ASSERT_NE(wheel, nullptr);
    // This is checked before endBuild() to show that the path is resolved by the last step, ahead
    // of waking. The awake check after endBuild() also proves that the reference wasn't null.
    EXPECT_EQ(wheel->axle.get(), scene.findIncludingInactive("Shelf/Axle"));
    scene.endBuild();
    EXPECT_TRUE(wheel->axleKnownAtAwake);

    dir.write("scenes/broken.json", R"({"name": "broken", "objects": [
      {"name": "Car", "components": [{"type": "Wheel", "radius": 1, "axle": "/Shelf/Nothing"}]},
      {"name": "Shelf"}
    ]})");
    // A separate scene keeps the Shelf of the first part, which does have an Axle, out of the
    // lookup.
    Scene other;
    other.beginBuild();
    auto broken = makeContentSceneBuilder("broken");
    try {
        while (!broken->step(other)) {
        }
        ADD_FAILURE() << "the unknown path was accepted";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("scenes/broken.json"), std::string::npos) << what;
        EXPECT_NE(what.find("/objects/0/components/0/axle"), std::string::npos) << what;
        EXPECT_NE(what.find("/Shelf/Nothing"), std::string::npos) << what;
    }
    // The build opened by beginBuild() is closed here even though the builder threw partway
    // through.
    other.endBuild();

    // No component type "Nothing" is registered, so the fancy file can't be built and the plain
    // one takes its place. That one has a Shelf but no Axle, which leaves the wheel's path with no
    // target.
    dir.write("ui/fancy.json", R"({"name": "Shelf", "components": [{"type": "Nothing"}]})");
    dir.write("ui/plain.json", R"({"name": "Shelf"})");
    dir.write("scenes/standin.json", R"({"name": "standin", "objects": [
      {"name": "Car", "components": [{"type": "Wheel", "radius": 1, "axle": "/Shelf/Axle"}]},
      {"template": "ui/fancy", "fallback": "ui/plain"}
    ]})");
    Scene third;
    third.beginBuild();
    auto standIn = makeContentSceneBuilder("standin");
    while (!standIn->step(third)) {
    }
    ASSERT_NE(third.find("Shelf"), nullptr);
    // The reference simply stays null here, where the same kind of gap in the broken scene above
    // was an error. Code using such a reference must cope with null.
    EXPECT_EQ(third.find("Car")->getComponent<Wheel>()->axle.get(), nullptr);
    third.endBuild();
}
