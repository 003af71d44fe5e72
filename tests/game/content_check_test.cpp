/*
 * Checks that broken content is reported as a load error that names the file and the place in its
 * JSON. One test runs over the real content folder, while those that need faults break files in a
 * temporary copy and leave the real ones alone. contentProblems covers a whole folder and
 * buildProblem a single template. The last test gives component text straight to the parser,
 * without files.
 */
#include "engine/app/app.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "game/content_check.h"
#include "game/game_components.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

// True only if a single problem contains all the texts; matches spread over two problems do not
// count. With no problems at all it is false.
bool mentions(const std::vector<std::string>& problems, std::initializer_list<std::string_view> texts) {
    for (const auto& p : problems) {
        bool all = true;
        for (std::string_view t : texts) all = all && p.find(t) != std::string::npos;
        if (all) return true;
    }
    return false;
}

struct ContentCheck : ::testing::Test {
    std::unique_ptr<engine::App> app;
    testsupport::TempDir dir;
    void SetUp() override {
        engine::AppOptions o;
        o.headless = true;
        app = std::make_unique<engine::App>(o);
        // Makes the game's component types known by name, so that Doll can be checked while Nope
        // is reported as a fault.
        game::registerGameComponents();
        std::filesystem::copy(CRASHDOLL_CONTENT_DIR, dir.path(), std::filesystem::copy_options::recursive);
    }
    void TearDown() override {
        // The root and the cache are shared by the process. They are put back before the temporary
        // folder is deleted with the fixture, so later tests do not get its broken templates.
        engine::Resources::setRoot(CRASHDOLL_CONTENT_DIR);
        engine::Resources::clearCache();
    }
    // Sets one field of the first component of a type in a copied file.
    void setField(const std::string& file, const std::string& type, const std::string& key,
                  nlohmann::json value) {
        const auto path = dir.path() / file;
        nlohmann::json j = nlohmann::json::parse(std::ifstream(path));
        // Only the first component of the type is changed, and only the file's top-level list is
        // searched.
        bool set = false;
        for (auto& c : j["components"])
            if (!set && c["type"] == type) c[key] = value, set = true;
        // A failed assertion returns from this helper only: the file stays unwritten and the
        // calling test goes on.
        ASSERT_TRUE(set) << file << " has no " << type;
        // The stream that read the file was a temporary and is already closed, so the same path
        // can be written.
        std::ofstream(path) << j.dump(2);
    }
};

} // namespace

TEST_F(ContentCheck, TheShippedContentIsClean) {
    int files = 0;
    const auto problems = game::contentProblems(CRASHDOLL_CONTENT_DIR, &files);
    EXPECT_TRUE(problems.empty()) << joined(problems);
    // Guards against a wrong or empty folder, which would also give no problems.
    EXPECT_GT(files, 40);
}

// The fault that once gave a round a total of billions: a push of 1e30 is refused at load, with
// the file, the field, the value and the range.
TEST_F(ContentCheck, AHugePushIsALoadErrorNamingItsFile) {
    setField("dolls/doll0.json", "Doll", "pushForce", 1e30);
    engine::Resources::setRoot(dir.path());
    auto doll = engine::Resources::loadTemplate("dolls/doll0");
    // The changed file is still well-formed JSON, so loading it works; the range fault only shows
    // in buildProblem.
    ASSERT_TRUE(doll);
    const auto problem = engine::buildProblem(*doll);
    ASSERT_TRUE(problem);
    EXPECT_NE(
        problem->find(
            "dolls/doll0.json: /components/0/pushForce: expected a force from 0 to 100000, found 1e+30"),
        std::string::npos)
        << *problem;
}

// Every broken file of a folder is reported, each with its file and JSON path, not just the first.
TEST_F(ContentCheck, EveryBrokenFileIsNamed) {
    setField("dolls/doll1.json", "Doll", "pushForce", 1e30);
    dir.write("effects/dust.json",
              R"({"name": "Dust", "components": [{"type": "ParticleSystem", "lifetme": 2}]})");
    // Valid JSON of the wrong shape: a list at the top level.
    dir.write("lang/de.json", "[1, 2]");
    dir.write("scenes/menu.json",
              R"({"name": "menu", "objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    dir.write("poses/UFO.json", R"({"poses": 3})");
    // Five files are broken in different ways: a number out of range, a misspelled field, a wrong
    // top level, an unknown type and a number given for poses.
    const auto problems = game::contentProblems(dir.path());
    EXPECT_TRUE(mentions(problems, {"dolls/doll1.json: /components/0/pushForce", "1e+30"}))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, {"effects/dust.json: /components/0/lifetme", "did you mean \"lifetime\""}))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, {"lang/de.json"})) << joined(problems);
    EXPECT_TRUE(mentions(problems, {"scenes/menu.json: /objects/0/components/0/type", "Nope"}))
        << joined(problems);
    EXPECT_TRUE(mentions(problems, {"poses/UFO.json: /poses"})) << joined(problems);
    // The vehicle files were copied unchanged, so any problem that names them would be a false
    // report.
    for (const auto& p : problems) EXPECT_EQ(p.find("vehicles/"), std::string::npos) << "not broken: " << p;
}

// Numbers far outside what any content uses are load errors, whichever component they are in.
TEST_F(ContentCheck, OutOfRangeNumbersAreLoadErrors) {
    // Each case pairs a component with the start of its expected message. Some give only the path,
    // which is enough because the search accepts a partial match.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": "RigidBody", "mass": 1e30})",
         "/components/0/mass: expected a positive number up to 100000"},
        {R"({"type": "Vehicle", "prefix": "OldCar", "holdMultiple": 0})", "/components/0/holdMultiple"},
        {R"({"type": "Vehicle", "prefix": "OldCar", "force": 1e12})",
         "/components/0/force: expected a motor strength"},
        {R"({"type": "ParticleSystem", "lifetime": [1, 1e9]})", "/components/0/lifetime"},
        {R"({"type": "HingeJoint", "motor": {"force": -5}})", "/components/0/motor/force"},
        {R"({"type": "Kit", "partToAttach": "Head", "useCount": -1})", "/components/0/useCount"},
        {R"({"type": "ShapeSprite", "alpha": 3})",
         "/components/0/alpha: expected a number from 0 to 1, found 3"},
        {R"({"type": "IngameCamera", "maxZoom": 1e20})", "/components/0/maxZoom"},
    };
    for (const auto& [component, message] : cases) {
        SCOPED_TRACE(component);
        // The component is the only one in its template, so every path begins with /components/0;
        // a nested field adds to it, as in /components/0/motor/force.
        const std::string text = std::string(R"({"name": "X", "components": [)") + component + "]}";
        const auto problem =
            engine::buildProblem(*engine::Template::parse(nlohmann::json::parse(text), "test.json"));
        ASSERT_TRUE(problem);
        // The name given to parse is just a label; no such file is read, but it must stand
        // directly before the path in the message.
        EXPECT_NE(problem->find(std::string("test.json: ") + message), std::string::npos) << *problem;
    }
}
