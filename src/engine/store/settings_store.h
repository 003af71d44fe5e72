#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Everything the player keeps between runs (coins, owned items, options, best scores) as keyed
// values in one SQLite file, which several copies of the game (headless runs, a window, tools) may
// share at once.
//
// Every write is a committed transaction, synced to disk before it returns true, so progress
// survives a crash or a power cut the moment it is made. A read-modify-write goes through update(),
// which holds the file's write lock from its first read to its commit: another copy of the game can
// never slip a write in between, so two copies crediting coins never lose each other's credits.
// Nothing is cached here: every read goes to the file, so two holders of the same file agree.
//
// A write that cannot reach the file (another program holds the lock past the wait, the disk is
// full) is not dropped: it is kept and tried again, first thing, at every later write, at flush()
// and when the store closes. Until then reads show it on top of the file, and allSaved() is false.
//
// A key holds one kind of value: int, float or string. Reading an absent key gives the caller's
// default. A value stored as another kind is read as its plain meaning when it has one (the text
// "4130" or the float 4130.0 read as the int 4130, an int read as a float); otherwise it reads as the
// default, and before anything is written over it its old value is copied to a note next to the file
// (<name>.broken-<yyyymmdd-hhmmss>.txt), so stored player data never stops the game and is never lost.
//
// A file that is not a healthy store (not a database, damaged, or laid out by something else) is
// moved aside as <name>.broken-<yyyymmdd-hhmmss> and a fresh store starts, so the old bytes stay on
// disk for whoever wants to rescue them. Opening is serialised between copies of the game by a lock
// on the folder, so a store that another copy is still creating is never taken for a damaged one.
// A read-only file or folder is read as it is and the session plays on a copy in memory. When no
// file can be used at all the store lives in memory for the session. Both are logged as errors.
// Main thread only.
class SettingsStore {
public:
    // A change of several values made as one transaction. It must only read and write the store it
    // is given, and may run more than once (again when a save is retried, and on a preview of the
    // unsaved changes), so it captures what it needs by value.
    using Change = std::function<void(SettingsStore&)>;

    // Creates the file and its missing parent folders when needed. Never fails: see above.
    static SettingsStore openFile(const std::filesystem::path& path);
    static SettingsStore openInMemory();

    // dataDir/settings.db when a data folder is given, else $XDG_DATA_HOME/crashdoll/settings.db,
    // else ~/.local/share/crashdoll/settings.db; empty when there is no home folder either.
    static std::filesystem::path defaultPath(const std::filesystem::path& dataDir = {});

    // How long a store opened afterwards waits for another copy of the game to release the file
    // before a write is kept for later (default 5 s). Tests shorten it.
    static void setLockWait(std::chrono::milliseconds wait);

    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;
    ~SettingsStore(); // tries the unsaved changes once more; a moved-from store may only be destroyed

    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.0f) const;
    std::string getString(std::string_view key, std::string_view fallback = {}) const;

    // True once the value is on disk (in memory: stored). A false write is kept and retried; see
    // above. Inside update() they are part of its transaction.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value); // NaN is refused: it cannot be stored
    bool setString(std::string_view key, std::string_view value);

    bool has(std::string_view key) const;
    bool remove(std::string_view key); // true also when there was nothing to remove
    bool clear();
    std::vector<std::string> keys() const; // sorted, for debugging and tools

    // Runs `change` as one transaction that sees the file as it is now, and commits it. True once
    // it is on disk; false when it is kept for later. Either way `change` has run at least once
    // before this returns (on the file, or on a preview of it with every unsaved change), so the
    // caller can read what it did. Called from inside a change, it joins that transaction.
    bool update(Change change);

    // Moves on with every change of `key` made through this store (saved or kept for later), never
    // with another copy's: a caller that keeps a value it read can tell its own writes went past it.
    std::uint64_t changeCount(std::string_view key) const;

    // Tries the unsaved changes again; true when none are left.
    bool flush();
    // Changes made this session that are not on disk yet.
    std::size_t unsavedChanges() const;
    // True when everything written this session was kept where it was meant to go: nothing is
    // unsaved, and the store is not a stand-in for a file that could not be used (or was read-only).
    bool allSaved() const;

    // False for an in-memory store, including one that stands in for a file that could not be used.
    bool persistent() const;
    const std::filesystem::path& path() const; // empty when in memory

private:
    struct Impl;
    explicit SettingsStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
