// Parallel efficiency of the crash lab: one grid played on 1 and on 8 workers. The figure that
// matters is rounds per second at 8 divided by 8 times rounds per second at 1 (aim: 0.8 or more on
// a quiet machine); it only means something when the machine's other work leaves 8 cores free, so
// read the load (`uptime`) beside it.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// 48 rounds: three levels, on foot and on three vehicles, two powers, two seeds.
constexpr int kRounds = 48;

bool playGrid(int jobs, const std::string& report) {
    std::vector<std::string> args{
        CRASHDOLL_BINARY, "--batch", "--levels", "0-2",    "--vehicles",         "-1,0,3,9", "--powers",
        "0.5,1",          "--seeds", "1-2",      "--jobs", std::to_string(jobs), "--report", report};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The lab's table is not part of the measurement.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_LabGrid(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    const std::string report = (std::filesystem::temp_directory_path() /
                                ("crashdoll-lab-bench-" + std::to_string(getpid()) + ".json"))
                                   .string();
    for (auto _ : state)
        if (!playGrid(jobs, report)) {
            state.SkipWithError("the lab failed");
            break;
        }
    std::error_code ec;
    std::filesystem::remove(report, ec);
    state.SetItemsProcessed(state.iterations() * kRounds);
    state.counters["roundsPerSecondPerJob"] = benchmark::Counter(
        static_cast<double>(kRounds) / jobs, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_LabGrid)->Arg(1)->Arg(8)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);

} // namespace

BENCHMARK_MAIN();
