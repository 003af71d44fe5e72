/*
 * Checks the language packs from the JSON text up to the labels on screen. LanguagePack::parse and
 * load fill a list of problems and fall back to an English pack when one is given. GameFlowData
 * picks a pack by locale, and IngameMultilang and MenuMultilang copy its texts to labels. The
 * content root and the LC_ALL variable are shared by the whole process, so tests that change them
 * put them back.
 */
#include "engine/content/resources.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "game/common/language_pack.h"
#include "game/game_components.h"
#include "game/hud/hud_fixture.h"
#include "game/lang/ingame_multilang.h"
#include "game/progression/game_flow_data.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <set>

namespace {

using game::LanguagePack;

const char* const kPacks[] = {"en", "ru", "de", "es", "it"};

// Collects the distinct {n} marks, so "{0}/{1} ({2}%)" gives {0}, {1} and {2}. Order and repeats
// do not count, which lets a translation move its arguments about.
std::set<std::string> placeholders(const std::string& text) {
    std::set<std::string> out;
    static const std::regex braces(R"(\{\d+\})");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), braces); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

LanguagePack shippedPack(const std::string& code, std::vector<std::string>& problems) {
    // No fallback is passed, so English cannot stand in for an absent text and hide the gap.
    return LanguagePack::parse(engine::Resources::loadText("lang/" + code + ".json"), code, nullptr,
                               problems);
}

// The shipped packs: every key with a text, the same extra keys in all five, formats with the
// placeholders of the English one, and every catalogue item named in every language.
TEST(LanguagePacks, EveryShippedPackIsCompleteAndKeepsItsFormats) {
    std::vector<std::string> problems;
    const LanguagePack en = shippedPack("en", problems);
    ASSERT_TRUE(problems.empty()) << problems.front();
    game::registerGameComponents(); // each catalogue entry is built once while the catalogue loads
    game::GameFlowData catalogue;
    catalogue.loadCatalogue();
    std::vector<std::string> items;
    for (const auto* pool : {&catalogue.dollPoolPrefab, &catalogue.vehiclePoolPrefab,
                             &catalogue.kitPoolPrefab, &catalogue.propPoolPrefab})
        for (const auto& e : *pool) items.push_back(e.itemName);

    // The raw files are compared as well, because they may hold keys that languageKeys() does not
    // list. Checking in both directions finds absent keys and stray ones.
    const nlohmann::json enJson = engine::Resources::loadJson("lang/en.json");
    for (const char* code : kPacks) {
        SCOPED_TRACE(code);
        // The list is shared by all passes, so without this one pack's problems would be reported
        // again under the next code.
        problems.clear();
        const LanguagePack pack = shippedPack(code, problems);
        for (const auto& p : problems) ADD_FAILURE() << p;
        for (const std::string& key : game::languageKeys()) {
            EXPECT_FALSE(pack[key].empty()) << key;
            EXPECT_EQ(placeholders(pack[key]), placeholders(en[key])) << key;
        }
        const nlohmann::json json = engine::Resources::loadJson(std::string("lang/") + code + ".json");
        for (const auto& [key, value] : enJson.items()) EXPECT_TRUE(json.contains(key)) << "lacks " << key;
        for (const auto& [key, value] : json.items())
            EXPECT_TRUE(enJson.contains(key)) << "stray key " << key;
        // Items are looked up by their catalogue name, and the English pack is not required to
        // have an entry for them.
        if (std::string(code) != "en") {
            for (const std::string& item : items) EXPECT_TRUE(pack.has(item)) << "no translation of " << item;
        }
    }
}

TEST(LanguagePacks, ABrokenPackFallsBackToEnglishKeyByKeyAndSaysWhy) {
    const LanguagePack en({{"score", "Score"}, {"best", "Best"}, {"none", "None"}});
    struct Case {
        const char* text;
        const char* score;
        const char* best;
        const char* problem;
    };
    // A value of the wrong type costs just its own key: with "best": 7 the score stays "Punkte".
    // Text that does not parse costs the whole pack, even the keys before the break. 1e999 is too
    // large for a double, which counts as a parse failure as well.
    const Case cases[] = {
        {R"({"score": "Punkte", "best": "Rekord"})", "Punkte", "Rekord", "lacks"},
        {R"({"score": "Punkte"})", "Punkte", "Best", "lacks"},
        {R"({"score": "Punkte", "best": 7})", "Punkte", "Best", "\"best\" is not a text"},
        {R"({"score": "Punkte",)", "Score", "Best", "does not parse"},
        {R"(["score"])", "Score", "Best", "not a JSON object"},
        {"", "Score", "Best", "does not parse"},
        {R"({"score": "Punkte", "best": 1e999})", "Score", "Best", "does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> problems;
        const LanguagePack pack = LanguagePack::parse(c.text, "de.json", &en, problems);
        EXPECT_EQ(pack["score"], c.score);
        EXPECT_EQ(pack["best"], c.best);
        // An unknown key gives an empty text, even with the English fallback in place.
        EXPECT_EQ(pack["nothing-here"], "");
        // One pack can cause several messages, so they are joined and searched together, whatever
        // their order.
        std::string all;
        for (const auto& p : problems) all += p + "\n";
        EXPECT_NE(all.find(c.problem), std::string::npos) << all;
        EXPECT_NE(all.find("de.json"), std::string::npos) << "the message names the pack";
    }
}

// A pack file that is not there is reported as missing, not as a text that fails to parse at
// line 1, and its language shows the English texts.
TEST(LanguagePacks, AMissingPackFileIsReportedAsMissingAndFallsBackToEnglish) {
    const LanguagePack en({{"score", "Score"}, {"best", "Best"}});
    testsupport::TempDir dir;
    // The root now points at an empty folder, so the pack file cannot be found.
    engine::Resources::setRoot(dir.path());
    std::vector<std::string> problems;
    const LanguagePack ru = LanguagePack::load("lang/ru.json", &en, problems);
    // Put back before the first assertion: a failing ASSERT leaves the test at once, and later
    // tests would then look for their content in the temporary folder.
    engine::Resources::setRoot(CRASHDOLL_CONTENT_DIR);
    // Exactly one message, so no parse error is added on top of the missing file.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.front(), "content/lang/ru.json is missing");
    EXPECT_EQ(ru["score"], "Score");
}

TEST(LanguagePacks, ThePackIsChosenByTheSystemLanguageWithEnglishForTheRest) {
    engine::Scene scene;
    auto& data = scene.createObject("Data").addComponent<game::GameFlowData>();
    struct Case {
        const char* locale;
        const LanguagePack* pack;
    };
    // Region and encoding do not matter for the choice: "es" alone is enough. The entries point at
    // the packs, so the texts are compared as they stand after LoadLanguagleFile has run.
    const Case cases[] = {
        {"de_DE.UTF-8", &data.langGER},
        {"it_IT", &data.langITA},
        {"ru_RU.UTF-8", &data.langRUS},
        {"es", &data.langSPN},
        {"pt_PT.UTF-8", &data.langEN},
        {"pt_BR", &data.langEN},
        {"C", &data.langEN},
        {"", &data.langEN},
    };
    for (const Case& c : cases) {
        data.LoadLanguagleFile(c.locale);
        EXPECT_EQ(data.selectedLangpack["selectvehicle"], (*c.pack)["selectvehicle"]) << c.locale;
    }
    // If both languages had the same text here, the checks above could not tell a wrong pack from
    // the right one.
    EXPECT_NE(data.langGER["selectvehicle"], data.langEN["selectvehicle"]);
    // A pack that cannot be read shows English instead of blanks.
    data.langGerPack = "lang/xx.json";
    // The path is changed after German was already loaded, so the call has to read the file anew
    // and not keep the earlier texts.
    data.LoadLanguagleFile("de_DE");
    EXPECT_EQ(data.selectedLangpack["selectvehicle"], data.langEN["selectvehicle"]);
}

TEST(LanguagePacks, FormatsFillTheirArgumentsAndShowABadFormatAsItStands) {
    EXPECT_EQ(game::formatText("{0}/{1} ({2}%)" + std::string(" earned"), {3, 10, 30}), "3/10 (30%) earned");
    EXPECT_EQ(game::formatText("Do {0} flips", {10}), "Do 10 flips");
    // Doubled braces stand for literal ones and take no argument.
    EXPECT_EQ(game::formatText("{{0}} is {0}", {2}), "{0} is 2");
    // {1} asks for a second argument where one is given, so the format comes back unchanged.
    EXPECT_EQ(game::formatText("{1} needs two", {1}), "{1} needs two");
}

// A machine set to German gets German labels in the round without any setting.
struct GermanHudTest : hudtest::HudFixture {
    std::string saved;
    // Tells an unset variable from one set to an empty text, so that TearDown can restore either
    // state.
    bool had = false;
    void SetUp() override {
        if (const char* v = std::getenv("LC_ALL")) {
            had = true;
            // A copy is needed, since the setenv below may invalidate the pointer that getenv
            // returned.
            saved = v;
        }
        // LC_ALL outranks LANG and the other LC_ variables, so the machine's own locale has no
        // effect. It is set before the fixture starts, so that the game finds it when it picks its
        // language.
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        HudFixture::SetUp();
    }
    void TearDown() override {
        HudFixture::TearDown();
        if (had)
            setenv("LC_ALL", saved.c_str(), 1);
        else
            unsetenv("LC_ALL");
    }
};

TEST_F(GermanHudTest, TheInRoundLabelsComeFromTheGermanPack) {
    const game::IngameMultilang& m = *hud->object().getComponent<game::IngameMultilang>();
    const LanguagePack& de = data->langGER;
    // The colon is added by the component and is not part of the pack's text.
    EXPECT_EQ(m.lbScore->text(), de["score"] + ":");
    EXPECT_EQ(m.lbBest->text(), de["best"] + ":");
    EXPECT_EQ(m.lbDismount->text(), de["dismount"]);
    EXPECT_EQ(m.lbPose->text(), de["nextpose"]);
    EXPECT_EQ(m.lbProps->text(), de["prop"]);
    EXPECT_EQ(m.lbKit->text(), de["kit"]);
    EXPECT_EQ(m.lbComplete->text(), de["dismountcomplete"]);
    EXPECT_EQ(m.lbtolevel->text(), de["tolevels"]);
    // A fixed German word: had the pack fallen back to English, the comparisons above would still
    // match each other.
    EXPECT_EQ(m.lbScore->text(), "Punkte:");
}

TEST(MenuMultilang, TheTenMenuLabelsGetTheirKeysWithPropAndKitCrosswise) {
    engine::Scene scene;
    auto& m = scene.createObject("Menu").addComponent<game::MenuMultilang>();
    // Paired by position with the keys below, so the order of both arrays matters. lbkit stands
    // against "prop" and lbprop against "kit".
    engine::Ref<engine::Label> game::MenuMultilang::*const fields[] = {
        &game::MenuMultilang::lbtap,         &game::MenuMultilang::lbshopcoin,
        &game::MenuMultilang::lbtitledaily,  &game::MenuMultilang::lbtitleachie,
        &game::MenuMultilang::lbearnedachie, &game::MenuMultilang::lbtitleselectmap,
        &game::MenuMultilang::lbchar,        &game::MenuMultilang::lbveh,
        &game::MenuMultilang::lbkit,         &game::MenuMultilang::lbprop};
    const char* const keys[] = {
        "taptostart",  "shopcoin", "dailyloginreward", "achievements", "achievementsearned",
        "selectlevel", "doll",     "vehicle",          "prop",         "kit"};
    std::map<std::string, std::string, std::less<>> texts;
    // Each text carries its own key, as in "<doll>", so a label with the wrong key shows at once
    // which one it got.
    for (const char* k : keys) texts[k] = std::string("<") + k + ">";
    // The labels are assigned before ChangeLanguage, which writes to them.
    for (std::size_t i = 0; i < std::size(fields); ++i)
        m.*fields[i] = &scene.createObject("L" + std::to_string(i)).addComponent<engine::Label>();
    m.ChangeLanguage(LanguagePack(texts));
    for (std::size_t i = 0; i < std::size(fields); ++i)
        EXPECT_EQ((m.*fields[i])->text(), texts[keys[i]]) << keys[i];
}

} // namespace
