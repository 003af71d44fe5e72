// One libFuzzer program per target: the build names the target in CRASHDOLL_FUZZ_TARGET.
#include "fuzz_targets.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const crashfuzz::Entry entry = [] {
        crashfuzz::Entry e = crashfuzz::find(CRASHDOLL_FUZZ_TARGET);
        if (!e) {
            std::fprintf(stderr, "no fuzz target named %s\n", CRASHDOLL_FUZZ_TARGET);
            std::abort();
        }
        return e;
    }();
    return entry(data, size);
}
