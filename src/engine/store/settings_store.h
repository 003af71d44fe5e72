#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Everything the player keeps between runs (coins, owned items, options, best scores) as keyed
// values in one SQLite file.
//
// Every setter is its own committed transaction, synced to disk before it returns true, so progress
// survives a crash or a power cut the moment it is made; writes are rare enough that this costs
// nothing. Nothing is cached here: every read goes to the file, so two holders of the same file agree.
//
// A key holds one kind of value: int, float or string. Reading an absent key, or a key as another
// kind than it was stored with, gives the caller's default; stored player data never stops the game.
//
// A file that is not a healthy store (not a database, damaged, or laid out by something else) is
// moved aside as <name>.broken-<yyyymmdd-hhmmss> and a fresh store starts, so the old bytes stay on
// disk for whoever wants to rescue them. When no file can be used at all the store lives in memory
// for the session, logged as an error. Main thread only.
class SettingsStore {
public:
    // Creates the file and its missing parent folders when needed. Never fails: see above.
    static SettingsStore openFile(const std::filesystem::path& path);
    static SettingsStore openInMemory();

    // dataDir/settings.db when a data folder is given, else $XDG_DATA_HOME/crashdoll/settings.db,
    // else ~/.local/share/crashdoll/settings.db; empty when there is no home folder either.
    static std::filesystem::path defaultPath(const std::filesystem::path& dataDir = {});

    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;
    ~SettingsStore(); // a moved-from store may only be destroyed or assigned to

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;

    // True once the value is on disk (in memory: stored). Failures are logged.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value); // NaN is refused: it cannot be stored
    bool setString(std::string_view key, std::string_view value);

    bool has(std::string_view key) const;
    bool remove(std::string_view key); // true also when there was nothing to remove
    bool clear();
    std::vector<std::string> keys() const; // sorted, for debugging and tools

    // False for an in-memory store, including one that stands in for a file that could not be used.
    bool persistent() const;
    const std::filesystem::path& path() const; // empty when in memory

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
