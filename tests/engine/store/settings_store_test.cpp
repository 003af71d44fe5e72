/*
 * Checks a settings store kept in an SQLite file: what it holds after a reopen, a killed writer, a
 * damaged file, a held lock or a read-only save. The file-based tests share a fixture with a
 * temporary folder of their own; they prepare or disturb the file with raw SQLite or plain byte
 * writes, open it through the store, then compare values, log lines and folder contents. Stores
 * sit in inner braces because closing one has effects of its own, on the log beside the file and
 * on changes still waiting to be saved. Tests that need several processes fork children, which
 * report through a pipe or an exit code.
 */
#include "engine/store/settings_store.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::SettingsStore;

namespace {

// Gives an empty string for a file that cannot be opened, since the stream iterators then start at
// the end. A comparison with this result therefore cannot tell a missing file from an empty one.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // next open sees all the bytes.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Every line logged, for failure messages.
std::string logged(const LogCapture& log) {
    std::string text;
    for (const auto& line : log.lines()) text += "\n  " + line;
    return text;
}

// Collects bare names at every depth, without their folders. Directory order is unspecified, so
// the list is sorted to let two snapshots be compared with ==.
std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs SQL on a file behind the store's back: how a tool, another program or a hand edit would.
void rawSql(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which is how some cases below make a foreign database.
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    // Checked only after the connection is closed, so a failing statement does not leave a handle
    // or a lock on the file for the rest of the test.
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Sets an environment variable for one scope (nullptr unsets it).
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // Copied into a string before the change below, because setenv and unsetenv may invalidate
        // the pointer getenv returned. An empty old_ means the variable was not set, which differs
        // from being set to an empty text.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    // A copy would restore the old value a second time, at the end of another scope.
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    // Borrowed, not copied: the name must outlive this object, as the string literals passed in
    // this file do.
    const char* name_;
    std::optional<std::string> old_;
};

class SettingsStoreFile : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place and creates the folder, so the pattern
        // has to be a mutable string and holds the real name afterwards.
        std::string pattern = (fs::temp_directory_path() / "crashdoll-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / "settings.db"; }

    // A healthy store of several pages, closed so its log is folded into the file.
    std::string healthyStoreBytes() {
        const fs::path path = dir_ / "healthy" / "settings.db";
        {
            auto store = SettingsStore::openFile(path);
            // 300 values of 100 bytes make at least 30000 bytes, more than seven pages of 4096.
            // Callers rely on that size when they cut the file in half or overwrite its fourth
            // page.
            for (int i = 0; i < 300; ++i) store.setString("entry" + std::to_string(i), std::string(100, 'x'));
        }
        // With no log left beside it, the single file holds everything, so its bytes alone can be
        // written elsewhere as a complete store.
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));
        std::string bytes = readBytes(path);
        fs::remove_all(path.parent_path());
        return bytes;
    }

    fs::path dir_;
};

using Value = std::variant<int, float, std::string>;

// Picks the setter from the type the variant holds, so the table of entries decides the stored
// kind.
void setValue(SettingsStore& store, const std::string& key, const Value& value) {
    bool saved = false;
    if (const auto* i = std::get_if<int>(&value))
        saved = store.setInt(key, *i);
    else if (const auto* f = std::get_if<float>(&value))
        saved = store.setFloat(key, *f);
    else
        saved = store.setString(key, std::get<std::string>(value));
    EXPECT_TRUE(saved) << key;
}

// Only the type of `like` matters here; it chooses the getter. The defaults are values no entry
// uses, so a lost key shows up as a mismatch instead of passing by chance.
Value getValue(const SettingsStore& store, const std::string& key, const Value& like) {
    if (std::holds_alternative<int>(like)) return store.getInt(key, -12345);
    if (std::holds_alternative<float>(like)) return store.getFloat(key, -12345.0f);
    return store.getString(key, "<default>");
}

TEST_F(SettingsStoreFile, EveryKindKeepsItsValueAcrossReopen) {
    using namespace std::string_literals;
    // The s suffix matters for the text with a NUL in it: it makes a three-character string, where
    // a plain literal converted to std::string would end at "a". 1e-38f is below the smallest
    // normal float, about 1.18e-38, so it also covers subnormal values.
    const std::vector<std::pair<std::string, Value>> entries = {
        {"Coin", 250},
        {"Lowest", std::numeric_limits<int>::min()},
        {"Highest", std::numeric_limits<int>::max()},
        {"Volume", 0.75f},
        {"Tiny", 1e-38f},
        {"Largest", -std::numeric_limits<float>::max()},
        {"Endless", std::numeric_limits<float>::infinity()},
        {"ShopItemOwned", "LEVEL0-DOLL0-VEHICLE3"s},
        {"BestScore", " 0:0"s},
        {"Blank", ""s},
        {"Greeting", "Привет, 你好"s},
        {"WithNul", "a\0b"s},
        // Text that would change the SQL if it were ever spliced into a statement.
        {"it's", "O'Brien said \"hi\""s},
        {"x'); DROP TABLE settings; --", "'; DELETE FROM settings; --"s},
        {"?1 :name @p $q", 7},
        {"", "the empty key"s},
    };
    // Neither parent folder exists yet, so openFile has to create both before it can create the
    // file.
    const fs::path path = dir_ / "missing" / "parents" / "settings.db";
    LogCapture log;
    {
        auto store = SettingsStore::openFile(path);
        ASSERT_TRUE(store.persistent());
        for (const auto& [key, value] : entries) setValue(store, key, value);
    }
    auto store = SettingsStore::openFile(path);
    EXPECT_EQ(store.path(), path);
    std::vector<std::string> expectedKeys;
    for (const auto& [key, value] : entries) {
        // Compared exactly, floats included, with no tolerance: a value must come back as the same
        // number that was stored.
        EXPECT_EQ(getValue(store, key, value), value) << "key " << key;
        expectedKeys.push_back(key);
    }
    // std::string sorts by byte value, which puts the empty key first. keys() has to return that
    // same order, not the order of writing.
    std::sort(expectedKeys.begin(), expectedKeys.end());
    EXPECT_EQ(store.keys(), expectedKeys);
    EXPECT_TRUE(log.lines().empty()) << logged(log);
}

TEST(SettingsStore, AbsentKeysGiveTheDefaultAndOtherKindsTheirPlainMeaning) {
    auto store = SettingsStore::openInMemory();
    store.setInt("int", 12);
    store.setFloat("float", 1.5f);
    store.setFloat("whole", 4130.0f);
    store.setString("digits", " 4130 ");
    store.setString("decimal", "1.5");
    store.setString("words", "lots");

    EXPECT_EQ(store.getInt("absent", 7), 7);
    EXPECT_EQ(store.getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("absent", "fallback"), "fallback");
    EXPECT_FALSE(store.has("absent"));

    LogCapture log;
    // A value of another kind reads as what it plainly means, and as the default when it has no
    // such meaning as the kind asked for.
    EXPECT_EQ(store.getInt("digits", -1), 4130);
    // 4130.0 has no fraction, so it counts as a whole number; 1.5 below does not and gives the
    // default instead of being rounded to 1 or 2.
    EXPECT_EQ(store.getInt("whole", -1), 4130);
    EXPECT_EQ(store.getFloat("int", -1.0f), 12.0f);
    EXPECT_EQ(store.getFloat("decimal", -1.0f), 1.5f);
    EXPECT_EQ(store.getInt("float", -1), -1) << "1.5 is no whole number";
    EXPECT_EQ(store.getInt("decimal", -1), -1);
    EXPECT_EQ(store.getInt("words", -1), -1);
    EXPECT_EQ(store.getFloat("words", -1.0f), -1.0f);
    // The conversion goes one way: text can read as a number, but a stored number does not read as
    // text and gives the default.
    EXPECT_EQ(store.getString("int", "d"), "d");
    EXPECT_EQ(store.getString("float", "d"), "d");
    EXPECT_TRUE(log.contains("\"digits\" holds a string (\" 4130 \"); read as 4130")) << logged(log);
    EXPECT_TRUE(log.contains("\"words\" holds a string (\"lots\") that cannot be read as an int"))
        << logged(log);

    // A key read every frame reports its problem once.
    const auto before = log.lines().size();
    // "words" has already been read as an int above and has had its message, so these three reads
    // must add no line.
    for (int i = 0; i < 3; ++i) store.getInt("words", -1);
    EXPECT_EQ(log.lines().size(), before);

    // Writing another kind replaces the value and its kind.
    store.setString("int", "now text");
    // The 12 stored under this key at the start must be gone; if it had survived beside the text,
    // this would read 12.
    EXPECT_EQ(store.getInt("int", -1), -1);
    EXPECT_EQ(store.getString("int"), "now text");
}

TEST_F(SettingsStoreFile, RemoveAndClearPersist) {
    {
        auto store = SettingsStore::openFile(file());
        store.setInt("Coin", 5);
        store.setInt("Spin", 2);
        store.setString("ShopItemOwned", "LEVEL0");
        EXPECT_TRUE(store.has("Coin"));
        EXPECT_TRUE(store.remove("Coin"));
        EXPECT_FALSE(store.has("Coin"));
        // Success means that the key is absent afterwards, so removing one that was never there
        // succeeds too.
        EXPECT_TRUE(store.remove("never stored"));
    }
    {
        auto store = SettingsStore::openFile(file());
        EXPECT_FALSE(store.has("Coin"));
        EXPECT_EQ(store.getInt("Coin", -1), -1);
        // Sorted order again: "Spin" was written first, but "Sh" comes before "Sp".
        EXPECT_EQ(store.keys(), (std::vector<std::string>{"ShopItemOwned", "Spin"}));
        EXPECT_TRUE(store.clear());
    }
    EXPECT_TRUE(SettingsStore::openFile(file()).keys().empty());
}

// Values only a hand edit or another program can put there; the game never writes them.
TEST_F(SettingsStoreFile, ValuesOutsideTheGameRangeReadAsDefaultAndStay) {
    // Opening through the store creates the settings table the raw INSERT needs. The temporary
    // store is closed at the end of the statement, before the second connection opens the file.
    SettingsStore::openFile(file()).setFloat("Volume", 0.5f);
    // 1099511627776 is 2 to the power 40, beyond a 32-bit int; 1e300 is beyond the largest float,
    // about 3.4e38; x'00ff' is a blob, which is neither number nor text.
    rawSql(file(), "INSERT INTO settings VALUES ('Coin', 1099511627776), ('Scale', 1e300), ('Raw', x'00ff')");

    LogCapture log;
    auto store = SettingsStore::openFile(file());
    EXPECT_EQ(store.getInt("Coin", 3), 3);
    EXPECT_TRUE(log.contains("\"Coin\" holds 1099511627776, outside the range of an int"));
    EXPECT_EQ(store.getFloat("Scale", 1.0f), 1.0f);
    EXPECT_EQ(store.getString("Raw", "d"), "d");
    EXPECT_EQ(store.getInt("Raw", 4), 4);
    EXPECT_TRUE(store.has("Coin") && store.has("Scale") && store.has("Raw"))
        << "a bad read must not lose data";

    // NaN is refused rather than stored, and the refusal leaves the earlier 0.5 in place.
    EXPECT_FALSE(store.setFloat("Volume", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(store.getFloat("Volume", -1.0f), 0.5f);
}

TEST_F(SettingsStoreFile, CommittedWritesSurviveAKilledWriter) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The writer reports an index only after its write has returned committed.
        close(pipeEnds[0]);
        auto store = SettingsStore::openFile(file());
        // The count only has to outlast the 200 reports the parent waits for, so that the kill
        // lands while writes are still going on.
        for (std::int32_t i = 0; i < 1'000'000; ++i) {
            if (!store.setInt("write" + std::to_string(i), i)) _exit(2);
            // Four bytes are far below the size up to which a pipe write is atomic, so the parent
            // receives whole indexes and never part of one.
            if (write(pipeEnds[1], &i, sizeof i) != sizeof i) _exit(3);
        }
        _exit(0);
    }
    // The parent has to give up its own write end. While it stayed open, reading after the child's
    // death would block for ever instead of reporting the end of the pipe.
    close(pipeEnds[1]);

    std::vector<std::int32_t> reported;
    const auto readReport = [&] {
        std::int32_t index = 0;
        if (read(pipeEnds[0], &index, sizeof index) != sizeof index) return false;
        reported.push_back(index);
        return true;
    };
    // Normally stops at 200 reports with the child still writing. If the child ends early the read
    // fails, the loop stops, and the checks on status and count below report it.
    while (reported.size() < 200 && readReport()) {
    }
    kill(child, SIGKILL);
    int status = 0;
    // Reaping the child first means its write end is closed, so the drain below ends once the pipe
    // is empty.
    waitpid(child, &status, 0);
    // Reports still in the pipe were sent before the kill, so those writes were committed too.
    while (readReport()) {
    }
    close(pipeEnds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped by itself";
    ASSERT_GE(reported.size(), 200u);

    LogCapture log;
    auto store = SettingsStore::openFile(file());
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(log.lines().empty()) << logged(log);
    std::vector<std::int32_t> lost;
    for (const std::int32_t index : reported)
        if (store.getInt("write" + std::to_string(index), -1) != index) lost.push_back(index);
    // The streamed part runs only when the check fails, so lost.front() is not reached with an
    // empty list.
    EXPECT_TRUE(lost.empty()) << lost.size() << " of " << reported.size() << " reported writes lost, first "
                              << lost.front();
}

TEST_F(SettingsStoreFile, BrokenFileIsMovedAsideAndAFreshStoreStarts) {
    // A fixed seed gives the same noise on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(8192, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    const std::string healthy = healthyStoreBytes();
    std::string damaged = healthy;
    constexpr std::size_t pageSize = 4096; // SQLite's default
    // Overwrites 200 bytes at offset 12288, the start of the fourth page, with the same number of
    // bytes. The size and the header on the first page stay as they were, so the damage cannot be
    // found from the header alone.
    damaged.replace(3 * pageSize, 200, std::string(200, '\xff'));

    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string wal; // a leftover log beside the file, which must move with it
    };
    const std::vector<Case> cases = {
        {"text", [](const fs::path& p) { writeBytes(p, "this is not a settings file\n"); }, ""},
        {"noise with a log", [&](const fs::path& p) { writeBytes(p, noise); }, noise.substr(0, 4096)},
        {"truncated", [&](const fs::path& p) { writeBytes(p, healthy.substr(0, healthy.size() / 2)); }, ""},
        {"damaged page", [&](const fs::path& p) { writeBytes(p, damaged); }, ""},
        {"another program's database",
         [](const fs::path& p) {
             // A sound SQLite file, but without a settings table; it must be moved aside like a
             // damaged one, and its contents kept.
             rawSql(p, "CREATE TABLE scores (id INTEGER); INSERT INTO scores VALUES (1)");
         },
         ""},
        {"our version, other columns",
         [](const fs::path& p) {
             // Table name and version number both fit here and only the columns differ, so a check
             // of the version alone would accept this file.
             rawSql(p, "CREATE TABLE settings (key TEXT, value TEXT); PRAGMA user_version = 1");
         },
         ""},
    };
    // regex_match must cover the whole name, so a moved log, which has "-wal" after the time, is
    // not counted and each case yields exactly one match.
    const std::regex asideName(R"(settings\.db\.broken-\d{8}-\d{6})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = dir_ / "case";
        fs::create_directories(dir);
        const fs::path path = dir / "settings.db";
        c.make(path);
        if (!c.wal.empty()) writeBytes(path.string() + "-wal", c.wal);
        // Read after the case has made the file and before the store touches it; this is what the
        // moved file must still contain.
        const std::string original = readBytes(path);

        LogCapture log;
        {
            auto store = SettingsStore::openFile(path);
            EXPECT_TRUE(store.persistent());
            EXPECT_TRUE(store.keys().empty());
            EXPECT_TRUE(store.setInt("Coin", 42));
        }
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(dir))
            if (std::regex_match(entry.path().filename().string(), asideName)) aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u);
        // Compared inside EXPECT_TRUE so that a failure prints the short message and not kilobytes
        // of binary data.
        EXPECT_TRUE(readBytes(aside.front()) == original) << "the moved file lost its old bytes";
        if (!c.wal.empty()) {
            EXPECT_TRUE(readBytes(aside.front().string() + "-wal") == c.wal)
                << "the log did not move with it";
        }

        ASSERT_EQ(log.lines().size(), 1u) << logged(log);
        EXPECT_NE(log.lines().front().find(path.string()), std::string::npos) << logged(log);
        EXPECT_NE(log.lines().front().find(aside.front().string()), std::string::npos) << logged(log);

        // The fresh store is a healthy one: it keeps its value and is not moved aside again.
        EXPECT_EQ(SettingsStore::openFile(path).getInt("Coin"), 42);
        // Still one line after the second open: a second move aside would have logged another.
        EXPECT_EQ(log.lines().size(), 1u) << logged(log);
        // The cases share one folder name, so it has to be emptied before the next one; a moved
        // file left behind would break the count of one.
        fs::remove_all(dir);
    }
}

TEST_F(SettingsStoreFile, UnusableFileFallsBackToMemoryAndIsLeftAlone) {
    struct Case {
        const char* name;
        fs::path path;
        std::function<void(const fs::path&)> make;
    };
    // Nothing is cleaned up between these cases, so each uses a path of its own. The newer version
    // is a sound file that this store cannot use, which is why it is left where it is rather than
    // moved aside.
    const std::vector<Case> cases = {
        {"folder is a file", dir_ / "plain" / "settings.db",
         [](const fs::path& p) { writeBytes(p.parent_path(), "a file where the folder should be"); }},
        {"path is a folder", dir_ / "folder.db", [](const fs::path& p) { fs::create_directories(p); }},
        {"written by a newer game", dir_ / "newer.db",
         [](const fs::path& p) { rawSql(p, "CREATE TABLE settings2 (k TEXT); PRAGMA user_version = 99"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(c.path);
        const auto before = namesIn(dir_);
        // Only the third case has a regular file at its path. For a folder, or a path below a
        // plain file, bytes stays empty and the comparison at the end is skipped.
        const std::string bytes = fs::is_regular_file(c.path) ? readBytes(c.path) : "";

        LogCapture log;
        {
            auto store = SettingsStore::openFile(c.path);
            EXPECT_FALSE(store.persistent());
            // In the memory fallback a write still returns true; persistent() is what tells a
            // caller that it will not last.
            EXPECT_TRUE(store.setInt("Coin", 9));
            EXPECT_EQ(store.getInt("Coin"), 9);
        }
        ASSERT_EQ(log.lines().size(), 1u) << logged(log);
        EXPECT_NE(log.lines().front().find(c.path.string()), std::string::npos) << logged(log);
        EXPECT_NE(log.lines().front().find("will not be saved"), std::string::npos) << logged(log);
        // The same names as before the open: no moved file, no log and no new database.
        EXPECT_EQ(namesIn(dir_), before);
        if (!bytes.empty()) {
            EXPECT_TRUE(readBytes(c.path) == bytes) << "the file was changed";
        }
    }
}

TEST_F(SettingsStoreFile, InMemoryStoreTouchesNoFile) {
    const fs::path home = dir_ / "home";
    const fs::path work = dir_ / "work";
    fs::create_directories(home);
    fs::create_directories(work);
    // Home, data folder and working folder all point inside the test folder, so a file the store
    // created in any of them would show in the final listing.
    EnvVar homeVar("HOME", home.c_str());
    EnvVar dataVar("XDG_DATA_HOME", (home / "data").c_str());
    const fs::path previous = fs::current_path();
    fs::current_path(work);
    {
        auto store = SettingsStore::openInMemory();
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(store.path().empty());
        for (int i = 0; i < 100; ++i) store.setString("key" + std::to_string(i), std::string(1000, 'v'));
        EXPECT_EQ(store.getString("key99").size(), 1000u);
        EXPECT_EQ(store.keys().size(), 100u);
    }
    // The working folder belongs to the whole process, so it is put back before TearDown deletes
    // the folder it points to.
    fs::current_path(previous);
    EXPECT_TRUE(namesIn(dir_) == (std::vector<std::string>{"home", "work"})) << namesIn(dir_).size();
}

TEST(SettingsStore, DefaultPathFollowsTheDataFolderRules) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path dataDir;
        fs::path expected;
    };
    // The rows are in order of priority. A chosen folder wins and gets only the file name; an
    // absolute XDG_DATA_HOME gets a "crashdoll" folder; an empty, relative or unset one falls back
    // to .local/share under HOME; with neither variable set the path is empty.
    const Case cases[] = {
        {"/xdg", "/home/p", "/chosen/dir", "/chosen/dir/settings.db"},
        {"/xdg", "/home/p", {}, "/xdg/crashdoll/settings.db"},
        {"", "/home/p", {}, "/home/p/.local/share/crashdoll/settings.db"},
        {"relative/xdg", "/home/p", {}, "/home/p/.local/share/crashdoll/settings.db"},
        {nullptr, "/home/p", {}, "/home/p/.local/share/crashdoll/settings.db"},
        {nullptr, nullptr, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(SettingsStore::defaultPath(c.dataDir), c.expected);
    }
}

// ---- several copies of the game on one save ------------------------------------------------------

// Waits for the parent's go, so that every child starts at the same moment.
struct StartLine {
    int ends[2] = {-1, -1};
    StartLine() { EXPECT_EQ(pipe(ends), 0); }
    // No byte is ever sent: the read blocks until every write end is closed, then returns 0. Each
    // child closes its inherited copy first, or it would wait for itself. The copies held by the
    // other children count as well, so nobody starts until all have arrived here and the parent
    // has called go().
    void wait() {
        close(ends[1]);
        char c;
        while (read(ends[0], &c, 1) > 0) {
        }
    }
    void go() {
        close(ends[0]);
        close(ends[1]);
    }
};

// Runs `body` in `count` children started together; the exit codes, in order.
std::vector<int> runTogether(int count, const std::function<int(int)>& body) {
    StartLine line;
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            line.wait();
            // _exit ends the child here, so it neither goes on with the loop and forks children of
            // its own nor runs the parent's test cleanup. The locals of body are destroyed before
            // that, so a store opened in it is closed properly.
            _exit(body(i));
        }
        children.push_back(child);
    }
    line.go();
    std::vector<int> codes;
    for (const pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal gets 128 plus the signal number, so SIGKILL (9) shows as 137
        // and cannot pass for the 0 of success.
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    }
    return codes;
}

TEST_F(SettingsStoreFile, CopiesOpeningANewFolderTogetherAllGetTheFileAndNoneMovesItAside) {
    // The race depends on timing, so it is run 20 times, each time in a folder that does not exist
    // yet.
    constexpr int kTries = 20, kCopies = 6;
    int failedTries = 0;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        const fs::path path = dir_ / ("try" + std::to_string(attempt)) / "settings.db";
        // The exit code names the step that failed: 1 for a fallback to memory, 2 for a refused
        // write, 3 for anything logged.
        const auto codes = runTogether(kCopies, [&](int copy) {
            LogCapture log;
            auto store = SettingsStore::openFile(path);
            if (!store.persistent()) return 1;
            if (!store.setInt("copy" + std::to_string(copy), copy)) return 2;
            return log.lines().empty() ? 0 : 3;
        });
        SCOPED_TRACE("try " + std::to_string(attempt));
        const bool allGood = std::all_of(codes.begin(), codes.end(), [](int c) { return c == 0; });
        failedTries += allGood ? 0 : 1;
        EXPECT_TRUE(allGood) << "exit codes " << testing::PrintToString(codes);
        EXPECT_EQ(namesIn(path.parent_path()), (std::vector<std::string>{"settings.db"}));
        // Each copy wrote a key of its own, so six keys prove that all six worked on the same file
        // and none replaced it.
        EXPECT_EQ(SettingsStore::openFile(path).keys().size(), static_cast<std::size_t>(kCopies));
    }
    RecordProperty("failed_tries", failedTries);
}

TEST_F(SettingsStoreFile, UpdatesFromSeveralCopiesAtOnceNeverLoseOne) {
    constexpr int kCopies = 3, kUpdates = 200;
    // Creates the file beforehand, so that the children compete over updates and not over creating
    // it.
    SettingsStore::openFile(file());
    const auto codes = runTogether(kCopies, [&](int copy) {
        auto store = SettingsStore::openFile(file());
        for (int i = 0; i < kUpdates; ++i) {
            // The read and the write must be one step. If two copies both read 10 and both wrote
            // 11, one update would vanish; done in turn, 3 copies with 200 updates each reach
            // exactly 600.
            const bool saved = store.update([copy](SettingsStore& s) {
                s.setInt("Counter", s.getInt("Counter") + 1);
                s.setInt("Last", copy);
            });
            if (!saved) return 1;
        }
        return 0;
    });
    EXPECT_EQ(codes, std::vector<int>(kCopies, 0));
    EXPECT_EQ(SettingsStore::openFile(file()).getInt("Counter"), kCopies * kUpdates);
}

// Holds the write lock of a file the way a second copy of the game, or a tool, would mid-write.
struct WriteLock {
    sqlite3* db = nullptr;
    explicit WriteLock(const fs::path& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write,
        // and the store would not be blocked yet.
        EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // Runs the statement inside the transaction already held, then commits, which also frees the
    // lock.
    void commit(const char* sql = "") {
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() {
        // Undoes the transaction if commit() was not called. After a commit there is nothing to
        // roll back and SQLite returns an error, so the result is not checked.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// The wait is a static setting shared by all stores in the process. 100 ms lets the blocked writes
// below give up quickly, and the destructor sets 5000 ms for the tests that follow.
struct ShortLockWait {
    ShortLockWait() { SettingsStore::setLockWait(std::chrono::milliseconds(100)); }
    ~ShortLockWait() { SettingsStore::setLockWait(std::chrono::milliseconds(5000)); }
};

TEST_F(SettingsStoreFile, AWriteThatWaitsOutTheLockIsKeptShownAndSavedLater) {
    const ShortLockWait shortWait;
    // Builds a change that adds to whatever is stored when it runs. That lets a waiting change be
    // applied again on top of another copy's write, where a fixed total would overwrite it.
    const auto credit = [](int amount) {
        return [amount](SettingsStore& s) { s.setInt("Coin", s.getInt("Coin") + amount); };
    };
    LogCapture log;
    {
        auto store = SettingsStore::openFile(file());
        ASSERT_TRUE(store.update(credit(10)));
        EXPECT_TRUE(store.allSaved());
        {
            WriteLock other(file());
            EXPECT_FALSE(store.update(credit(50)));
            EXPECT_FALSE(store.setInt("Sound", 0));
            // The update and the single setInt count as one change each.
            EXPECT_EQ(store.unsavedChanges(), 2u);
            EXPECT_FALSE(store.allSaved());
            EXPECT_TRUE(log.contains("could not save (database is locked); 2 unsaved changes are kept"))
                << logged(log);
            // The player keeps seeing what is not saved yet, on top of the file.
            EXPECT_EQ(store.getInt("Coin"), 60);
            EXPECT_EQ(store.getInt("Sound", 1), 0);
            // The other copy credits its own coins meanwhile.
            other.commit("UPDATE settings SET value = value + 1000 WHERE key = 'Coin'");
            // The file now holds 10 + 1000 = 1010, and the waiting credit of 50 is applied on top
            // of it.
            EXPECT_EQ(store.getInt("Coin"), 1060) << "the other copy's credit shows through";
        }
        // The next save takes the kept changes with it, on top of the other copy's credit.
        EXPECT_TRUE(store.update(credit(25)));
        EXPECT_EQ(store.unsavedChanges(), 0u);
        EXPECT_TRUE(log.contains("the changes that had to wait are saved now")) << logged(log);
        // Read through a second store, so the sum is known to be in the file: 1060 + 25 = 1085.
        EXPECT_EQ(SettingsStore::openFile(file()).getInt("Coin"), 1085);

        // Closing the store is the last chance, taken too.
        WriteLock other(file());
        EXPECT_FALSE(store.update(credit(5)));
        // Frees the lock before the scope ends, so the store can save the waiting 5 while it
        // closes: 1085 + 5 = 1090.
        other.commit();
    }
    EXPECT_EQ(SettingsStore::openFile(file()).getInt("Coin"), 1090);

    // And what cannot be saved even then is said.
    {
        auto store = SettingsStore::openFile(file());
        WriteLock other(file());
        EXPECT_FALSE(store.update(credit(7)));
        // The assignment closes the old store while `other` still holds the lock, so its last
        // attempt to save fails too and the credit of 7 is reported as lost.
        store = SettingsStore::openInMemory();
        EXPECT_TRUE(log.contains("1 change could not be saved and is lost")) << logged(log);
    }
    EXPECT_EQ(SettingsStore::openFile(file()).getInt("Coin"), 1090);
}

TEST_F(SettingsStoreFile, AValueWithoutAPlainMeaningIsKeptInANoteBeforeItIsWrittenOver) {
    SettingsStore::openFile(file());
    rawSql(file(), "INSERT INTO settings VALUES ('Coin', 'lots'), ('Spin', 1099511627776), "
                   "('Half', 4130.5), ('Raw', x'00ff'), ('Text', ' 4130'), ('Whole', 4130.0)");
    struct Case {
        const char* key;
        int reads;
        const char* noted; // how the note spells the old value, or null when it read plainly
    };
    // Values with no plain meaning as an int read as 0 and must be noted, so "Coin" goes from 0 to
    // 50. ' 4130' and 4130.0 do read as 4130, become 4180 and need no note.
    const Case cases[] = {
        {"Coin", 0, "\"lots\""}, {"Spin", 0, "1099511627776"}, {"Half", 0, "4130.5"},
        {"Raw", 0, "x'00ff'"},   {"Text", 4130, nullptr},      {"Whole", 4130, nullptr},
    };
    LogCapture log;
    {
        auto store = SettingsStore::openFile(file());
        for (const Case& c : cases) {
            EXPECT_EQ(store.getInt(c.key), c.reads) << c.key;
            EXPECT_TRUE(store.update([c](SettingsStore& s) { s.setInt(c.key, s.getInt(c.key) + 50); }));
            EXPECT_EQ(store.getInt(c.key), c.reads + 50) << c.key;
        }
    }
    std::vector<fs::path> notes;
    for (const auto& entry : fs::directory_iterator(dir_))
        if (std::regex_match(entry.path().filename().string(),
                             std::regex(R"(settings\.db\.broken-\d{8}-\d{6}\.txt)")))
            notes.push_back(entry.path());
    // One note serves the whole session, although four values were written over.
    ASSERT_EQ(notes.size(), 1u) << testing::PrintToString(namesIn(dir_));
    const std::string note = readBytes(notes.front());
    for (const Case& c : cases) {
        // The quotes and " held " tie the match to the key's own entry, so a key that merely
        // appears inside another value does not count.
        const std::string line = fmt::format("\"{}\" held ", c.key);
        if (!c.noted) {
            EXPECT_EQ(note.find(line), std::string::npos) << note;
            continue;
        }
        EXPECT_NE(note.find(line), std::string::npos) << note;
        EXPECT_NE(note.find(c.noted), std::string::npos) << note;
        EXPECT_TRUE(log.contains(fmt::format("setting \"{}\" held", c.key))) << logged(log);
    }
    EXPECT_TRUE(log.contains(notes.front().string())) << logged(log);
}

TEST_F(SettingsStoreFile, AReadOnlySaveStartsFromItsProgressAndIsNeverWritten) {
    {
        auto store = SettingsStore::openFile(file());
        store.setInt("Coin", 4130);
        store.setString("ShopItemOwned", "LEVEL0-DOLL0-DOLL3");
    }
    struct Case {
        const char* name;
        fs::path made; // what is made read-only
        const char* why;
    };
    // Run as the superuser the modes alone would not stop a write: the store has to open the file
    // read-only itself.
    for (const Case& c : {Case{"read-only file", file(), "the file is read-only"},
                          Case{"read-only folder", dir_, "its folder is read-only"}}) {
        SCOPED_TRACE(c.name);
        const auto before = namesIn(dir_);
        const std::string bytes = readBytes(file());
        // Takes the write permission from owner, group and others alike, whichever of them the
        // test runs as.
        fs::permissions(c.made, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        LogCapture log;
        {
            auto store = SettingsStore::openFile(file());
            EXPECT_FALSE(store.persistent());
            EXPECT_FALSE(store.allSaved());
            EXPECT_EQ(store.getInt("Coin"), 4130);
            EXPECT_EQ(store.getString("ShopItemOwned"), "LEVEL0-DOLL0-DOLL3");
            // The session plays on: its progress is kept in memory until it ends.
            EXPECT_TRUE(store.setInt("Coin", 4180));
            EXPECT_EQ(store.getInt("Coin"), 4180);
        }
        // Has to come before the checks below and before TearDown, since files cannot be removed
        // from a folder without write permission.
        fs::permissions(c.made, fs::perms::owner_write, fs::perm_options::add);
        ASSERT_EQ(log.lines().size(), 1u) << logged(log);
        EXPECT_TRUE(log.contains("progress will not be kept")) << logged(log);
        EXPECT_TRUE(log.contains(c.why)) << logged(log);
        EXPECT_EQ(namesIn(dir_), before);
        EXPECT_TRUE(readBytes(file()) == bytes) << "the read-only save was written";
        // Still 4130: the 4180 set during the read-only session lived in memory only.
        EXPECT_EQ(SettingsStore::openFile(file()).getInt("Coin"), 4130);
    }

    // A copy of the game that stopped without closing leaves its last commits in the log beside the
    // file; a read-only save is read together with it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto store = SettingsStore::openFile(file());
        // _exit skips the store's destructor, so the log is not folded into the file. The code is
        // 0 only if the write was saved and the log really is there, which the read below depends
        // on.
        _exit(store.setInt("Coin", 4131) && fs::exists(file().string() + "-wal") ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    fs::permissions(file(), fs::perms::owner_write, fs::perm_options::remove);
    LogCapture log;
    // 4131 exists only in the log; a read of the main file alone would give 4130.
    EXPECT_EQ(SettingsStore::openFile(file()).getInt("Coin"), 4131) << logged(log);
    fs::permissions(file(), fs::perms::owner_write, fs::perm_options::add);
}

} // namespace
