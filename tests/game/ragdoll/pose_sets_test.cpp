#include "engine/content/content_error.h"
#include "engine/content/field_table.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "game/game_components.h"
#include "game/headless_round_fixture.h"
#include "game/ragdoll/doll_anima.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;

nlohmann::json readJson(const fs::path& p) { return nlohmann::json::parse(std::ifstream(p)); }

std::map<std::string, int> loadedSets() {
    std::map<std::string, int> out;
    for (const auto& [prefix, size] : game::DollAnima::poseSets()) out[prefix] = size;
    return out;
}

// Points the game at a folder of its own for one test and back at the shipped content after.
struct OwnContent {
    testsupport::TempDir dir;
    explicit OwnContent(bool copyShipped) {
        if (copyShipped) fs::copy(CRASHDOLL_CONTENT_DIR, dir.path(), fs::copy_options::recursive);
        engine::Resources::setRoot(dir.path());
    }
    ~OwnContent() { engine::Resources::setRoot(CRASHDOLL_CONTENT_DIR); }
    OwnContent(const OwnContent&) = delete;
    OwnContent& operator=(const OwnContent&) = delete;
};

// The sets the game knows are exactly the files of content/poses/, each as large as its file.
TEST(PoseSets, AreTheFilesOfThePoseFolderWithTheirPoseCounts) {
    std::map<std::string, int> files;
    for (const auto& e : fs::directory_iterator(fs::path(CRASHDOLL_CONTENT_DIR) / "poses"))
        if (e.path().extension() == ".json")
            files[e.path().stem().string()] = static_cast<int>(readJson(e.path())["poses"].size());
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(loadedSets(), files);
    EXPECT_TRUE(game::DollAnima::poseSetProblems().empty());
}

// A broken or empty file is reported with its file and JSON path and its set is left out; the
// good sets beside it load, and files that are not JSON are no sets at all.
TEST(PoseSets, ABrokenFileIsReportedAndItsSetLeftOut) {
    OwnContent content(false);
    const std::string pose = R"({"parts": {"Hip": {"position": [0, 1], "angle": 10}, "Head": {"angle": 5}}})";
    content.dir.write("poses/Sled.json", R"({"blend": 0.2, "poses": [)" + pose + "," + pose + "]}");
    content.dir.write("poses/Kite.json", R"({"poses": [{"parts": {"Tail": {"angle": 3}}}]})");
    content.dir.write("poses/Raft.json", R"({"poses": []})");
    content.dir.write("poses/Notes.txt", "not a pose set");

    engine::LogCapture log;
    EXPECT_EQ(loadedSets(), (std::map<std::string, int>{{"Sled", 2}}));
    // A vehicle on a broken set still builds: the fault is the pose file's, told once.
    EXPECT_TRUE(game::DollAnima::hasPoseFile("Kite"));
    EXPECT_TRUE(game::DollAnima::hasPoseFile("Sled"));
    EXPECT_FALSE(game::DollAnima::hasPoseFile("Notes"));
    const std::vector<std::string> problems = game::DollAnima::poseSetProblems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("poses/Kite.json: /poses/0/parts/Tail"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("poses/Raft.json: /poses"), std::string::npos) << problems[1];
    for (const char* file : {"poses/Kite.json", "poses/Raft.json"})
        EXPECT_TRUE(std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& l) {
            return l.find(file) != std::string::npos && l.find("left out") != std::string::npos;
        })) << file;
}

// A vehicle whose prefix has no pose file does not build, so the content test finds it.
TEST(PoseSets, AVehicleWhosePrefixHasNoPoseFileIsAContentError) {
    OwnContent content(true);
    fs::remove(content.dir.path() / "poses" / "Ball.json");
    engine::AppOptions o;
    o.headless = true;
    engine::App app(o);
    game::registerGameComponents();
    auto ball = engine::Resources::loadTemplate("vehicles/ball");
    ASSERT_TRUE(ball);
    try {
        engine::instantiate(*ball, app.scenes().current());
        ADD_FAILURE() << "the ball built without its pose set";
    } catch (const engine::ContentError& e) {
        EXPECT_EQ(e.file(), "vehicles/ball.json");
        EXPECT_EQ(e.jsonPath(), "/components/0/prefix");
        EXPECT_NE(e.detail().find("\"Ball\""), std::string::npos) << e.what();
    }
}

// A new vehicle with its own pose set is files alone: a copy of the ball under a new id and
// prefix, its pose file and its catalogue entry play a whole headless round, posed from its set.
TEST(PoseSets, ANewVehicleWithItsOwnPoseSetIsFilesAlone) {
    OwnContent content(true);
    const fs::path root = content.dir.path();
    nlohmann::json ball = readJson(root / "vehicles" / "ball.json");
    nlohmann::json& vehicle = ball["components"][0];
    // The ball is a launcher, a kind of vehicle: the catalogue takes its copy as a vehicle too.
    game::registerGameComponents();
    ASSERT_TRUE(engine::componentCountsAs(vehicle["type"].get<std::string>(), "Vehicle")) << vehicle["type"];
    vehicle["id"] = 40;
    vehicle["itemName"] = "Moon Ball";
    vehicle["prefix"] = "MoonBall";
    ball["name"] = "MoonBall";
    content.dir.write("vehicles/moonball.json", ball.dump(1));
    // Its own set: the ball's poses, the second one left out.
    nlohmann::json poses = readJson(root / "poses" / "Ball.json");
    poses["poses"].erase(1);
    content.dir.write("poses/MoonBall.json", poses.dump(1));
    nlohmann::json catalogue = readJson(root / "catalogue.json");
    catalogue["vehicles"].push_back("vehicles/moonball");
    content.dir.write("catalogue.json", catalogue.dump(1));

    game::GameOptions o;
    o.app.headless = true;
    o.app.seed = 1;
    o.vehicle = 40;
    o.power = 1.0f;
    o.pose = 1; // one step on from the first pose: a set of one wraps back to it
    const nlohmann::json r = roundtest::playHeadless(o);
    ASSERT_FALSE(r.is_null());
    EXPECT_EQ(r["vehicle"], 40);
    EXPECT_EQ(r["pose"], "MoonBall0") << r.dump();
    EXPECT_EQ(r["states"].back(), "POSTGAME");
    EXPECT_GT(r["score"]["total"].get<int>(), 0) << r.dump();
    EXPECT_EQ(loadedSets()["MoonBall"], 1);
}

} // namespace
