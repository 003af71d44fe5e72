#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/store/settings.h"
#include "engine/store/settings_store.h"
#include "game/game_components.h"
#include "game/game_options.h"
#include "game/headless_round.h"
#include "game/headless_round_fixture.h"
#include "game/menus/menu_components.h"
#include "game/progression/game_flow_data.h"
#include "game/progression/player_persistent_data.h"
#include "game/systems.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using game::PlayerPersistentData;

engine::SettingsStore& store() { return engine::Settings::store(); }

// A fresh in-memory store, the catalogue holder that hears coin reports, and the player data.
struct PlayerDataTest : ::testing::Test {
    engine::SceneManager scenes;
    PlayerPersistentData* data = nullptr;

    void SetUp() override {
        engine::Settings::useInMemory();
        auto& holder = scenes.current().createObject("Persistent");
        holder.addComponent<game::GameFlowData>();
        data = &holder.createChild("PlayerData").addComponent<PlayerPersistentData>();
    }
    std::vector<std::string> achievementLines(const engine::LogCapture& log) const {
        std::vector<std::string> out;
        for (const auto& l : log.lines())
            if (l.rfind("achievement 7 ", 0) == 0) out.push_back(l);
        return out;
    }
};

TEST_F(PlayerDataTest, AnEmptyStoreReadsAsAFirstStart) {
    EXPECT_EQ(PlayerPersistentData::instance(), data);
    EXPECT_EQ(data->Coin(), 0);
    EXPECT_EQ(data->Spin(), 0);
    EXPECT_TRUE(data->Sound());
    EXPECT_TRUE(data->Slow());
    EXPECT_EQ(data->CanShowAd(), 1);
    EXPECT_EQ(data->DailyReward(), "2017:12:20:-1");
    EXPECT_EQ(data->listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL0"}));
    for (int level : {0, 3, 18}) EXPECT_EQ(data->getBestScore(level), 0) << level;
    EXPECT_FALSE(data->hasShopItem("LEVEL3", 3));
    EXPECT_EQ(game::unlockMissionKey("DOLL", 3), "UnlockMission:DOLL:3");
    // Options are stored as 1 and 0; any other stored number reads as off.
    data->setSound(false);
    EXPECT_EQ(store().getInt("Sound", -1), 0);
    store().setInt("Slow", 2);
    EXPECT_FALSE(data->Slow());
}

TEST_F(PlayerDataTest, ANegativeBalanceIsRepairedInTheStore) {
    store().setInt("Coin", -5);
    EXPECT_EQ(data->Coin(), 0);
    EXPECT_EQ(store().getInt("Coin", -1), 0);
    // A balance stored as text (an outside edit) reads as the default and stops nothing.
    store().setString("Coin", "lots");
    EXPECT_EQ(data->Coin(), 0);
}

TEST_F(PlayerDataTest, EveryCoinWriteReportsItsGainAndAnnouncesTheNewBalance) {
    std::vector<int> heard;
    engine::Subscription s = data->OnCoinChange.subscribe([&](int v) { heard.push_back(v); });
    store().setInt("Coin", 100);
    engine::LogCapture log;
    data->setCoin(250);
    data->setCoin(100);
    EXPECT_EQ(achievementLines(log),
              (std::vector<std::string>{"achievement 7 += 150", "achievement 7 += 0"}));
    EXPECT_EQ(heard, (std::vector<int>{250, 100}));
    // Near the top of the range a credit stops there instead of wrapping to a negative balance.
    data->setCoin(INT_MAX - 10);
    data->addCoin(15000);
    EXPECT_EQ(data->Coin(), INT_MAX);
}

TEST_F(PlayerDataTest, CheckBuyPaysOnlyWhatTheBalanceCovers) {
    struct Case {
        int balance, price;
        bool bought;
        int left;
    };
    for (const Case c : {Case{100, 100, true, 0}, Case{99, 100, false, 99}, Case{500, 0, true, 500}}) {
        store().setInt("Coin", c.balance);
        int raised = 0;
        engine::Subscription s = data->OnCoinChange.subscribe([&](int) { ++raised; });
        engine::LogCapture log;
        EXPECT_EQ(data->checkBuy(c.price), c.bought) << c.balance << " for " << c.price;
        EXPECT_EQ(data->Coin(), c.left);
        EXPECT_EQ(raised, c.bought ? 1 : 0) << "a refused purchase changes nothing";
        EXPECT_EQ(achievementLines(log).size(), c.bought ? 1u : 0u);
        if (c.bought) {
            EXPECT_EQ(achievementLines(log)[0], "achievement 7 += 0");
        }
    }
}

TEST_F(PlayerDataTest, BuyItemPaysAndGrantsTogetherOrNotAtAll) {
    store().setInt("Coin", 300);
    EXPECT_FALSE(data->buyItem(301, "LEVEL2"));
    EXPECT_EQ(data->Coin(), 300);
    EXPECT_FALSE(data->hasShopItem("LEVEL2", 2)) << "a refused purchase grants nothing";
    EXPECT_TRUE(data->buyItem(300, "LEVEL2"));
    EXPECT_EQ(data->Coin(), 0);
    EXPECT_TRUE(data->hasShopItem("LEVEL2", 2));
    // Another copy of the game spent the coins in between: the second purchase neither pays nor grants.
    EXPECT_FALSE(data->buyItem(1, "DOLL3"));
    EXPECT_FALSE(data->hasShopItem("DOLL3", 3));
}

TEST_F(PlayerDataTest, OwnedItemsAreWholeTokensAndARepeatIsDroppedOnRead) {
    data->unlockItem("DOLL0");
    EXPECT_EQ(store().getString("ShopItemOwned"), "LEVEL0-DOLL0-DOLL0");
    EXPECT_EQ(data->listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL0"}));

    store().remove("ShopItemOwned");
    data->unlockItem("VEHICLE0");
    EXPECT_EQ(store().getString("ShopItemOwned"), "LEVEL0-DOLL0-VEHICLE0");
    EXPECT_TRUE(data->hasShopItem("VEHICLE0", 0));
    EXPECT_FALSE(data->hasShopItem("DOLL", 0)) << "only whole tokens match";
    EXPECT_FALSE(data->hasShopItem("vehicle0", 0)) << "tokens are case-sensitive";
    EXPECT_TRUE(data->hasShopItem("KIT9", -1)) << "id -1 is always owned";
    data->UnlockAll = true;
    EXPECT_TRUE(data->hasShopItem("LEVEL18", 18));
}

TEST_F(PlayerDataTest, BestScoresAreKeptPerLevelAndOnlyABetterScoreReplacesOne) {
    EXPECT_TRUE(data->setBestScore(3, 500));
    EXPECT_EQ(store().getString("BestScore"), " 0:0-3:500");
    EXPECT_FALSE(data->setBestScore(3, 500)) << "equal is not better";
    EXPECT_TRUE(data->setBestScore(3, 501));
    EXPECT_EQ(store().getString("BestScore"), " 0:0-3:501");
    EXPECT_TRUE(data->setBestScore(0, 10));
    EXPECT_EQ(store().getString("BestScore"), "0:10-3:501");
    EXPECT_EQ(data->getBestScore(3), 501);
    EXPECT_EQ(data->getBestScore(0), 10);
    EXPECT_EQ(data->BestScore(), (std::vector<std::string>{"0:10", "3:501"}));
    // Written as 64-bit, read back as 32-bit: a score past the range reads as its top.
    EXPECT_TRUE(data->setBestScore(7, 3'000'000'000LL));
    EXPECT_EQ(data->getBestScore(7), INT_MAX);
    EXPECT_FALSE(data->setBestScore(7, 2'000'000'000LL));
}

// Text the game never writes (edited by hand, or by an older build) is read as far as it parses:
// what parses counts, what does not is kept as it is and never lost by a later write.
TEST_F(PlayerDataTest, StoredTextThatNoLongerParsesKeepsEverythingThatDoes) {
    store().setString("BestScore", " 0:0-junk-3:abc-4: 40 -:7-5:-6:1:2");
    EXPECT_EQ(data->getBestScore(4), 40);
    EXPECT_EQ(data->getBestScore(3), 0);
    EXPECT_EQ(data->getBestScore(5), 0);
    EXPECT_EQ(data->getBestScore(6), 0);
    EXPECT_TRUE(data->setBestScore(3, 10));
    EXPECT_FALSE(data->setBestScore(4, 40));
    EXPECT_TRUE(data->setBestScore(4, 41));
    EXPECT_EQ(store().getString("BestScore"), " 0:0-junk-3:abc-4:41-:7-5:-6:1:2-3:10");
    EXPECT_EQ(data->getBestScore(3), 10);

    store().setString("ShopItemOwned", "-LEVEL0--DOLL3-");
    EXPECT_EQ(data->listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL3"}));
    data->unlockItem("KIT2");
    EXPECT_EQ(data->listShopItemOwned(), (std::vector<std::string>{"LEVEL0", "DOLL3", "KIT2"}));

    store().setString("DailyReward", "not a date");
    EXPECT_EQ(data->DailyReward(), "not a date") << "its owner decides what to make of it";
}

TEST_F(PlayerDataTest, ASecondHolderRemovesItselfAndTheFirstStaysRegistered) {
    auto& other = scenes.current().createObject("Other");
    other.addComponent<PlayerPersistentData>();
    scenes.current().endFrame();
    EXPECT_EQ(PlayerPersistentData::instance(), data);
    EXPECT_EQ(scenes.current().find("Other"), nullptr);
    EXPECT_TRUE(scenes.current().find("Persistent")->survivesSceneLoad());
}

TEST(PlayerDataUnlockAll, OnlyTheCommandLineFlagOwnsEverything) {
    game::GameOptions o;
    const char* plain[] = {"crashdoll"};
    ASSERT_FALSE(game::parseGameOptions(1, const_cast<char**>(plain), o));
    EXPECT_FALSE(o.unlockAll);
    const char* flagged[] = {"crashdoll", "--unlock-all"};
    ASSERT_FALSE(game::parseGameOptions(2, const_cast<char**>(flagged), o));
    EXPECT_TRUE(o.unlockAll);

    // The command line reaches the run's holders when they are built, before they wake: the player
    // data owns everything and the catalogue holder loads the asked language.
    const char* german[] = {"crashdoll", "--headless", "--unlock-all", "--lang", "de"};
    ASSERT_FALSE(game::parseGameOptions(5, const_cast<char**>(german), o));
    engine::App app(o.app);
    game::registerGameComponents();
    game::registerMenuComponents();
    game::GameFlowData* data = game::ensurePersistentSystems(app.scenes().current(), o);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->selectedLangpack["score"], "Punkte");
    PlayerPersistentData* p = PlayerPersistentData::instance();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->UnlockAll);
    EXPECT_TRUE(p->hasShopItem("LEVEL2", 2));
}

// ---- across runs ---------------------------------------------------------------------------------

struct TempDir {
    std::filesystem::path path;
    explicit TempDir(const std::string& tag) {
        path = std::filesystem::temp_directory_path() /
               ("crashdoll-" + tag + "-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

game::GameOptions roundOptions(const std::string& dataDir) {
    game::GameOptions o;
    o.app.headless = true;
    o.app.dataDir = dataDir;
    o.app.seed = 3;
    o.power = 1.0f;
    return o;
}

nlohmann::json playRound(const std::string& dataDir) {
    return roundtest::playHeadless(roundOptions(dataDir));
}

TEST(PlayerDataAcrossRuns, TheSecondRoundStartsWithTheCoinsOfTheFirst) {
    TempDir dir("two-rounds");
    const nlohmann::json first = playRound(dir.path.string());
    const nlohmann::json second = playRound(dir.path.string());
    const int total = first["score"]["total"].get<int>();
    ASSERT_GT(total, 0) << first.dump();
    ASSERT_LE(total, 15000) << "this check wants a round below the ceiling";

    // A first round on level 0 beats its stored 0 and earns the bonus on top.
    EXPECT_TRUE(first["newBest"].get<bool>());
    EXPECT_EQ(first["coinsEarned"].get<int>(), total + std::max(1, static_cast<int>(0.05f * total)));
    EXPECT_EQ(first["coins"], first["coinsEarned"]);
    EXPECT_EQ(first["bestScore"].get<int>(), total);
    EXPECT_TRUE(first["saved"].get<bool>());

    // The same round again: an equal total is not a new best, and the coins add to the first's.
    EXPECT_EQ(second["score"], first["score"]);
    EXPECT_FALSE(second["newBest"].get<bool>());
    EXPECT_EQ(second["coinsEarned"].get<int>(), total);
    EXPECT_EQ(second["coins"].get<int>(), first["coins"].get<int>() + total);
    EXPECT_EQ(second["bestScore"].get<int>(), total);
}

// A player's progress survives the game being killed at any moment: the store always opens as it
// is (never moved aside as damaged) and holds a balance that some completed credit left.
TEST(PlayerDataAcrossRuns, KillingTheGameAtRandomMomentsNeverLeavesABrokenStoreOrAPartialCredit) {
    // The rounds are the same every time: learn what the first one and each later one earn.
    const auto started = std::chrono::steady_clock::now();
    const nlohmann::json reference = playRound("");
    const double roundSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const int firstCredit = reference["coinsEarned"].get<int>();
    const int laterCredit = reference["score"]["total"].get<int>();
    ASSERT_GT(laterCredit, 0);
    ASSERT_LE(laterCredit, 15000);
    // A kill during the first end screen's count-up leaves its best score stored but its coins not
    // credited (they are paid when the count-up ends), so later rounds are no new best: the balance
    // is then a sum of later credits only.
    auto legal = [&](int balance) {
        return balance % laterCredit == 0 ||
               (balance >= firstCredit && (balance - firstCredit) % laterCredit == 0);
    };

    TempDir dir("sigkill");
    const std::filesystem::path file = engine::SettingsStore::defaultPath(dir.path);
    auto playForever = [&] {
        engine::Log::setLevel(engine::LogLevel::Error);
        for (int i = 0; i < 100; ++i) playRound(dir.path.string());
        ::_exit(0);
    };
    auto openBalance = [&] {
        engine::SettingsStore s = engine::SettingsStore::openFile(file);
        EXPECT_TRUE(s.persistent());
        return s.getInt("Coin", 0);
    };

    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    // Most kills land inside a round; about a quarter let a round finish first.
    std::uniform_real_distribution<double> when(0.0, 1.3 * roundSeconds);
    int balance = 0, credits = 0;
    for (int kill = 0; kill < 20; ++kill) {
        const double at = when(rng);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) playForever();
        std::this_thread::sleep_for(std::chrono::duration<double>(at));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        SCOPED_TRACE("kill " + std::to_string(kill) + " at " + std::to_string(at) + " s, seed " +
                     std::to_string(seed));
        const int now = openBalance();
        EXPECT_TRUE(legal(now)) << now;
        EXPECT_GE(now, balance) << "a kill never takes coins away";
        if (now != balance) ++credits;
        balance = now;
    }
    // And a run that is left alone afterwards credits its round on top of whatever was there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        engine::Log::setLevel(engine::LogLevel::Error);
        playRound(dir.path.string());
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const int after = openBalance();
    EXPECT_TRUE(after == balance + laterCredit || (balance == 0 && after == firstCredit))
        << "from " << balance << " to " << after;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path))
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
    RecordProperty("credits_before_a_kill", credits);
}

// A balance of another kind than an integer (a hand edit, another program) counts as what it plainly
// means; one that means nothing clear reads as 0 and is kept in a note before a credit replaces it.
TEST(PlayerDataStoredBalance, ABalanceOfAnotherKindIsReadByItsMeaningOrKeptAsideBeforeACredit) {
    struct Case {
        const char* name;
        std::function<void(engine::SettingsStore&)> store;
        int after; // the balance after a credit of 50
        const char* noted;
    };
    const Case cases[] = {
        {"text", [](engine::SettingsStore& s) { s.setString("Coin", "4130"); }, 4180, nullptr},
        {"whole float", [](engine::SettingsStore& s) { s.setFloat("Coin", 4130.0f); }, 4180, nullptr},
        {"words", [](engine::SettingsStore& s) { s.setString("Coin", "lots"); }, 50, "\"lots\""},
        {"fraction", [](engine::SettingsStore& s) { s.setFloat("Coin", 4130.5f); }, 50, "4130.5"},
        {"2^40", [](engine::SettingsStore& s) { s.setFloat("Coin", 1099511627776.0f); }, 50, "1099511627776"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LogCapture log;
        TempDir dir("balance");
        const std::filesystem::path file = engine::SettingsStore::defaultPath(dir.path);
        c.store(engine::Settings::store() = engine::SettingsStore::openFile(file));
        engine::SceneManager scenes;
        auto& data = scenes.current().createObject("PlayerData").addComponent<PlayerPersistentData>();
        data.addCoin(50);
        EXPECT_EQ(data.Coin(), c.after);
        engine::Settings::useInMemory();
        EXPECT_EQ(engine::SettingsStore::openFile(file).getInt("Coin"), c.after);

        std::string notes;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path))
            if (entry.path().filename().string().find(".broken-") != std::string::npos) {
                std::ifstream in(entry.path());
                notes += std::string(std::istreambuf_iterator<char>(in), {});
            }
        if (c.noted) {
            EXPECT_TRUE(log.contains("kept it in " + dir.path.string()));
            EXPECT_NE(notes.find(std::string("\"Coin\" held a ")), std::string::npos) << notes;
            EXPECT_NE(notes.find(c.noted), std::string::npos) << notes;
        } else {
            EXPECT_TRUE(notes.empty()) << notes;
        }
    }
}

// ---- several copies of the game on one save ------------------------------------------------------

// Children started at one moment; each returns its exit code and may send back a few numbers.
struct Copies {
    struct Child {
        pid_t pid;
        int report; // read end of its pipe
    };
    std::vector<Child> children;
    int start[2] = {-1, -1};

    Copies() { EXPECT_EQ(::pipe(start), 0); }

    void spawn(const std::function<int(std::vector<long long>&)>& body) {
        int report[2];
        ASSERT_EQ(::pipe(report), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(start[1]);
            ::close(report[0]);
            char c;
            while (::read(start[0], &c, 1) > 0) {
            }
            engine::Log::setLevel(engine::LogLevel::Error);
            std::vector<long long> numbers;
            const int code = body(numbers);
            const auto bytes = static_cast<ssize_t>(numbers.size() * sizeof(long long));
            if (::write(report[1], numbers.data(), static_cast<std::size_t>(bytes)) != bytes) ::_exit(100);
            ::_exit(code);
        }
        ::close(report[1]);
        children.push_back({pid, report[0]});
    }

    // Starts them all and waits for them: each child's exit code and numbers.
    std::vector<std::pair<int, std::vector<long long>>> run() {
        ::close(start[0]);
        ::close(start[1]);
        std::vector<std::pair<int, std::vector<long long>>> out;
        for (const Child& child : children) {
            std::vector<long long> numbers;
            long long n = 0;
            while (::read(child.report, &n, sizeof n) == sizeof n) numbers.push_back(n);
            ::close(child.report);
            int status = 0;
            ::waitpid(child.pid, &status, 0);
            out.emplace_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), numbers);
        }
        return out;
    }
};

// The end screen's two writes, a best score and a credit, from two copies at once.
TEST(PlayerDataAcrossProcesses, TwoCopiesCreditingOneSaveKeepEveryCreditAndTheHigherBest) {
    constexpr int kPairs = 10, kRounds = 50;
    const auto credit = [](int copy, int round) { return copy == 0 ? 1 + round : 1000 + round; };
    const auto score = [](int copy, int round) { return 500 + 20 * round + 10 * copy; };
    long long expectedCoins = 0;
    for (int copy = 0; copy < 2; ++copy)
        for (int round = 0; round < kRounds; ++round) expectedCoins += credit(copy, round);
    const int expectedBest = score(1, kRounds - 1);

    int pairsLosingProgress = 0;
    for (int pair = 0; pair < kPairs; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        TempDir dir("pair");
        const std::filesystem::path file = engine::SettingsStore::defaultPath(dir.path);
        Copies copies;
        for (int copy = 0; copy < 2; ++copy)
            copies.spawn([&, copy](std::vector<long long>&) {
                engine::Settings::install(engine::SettingsStore::openFile(file));
                if (!engine::Settings::store().persistent()) return 1;
                engine::SceneManager scenes;
                auto& data = scenes.current().createObject("PlayerData").addComponent<PlayerPersistentData>();
                for (int round = 0; round < kRounds; ++round) {
                    data.setBestScore(3, score(copy, round));
                    data.addCoin(credit(copy, round));
                }
                return engine::Settings::store().allSaved() ? 0 : 2;
            });
        for (const auto& [code, numbers] : copies.run()) EXPECT_EQ(code, 0);
        engine::SettingsStore store = engine::SettingsStore::openFile(file);
        const int coins = store.getInt("Coin");
        engine::Settings::install(std::move(store));
        engine::SceneManager scenes;
        auto& data = scenes.current().createObject("PlayerData").addComponent<PlayerPersistentData>();
        EXPECT_EQ(coins, expectedCoins);
        EXPECT_EQ(data.getBestScore(3), expectedBest);
        if (coins != expectedCoins || data.getBestScore(3) != expectedBest) ++pairsLosingProgress;
        engine::Settings::useInMemory();
    }
    RecordProperty("pairs_losing_progress", pairsLosingProgress);
}

// The same with whole headless rounds: two copies playing 50 rounds each on one data folder.
TEST(PlayerDataAcrossProcesses, TwoCopiesPlayingFiftyRoundsEachOnOneSaveKeepEveryCoin) {
    constexpr int kRounds = 50;
    TempDir dir("rounds");
    Copies copies;
    for (const float power : {1.0f, 0.7f})
        copies.spawn([&, power](std::vector<long long>& report) {
            game::GameOptions o = roundOptions(dir.path.string());
            o.power = power;
            long long coins = 0, best = 0, unsaved = 0, counted = 0;
            for (int round = 0; round < kRounds; ++round) {
                const nlohmann::json r = roundtest::playHeadless(o);
                if (r.is_null()) return 1;
                coins += r["coinsEarned"].get<long long>();
                best = std::max(best, r["score"]["total"].get<long long>());
                unsaved += r["saved"].get<bool>() ? 0 : 1;
                // The level's mission counts rounds above its amount.
                counted +=
                    r["score"]["total"].get<long long>() > r["mission"]["amount"].get<long long>() ? 1 : 0;
            }
            report = {coins, best, unsaved, counted};
            return 0;
        });
    long long coins = 0, best = 0, counted = 0;
    for (const auto& [code, numbers] : copies.run()) {
        EXPECT_EQ(code, 0);
        ASSERT_EQ(numbers.size(), 4u);
        coins += numbers[0];
        best = std::max(best, numbers[1]);
        EXPECT_EQ(numbers[2], 0) << "rounds that said their progress was not saved";
        counted += numbers[3];
    }
    ASSERT_GT(coins, 0);
    const engine::SettingsStore store =
        engine::SettingsStore::openFile(engine::SettingsStore::defaultPath(dir.path));
    EXPECT_EQ(store.getInt("Coin"), coins);
    EXPECT_EQ(store.getString("BestScore"), "0:" + std::to_string(best));
    // Every round of both copies reached the achievements and the level's mission.
    EXPECT_EQ(store.getString("AchieDismount"), std::to_string(2 * kRounds) + ":0");
    EXPECT_EQ(store.getInt("UnlockMission:DOLL:1"), counted);
}

// Another program holds the save's write lock through a whole round.
TEST(PlayerDataAcrossRuns, ARoundWhoseSaveMustWaitSaysSoAndSavesItWhenTheLockIsFree) {
    TempDir dir("locked");
    const std::filesystem::path file = engine::SettingsStore::defaultPath(dir.path);
    engine::SettingsStore::openFile(file).setInt("Coin", 100);

    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        ::close(held[0]);
        ::close(release[1]);
        engine::SettingsStore other = engine::SettingsStore::openFile(file);
        const bool saved = other.update([&](engine::SettingsStore& s) {
            s.setInt("Spin", 3);
            if (::write(held[1], "x", 1) != 1) ::_exit(3);
            char c;
            while (::read(release[0], &c, 1) > 0) {
            }
        });
        ::_exit(saved ? 0 : 2);
    }
    ::close(held[1]);
    ::close(release[0]);
    char c;
    ASSERT_EQ(::read(held[0], &c, 1), 1);

    engine::SettingsStore::setLockWait(std::chrono::milliseconds(200));
    engine::LogCapture log;
    const nlohmann::json round = playRound(dir.path.string());
    engine::SettingsStore::setLockWait(std::chrono::milliseconds(5000));
    const int earned = round["coinsEarned"].get<int>();
    ASSERT_GT(earned, 0);
    EXPECT_FALSE(round["saved"].get<bool>()) << round.dump();
    EXPECT_EQ(round["coins"].get<int>(), 100 + earned) << "the round's credit is kept, not dropped";
    EXPECT_TRUE(log.contains("could not save (database is locked)"));

    ::close(release[1]);
    int status = 0;
    ::waitpid(holder, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The game closes its store at exit, which is its last try: now the lock is free.
    engine::Settings::useInMemory();
    const engine::SettingsStore store = engine::SettingsStore::openFile(file);
    EXPECT_EQ(store.getInt("Coin"), 100 + earned);
    EXPECT_EQ(store.getInt("Spin"), 3);
    EXPECT_EQ(store.getString("BestScore"), "0:" + std::to_string(round["score"]["total"].get<int>()));
}

TEST(PlayerDataAcrossRuns, ARoundOnAReadOnlySaveStartsFromItsBalanceAndSaysNothingIsKept) {
    TempDir dir("read-only");
    const std::filesystem::path file = engine::SettingsStore::defaultPath(dir.path);
    engine::SettingsStore::openFile(file).setInt("Coin", 4130);
    namespace fs = std::filesystem;
    fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    engine::LogCapture log;
    const nlohmann::json round = playRound(dir.path.string());
    fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(round["coins"].get<int>(), 4130 + round["coinsEarned"].get<int>());
    EXPECT_FALSE(round["saved"].get<bool>());
    EXPECT_TRUE(log.contains("progress will not be kept"));
    engine::Settings::useInMemory();
    EXPECT_EQ(engine::SettingsStore::openFile(file).getInt("Coin"), 4130);
}

} // namespace
