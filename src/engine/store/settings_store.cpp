#include "engine/store/settings_store.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <variant>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "settings.db";

// PRAGMA user_version of the layout below. A later layout bumps it and upgrades older files in
// checkFile, so a player's file is carried forward instead of replaced.
constexpr int kLayoutVersion = 1;

// STRICT with an ANY column keeps every value exactly the kind it was bound as (no affinity turning
// "12" into 12), which is what lets a read tell an int from a float from a string.
constexpr std::string_view kCreateTable =
    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";

// A second copy of the game (or a tool) may hold the write lock for a moment.
std::atomic<int> gLockWaitMs{5000};
// Opening waits at least this long for other copies that are opening the same folder.
constexpr std::chrono::milliseconds kMinOpenWait{2000};

using Clock = std::chrono::steady_clock;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// Leaves a cached statement ready for its next use, whichever way the caller returns.
struct Reset {
    sqlite3_stmt* stmt;
    ~Reset() {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
};

// The statement is always reset before the bound text goes away, so SQLite need not copy it.
// An empty view may have no data pointer, which SQLite would bind as NULL instead of "".
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                               SQLITE_UTF8);
}

// By default the last connection to close folds the log into the file and deletes the log. Until a
// file is known to be ours, closing must leave the file and its log exactly as they were found.
void keepLogOnClose(sqlite3* db, bool keep) {
    int flag = keep ? 1 : 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, flag, nullptr);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &flag);
}

// How far a file got towards being a usable store.
enum class Health {
    Ok,
    Broken,   // the bytes are wrong: move the file aside and start fresh
    Unusable, // the place is wrong (permissions, disk): moving the file would not help
    Newer,    // laid out by a later version of the game: leave it for that version
    Busy,     // another copy of the game holds it for the moment: try again
    ReadOnly, // it can be read but not written: read it and keep nothing
};

struct Check {
    Health health = Health::Ok;
    std::string reason;
};

Health classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT: return Health::Broken;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return Health::Busy;
    case SQLITE_READONLY: return Health::ReadOnly;
    default: return Health::Unusable;
    }
}

bool busy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

Check failure(sqlite3* db, int rc) { return {classify(rc), sqlite3_errmsg(db)}; }

// Runs SQL, trying again while another connection holds the lock and the wait is not over. The busy
// handler covers most waits; a few (a log being recovered, a journal mode being changed) return at
// once and are retried here.
int execWaiting(sqlite3* db, const char* sql, std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    int rc;
    while (busy(rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr)) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return rc;
}

// Runs one statement to its end and collects the first column of every row as text.
struct Rows {
    int rc = SQLITE_OK;
    std::vector<std::string> values;
};

Rows query(sqlite3* db, std::string_view sql) {
    Rows rows;
    sqlite3_stmt* raw = nullptr;
    rows.rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    Stmt stmt(raw);
    if (rows.rc != SQLITE_OK) return rows;
    while ((rows.rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        rows.values.emplace_back(text ? text : "");
    }
    if (rows.rc == SQLITE_DONE) rows.rc = SQLITE_OK;
    return rows;
}

// Reads which layout the file holds, without writing to it. An empty database is `fresh`.
Check readLayout(sqlite3* db, bool& fresh) {
    fresh = false;
    const Rows version = query(db, "PRAGMA user_version");
    if (version.rc != SQLITE_OK) return failure(db, version.rc);
    const Rows schema = query(db, "SELECT type || ' ' || name || ': ' || ifnull(sql, '') FROM sqlite_schema");
    if (schema.rc != SQLITE_OK) return failure(db, schema.rc);

    int layout = 0;
    if (!version.values.empty()) {
        const std::string& text = version.values.front();
        std::from_chars(text.data(), text.data() + text.size(), layout);
    }
    if (layout > kLayoutVersion) return {Health::Newer, fmt::format("layout version {}", layout)};
    if (layout == 0 && schema.values.empty()) {
        fresh = true;
        return {};
    }
    // Anything beyond our one table (another program's tables, a trigger) means the file is not ours.
    if (layout == kLayoutVersion && schema.values.size() == 1 &&
        schema.values.front() == fmt::format("table settings: {}", kCreateTable))
        return {};
    return {Health::Broken, fmt::format("unexpected layout: version {} with {} schema objects", layout,
                                        schema.values.size())};
}

// The layout is looked at again under the write lock: another copy of the game may have laid it out
// since the first look, and then there is nothing left to create.
Check createLayout(sqlite3* db, std::chrono::milliseconds wait) {
    if (const int rc = execWaiting(db, "BEGIN IMMEDIATE", wait); rc != SQLITE_OK) return failure(db, rc);
    bool fresh = false;
    Check check = readLayout(db, fresh);
    if (check.health == Health::Ok && fresh) {
        const std::string create =
            fmt::format("CREATE TABLE IF NOT EXISTS {}; PRAGMA user_version = {};",
                        kCreateTable.substr(std::string_view("CREATE TABLE ").size()), kLayoutVersion);
        if (const int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
            check = failure(db, rc);
    }
    if (check.health == Health::Ok)
        if (const int rc = execWaiting(db, "COMMIT", wait); rc != SQLITE_OK) check = failure(db, rc);
    if (check.health != Health::Ok) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return check;
}

// Nothing here writes to the file until it is known to be ours, so a file that is moved aside, or
// left for a newer game, keeps its bytes exactly. The first read is what finds a non-database.
Check checkFile(sqlite3* db, std::chrono::milliseconds wait) {
    const Rows integrity = query(db, "PRAGMA quick_check");
    if (integrity.rc != SQLITE_OK) return failure(db, integrity.rc);
    if (integrity.values.size() != 1 || integrity.values.front() != "ok")
        return {Health::Broken, "integrity check: " + (integrity.values.empty() ? std::string("no answer")
                                                                                : integrity.values.front())};
    bool fresh = false;
    if (Check layout = readLayout(db, fresh); layout.health != Health::Ok) return layout;
    // A new file gets its table before it switches to the write-ahead log, so the file itself, not
    // only a log beside it, already holds the layout when another copy of the game first reads it.
    if (fresh)
        if (Check created = createLayout(db, wait); created.health != Health::Ok) return created;

    // WAL: a commit appends to the log, and a crash mid-write leaves every earlier commit whole.
    // Switching needs every other connection out of the way for a moment, so it waits like a write.
    const auto deadline = Clock::now() + wait;
    Rows mode;
    while (busy((mode = query(db, "PRAGMA journal_mode = WAL")).rc) && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (mode.rc != SQLITE_OK) return failure(db, mode.rc);
    if (mode.values.empty() || mode.values.front() != "wal")
        Log::warn("settings store: write-ahead log unavailable, journal mode is {}",
                  mode.values.empty() ? "unknown" : mode.values.front());
    // FULL syncs the log on every commit, so a commit reported done survives a power cut too.
    const Rows sync = query(db, "PRAGMA synchronous = FULL");
    if (sync.rc != SQLITE_OK) return failure(db, sync.rc);
    return {};
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

fs::path withSuffix(fs::path path, std::string_view suffix) {
    path += std::string(suffix);
    return path;
}

// <path><stamp><ending>, or with -2, -3 ... before the ending when that name is taken.
fs::path freeName(const fs::path& path, const std::string& stamp, std::string_view ending = {}) {
    fs::path name = withSuffix(path, stamp + std::string(ending));
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n)
        name = withSuffix(path, fmt::format("{}-{}{}", stamp, n, ending));
    return name;
}

struct MovedAside {
    fs::path to;
    std::string error; // empty when everything moved
};

// The log and shared-memory files go with the database: left behind, SQLite would replay the old
// log into the fresh file.
MovedAside moveAside(const fs::path& path) {
    MovedAside result;
    result.to = freeName(path, ".broken-" + timestamp());
    std::error_code ec;
    fs::rename(path, result.to, ec);
    if (ec) {
        result.error = fmt::format("cannot rename it to {}: {}", result.to.string(), ec.message());
        return result;
    }
    for (std::string_view side : {"-wal", "-shm", "-journal"}) {
        const fs::path from = withSuffix(path, side);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        const fs::path to = withSuffix(result.to, side);
        fs::rename(from, to, ec);
        if (ec) {
            result.error = fmt::format("moved it to {} but cannot rename {} to {}: {}", result.to.string(),
                                       from.string(), to.string(), ec.message());
            return result;
        }
    }
    return result;
}

// Serialises opening between copies of the game: whoever holds it may create the file, switch it to
// the log or move it aside, and nobody else looks at the file half-way through that. A lock on the
// folder rather than on the file: SQLite's own locks on the file must not be disturbed, and a file
// that is about to be moved aside must not be held open.
class FolderLock {
public:
    FolderLock(const fs::path& folder, Clock::time_point deadline) {
        fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || Clock::now() >= deadline) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        held_ = true;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
};

// Whether the save must not be written, and why. The write bits are looked at as well as access():
// the superuser may write anything, but a save its owner made read-only is meant to stay as it is.
std::optional<std::string> readOnlyPlace(const fs::path& file, const fs::path& folder) {
    struct statvfs vfs {};
    if (::statvfs(folder.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY))
        return "its file system is mounted read-only";
    const auto readOnly = [](const fs::path& p) {
        struct stat st {};
        if (::stat(p.c_str(), &st) != 0) return false;
        return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
               (::access(p.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
    };
    std::error_code ec;
    if (fs::exists(file, ec) && readOnly(file)) return "the file is read-only";
    // The log and its index are created beside the file, so a read-only folder keeps the file as it is.
    if (readOnly(folder)) return "its folder is read-only";
    return std::nullopt;
}

// A URI that opens the file without locks or a log index, for a folder where SQLite cannot create one.
std::string immutableUri(const fs::path& path) {
    std::string uri = "file:";
    for (const unsigned char c : fs::absolute(path).string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_')
            uri += static_cast<char>(c);
        else
            uri += fmt::format("%{:02X}", c);
    }
    return uri + "?immutable=1";
}

struct Blob {
    std::string bytes; // written by something other than this store
};
using Stored = std::variant<std::int64_t, double, std::string, Blob>;
enum class Kind { Int, Float, String };

const char* kindName(const Stored& value) {
    constexpr const char* names[] = {"an int", "a float", "a string", "a blob"};
    return names[value.index()];
}

std::string_view trimmed(std::string_view text) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

// The plain meaning of a stored value as an int, when it has one: an int in range, a whole float
// in range, or text that is exactly a decimal number in range.
std::optional<int> asInt(const Stored& value) {
    const auto inRange = [](auto v) { return v >= INT_MIN && v <= INT_MAX; };
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        if (inRange(*i)) return static_cast<int>(*i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        if (std::isfinite(*d) && std::trunc(*d) == *d && inRange(*d)) return static_cast<int>(*d);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        const std::string_view text = trimmed(*s);
        std::int64_t number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size() && inRange(number))
            return static_cast<int>(number);
    }
    return std::nullopt;
}

std::optional<float> asFloat(const Stored& value) {
    const auto fits = [](double d) {
        return !std::isnan(d) && (std::isinf(d) || std::fabs(d) <= std::numeric_limits<float>::max());
    };
    if (const auto* d = std::get_if<double>(&value)) {
        if (fits(*d)) return static_cast<float>(*d);
    } else if (const auto* i = std::get_if<std::int64_t>(&value)) {
        return static_cast<float>(*i);
    } else if (const auto* s = std::get_if<std::string>(&value)) {
        const std::string_view text = trimmed(*s);
        double number = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (!text.empty() && ec == std::errc() && end == text.data() + text.size() && fits(number))
            return static_cast<float>(number);
    }
    return std::nullopt;
}

bool readsAs(const Stored& value, Kind kind) {
    switch (kind) {
    case Kind::Int: return asInt(value).has_value();
    case Kind::Float: return asFloat(value).has_value();
    case Kind::String: return std::holds_alternative<std::string>(value);
    }
    return false;
}

// A stored value written out so that a person can put it back exactly.
std::string spelled(const Stored& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return fmt::format("{}", *d);
    const bool blob = std::holds_alternative<Blob>(value);
    const std::string& bytes = blob ? std::get<Blob>(value).bytes : std::get<std::string>(value);
    std::string out = blob ? "x'" : "\"";
    for (const unsigned char c : bytes) {
        if (blob)
            out += fmt::format("{:02x}", c);
        else if (c == '"' || c == '\\')
            out += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20 || c == 0x7f)
            out += fmt::format("\\x{:02x}", c);
        else
            out += static_cast<char>(c);
    }
    return out + (blob ? "'" : "\"");
}

} // namespace

struct SettingsStore::Impl {
    Db db; // first member, so it closes after every statement is finalized
    fs::path path;
    Stmt get, set, erase, list, wipe, all;
    std::chrono::milliseconds lockWait{gLockWaitMs.load()};
    // Keys already reported as unreadable: a value read every frame warns once, not every frame.
    std::unordered_set<std::string> warned;

    // Changes not yet on disk, oldest first.
    std::deque<Change> unsaved;
    // The last preview of them, good until they change or another connection commits to the file.
    std::unique_ptr<SettingsStore> previewed;
    std::int64_t previewedVersion = -1;
    // Writes and removals per key, and the changes that may have touched every key (a clear, a
    // change kept for later whose keys are not known here): see changeCount.
    std::map<std::string, std::uint64_t, std::less<>> keyChanges;
    std::uint64_t everyKeyChanges = 0;
    void noteChange(std::string_view key) {
        if (auto it = keyChanges.find(key); it != keyChanges.end())
            ++it->second;
        else
            keyChanges.emplace(std::string(key), 1);
    }
    bool unsavedReported = false;
    bool inTransaction = false;
    std::string transactionError; // the first write that failed inside the transaction

    // In memory in place of a file that could not be used, or could only be read.
    bool standIn = false;
    // A preview of unsaved changes: it reports nothing, the real store does.
    bool quiet = false;
    // Values written over that could not be read as what replaced them, noted once each.
    fs::path notePath;
    std::set<std::string> noted;

    // Opens and checks a file. On anything but Ok the connection is closed again before returning,
    // so the caller may rename the file.
    static Check open(const fs::path& file, std::unique_ptr<Impl>& out) {
        out.reset();
        auto impl = std::make_unique<Impl>();
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        impl->db.reset(raw);
        if (rc != SQLITE_OK) return failure(raw, rc);
        sqlite3_extended_result_codes(raw, 1);
        if (sqlite3_db_readonly(raw, "main") == 1) return {Health::ReadOnly, "the file is read-only"};
        sqlite3_busy_timeout(raw, static_cast<int>(impl->lockWait.count()));
        keepLogOnClose(raw, true);

        Check check = checkFile(raw, impl->lockWait);
        if (check.health == Health::Ok) {
            if (const int prepared = impl->prepareStatements(); prepared != SQLITE_OK)
                check = failure(raw, prepared);
        }
        if (check.health != Health::Ok) return check;
        keepLogOnClose(raw, false);
        impl->path = file;
        out = std::move(impl);
        return check;
    }

    // Copies every value of a file into this store without writing to the file. Empty when done,
    // else what went wrong.
    std::string copyFrom(const fs::path& file) {
        // Without a log beside it the file holds every commit, and is read without the locks and log
        // index SQLite would otherwise create next to it. A log left by a copy of the game that
        // stopped mid-session holds commits of its own, so then SQLite reads the two together.
        std::error_code ec;
        const bool logBeside = fs::exists(withSuffix(file, "-wal"), ec);
        std::string problem;
        for (const bool immutable : {!logBeside, logBeside}) {
            sqlite3* raw = nullptr;
            const std::string name = immutable ? immutableUri(file) : file.string();
            int rc = sqlite3_open_v2(name.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
            Db source(raw);
            if (rc == SQLITE_OK) {
                sqlite3_busy_timeout(raw, static_cast<int>(lockWait.count()));
                const Rows integrity = query(raw, "PRAGMA quick_check");
                bool fresh = false;
                Check layout = integrity.rc != SQLITE_OK ? failure(raw, integrity.rc)
                               : integrity.values != std::vector<std::string>{"ok"}
                                   ? Check{Health::Broken, "it is damaged"}
                                   : readLayout(raw, fresh);
                if (layout.health == Health::Ok) return fresh ? std::string() : copyRows(raw);
                problem = layout.reason;
                if (layout.health == Health::Broken || layout.health == Health::Newer) return problem;
            } else {
                problem = raw ? sqlite3_errmsg(raw) : "out of memory";
            }
        }
        return problem;
    }

    std::string copyRows(sqlite3* source) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(source, "SELECT key, value FROM settings", -1, &raw, nullptr);
        Stmt rows(raw);
        while (rc == SQLITE_OK && (rc = sqlite3_step(raw)) == SQLITE_ROW) {
            sqlite3_stmt* insert = set.get();
            Reset reset{insert};
            sqlite3_bind_value(insert, 1, sqlite3_column_value(raw, 0));
            sqlite3_bind_value(insert, 2, sqlite3_column_value(raw, 1));
            if (sqlite3_step(insert) != SQLITE_DONE) return sqlite3_errmsg(db.get());
            rc = SQLITE_OK;
        }
        return rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(source));
    }

    int prepareStatements() {
        const std::pair<Stmt*, const char*> statements[] = {
            {&get, "SELECT value FROM settings WHERE key = ?1"},
            {&set, "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
            {&erase, "DELETE FROM settings WHERE key = ?1"},
            {&list, "SELECT key FROM settings ORDER BY key"},
            {&wipe, "DELETE FROM settings"},
            {&all, "SELECT key, value FROM settings"},
        };
        for (const auto& [stmt, sql] : statements) {
            sqlite3_stmt* raw = nullptr;
            const int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
            stmt->reset(raw);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    std::string where() const { return path.empty() ? std::string("(in memory)") : path.string(); }

    void warnOnce(std::string_view key, std::string_view problem) {
        if (quiet) return;
        if (warned.emplace(key).second) Log::warn("setting \"{}\" {}", key, problem);
    }

    void warnKind(std::string_view key, const Stored& value, std::string_view wanted) {
        warnOnce(key, fmt::format("holds {} ({}) that cannot be read as {}; using the default",
                                  kindName(value), spelled(value), wanted));
    }

    // The value as the file holds it now, or with the unsaved changes on top when there are any.
    std::optional<Stored> lookup(std::string_view key) {
        if (inTransaction || unsaved.empty()) return lookupNow(key);
        return currentPreview().impl_->lookupNow(key);
    }

    // A value read every frame (the sound option) must not rebuild the preview every time.
    SettingsStore& currentPreview() {
        const Rows version = query(db.get(), "PRAGMA data_version");
        std::int64_t now = -1;
        if (version.rc == SQLITE_OK && !version.values.empty()) {
            const std::string& text = version.values.front();
            std::from_chars(text.data(), text.data() + text.size(), now);
        }
        if (!previewed || now < 0 || now != previewedVersion) {
            previewed = std::make_unique<SettingsStore>(preview());
            previewedVersion = now;
        }
        return *previewed;
    }

    std::optional<Stored> lookupNow(std::string_view key) {
        sqlite3_stmt* stmt = get.get();
        Reset reset{stmt};
        bindText(stmt, 1, key);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            if (!quiet)
                Log::error("settings store {}: could not read \"{}\": {}", where(), key,
                           sqlite3_errmsg(db.get()));
            return std::nullopt;
        }
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER: return Stored{static_cast<std::int64_t>(sqlite3_column_int64(stmt, 0))};
        case SQLITE_FLOAT: return Stored{sqlite3_column_double(stmt, 0)};
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            return Stored{text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)))
                               : std::string()};
        }
        default: {
            const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0));
            return Stored{Blob{bytes ? std::string(bytes, size) : std::string()}};
        }
        }
    }

    // A copy of the store in memory with every unsaved change made on it: what the file will hold once
    // they are saved.
    SettingsStore preview() {
        SettingsStore copy = openInMemory();
        copy.impl_->quiet = true;
        sqlite3_stmt* rows = all.get();
        Reset reset{rows};
        while (sqlite3_step(rows) == SQLITE_ROW) {
            sqlite3_stmt* insert = copy.impl_->set.get();
            Reset inserted{insert};
            sqlite3_bind_value(insert, 1, sqlite3_column_value(rows, 0));
            sqlite3_bind_value(insert, 2, sqlite3_column_value(rows, 1));
            sqlite3_step(insert);
        }
        copy.impl_->transact(copy, unsaved);
        return copy;
    }

    // Before a value that could not be read as what replaces it is written over, its old value goes
    // to a note beside the file (or to the log for a store without one), so it can be put back.
    void keepAside(std::string_view key, const Stored& old) {
        if (quiet || !noted.insert(std::string(key) + '\0' + spelled(old)).second) return;
        if (path.empty()) {
            Log::warn("setting \"{}\" held {} ({}) that could not be read; it is written over now", key,
                      kindName(old), spelled(old));
            return;
        }
        if (notePath.empty()) notePath = freeName(path, ".broken-" + timestamp(), ".txt");
        std::ofstream note(notePath, std::ios::app);
        note << spelled(Stored{std::string(key)}) << " held " << kindName(old) << ": " << spelled(old)
             << '\n';
        note.close();
        if (note)
            Log::warn(
                "setting \"{}\" held {} ({}) that could not be read; kept it in {} before writing over it",
                key, kindName(old), spelled(old), notePath.string());
        else
            Log::error("setting \"{}\" held {} ({}) that could not be read, and the note {} could not be "
                       "written; it is written over now",
                       key, kindName(old), spelled(old), notePath.string());
    }

    // Only inside a transaction.
    bool write(std::string_view key, const std::variant<std::int64_t, double, std::string_view>& value) {
        if (!transactionError.empty()) return false;
        constexpr Kind kinds[] = {Kind::Int, Kind::Float, Kind::String};
        if (const auto old = lookupNow(key); old && !readsAs(*old, kinds[value.index()]))
            keepAside(key, *old);
        sqlite3_stmt* stmt = set.get();
        Reset reset{stmt};
        int rc = bindText(stmt, 1, key);
        if (rc == SQLITE_OK) {
            rc = std::visit(
                [stmt](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, std::int64_t>)
                        return sqlite3_bind_int64(stmt, 2, v);
                    else if constexpr (std::is_same_v<T, double>)
                        return sqlite3_bind_double(stmt, 2, v);
                    else
                        return bindText(stmt, 2, v);
                },
                value);
        }
        if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return true;
        transactionError = fmt::format("save \"{}\": {}", key, sqlite3_errmsg(db.get()));
        return false;
    }

    // Runs a statement that returns no rows, binding the key when the statement takes one. Only
    // inside a transaction.
    bool run(sqlite3_stmt* stmt, std::string_view what, std::string_view key = {}) {
        if (!transactionError.empty()) return false;
        Reset reset{stmt};
        if (sqlite3_bind_parameter_count(stmt) > 0) bindText(stmt, 1, key);
        if (sqlite3_step(stmt) == SQLITE_DONE) return true;
        transactionError = fmt::format("{}: {}", what, sqlite3_errmsg(db.get()));
        return false;
    }

    // Makes the changes in one transaction. How many of them ran (whether or not they were then
    // committed) goes to `ran`; an error, when they were not committed, to `error`.
    bool transact(SettingsStore& owner, const std::deque<Change>& changes, std::size_t* ran = nullptr,
                  std::string* error = nullptr) {
        if (ran) *ran = 0;
        if (const int rc = execWaiting(db.get(), "BEGIN IMMEDIATE", lockWait); rc != SQLITE_OK) {
            if (error) *error = sqlite3_errmsg(db.get());
            return false;
        }
        inTransaction = true;
        transactionError.clear();
        for (const Change& change : changes) {
            try {
                change(owner);
            } catch (const std::exception& e) {
                if (transactionError.empty()) transactionError = e.what();
            }
            if (ran) ++*ran;
            if (!transactionError.empty()) break;
        }
        inTransaction = false;
        std::string problem = std::move(transactionError);
        transactionError.clear();
        if (problem.empty()) {
            if (const int rc = execWaiting(db.get(), "COMMIT", lockWait); rc == SQLITE_OK) return true;
            problem = sqlite3_errmsg(db.get());
        }
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        if (error) *error = std::move(problem);
        return false;
    }

    // Saves every unsaved change in one transaction, or keeps them all. How many ran this time goes
    // to `ran`.
    bool flush(SettingsStore& owner, std::size_t* ran = nullptr) {
        if (ran) *ran = 0;
        if (unsaved.empty()) return true;
        std::string error;
        if (transact(owner, unsaved, ran, &error)) {
            if (unsavedReported)
                Log::warn("settings store {}: the changes that had to wait are saved now", where());
            unsavedReported = false;
            unsaved.clear();
            previewed.reset();
            return true;
        }
        Log::error("settings store {}: could not save ({}); {} unsaved change{} kept, to be tried again at "
                   "the next save and when the game closes",
                   where(), error, unsaved.size(), unsaved.size() == 1 ? " is" : "s are");
        unsavedReported = true;
        return false;
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;

SettingsStore& SettingsStore::operator=(SettingsStore&& other) noexcept {
    if (this != &other) {
        SettingsStore old(std::move(*this)); // saves what it can as it goes
        impl_ = std::move(other.impl_);
    }
    return *this;
}

SettingsStore::~SettingsStore() {
    if (!impl_ || impl_->unsaved.empty()) return;
    if (!impl_->flush(*this))
        Log::error("settings store {}: {} change{} could not be saved and {} lost", impl_->where(),
                   impl_->unsaved.size(), impl_->unsaved.size() == 1 ? "" : "s",
                   impl_->unsaved.size() == 1 ? "is" : "are");
}

void SettingsStore::setLockWait(std::chrono::milliseconds wait) {
    gLockWaitMs = static_cast<int>(std::max<std::chrono::milliseconds::rep>(0, wait.count()));
}

SettingsStore SettingsStore::openInMemory() {
    auto impl = std::make_unique<Impl>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    impl->db.reset(raw);
    if (rc == SQLITE_OK && createLayout(raw, impl->lockWait).health != Health::Ok) rc = SQLITE_ERROR;
    if (rc == SQLITE_OK) rc = impl->prepareStatements();
    // Only an exhausted heap gets here; there is nothing left to fall back to.
    if (rc != SQLITE_OK)
        throw std::runtime_error(
            fmt::format("cannot create an in-memory settings store: {}", sqlite3_errmsg(raw)));
    return SettingsStore(std::move(impl));
}

SettingsStore SettingsStore::openFile(const fs::path& path) {
    // The game must run even where nothing can be saved; the player is told in the log.
    const auto inMemory = [&path](std::string_view why) {
        Log::error("settings store {}: {}; settings will not be saved this session", path.string(), why);
        SettingsStore store = openInMemory();
        store.impl_->standIn = true;
        return store;
    };
    // The session starts from the saved progress and plays on a copy of it.
    const auto readOnly = [&path](std::string_view why) {
        SettingsStore store = openInMemory();
        store.impl_->standIn = true;
        std::error_code ec;
        const std::string problem =
            fs::exists(path, ec) ? store.impl_->copyFrom(path) : std::string("there is no file yet");
        if (problem.empty())
            Log::error("settings store {}: {}; the game starts from the progress saved there, but progress "
                       "will not be kept this session",
                       path.string(), why);
        else
            Log::error(
                "settings store {}: {} and cannot be read ({}); progress will not be kept this session",
                path.string(), why, problem);
        return store;
    };
    if (path.empty()) return inMemory("no location for the settings file (no home folder)");
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec)
        return inMemory(
            fmt::format("cannot create folder {}: {}", path.parent_path().string(), ec.message()));
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    if (const auto why = readOnlyPlace(path, folder)) return readOnly(*why);

    const auto deadline =
        Clock::now() + std::max(std::chrono::milliseconds(gLockWaitMs.load()), kMinOpenWait);
    const FolderLock lock(folder, deadline);
    std::unique_ptr<Impl> impl;
    const auto open = [&] {
        Check check;
        while ((check = Impl::open(path, impl)).health == Health::Busy && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return check;
    };
    Check check = open();
    if (check.health == Health::Broken) {
        // Without the folder lock another copy of the game may be creating the file right now.
        if (!lock.held())
            return inMemory(fmt::format("it looks damaged ({}) but could not be locked against other copies "
                                        "of the game, so it is left as it is",
                                        check.reason));
        const MovedAside aside = moveAside(path);
        if (!aside.error.empty())
            return inMemory(fmt::format("the file is damaged ({}) and {}", check.reason, aside.error));
        Log::warn("settings store {} is damaged ({}); moved it to {} and started a fresh store",
                  path.string(), check.reason, aside.to.string());
        check = open();
    }
    switch (check.health) {
    case Health::Ok: return SettingsStore(std::move(impl));
    case Health::ReadOnly: return readOnly(check.reason);
    case Health::Newer:
        return inMemory(
            fmt::format("written by a newer version of the game ({}), left untouched", check.reason));
    case Health::Busy: return inMemory(fmt::format("it stayed locked by another program ({})", check.reason));
    case Health::Broken:
    case Health::Unusable: break;
    }
    return inMemory(fmt::format("cannot open it: {}", check.reason));
}

fs::path SettingsStore::defaultPath(const fs::path& dataDir) {
    if (!dataDir.empty()) return dataDir / kFileName;
    // A relative XDG_DATA_HOME is invalid by the base-directory rules and must be ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return fs::path(xdg) / "crashdoll" / kFileName;
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "crashdoll" / kFileName;
    return {};
}

int SettingsStore::getInt(std::string_view key, int fallback) const {
    const auto value = impl_->lookup(key);
    if (!value) return fallback;
    if (const auto number = asInt(*value)) {
        if (!std::holds_alternative<std::int64_t>(*value))
            impl_->warnOnce(
                key, fmt::format("holds {} ({}); read as {}", kindName(*value), spelled(*value), *number));
        return *number;
    }
    if (const auto* number = std::get_if<std::int64_t>(&*value))
        impl_->warnOnce(key,
                        fmt::format("holds {}, outside the range of an int; using the default", *number));
    else
        impl_->warnKind(key, *value, "an int");
    return fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    const auto value = impl_->lookup(key);
    if (!value) return fallback;
    if (const auto number = asFloat(*value)) {
        if (std::holds_alternative<std::string>(*value))
            impl_->warnOnce(
                key, fmt::format("holds {} ({}); read as {}", kindName(*value), spelled(*value), *number));
        return *number;
    }
    if (const auto* number = std::get_if<double>(&*value))
        impl_->warnOnce(key,
                        fmt::format("holds {}, outside the range of a float; using the default", *number));
    else
        impl_->warnKind(key, *value, "a float");
    return fallback;
}

std::string SettingsStore::getString(std::string_view key, std::string_view fallback) const {
    auto value = impl_->lookup(key);
    if (!value) return std::string(fallback);
    if (auto* text = std::get_if<std::string>(&*value)) return std::move(*text);
    impl_->warnKind(key, *value, "a string");
    return std::string(fallback);
}

bool SettingsStore::setInt(std::string_view key, int value) {
    if (impl_->inTransaction) {
        impl_->noteChange(key);
        return impl_->write(key, std::int64_t{value});
    }
    return update([key = std::string(key), value](SettingsStore& s) { s.setInt(key, value); });
}

bool SettingsStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::warn("setting \"{}\": NaN cannot be stored; the previous value stays", key);
        return false;
    }
    if (impl_->inTransaction) {
        impl_->noteChange(key);
        return impl_->write(key, static_cast<double>(value));
    }
    return update([key = std::string(key), value](SettingsStore& s) { s.setFloat(key, value); });
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    if (impl_->inTransaction) {
        impl_->noteChange(key);
        return impl_->write(key, value);
    }
    return update(
        [key = std::string(key), value = std::string(value)](SettingsStore& s) { s.setString(key, value); });
}

bool SettingsStore::has(std::string_view key) const { return impl_->lookup(key).has_value(); }

bool SettingsStore::remove(std::string_view key) {
    if (impl_->inTransaction) {
        impl_->noteChange(key);
        return impl_->run(impl_->erase.get(), fmt::format("remove \"{}\"", key), key);
    }
    return update([key = std::string(key)](SettingsStore& s) { s.remove(key); });
}

bool SettingsStore::clear() {
    if (impl_->inTransaction) {
        ++impl_->everyKeyChanges;
        return impl_->run(impl_->wipe.get(), "clear the store");
    }
    return update([](SettingsStore& s) { s.clear(); });
}

std::vector<std::string> SettingsStore::keys() const {
    if (!impl_->inTransaction && !impl_->unsaved.empty()) return impl_->currentPreview().keys();
    std::vector<std::string> keys;
    sqlite3_stmt* stmt = impl_->list.get();
    Reset reset{stmt};
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    if (rc != SQLITE_DONE)
        Log::error("settings store {}: could not list the keys: {}", impl_->where(),
                   sqlite3_errmsg(impl_->db.get()));
    return keys;
}

bool SettingsStore::update(Change change) {
    if (impl_->inTransaction) {
        change(*this);
        return impl_->transactionError.empty();
    }
    impl_->unsaved.push_back(std::move(change));
    impl_->previewed.reset();
    std::size_t ran = 0;
    if (impl_->flush(*this, &ran)) return true;
    // The caller reads what its change did: when it never got to run on the file, it runs on the
    // preview, which shows it on top of the file.
    if (ran < impl_->unsaved.size()) impl_->currentPreview();
    ++impl_->everyKeyChanges;
    return false;
}

std::uint64_t SettingsStore::changeCount(std::string_view key) const {
    const auto it = impl_->keyChanges.find(key);
    return impl_->everyKeyChanges + (it == impl_->keyChanges.end() ? 0 : it->second);
}

bool SettingsStore::flush() { return impl_->flush(*this); }

std::size_t SettingsStore::unsavedChanges() const { return impl_->unsaved.size(); }

bool SettingsStore::allSaved() const { return impl_->unsaved.empty() && !impl_->standIn; }

bool SettingsStore::persistent() const { return !impl_->path.empty(); }

const fs::path& SettingsStore::path() const { return impl_->path; }

} // namespace engine
