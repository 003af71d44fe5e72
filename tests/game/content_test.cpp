/*
 * Loads the shipped content through the engine's own loaders and checks that what comes out is
 * what the game code looks up. The first three tests each start a headless App, register the
 * component types, set up the persistent systems and only then load anything. From there one
 * builds templates and scenes in bulk, one goes from the menu to a round and back, and one
 * inspects the catalogue's dolls and vehicles. The last test needs no App: it walks the raw JSON
 * with the components' field tables as its guide. Walks over the directory count what they
 * visited, so an empty walk can't pass.
 */
#include "engine/app/app.h"
#include "engine/content/field_reader.h"
#include "engine/content/field_table.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/log.h"
#include "engine/physics/rigid_body.h"
#include "game/game_components.h"
#include "game/menus/menu_components.h"
#include "game/menus/menu_ui_controller.h"
#include "game/progression/game_flow_data.h"
#include "game/ragdoll/body_parts.h"
#include "game/ragdoll/doll.h"
#include "game/ragdoll/doll_anima.h"
#include "game/ragdoll/doll_part.h"
#include "game/ragdoll/vehicle.h"
#include "game/round/game_controller.h"
#include "game/systems.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

// Every file under content/ that the game can load builds without an error, so a broken file never
// reaches a player.
TEST(ContentTest, EveryTemplateSceneAndCatalogueEntryBuilds) {
    engine::AppOptions o;
    o.headless = true;
    engine::App app(o);
    // Content names its components by type, so both registrations have to come before the first
    // load, which is the persistent systems' on the next lines.
    game::registerGameComponents();
    game::registerMenuComponents();

    game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current());
    // Stops the test here on null, because the checks below read through the pointer.
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->levelList.empty());
    EXPECT_FALSE(data->dollPoolPrefab.empty());
    EXPECT_EQ(data->achievementPool.size(), 8u) << "one achievement per category 0-7";

    const auto root = engine::Resources::root();
    int checked = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        // generic_string gives forward slashes on every platform, which the prefixes below depend
        // on. rfind(prefix, 0) == 0 looks at position 0 alone, so it means "starts with":
        // "lang/en.json" is skipped, "ui/lang/x.json" would not be.
        const std::string rel = std::filesystem::relative(entry.path(), root).generic_string();
        // Files that are not templates: the catalogue, the achievements, scene lists, tables and
        // language packs.
        if (rel == "catalogue.json" || rel == "achievements.json" || rel.rfind("scenes/", 0) == 0 ||
            rel.rfind("host/", 0) == 0 || rel.rfind("poses/", 0) == 0 || rel.rfind("lang/", 0) == 0 ||
            rel.rfind("systems/", 0) == 0 || rel.rfind("rewards/", 0) == 0)
            continue;
        SCOPED_TRACE(rel);
        // A throw from loading or building becomes a failure with the file's name in its trace,
        // and the loop goes on to the next file. A null template is different: ASSERT_TRUE leaves
        // the whole test.
        try {
            auto t = engine::Resources::loadTemplate(rel);
            ASSERT_TRUE(t);
            engine::SceneObject& copy = engine::instantiate(*t, app.scenes().current());
            copy.destroy();
            // Reached only when the template was loaded, built and destroyed without a throw, so
            // the count below stands for real builds.
            ++checked;
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_GT(checked, 3);
    app.scenes().current().endFrame();

    for (const auto& entry : std::filesystem::directory_iterator(root / "scenes")) {
        // The stem is the name the loader takes: "scenes/menu.json" gives "menu". The scene must
        // also carry that name itself, which is compared after the load.
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        // The shipped scenes never need a plain stand-in or leave an effect out.
        engine::LogCapture log;
        EXPECT_TRUE(app.scenes().loadScene(name));
        // Read before any frame runs, so only what the load logged is judged. The check goes by
        // wording, so the two phrases have to stay in step with the messages they look for.
        for (const auto& line : log.lines())
            EXPECT_TRUE(line.find("stand-in") == std::string::npos &&
                        line.find("left out") == std::string::npos)
                << line;
        EXPECT_EQ(app.scenes().current().name(), name);
        // A few frames with no stop condition, so that the scene is also run and not merely built.
        app.runHeadless({}, 3);
        // Pictures are written only when the variable is set; with "shots" the menu scene goes to
        // "shots/scene_menu.png".
        if (const char* dir = std::getenv("CRASHDOLL_SHOTS"))
            app.saveScreenshot(std::string(dir) + "/scene_" + name + ".png");
    }
}

// The menu's Play goes through the scene loader's mask into a round, and leaving the round goes
// back to the menu the same way.
TEST(ContentTest, MenuAndGameplayReachEachOtherBehindTheMask) {
    engine::AppOptions o;
    o.headless = true;
    engine::App app(o);
    game::registerGameComponents();
    game::registerMenuComponents();
    ASSERT_NE(game::ensurePersistentSystems(app.scenes().current()), nullptr);
    ASSERT_TRUE(app.scenes().loadScene("menu"));
    app.runHeadless({}, 2);

    auto* menu = app.scenes().current().findObjectOfType<game::MenuUIController>();
    ASSERT_NE(menu, nullptr);
    const game::GameFlowData* data = game::GameFlowData::instance();
    ASSERT_TRUE(data && !data->levelList.empty());
    // Starts the first level of the list, so the test doesn't depend on any level's name.
    menu->LoadLevel(data->levelList.front().prefab, false);
    app.runHeadless({}, 2);
    // The mask is switched off between loads, hence the search that includes inactive objects. The
    // pointer is read again after both scene changes below, so the mask has to outlive the scenes
    // it covers.
    engine::SceneObject* mask = app.scenes().current().findIncludingInactive("Mask");
    ASSERT_NE(mask, nullptr);
    EXPECT_TRUE(mask->activeInHierarchy());
    if (const char* dir = std::getenv("CRASHDOLL_SHOTS"))
        app.saveScreenshot(std::string(dir) + "/loading.png");
    // Both conditions are needed: the scene's name can already be the new one while the mask is
    // still up. The limit of 120 frames keeps a load that never finishes from hanging the test,
    // and since the run also ends at that limit, the two expectations below check what was really
    // reached.
    app.runHeadless([&] { return app.scenes().current().name() == "gameplay" && !mask->activeSelf(); }, 120);
    EXPECT_EQ(app.scenes().current().name(), "gameplay");
    EXPECT_FALSE(mask->activeSelf());

    app.runHeadless({}, 3);
    auto* gc = game::GameController::instance.get();
    ASSERT_NE(gc, nullptr);
    // The scene file hands the controller the widgets of the HUD, which it builds after it.
    engine::SceneObject* hud = app.scenes().current().findIncludingInactive("HUD");
    ASSERT_NE(hud, nullptr);
    // Compares the objects themselves, not their names, so a controller wired to another widget of
    // the same name would fail.
    EXPECT_EQ(gc->UIs.get(), hud);
    EXPECT_EQ(gc->ejectButton.get(),
              app.scenes().current().findIncludingInactive("HUD/Simulating/RideButtons/Eject"));
    EXPECT_EQ(gc->lbCount.get(), app.scenes().current().findIncludingInactive("HUD/Simulating/Count"));
    gc->toMenu();
    // The same wait as on the way in, with the mask object found before the first change.
    app.runHeadless([&] { return app.scenes().current().name() == "menu" && !mask->activeSelf(); }, 120);
    EXPECT_EQ(app.scenes().current().name(), "menu");
}

namespace {

// Climbs the parent chain, starting at the parent, so an object does not count as below itself.
// The climb ends with false at a root, whose parent is null.
bool below(const engine::SceneObject& o, const engine::SceneObject& ancestor) {
    for (const engine::SceneObject* p = o.parentObject(); p; p = p->parentObject())
        if (p == &ancestor) return true;
    return false;
}

// insert(...).second is false when the id is already in the set, so with ids 0, 2, 2 the third
// entry fails. Gaps between ids are allowed, and so is a price of 0.
void expectIdsUniqueAndNotNegative(const std::vector<game::CatalogueEntry>& pool, const char* what) {
    std::set<int> ids;
    for (const auto& e : pool) {
        EXPECT_GE(e.id, 0) << what << " " << e.itemName;
        EXPECT_TRUE(ids.insert(e.id).second) << what << " id " << e.id << " is used twice";
        EXPECT_GE(e.price, 0) << what << " " << e.itemName;
        EXPECT_FALSE(e.itemName.empty()) << what << " " << e.id << " has no name";
    }
}

} // namespace

// What the game relies on in every doll and vehicle of the catalogue: the fourteen named parts
// once each below the hip, a pose set for every vehicle with every pose of it present, ids that
// tell the items apart, and the first doll free.
TEST(ContentTest, EveryDollAndVehicleOfTheCatalogueCarriesWhatTheGameNeeds) {
    engine::AppOptions o;
    o.headless = true;
    engine::App app(o);
    game::registerGameComponents();
    game::registerMenuComponents();
    game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current());
    ASSERT_NE(data, nullptr);
    engine::Scene& scene = app.scenes().current();

    expectIdsUniqueAndNotNegative(data->dollPoolPrefab, "doll");
    expectIdsUniqueAndNotNegative(data->vehiclePoolPrefab, "vehicle");
    const game::CatalogueEntry* first = game::getPrefab(data->dollPoolPrefab, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->price, 0) << "the first doll is free";

    // Gathers the prefix of each vehicle, both to catch one used twice and to compare the total
    // with the pose sets after the loop.
    std::set<std::string> prefixes;
    for (const auto& entry : data->vehiclePoolPrefab) {
        SCOPED_TRACE(entry.itemName);
        engine::SceneObject& v = engine::instantiate(*entry.prefab, scene);
        const auto* vehicle = v.getComponent<game::Vehicle>();
        ASSERT_NE(vehicle, nullptr);
        // The id stands in two places, the catalogue entry and the prefab's component, and the two
        // must agree.
        EXPECT_EQ(vehicle->id, entry.id);
        const auto& sets = game::DollAnima::poseSets();
        // A pose set is a pair of its prefix and its number of poses; only the prefix matters
        // here.
        EXPECT_TRUE(
            std::any_of(sets.begin(), sets.end(), [&](const auto& s) { return s.first == vehicle->prefix; }))
            << "\"" << vehicle->prefix << "\" is no pose set";
        EXPECT_NE(vehicle->prefix, "NoVehicle");
        EXPECT_TRUE(prefixes.insert(vehicle->prefix).second)
            << "two vehicles share \"" << vehicle->prefix << "\"";
        EXPECT_FALSE(vehicle->parts.empty());
        v.destroy();
    }
    // The loop has shown that the prefixes are distinct, known pose sets other than "NoVehicle".
    // Equal counts then mean that no set is left without a vehicle: 5 sets call for 4 vehicles.
    EXPECT_EQ(prefixes.size(), game::DollAnima::poseSets().size() - 1) << "one vehicle per pose set";

    for (const auto& entry : data->dollPoolPrefab) {
        SCOPED_TRACE(entry.itemName);
        engine::SceneObject& d = engine::instantiate(*entry.prefab, scene);
        auto* doll = d.getComponent<game::Doll>();
        ASSERT_NE(doll, nullptr);
        EXPECT_EQ(doll->id, entry.id);
        // Counts the rigid bodies by the name of their object. Looking up a missing name with []
        // below adds it with 0, so an absent part fails the "exactly 1" check just as a doubled
        // one does.
        std::map<std::string, int> seen;
        for (const engine::RigidBody* b : d.getComponentsInChildren<engine::RigidBody>())
            ++seen[b->object().name()];
        // Fetched ahead of the loop because the other parts are measured against it. The loop
        // leaves out the hip itself, for which below() would return false.
        const game::DollPart* hip = doll->findPart("Hip");
        ASSERT_NE(hip, nullptr);
        for (const game::BodyPartInfo& info : game::kBodyParts) {
            const std::string name(info.name);
            EXPECT_EQ(seen[name], 1) << name;
            const game::DollPart* part = doll->findPart(name);
            ASSERT_NE(part, nullptr) << name;
            if (part != hip) {
                EXPECT_TRUE(below(part->object(), hip->object())) << name << " is not below the hip";
            }
        }
        const game::DollAnima* anima = d.getComponent<game::DollAnima>();
        ASSERT_NE(anima, nullptr);
        // A pose's state is named by the prefix and a number counted from 0, so a set of 3 with
        // prefix P needs P0, P1 and P2. Each doll must have the poses of every set, as any doll
        // can be put on any vehicle.
        for (const auto& [prefix, size] : game::DollAnima::poseSets())
            for (int i = 0; i < size; ++i)
                EXPECT_TRUE(anima->anima->hasState(prefix + std::to_string(i))) << prefix << i;
        d.destroy();
    }
    scene.endFrame();
}

namespace {

// A component block's colour fields as its table declares them, and its objects written in place.
void collectColoursNotInHex(const engine::ComponentTable& table, const nlohmann::json& block,
                            const std::string& path, std::vector<std::string>& out) {
    // The type is tested first because get<std::string>() throws on an array or a number; such a
    // value is simply not hex.
    auto hex = [](const nlohmann::json& v) {
        return v.is_string() && engine::parseHexColor(v.get<std::string>());
    };
    for (const engine::FieldInfo& field : table.fields()) {
        // A field left out of the block is no fault, since there is no colour written to judge.
        if (!block.contains(field.name)) continue;
        const nlohmann::json& value = block[field.name];
        // The path names the spot for the failure message and grows with each level, as in
        // "/components/0/tint".
        const std::string at = path + "/" + field.name;
        if (field.kind == "colour" && !hex(value)) out.push_back(at + ": " + value.dump());
        if (field.kind == "list of colours" && value.is_array())
            for (std::size_t i = 0; i < value.size(); ++i)
                if (!hex(value[i])) out.push_back(at + "/" + std::to_string(i) + ": " + value[i].dump());
        // A nested object is checked with the table its field carries, because the walk over the
        // whole file recognises a block only by its "type".
        if (field.nested && value.is_object()) collectColoursNotInHex(*field.nested, value, at, out);
    }
}

// Every component block below j, wherever it is (a node's, or one in a template written in a field).
void collectColoursNotInHex(const std::map<std::string, const engine::ComponentTable*>& tables,
                            const nlohmann::json& j, const std::string& path, std::vector<std::string>& out) {
    if (j.is_object()) {
        // A "type" that no table knows is not reported here. Its members are still walked below,
        // so blocks further down are found either way.
        if (j.contains("type") && j["type"].is_string()) {
            auto it = tables.find(j["type"].get<std::string>());
            if (it != tables.end()) collectColoursNotInHex(*it->second, j, path, out);
        }
        for (const auto& [key, value] : j.items())
            collectColoursNotInHex(tables, value, path + "/" + key, out);
    } else if (j.is_array()) {
        for (std::size_t i = 0; i < j.size(); ++i)
            collectColoursNotInHex(tables, j[i], path + "/" + std::to_string(i), out);
    }
}

} // namespace

// The files write a colour one way, "#rrggbb" or "#rrggbbaa", though the reader also takes
// [r, g, b(, a)] in 0..255 (scripts/content/hex_colours.py rewrites those). The two forms read the
// same. Which fields are colours comes from the components' field tables.
TEST(ContentTest, EveryColourIsWrittenAsHex) {
    // One colour in both forms, as JSON text to be put after the key "c".
    struct Case {
        const char* array;
        const char* hex;
    };
    // Each channel becomes two hex digits: 255, 128, 7 is ff, 80, 07, and the fourth number of 62,
    // 3, 3, 150 is the alpha, 96. The rows cover both lengths, leading zeros and an alpha of 0.
    for (const Case& c :
         {Case{"[0, 0, 0]", "\"#000000\""}, Case{"[255, 128, 7]", "\"#ff8007\""},
          Case{"[62, 3, 3, 150]", "\"#3e030396\""}, Case{"[255, 255, 255, 0]", "\"#ffffff00\""}}) {
        const auto a = nlohmann::json::parse(std::string("{\"c\": ") + c.array + "}");
        const auto h = nlohmann::json::parse(std::string("{\"c\": ") + c.hex + "}");
        // Exact equality, so rewriting a file from one form to the other may not shift a colour
        // even by rounding.
        EXPECT_EQ(engine::FieldReader(a, "a", "").color("c"), engine::FieldReader(h, "h", "").color("c"))
            << c.hex;
    }

    // Keeps the tables alive for as long as the map below points at them; without it those bare
    // pointers would outlive their tables.
    std::vector<engine::ComponentTables> keep;
    std::map<std::string, const engine::ComponentTable*> tables;
    int colourFields = 0;
    for (auto source : game::componentTableSources()) {
        keep.push_back(source());
        for (const auto& t : keep.back()) {
            tables[t->type()] = t.get();
            // Each comparison adds 0 or 1. The two kind names are the same ones the collector
            // compares with, so if they were renamed in the tables this count would drop to 0 and
            // fail, where the search alone would find nothing and pass.
            for (const engine::FieldInfo& field : t->fields())
                colourFields += field.kind == "colour" || field.kind == "list of colours";
        }
    }
    EXPECT_GT(colourFields, 10) << "the tables name their colour fields";

    const auto root = engine::Resources::root();
    int files = 0;
    // Unlike the template test this walk skips no JSON file, so scenes, the catalogue and the
    // language packs are read too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path());
        std::vector<std::string> found;
        collectColoursNotInHex(tables, nlohmann::json::parse(in), "", found);
        for (const std::string& f : found)
            ADD_FAILURE() << std::filesystem::relative(entry.path(), root).generic_string() << ": " << f
                          << " is not written \"#rrggbb\" or \"#rrggbbaa\"";
        ++files;
    }
    EXPECT_GT(files, 3);
}
