/*
 * Feeds broken content to the catalogue, the scene loader and a running round, and checks that the
 * fault costs only the broken piece. The catalogue test works on a temporary copy of the shipped
 * content, the scene test on a folder holding one scene, and the round tests put templates parsed
 * from text straight into the game data. In each the faults must come out as log lines naming the
 * place, not as exceptions, so a LogCapture has to be alive before the step that fails. The
 * resource root is global and is set back to the shipped content once the broken files have been
 * read.
 */
#include "engine/content/resources.h"
#include "engine/content/scene_file.h"
#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "game/ragdoll/kit.h"
#include "game/ragdoll/vehicle.h"
#include "game/round/level.h"
#include "game/round/round_fixture.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>

namespace {

// Every log line that mentions all of the given texts.
bool logged(const engine::LogCapture& log, std::initializer_list<std::string_view> texts) {
    // The texts must meet in one line. A file name in one message and its fault in another don't
    // count, which ties the fault to the right file.
    return std::any_of(log.lines().begin(), log.lines().end(), [&](const std::string& line) {
        return std::all_of(texts.begin(), texts.end(),
                           [&](std::string_view t) { return line.find(t) != std::string::npos; });
    });
}

std::string allLines(const engine::LogCapture& log) {
    std::string out;
    for (const auto& l : log.lines()) out += l + "\n";
    return out;
}

// A vehicle whose body outline is drawn and collided as a concave shape, as a modeller would
// first write it.
constexpr const char* kConcaveVehicle =
    R"({"name": "Dent", "components": [{"type": "Vehicle", "id": 40, "prefix": "OldCar"}],
    "children": [{"name": "Body", "components": [
        {"type": "PolygonCollider", "points": [[0, 0], [2, 0], [1, 0.3], [2, 1], [0, 1]]},
        {"type": "ShapeSprite", "shape": "polygon", "points": [[0, 0], [2, 0], [1, 0.3], [2, 1], [0, 1]]}]}]})";

struct BrokenEntry {
    const char* file; // written under the content folder
    const char* text; // the file as written; null: listed in the catalogue but never written
    const char* pool; // where the catalogue lists it
    std::vector<std::string_view> expected; // what the message must name besides the file
};

// The shipped catalogue with broken entries added to each pool: the broken ones are left out with
// a message naming the file, the JSON path and the fault, and everything shipped stays offered.
TEST(BrokenCatalogue, BrokenEntriesAreLeftOutWithTheirFileAndPath) {
    // Some faults depend on the numbers. In flat.json the three points lie on one line, so the
    // outline has zero area. In far.json 1e39 is a valid double but exceeds the largest float,
    // about 3.4e38, so the point is refused as not finite. In overflow.json 1e999 exceeds even a
    // double, so the JSON parser itself fails and no path can be given. twin.json is sound on its
    // own and fails only because id 0 is already taken by a shipped vehicle.
    const std::vector<BrokenEntry> cases = {
        {"vehicles/dent.json", kConcaveVehicle, "vehicles", {"/children/0/components/1/points", "convex"}},
        {"vehicles/flat.json",
         R"({"name": "Flat", "components": [{"type": "Vehicle", "id": 41, "prefix": "OldCar"}],
            "children": [{"name": "Body", "components": [{"type": "RigidBody"},
                {"type": "PolygonCollider", "points": [[0, 0], [1, 1], [2, 2]]}]}]})",
         "vehicles",
         {"/children/0/components/1/points", "no area"}},
        {"vehicles/far.json",
         R"({"name": "Far", "components": [{"type": "Vehicle", "id": 42, "prefix": "OldCar"}],
            "children": [{"name": "Body", "components": [
                {"type": "PolygonCollider", "points": [[0, 0], [1e39, 0], [0, 1]]}]}]})",
         "vehicles",
         {"/children/0/components/0/points/1", "finite"}},
        {"vehicles/overflow.json",
         R"({"name": "Overflow", "components": [
            {"type": "Vehicle", "id": 43, "prefix": "OldCar", "breakForce": 1e999}]})",
         "vehicles",
         {"not valid JSON"}},
        {"vehicles/mute.json",
         R"({"name": "Mute", "components": [{"type": "Vehicle", "id": 44, "prefix": "OldCar",
            "vehicleAudioPrefab": {"name": "Sounds", "components": [{"type": "AudioSource", "clip": "honk"}]}}]})",
         "vehicles",
         {"/components/0/vehicleAudioPrefab", "honk"}},
        {"vehicles/twin.json",
         R"({"name": "Twin", "components": [{"type": "Vehicle", "id": 0, "prefix": "OldCar"}]})",
         "vehicles",
         {"vehicles/twin.json: /components/0/id", "used twice"}},
        {"dolls/partless.json",
         R"({"name": "Partless", "components": [{"type": "Doll", "id": 20}]})",
         "dolls",
         {"/components/0", "no body part"}},
        {"dolls/cut.json", R"({"name": "Cut", "components": [)", "dolls", {"not valid JSON"}},
        {"props/ball.json",
         R"({"name": "Ball", "components": [{"type": "Prop", "id": 30}],
            "children": [{"name": "Shape", "components": [{"type": "SphereCollider", "radius": -1}]}]})",
         "props",
         {"/children/0/components/0/radius", "positive"}},
        {"props/nameless.json",
         R"({"name": "Nameless", "components": [{"type": "RigidBody"}]})",
         "props",
         {"identity component"}},
        {"kits/glove.json",
         R"({"name": "Glove", "components": [{"type": "Kit", "id": 21, "partToAttach": "Tail"}]})",
         "kits",
         {"/components/0/partToAttach", "Tail"}},
        {"levels/unnumbered.json",
         R"({"name": "Unnumbered", "components": [{"type": "Level",
            "noVehicleSpawn": "A", "vehicleSpawn": "A"}], "children": [{"name": "A"}]})",
         "levels",
         {"levels/unnumbered.json: /components/0/levelID", "missing field"}},
        {"levels/lost.json",
         R"({"name": "Lost", "components": [{"type": "Level", "levelID": 50,
            "noVehicleSpawn": "A", "vehicleSpawn": "Nowhere"}], "children": [{"name": "A"}]})",
         "levels",
         {"/components/0/vehicleSpawn", "Nowhere"}},
        {"levels/absent.json", nullptr, "levels", {"catalogue.json: /levels/", "no template"}},
    };

    testsupport::TempDir dir;
    // The test rewrites the catalogue and adds files, so it works on a full copy and leaves the
    // shipped folder untouched.
    std::filesystem::copy(CRASHDOLL_CONTENT_DIR, dir.path(), std::filesystem::copy_options::recursive);
    nlohmann::json catalogue = nlohmann::json::parse(std::ifstream(dir.path() / "catalogue.json"));
    // Kept from before the broken entries go in; its pool sizes are the counts expected at the
    // end.
    const nlohmann::json shipped = catalogue;
    for (const BrokenEntry& c : cases) {
        // An entry without text, here levels/absent, is listed below all the same, which makes it
        // a name in the catalogue with no file behind it.
        if (c.text) dir.write(c.file, c.text);
        // The catalogue lists names without extension and with forward slashes on each platform,
        // so vehicles/dent.json becomes vehicles/dent. Appending puts the broken entries after the
        // shipped ones, which decides who comes first when an id is used twice.
        catalogue[c.pool].push_back(std::filesystem::path(c.file).replace_extension().generic_string());
    }
    dir.write("catalogue.json", catalogue.dump());
    engine::Resources::setRoot(dir.path());
    game::registerGameComponents();

    // Opened before the load and kept through the check, because some faults can show in the heads
    // of the files and others only when the templates are built.
    engine::LogCapture log;
    engine::Scene scene;
    auto& data = scene.createObject("Persistent").addComponent<game::GameFlowData>();
    EXPECT_NO_THROW(data.loadCatalogue());
    // Loading reads only the heads of the entries' files; the templates are built when first needed,
    // here all at once, as the content check does.
    for (const auto* pool : {&data.dollPoolPrefab, &data.vehiclePoolPrefab, &data.propPoolPrefab})
        for (const game::CatalogueEntry& e : *pool) EXPECT_FALSE(e.prefab.loaded()) << e.itemName;
    // The root must still point at the temporary folder here, since the templates are built from
    // its files only now. Setting it back before this call would make the added files impossible
    // to find.
    data.checkCatalogue();
    engine::Resources::setRoot(CRASHDOLL_CONTENT_DIR);

    // Equal counts mean that the broken entries are gone from the pools after the check, and that
    // no shipped entry went with them.
    EXPECT_EQ(data.dollPoolPrefab.size(), shipped["dolls"].size());
    EXPECT_EQ(data.vehiclePoolPrefab.size(), shipped["vehicles"].size());
    EXPECT_EQ(data.kitPoolPrefab.size(), shipped["kits"].size());
    EXPECT_EQ(data.propPoolPrefab.size(), shipped["props"].size());
    EXPECT_EQ(data.levelList.size(), shipped["levels"].size());
    // Both the shipped bicycle and twin.json claim id 0. The lookup is guarded because the next
    // line reads the result.
    ASSERT_NE(game::getPrefab(data.vehiclePoolPrefab, 0), nullptr);
    EXPECT_EQ(game::getPrefab(data.vehiclePoolPrefab, 0)->itemName, "Bicycle")
        << "the first of a twice-used id stays";
    for (const BrokenEntry& c : cases) {
        SCOPED_TRACE(c.file);
        // Without the extension the text matches messages that name the file as well as those that
        // name the catalogue entry.
        const std::string entry = std::filesystem::path(c.file).replace_extension().generic_string();
        EXPECT_TRUE(logged(log, {entry, "left out"})) << allLines(log);
        // The texts are looked up one at a time, each together with the entry, so they may come
        // from different messages about the same file.
        for (std::string_view text : c.expected)
            EXPECT_TRUE(logged(log, {entry, text})) << text << "\n" << allLines(log);
    }
}

// A scene whose objects build one per slice: a broken object names its place in the scene file,
// and the scene that was running stays.
TEST(BrokenScene, ABrokenObjectNamesItsPlaceInTheSceneAndTheOldSceneStays) {
    testsupport::TempDir dir;
    dir.write("scenes/yard.json", R"({"name": "yard", "objects": [{"name": "Fine"},
        {"name": "Ball", "components": [{"type": "SphereCollider", "radius": -2}]}]})");
    engine::Resources::setRoot(dir.path());
    game::registerGameComponents();
    engine::SceneManager scenes;
    scenes.setFallbackBuilder(engine::makeContentSceneBuilder);
    // A marker in the scene that is current before the load; finding it afterwards proves that the
    // scene was not replaced.
    scenes.current().createObject("Running");
    engine::LogCapture log;
    EXPECT_NO_THROW(scenes.loadScene("yard"));
    engine::Resources::setRoot(CRASHDOLL_CONTENT_DIR);
    // Indexes in the path count from zero: Fine is object 0, so Ball is /objects/1 and its
    // collider is component 0. The sound object in front shows that the index is counted and not
    // fixed.
    EXPECT_TRUE(logged(log, {"scenes/yard.json: /objects/1/components/0/radius", "positive"}))
        << allLines(log);
    EXPECT_NE(scenes.current().find("Running"), nullptr);
}

// A component that fails when its object wakes, which no check of the file can see beforehand.
struct FailsOnAwake : engine::Component {
    void awake() override { throw engine::ContentError("test/awake.json", "/components/1", "cannot wake"); }
};

// Spawning in a round: a catalogue entry that does not become a copy leaves the round without it,
// with a message; nothing of the broken copy stays in the scene and the round goes on.
struct BrokenSpawn : roundtest::RoundFixture {
    void SetUp() override {
        RoundFixture::SetUp();
        // Registered by name so that the templates below can ask for it in their JSON. The builder
        // ignores the fields and succeeds; the failure comes only when the object wakes.
        engine::ComponentRegistry::add("FailsOnAwake",
                                       [](engine::SceneObject& o, const engine::FieldReader&,
                                          engine::BuildContext&) { o.addComponent<FailsOnAwake>(); });
    }
    std::shared_ptr<engine::Template> parseAs(const char* json, const char* file) {
        // The file name is only a label for messages here, as the JSON comes from the string. The
        // tests look for this label in the log.
        return engine::Template::parse(nlohmann::json::parse(json), file);
    }
};

TEST_F(BrokenSpawn, AVehicleOrKitThatDoesNotBuildIsLeftOutOfTheRound) {
    struct Case {
        const char* pool;
        // Serves both as the label given to the parser and as the text the message must contain.
        const char* file;
        const char* json;
        const char* expected;
    } cases[] = {
        {"vehicles", "vehicles/dent.json", kConcaveVehicle, "/children/0/components/1/points"},
        {"vehicles", "vehicles/sleepless.json",
         R"({"name": "Sleepless", "components": [{"type": "Vehicle", "id": 40, "prefix": "OldCar"}, {"type": "FailsOnAwake"}]})",
         "cannot wake"},
        {"kits", "kits/glove.json",
         R"({"name": "Glove", "components": [{"type": "Kit", "id": 40, "partToAttach": "Tail"}]})", "Tail"},
        {"kits", "kits/sleepless.json",
         R"({"name": "Sleepless", "components": [{"type": "Kit", "id": 40, "partToAttach": "Hip"}, {"type": "FailsOnAwake"}]})",
         "cannot wake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const bool vehicle = std::string(c.pool) == "vehicles";
        auto& pool = vehicle ? data->vehiclePoolPrefab : data->kitPoolPrefab;
        // The whole pool is replaced by one entry with id 40, so asking for 40 can reach nothing
        // but the broken template. Parsing happens before the log is opened and outside the
        // no-throw check: the fault is expected from the create call, either while building (dent,
        // glove) or on waking (the two sleepless ones), when part of the copy already exists.
        pool.assign({{40, 0, "Broken", parseAs(c.json, c.file)}});
        engine::LogCapture log;
        EXPECT_NO_THROW(vehicle ? gc->createVehicle(40) : gc->createKit(40));
        EXPECT_TRUE(logged(log, {c.file, "left out", c.expected})) << allLines(log);
        EXPECT_FALSE(gc->currentVehicle);
        EXPECT_FALSE(gc->currentKit);
        // A frame runs before the scene is searched, so the checks cover what is left once the
        // round has moved on and not just the moment after the failure.
        frames(1);
        EXPECT_TRUE(scenes.current().findObjectsOfType<game::Vehicle>(true).empty());
        EXPECT_TRUE(scenes.current().findObjectsOfType<game::Kit>(true).empty());
        // The failing component is searched for by itself, since a half-built copy could leave it
        // behind even when the Vehicle or Kit is gone.
        EXPECT_TRUE(scenes.current().findObjectsOfType<FailsOnAwake>(true).empty());
        ASSERT_TRUE(doll());
        if (vehicle) {
            // Without its vehicle the doll stands where a round on foot starts, posed for it.
            EXPECT_EQ(doll()->transform().position(), gc->currentLevel->noVehicleSpawnPosition());
            EXPECT_EQ(doll()->savedPrefix, "NoVehicle");
        }
        // A reset has to cope with the empty vehicle or kit reference and still bring the round
        // back to its ready state.
        EXPECT_NO_THROW(gc->resetSimulate());
        EXPECT_EQ(gc->State(), game::GAMESTATE::PREGAME_READY);
        EXPECT_EQ(vehicle ? gc->lastVehicleID : gc->lastKitID, 40) << "the player's choice is kept";
    }
}

TEST_F(BrokenSpawn, ADollOrLevelThatDoesNotBuildLeavesARoundWithoutIt) {
    // The doll part is sound and the second component throws on waking, so this covers a failure
    // after the doll component has been added.
    data->dollPoolPrefab.assign({{3, 0, "Sleepless",
                                  parseAs(R"({"name": "Sleepless", "components": [
        {"type": "TestDoll"}, {"type": "FailsOnAwake"}]})",
                                          "dolls/sleepless.json")}});
    engine::LogCapture log;
    EXPECT_NO_THROW(gc->createDoll(3));
    EXPECT_TRUE(logged(log, {"dolls/sleepless.json", "left out", "cannot wake"})) << allLines(log);
    EXPECT_FALSE(gc->currentDoll);
    EXPECT_EQ(gc->lastDollID, 3);

    // The old level is destroyed and its reference cleared first. Otherwise the check for an empty
    // currentLevel and the search for Level objects could find the old level and not the result of
    // the failed spawn.
    gc->currentLevel->object().destroy();
    gc->currentLevel.reset();
    // The level comes from levelPrefab and not from a pool, so it is set directly. It has no
    // children, so neither spawn name can be resolved, and the message names noVehicleSpawn.
    data->levelPrefab = parseAs(R"({"name": "Hollow", "components": [{"type": "Level", "levelID": 9,
        "noVehicleSpawn": "Nowhere", "vehicleSpawn": "Nowhere"}]})",
                                "levels/hollow.json");
    EXPECT_NO_THROW(gc->spawnLevel());
    EXPECT_TRUE(logged(log, {"levels/hollow.json", "/components/0/noVehicleSpawn", "Nowhere"}))
        << allLines(log);
    EXPECT_FALSE(gc->currentLevel);
    // By now the round has neither doll nor level, the emptiest state in these tests, and a reset
    // must still end in PREGAME_READY.
    EXPECT_NO_THROW(gc->resetSimulate());
    frames(1);
    EXPECT_EQ(gc->State(), game::GAMESTATE::PREGAME_READY);
    EXPECT_TRUE(scenes.current().findObjectsOfType<game::Level>(true).empty());
    EXPECT_TRUE(scenes.current().findObjectsOfType<FailsOnAwake>(true).empty());
}

} // namespace
