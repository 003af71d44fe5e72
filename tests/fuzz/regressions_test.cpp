#include "fuzz_targets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Every input a fuzzer once broke the game with (and the seeds it starts from) is replayed through
// the same entry, here in every build, so a fixed fault stays fixed: fuzz/regressions/<target>/ and
// fuzz/corpus/<target>/.
TEST(FuzzRegressions, EveryKeptInputRunsCleanlyThroughItsTarget) {
    const std::filesystem::path root = CRASHDOLL_FUZZ_DIR;
    int replayed = 0;
    for (const char* folder : {"regressions", "corpus"}) {
        if (!std::filesystem::exists(root / folder)) continue;
        for (const auto& dir : std::filesystem::directory_iterator(root / folder)) {
            if (!dir.is_directory()) continue;
            const std::string target = dir.path().filename().string();
            const crashfuzz::Entry entry = crashfuzz::find(target);
            ASSERT_NE(entry, nullptr) << "no fuzz target named " << target;
            for (const auto& file : std::filesystem::directory_iterator(dir.path())) {
                SCOPED_TRACE(file.path().string());
                std::ifstream in(file.path(), std::ios::binary);
                const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
                EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
                ++replayed;
            }
        }
    }
    EXPECT_GT(replayed, 0);
}
