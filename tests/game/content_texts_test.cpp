#include "engine/app/app.h"
#include "engine/content/resources.h"
#include "engine/content/template.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "game/game_components.h"
#include "game/lang/ingame_multilang.h"
#include "game/lang/lang_label.h"
#include "game/common/language_pack.h"
#include "game/menus/menu_components.h"
#include "game/menus/shop_coin_item.h"
#include "game/systems.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

namespace {

// Texts a screen may write as they stand: key caps and the game's name. A text that a design
// document quotes word for word belongs here too, named one by one; nothing else does.
const std::set<std::string> kWrittenAsTheyStand = {"Esc", "Space", "E", "R", "D", "Crashdoll"};

// The widget gallery shows the toolkit's own samples; it is a review screen, not one a player sees.
const std::set<std::string> kNotPlayerScreens = {"ui/gallery.json"};

// Whether a text has anything to translate: a letter of any script. Digits, signs and symbols
// ("+", "0", "▶") read the same in every language.
bool hasLetters(const std::string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (std::isalpha(c)) return true;
        // Lead bytes of Latin-1 letters onwards (Latin, Greek, Cyrillic, ...) and of the CJK blocks;
        // 0xC2 and 0xE2 lead the punctuation and symbol blocks.
        if ((c >= 0xC3 && c <= 0xDF) || (c >= 0xE3 && c <= 0xED)) return true;
    }
    return false;
}

// The screens that other screens or scenes include ({"template": ...}): a language switcher of the
// includer may feed their labels, so they are checked inside it.
std::set<std::string> includedScreens(const std::filesystem::path& root) {
    std::set<std::string> out;
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
        if (n.is_object() && n.contains("template") && n["template"].is_string())
            out.insert(n["template"].get<std::string>() + ".json");
        if (n.is_object() || n.is_array())
            for (const auto& child : n) walk(child);
    };
    for (const char* dir : {"ui", "scenes"})
        for (const auto& entry : std::filesystem::directory_iterator(root / dir))
            if (entry.path().extension() == ".json")
                walk(engine::Resources::loadJson(std::string(dir) + "/" + entry.path().filename().string()));
    return out;
}

std::string pathOf(const engine::SceneObject& o) {
    std::string path = o.name();
    for (const engine::SceneObject* p = o.parentObject(); p; p = p->parentObject())
        path = p->name() + "/" + path;
    return path;
}

struct PackTexts {
    std::vector<std::pair<std::string, game::LanguagePack>> packs;
    // Every key of the key table, shown as a marker that no authored text can contain.
    game::LanguagePack probe;

    PackTexts() {
        for (const char* code : {"en", "ru", "de", "es", "it"}) {
            std::vector<std::string> problems;
            packs.emplace_back(code, game::LanguagePack::parse(
                                         engine::Resources::loadText(std::string("lang/") + code + ".json"),
                                         code, nullptr, problems));
        }
        std::map<std::string, std::string, std::less<>> marked;
        for (const std::string& key : game::languageKeys()) marked[key] = "\x01" + key;
        probe = game::LanguagePack(std::move(marked));
    }

    void expectInEveryPack(const std::string& key, const std::string& where) const {
        for (const auto& [code, pack] : packs)
            EXPECT_FALSE(pack[key].empty()) << where << ": " << code << " lacks \"" << key << "\"";
    }

    // Every label under root that shows letters is fed from a pack: by a LangLabel beside it (whose
    // key every pack has) or by a language switcher. Labels that code fills are written empty.
    void check(engine::SceneObject& root, const std::string& file) const {
        for (auto* m : root.getComponentsInChildren<game::IngameMultilang>(true)) m->ChangeLanguage(probe);
        for (auto* m : root.getComponentsInChildren<game::MenuMultilang>(true)) m->ChangeLanguage(probe);
        for (auto* lang : root.getComponentsInChildren<game::LangLabel>(true))
            expectInEveryPack(lang->key, file + " " + pathOf(lang->object()));
        for (const engine::Label* label : root.getComponentsInChildren<engine::Label>(true)) {
            const std::string& text = label->text();
            if (!hasLetters(text) || text.rfind('\x01', 0) == 0 || kWrittenAsTheyStand.count(text)) continue;
            if (!label->object().getComponent<game::LangLabel>())
                ADD_FAILURE() << file << " " << pathOf(label->object()) << " writes \"" << text
                              << "\" instead of taking it from the language packs";
        }
        // A coin pack's price is a text too, translated through the packs like an item's name.
        for (const auto* item : root.getComponentsInChildren<game::ShopCoinItem>(true))
            if (hasLetters(item->price)) expectInEveryPack(item->price, file + " " + pathOf(item->object()));
    }
};

} // namespace

TEST(ContentTexts, TheCheckSeesLettersOfEveryScriptButNotSigns) {
    for (const char* text : {"Play", "Ждите", "Überspringen", "ñ", "広告"})
        EXPECT_TRUE(hasLetters(text)) << text;
    for (const char* text : {"", "+15000", "3", "▶", "+", "—", "0:00"})
        EXPECT_FALSE(hasLetters(text)) << text;
}

// Every text a player reads on a screen or in a scene comes from the language packs, so no screen
// stays English in another language.
TEST(ContentTexts, EveryWrittenTextOfTheScreensAndScenesComesFromThePacks) {
    engine::AppOptions o;
    o.headless = true;
    engine::App app(o);
    game::registerGameComponents();
    game::registerMenuComponents();
    ASSERT_NE(game::ensurePersistentSystems(app.scenes().current()), nullptr);
    const PackTexts texts;

    const auto root = engine::Resources::root();
    const std::set<std::string> included = includedScreens(root);
    EXPECT_TRUE(included.count("ui/end_screen.json")) << "the end screen is checked inside the HUD";
    int screens = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root / "ui")) {
        const std::string rel = "ui/" + entry.path().filename().string();
        if (entry.path().extension() != ".json" || kNotPlayerScreens.count(rel) || included.count(rel))
            continue;
        SCOPED_TRACE(rel);
        auto t = engine::Resources::loadTemplate(rel);
        ASSERT_TRUE(t);
        engine::SceneObject& copy = engine::instantiate(*t, app.scenes().current());
        texts.check(copy, rel);
        copy.destroy();
        ++screens;
    }
    EXPECT_GE(screens, 4);
    app.scenes().current().endFrame();

    for (const auto& entry : std::filesystem::directory_iterator(root / "scenes")) {
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ASSERT_TRUE(app.scenes().loadScene(name));
        for (const auto& r : app.scenes().current().roots()) texts.check(*r, "scenes/" + name + ".json");
    }
}
