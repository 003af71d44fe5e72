// Cost of the settings store's reads and writes. Player data reads the store on every access (the
// sound option before every sound, the coin balance for every price button), so a read must stay far
// below a frame; a write syncs to disk and is meant to be rare (a purchase, the end of a round).
#include "engine/store/settings_store.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using engine::SettingsStore;

enum class Backing { Memory, File };

// A store in a folder of its own (under $TMPDIR), removed when the benchmark ends.
class BenchStore {
public:
    explicit BenchStore(Backing backing) : store_(open(backing, folder_)) {
        // A store the size a player's reaches: options, lists and one counter per unlock mission.
        for (int i = 0; i < 100; ++i) store_.setInt("UnlockMission:DOLL:" + std::to_string(i), i);
        store_.setString("ShopItemOwned", "LEVEL0-DOLL0-VEHICLE3-KIT2-PROP1-LEVEL4");
        store_.setInt("Coin", 250);
    }
    ~BenchStore() {
        if (!folder_.empty()) fs::remove_all(folder_);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    SettingsStore& store() { return store_; }

private:
    static SettingsStore open(Backing backing, fs::path& folder) {
        if (backing == Backing::Memory) return SettingsStore::openInMemory();
        std::string pattern = (fs::temp_directory_path() / "crashdoll-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder = pattern;
        return SettingsStore::openFile(folder / "settings.db");
    }

    fs::path folder_;
    SettingsStore store_;
};

void BM_SetInt(benchmark::State& state, Backing backing) {
    BenchStore bench(backing);
    if (backing == Backing::File && !bench.store().persistent()) state.SkipWithError("no store file");
    int coins = 0;
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().setInt("Coin", ++coins));
}
BENCHMARK_CAPTURE(BM_SetInt, memory, Backing::Memory);
BENCHMARK_CAPTURE(BM_SetInt, file, Backing::File)->UseRealTime();

void BM_GetInt(benchmark::State& state, Backing backing) {
    BenchStore bench(backing);
    if (backing == Backing::File && !bench.store().persistent()) state.SkipWithError("no store file");
    for (auto _ : state) benchmark::DoNotOptimize(bench.store().getInt("Coin"));
}
BENCHMARK_CAPTURE(BM_GetInt, memory, Backing::Memory);
BENCHMARK_CAPTURE(BM_GetInt, file, Backing::File);

} // namespace

BENCHMARK_MAIN();
