/*
 * Plays a grid of rounds by running this same program once per round in a child process, and
 * merges the reports of earlier runs. runBatch checks the options, builds the grid, queues the
 * rounds of its shard and keeps up to a set number of workers going. A single thread polls their
 * pipes, stops those that overrun and reaps the rest, so the list of running workers needs no
 * lock. A finished worker's output becomes an outcome in finish, and the outcomes become the
 * report that emit prints or writes. runMerge starts no workers and ends in the same emit.
 */
#include "game/lab_batch.h"

#include "engine/app/app.h"
#include "engine/app/options.h"
#include "engine/core/log.h"
#include "game/lab/lab_grid.h"
#include "game/lab/lab_report.h"
#include "game/progression/game_flow_data.h"
#include "game/systems.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

// Handed to posix_spawn so that a worker gets the environment of this process.
extern char** environ;

namespace game {
namespace {

using Clock = std::chrono::steady_clock;

// A command as a person would paste it into a shell.
std::string shellQuoted(const std::string& word) {
    // An empty word must be quoted too, or it would vanish from the pasted command and shift the
    // arguments after it.
    if (!word.empty() &&
        word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./=:,+") ==
            std::string::npos)
        return word;
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'.
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// This text is for the report alone. The worker itself is started from the unquoted list, so
// quoting here cannot change what it receives.
std::string commandLine(const std::string& program, const std::vector<std::string>& args) {
    std::string out = shellQuoted(program);
    for (const std::string& a : args) out += " " + shellQuoted(a);
    return out;
}

// On Linux this link names the running binary, so workers run the same program whatever name or
// directory it was started from.
std::string selfPath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("crashdoll") : p.string();
}

// One round in its worker process; its output is read as it comes so a full pipe never stalls it.
struct Worker {
    LabOutcome outcome;
    pid_t pid = -1;
    // The parent's read ends of the two pipes. -1 means closed, and both being -1 is the sign that
    // the worker can be reaped.
    int out = -1, err = -1;
    std::string stdoutText, stderrTail;
    Clock::time_point started;
    // Set once the worker has been sent SIGKILL: it is then reaped without waiting for its
    // streams, and finish ignores its output.
    bool killed = false;
};

// On success w owns the two read ends and its clock is running. On failure the descriptors opened
// here are closed again, w.pid is -1 and error says why.
bool spawnWorker(const std::string& program, const std::vector<std::string>& args, Worker& w,
                 std::string& error) {
    int outPipe[2], errPipe[2];
    // Close-on-exec keeps these ends out of workers started later. One that inherited a write end
    // would hold this stream open after its own worker had gone. The copies that adddup2 makes on
    // 1 and 2 do not carry the flag, so the worker keeps those.
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        close(outPipe[0]);
        close(outPipe[1]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Without this the workers would share this process's standard input and could take what is
    // typed there.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    // The argument list goes to the program as it is: no shell reads it.
    std::vector<char*> argv;
    // The pointers borrow from program and args, which must outlive the spawn call. The cast is
    // there for the signature; posix_spawn does not change the strings.
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const int rc = posix_spawn(&w.pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must let go of the write ends. While it held them, the read ends would never
    // report the end of the stream.
    close(outPipe[1]);
    close(errPipe[1]);
    // posix_spawn returns its error number instead of setting errno.
    if (rc != 0) {
        error = std::strerror(rc);
        close(outPipe[0]);
        close(errPipe[0]);
        w.pid = -1;
        return false;
    }
    w.out = outPipe[0];
    w.err = errPipe[0];
    w.started = Clock::now();
    return true;
}

// Reads what is there; false at the end of the stream.
bool drain(int fd, std::string& into, std::size_t keepTail) {
    // One read a call, at most 8192 bytes. The pipe is a blocking one, so call this only after
    // poll has reported something on it; what is left is picked up on the next turn.
    char buf[8192];
    const ssize_t n = read(fd, buf, sizeof buf);
    // An interrupted read is not the end: the stream stays open and is tried again. A read of 0 or
    // another error ends it.
    if (n <= 0) return n < 0 && (errno == EINTR || errno == EAGAIN);
    into.append(buf, static_cast<std::size_t>(n));
    // Keeps the latest bytes only: with a limit of 2000, 1990 held and 50 new, the first 40 go. A
    // limit of 0 keeps everything.
    if (keepTail && into.size() > keepTail) into.erase(0, into.size() - keepTail);
    return true;
}

void finish(Worker& w, int status) {
    LabOutcome& o = w.outcome;
    // Comes before the signal test, because a worker stopped for overrunning also died of a signal
    // and would otherwise be reported as a crash.
    if (w.killed) {
        o.ok = false;
        o.reason = "no result after the round time limit; the worker was stopped";
        return;
    }
    if (WIFSIGNALED(status)) {
        o.ok = false;
        o.reason =
            fmt::format("the worker died of signal {} ({})", WTERMSIG(status), strsignal(WTERMSIG(status)));
        return;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    readRoundOutput(w.stdoutText, code, o);
    // The last line on stderr usually says more than the exit code: "exit 1" with stderr ending in
    // "bad map" becomes "exit 1: bad map".
    if (!o.ok && !w.stderrTail.empty()) {
        std::string last = w.stderrTail;
        while (!last.empty() && last.back() == '\n') last.pop_back();
        if (auto nl = last.rfind('\n'); nl != std::string::npos) last = last.substr(nl + 1);
        o.reason += ": " + last;
    }
}

void progressBar(std::size_t done, std::size_t total, std::size_t failed, double seconds) {
    constexpr int width = 30;
    // Multiplied before dividing, as done / total alone would be 0 until the end: 45 of 120 gives
    // 30 * 45 / 120 = 11 marks. done must not exceed total, or the count of dots would go
    // negative; an empty batch shows a full bar.
    const int filled = total ? static_cast<int>(width * done / total) : width;
    std::fprintf(stderr, "\r[%s%s] %zu/%zu rounds, %.1f/s, %zu failed ", std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), done, total, seconds > 0 ? done / seconds : 0.0,
                 failed);
    std::fflush(stderr);
}

// Written beside its place and moved in, so a reader (or a second lab) never sees half a report.
bool writeReport(const std::string& file, const nlohmann::json& report) {
    // The process id keeps two labs writing the same report from sharing a temporary file. It lies
    // in the same directory, so the rename stays within one file system and replaces the old
    // report in one step.
    const std::string tmp = file + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out) return false;
        out << report.dump(1) << "\n";
        // Buffered writing can hide a full disk until the flush, so the stream is tested here,
        // before the old report is replaced. The block then closes the file ahead of the rename.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

// Returns the exit code for a bad command line, so that a caller can print and return in one
// statement.
int usage(const std::string& message) {
    std::fprintf(stderr, "crashdoll: %s\n", message.c_str());
    return engine::kUsageError;
}

// The table goes to stderr even when the report goes to stdout, which leaves stdout as one line of
// JSON for another program to read.
int emit(const nlohmann::json& report, const std::string& file) {
    std::fprintf(stderr, "%s", labTable(report).c_str());
    if (file.empty()) {
        std::cout << report.dump() << std::endl;
    } else if (!writeReport(file, report)) {
        std::fprintf(stderr, "crashdoll: the report could not be written to %s\n", file.c_str());
        return 1;
    }
    return 0;
}

} // namespace

// Everything that can be refused is checked before the first worker starts, so a bad option costs
// no played rounds.
int runBatch(engine::App& app, const GameOptions& o) {
    std::optional<LabShard> shard;
    // An empty option leaves shard unset, which means the whole grid. The assignment inside the
    // condition parses only when there is text.
    if (!o.shard.empty() && !(shard = parseShard(o.shard)))
        return usage("--shard needs K/N with 1 <= K <= N, as in --shard 2/4, not \"" + o.shard.substr(0, 24) +
                     "\"");
    // Each worker holds two pipes; far past the cores they only wait, and the open files run out.
    if (o.jobs < 0 || o.jobs > 256) return usage("--jobs needs a number of workers from 1 to 256");
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(o.roundTimeout > 0.0f && o.roundTimeout <= 3600.0f))
        return usage("--round-timeout needs seconds above 0, up to 3600");

    // The ids "all" stands for come from the catalogue this run would play.
    GameFlowData* data = ensurePersistentSystems(app.scenes().current(), o);
    if (!data) return 1;
    std::vector<int> levels, dolls, vehicles, kits;
    for (const auto& l : data->levelList) levels.push_back(l.levelID);
    std::sort(levels.begin(), levels.end());
    for (const auto& e : data->dollPoolPrefab) dolls.push_back(e.id);
    for (const auto& e : data->vehiclePoolPrefab) vehicles.push_back(e.id);
    for (const auto& e : data->kitPoolPrefab) kits.push_back(e.id);

    LabGrid grid;
    std::string error;
    // Parses one list and checks its ids against the catalogue. -1 stands for none and passes only
    // where noneAllowed is set, for vehicles and kits. On false the message has already been
    // printed.
    auto ids = [&](const char* option, const char* noun, const std::string& text, const std::vector<int>& all,
                   bool noneAllowed, std::vector<int>& into) {
        auto list = parseIdList(text, all, error);
        if (!list) return usage(std::string(option) + ": " + error), false;
        for (int id : *list)
            if (!(id == -1 && noneAllowed) && std::find(all.begin(), all.end(), id) == all.end()) {
                usage(fmt::format("{}: there is no {} with id {}", option, noun, id));
                return false;
            }
        into = *list;
        return true;
    };
    // The chain stops at the first bad list, so one message is printed.
    if (!ids("--levels", "level", o.levels, levels, false, grid.levels) ||
        !ids("--vehicles", "vehicle", o.vehicles, vehicles, true, grid.vehicles) ||
        !ids("--dolls", "doll", o.dolls, dolls, false, grid.dolls) ||
        !ids("--kits", "kit", o.kits, kits, true, grid.kits))
        return engine::kUsageError;
    auto powers = parseNumberList(o.powers, 0.0f, 1.0f, error);
    if (!powers) return usage("--powers: " + error);
    grid.powers = *powers;
    auto seeds = parseSeedList(o.seeds, error);
    if (!seeds) return usage("--seeds: " + error);
    grid.seeds = *seeds;
    // The report keeps every round; a million of them is already a report of a few hundred MB.
    if (grid.size() > 1'000'000)
        return usage("the grid has more than a million rounds: make the lists shorter");

    std::deque<LabRound> queue;
    // The index runs over the whole grid and the shard picks from it, so a round has the same
    // index in a slice as in a full run. Merging depends on that.
    for (std::size_t i = 0; i < grid.size(); ++i)
        if (!shard || shard->contains(i)) queue.push_back(labRound(grid, i));
    const std::size_t total = queue.size();
    // hardware_concurrency may return 0 when the count is unknown, and with 0 jobs the loop below
    // would never start a worker.
    const int jobs =
        o.jobs > 0 ? o.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const std::string program = selfPath();
    // The bar redraws its line with carriage returns, which would clutter a log file.
    const bool bar = isatty(STDERR_FILENO);
    const auto timeLimit = std::chrono::duration<double>(o.roundTimeout);

    std::vector<LabOutcome> outcomes;
    std::vector<Worker> running;
    std::size_t failed = 0;
    const auto start = Clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    // Each turn fills the free slots, waits for output, reads it, stops workers past their time
    // and reaps the finished ones. It ends once nothing is queued or running.
    while (!queue.empty() || !running.empty()) {
        while (!queue.empty() && static_cast<int>(running.size()) < jobs) {
            Worker w;
            w.outcome.round = queue.front();
            queue.pop_front();
            const auto args = roundArguments(w.outcome.round, o.mods);
            w.outcome.command = commandLine(program, args);
            std::string spawnError;
            // A failed start is recorded as a failed round, with its command, and the next round
            // is tried; ok is still false by default.
            if (!spawnWorker(program, args, w, spawnError)) {
                w.outcome.reason = "the worker could not be started: " + spawnError;
                outcomes.push_back(w.outcome);
                ++failed;
                continue;
            }
            running.push_back(std::move(w));
        }
        // Built anew each turn, with worker i at 2i and 2i + 1. No worker may be added or removed
        // until the read loop is done, or the entries would no longer match. A closed stream keeps
        // its place with -1, which poll skips.
        std::vector<pollfd> fds;
        for (const Worker& w : running) {
            fds.push_back({w.out, POLLIN, 0});
            fds.push_back({w.err, POLLIN, 0});
        }
        // A worker whose output has ended is about to exit: look again at once rather than leave
        // its slot idle until the next output of the others.
        const bool exiting = std::any_of(running.begin(), running.end(),
                                         [](const Worker& w) { return w.out < 0 && w.err < 0; });
        // The 200 ms cap also bounds how late a silent worker's overrun is noticed, since no
        // output would wake the poll.
        poll(fds.data(), fds.size(), exiting ? 1 : 200);
        for (std::size_t i = 0; i < running.size(); ++i) {
            Worker& w = running[i];
            // The end of a pipe can be reported as POLLHUP without POLLIN; testing POLLIN alone
            // would leave the stream open for good.
            if (w.out >= 0 && (fds[2 * i].revents & (POLLIN | POLLHUP | POLLERR)) &&
                !drain(w.out, w.stdoutText, 0)) {
                close(w.out);
                w.out = -1;
                fds[2 * i].fd = -1;
            }
            if (w.err >= 0 && (fds[2 * i + 1].revents & (POLLIN | POLLHUP | POLLERR)) &&
                !drain(w.err, w.stderrTail, 2000)) {
                close(w.err);
                w.err = -1;
            }
            // A worker that hangs is stopped; its round is a failure and the batch goes on.
            if (!w.killed && Clock::now() - w.started > timeLimit) {
                kill(w.pid, SIGKILL);
                w.killed = true;
            }
        }
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            // Reaped once both streams have ended (or it was stopped): the output is complete.
            if ((it->out >= 0 || it->err >= 0) && !it->killed) {
                ++it;
                continue;
            }
            // A worker can close its streams a moment before it exits, so WNOHANG leaves it for
            // the next turn. A killed one is waited for, as SIGKILL cannot be ignored.
            if (waitpid(it->pid, &status, it->killed ? 0 : WNOHANG) <= 0) {
                ++it;
                continue;
            }
            // A stopped worker may still have its pipes open here; closing them keeps descriptors
            // from piling up over a long batch.
            if (it->out >= 0) close(it->out);
            if (it->err >= 0) close(it->err);
            finish(*it, status);
            // ok is settled by finish just above and must be read before the outcome is moved out.
            if (!it->outcome.ok) ++failed;
            outcomes.push_back(std::move(it->outcome));
            it = running.erase(it);
            if (bar) progressBar(outcomes.size(), total, failed, elapsed());
        }
    }
    if (bar) std::fprintf(stderr, "\n");
    const nlohmann::json report = labReport(grid, std::move(outcomes), shard, elapsed(), jobs);
    const int written = emit(report, o.report);
    if (written != 0) return written;
    // The run counts as failed when a round did, though the report has been delivered by then.
    return report["failures"].empty() && report["nonFinite"] == 0 ? 0 : 1;
}

// Needs no catalogue, only the files. One that cannot be opened is a usage error, while bad JSON
// or slices that do not fit together return 1.
int runMerge(const GameOptions& o) {
    std::vector<nlohmann::json> slices;
    for (const std::string& file : o.merge) {
        std::ifstream in(file);
        if (!in) return usage("--merge: cannot read " + file);
        try {
            slices.push_back(nlohmann::json::parse(in));
        } catch (const nlohmann::json::exception&) {
            std::fprintf(stderr, "crashdoll: --merge: %s is not JSON\n", file.c_str());
            return 1;
        }
    }
    std::string error;
    auto merged = mergeLabReports(slices, error);
    if (!merged) {
        std::fprintf(stderr, "crashdoll: --merge: %s\n", error.c_str());
        return 1;
    }
    const int written = emit(*merged, o.report);
    if (written != 0) return written;
    // Judged by the same rule as a batch, so a failure in one slice makes the merge return 1 even
    // though the slices joined well.
    return (*merged)["failures"].empty() && (*merged)["nonFinite"] == 0 ? 0 : 1;
}

} // namespace game
