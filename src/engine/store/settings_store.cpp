#include "engine/store/settings_store.h"

#include "engine/core/log.h"

#include <sqlite3.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <stdexcept>
#include <system_error>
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
constexpr int kBusyTimeoutMs = 5000;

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
    Unusable, // the place is wrong (permissions, disk, locks): moving the file would not help
    Newer,    // laid out by a later version of the game: leave it for that version
};

struct Check {
    Health health = Health::Ok;
    std::string reason;
};

Health classify(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT ? Health::Broken : Health::Unusable;
}

Check failure(sqlite3* db, int rc) { return {classify(rc), sqlite3_errmsg(db)}; }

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

Check createLayout(sqlite3* db) {
    const std::string create =
        fmt::format("BEGIN IMMEDIATE; {}; PRAGMA user_version = {}; COMMIT;", kCreateTable, kLayoutVersion);
    const int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {};
    Check check = failure(db, rc);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return check;
}

// Nothing here writes to the file until it is known to be ours, so a file that is moved aside, or
// left for a newer game, keeps its bytes exactly. The first read is what finds a non-database.
Check checkFile(sqlite3* db) {
    const Rows integrity = query(db, "PRAGMA quick_check");
    if (integrity.rc != SQLITE_OK) return failure(db, integrity.rc);
    if (integrity.values.size() != 1 || integrity.values.front() != "ok")
        return {Health::Broken, "integrity check: " + (integrity.values.empty() ? std::string("no answer")
                                                                                : integrity.values.front())};
    bool fresh = false;
    if (Check layout = readLayout(db, fresh); layout.health != Health::Ok) return layout;

    // WAL: a commit appends to the log, and a crash mid-write leaves every earlier commit whole.
    const Rows mode = query(db, "PRAGMA journal_mode = WAL");
    if (mode.rc != SQLITE_OK) return failure(db, mode.rc);
    if (mode.values.empty() || mode.values.front() != "wal")
        Log::warn("settings store: write-ahead log unavailable, journal mode is {}",
                  mode.values.empty() ? "unknown" : mode.values.front());
    // FULL syncs the log on every commit, so a commit reported done survives a power cut too.
    const Rows sync = query(db, "PRAGMA synchronous = FULL");
    if (sync.rc != SQLITE_OK) return failure(db, sync.rc);
    return fresh ? createLayout(db) : Check{};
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

struct MovedAside {
    fs::path to;
    std::string error; // empty when everything moved
};

// The log and shared-memory files go with the database: left behind, SQLite would replay the old
// log into the fresh file.
MovedAside moveAside(const fs::path& path) {
    MovedAside result;
    const std::string stamp = ".broken-" + timestamp();
    result.to = withSuffix(path, stamp);
    std::error_code ec;
    for (int n = 2; fs::exists(fs::symlink_status(result.to, ec)); ++n)
        result.to = withSuffix(path, fmt::format("{}-{}", stamp, n));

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

struct OtherKind {}; // a blob, written by something other than this store
using Stored = std::variant<std::int64_t, double, std::string, OtherKind>;

const char* kindName(const Stored& value) {
    constexpr const char* names[] = {"an int", "a float", "a string", "a blob"};
    return names[value.index()];
}

} // namespace

struct SettingsStore::Impl {
    Db db; // first member, so it closes after every statement is finalized
    fs::path path;
    Stmt get, set, erase, list, wipe;
    // Keys already reported as unreadable: a value read every frame warns once, not every frame.
    std::unordered_set<std::string> warned;

    // Opens and checks a file. On anything but Ok the connection is closed again before returning,
    // so the caller may rename the file.
    static Check open(const fs::path& file, std::unique_ptr<Impl>& out) {
        out.reset();
        auto impl = std::make_unique<Impl>();
        sqlite3* raw = nullptr;
        const int rc =
            sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        impl->db.reset(raw);
        if (rc != SQLITE_OK) return {Health::Unusable, sqlite3_errmsg(raw)};
        sqlite3_extended_result_codes(raw, 1);
        if (sqlite3_db_readonly(raw, "main") == 1) return {Health::Unusable, "the file is read-only"};
        sqlite3_busy_timeout(raw, kBusyTimeoutMs);
        keepLogOnClose(raw, true);

        Check check = checkFile(raw);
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

    int prepareStatements() {
        const std::pair<Stmt*, const char*> statements[] = {
            {&get, "SELECT value FROM settings WHERE key = ?1"},
            {&set, "INSERT INTO settings (key, value) VALUES (?1, ?2) "
                   "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
            {&erase, "DELETE FROM settings WHERE key = ?1"},
            {&list, "SELECT key FROM settings ORDER BY key"},
            {&wipe, "DELETE FROM settings"},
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

    void fail(std::string_view what) const {
        Log::error("settings store {}: could not {}: {}", where(), what, sqlite3_errmsg(db.get()));
    }

    void warnOnce(std::string_view key, std::string_view problem) {
        if (warned.emplace(key).second) Log::warn("setting \"{}\" {}; using the default", key, problem);
    }

    void warnKind(std::string_view key, const Stored& value, std::string_view wanted) {
        warnOnce(key, fmt::format("holds {} but is read as {}", kindName(value), wanted));
    }

    std::optional<Stored> lookup(std::string_view key) const {
        sqlite3_stmt* stmt = get.get();
        Reset reset{stmt};
        bindText(stmt, 1, key);
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) {
            fail(fmt::format("read \"{}\"", key));
            return std::nullopt;
        }
        switch (sqlite3_column_type(stmt, 0)) {
        case SQLITE_INTEGER: return Stored{static_cast<std::int64_t>(sqlite3_column_int64(stmt, 0))};
        case SQLITE_FLOAT: return Stored{sqlite3_column_double(stmt, 0)};
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0));
            return Stored{text ? std::string(text, size) : std::string()};
        }
        default: return Stored{OtherKind{}};
        }
    }

    bool write(std::string_view key, const std::variant<std::int64_t, double, std::string_view>& value) {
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
        fail(fmt::format("save \"{}\"", key));
        return false;
    }

    // Runs a statement that returns no rows, binding the key when the statement takes one.
    bool run(sqlite3_stmt* stmt, std::string_view what, std::string_view key = {}) {
        Reset reset{stmt};
        if (sqlite3_bind_parameter_count(stmt) > 0) bindText(stmt, 1, key);
        if (sqlite3_step(stmt) == SQLITE_DONE) return true;
        fail(what);
        return false;
    }
};

SettingsStore::SettingsStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;
SettingsStore::~SettingsStore() = default;

SettingsStore SettingsStore::openInMemory() {
    auto impl = std::make_unique<Impl>();
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    impl->db.reset(raw);
    if (rc == SQLITE_OK && createLayout(raw).health != Health::Ok) rc = SQLITE_ERROR;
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
        return openInMemory();
    };
    if (path.empty()) return inMemory("no location for the settings file (no home folder)");
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (ec)
        return inMemory(
            fmt::format("cannot create folder {}: {}", path.parent_path().string(), ec.message()));

    std::unique_ptr<Impl> impl;
    Check check = Impl::open(path, impl);
    if (check.health == Health::Broken) {
        const MovedAside aside = moveAside(path);
        if (!aside.error.empty())
            return inMemory(fmt::format("the file is damaged ({}) and {}", check.reason, aside.error));
        Log::warn("settings store {} is damaged ({}); moved it to {} and started a fresh store",
                  path.string(), check.reason, aside.to.string());
        check = Impl::open(path, impl);
    }
    switch (check.health) {
    case Health::Ok: return SettingsStore(std::move(impl));
    case Health::Newer:
        return inMemory(
            fmt::format("written by a newer version of the game ({}), left untouched", check.reason));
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
    if (const auto* number = std::get_if<std::int64_t>(&*value)) {
        if (*number >= INT_MIN && *number <= INT_MAX) return static_cast<int>(*number);
        impl_->warnOnce(key, fmt::format("holds {}, outside the range of an int", *number));
        return fallback;
    }
    impl_->warnKind(key, *value, "an int");
    return fallback;
}

float SettingsStore::getFloat(std::string_view key, float fallback) const {
    const auto value = impl_->lookup(key);
    if (!value) return fallback;
    if (const auto* number = std::get_if<double>(&*value)) {
        if (!std::isfinite(*number) || std::fabs(*number) <= std::numeric_limits<float>::max())
            return static_cast<float>(*number);
        impl_->warnOnce(key, fmt::format("holds {}, outside the range of a float", *number));
        return fallback;
    }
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

bool SettingsStore::setInt(std::string_view key, int value) { return impl_->write(key, std::int64_t{value}); }

bool SettingsStore::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Log::warn("setting \"{}\": NaN cannot be stored; the previous value stays", key);
        return false;
    }
    return impl_->write(key, static_cast<double>(value));
}

bool SettingsStore::setString(std::string_view key, std::string_view value) {
    return impl_->write(key, value);
}

bool SettingsStore::has(std::string_view key) const { return impl_->lookup(key).has_value(); }

bool SettingsStore::remove(std::string_view key) {
    return impl_->run(impl_->erase.get(), fmt::format("remove \"{}\"", key), key);
}

bool SettingsStore::clear() { return impl_->run(impl_->wipe.get(), "clear the store"); }

std::vector<std::string> SettingsStore::keys() const {
    std::vector<std::string> keys;
    sqlite3_stmt* stmt = impl_->list.get();
    Reset reset{stmt};
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        keys.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    }
    if (rc != SQLITE_DONE) impl_->fail("list the keys");
    return keys;
}

bool SettingsStore::persistent() const { return !impl_->path.empty(); }

const fs::path& SettingsStore::path() const { return impl_->path; }

} // namespace engine
