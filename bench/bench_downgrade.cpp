// Conversion RINEX 3.0x -> 2.11 (load, convert, write) on the generated 500 MB file and on the shared
// full-day file, timed against convbin doing the same conversion on the same file in the same run.
// Counters: our seconds and MB/s, convbin's seconds, the ratio, and our peak memory over the file size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_files.hpp"
#include "bench_support.hpp"
#include "engine/downgrade.hpp"
#include "engine/rinex_file.hpp"

extern char** environ;

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Runs convbin on `in` and returns its wall time in seconds (negative when it could not run).
double run_convbin(const fs::path& in, const fs::path& out) {
    std::vector<std::string> args{"convbin", "-r", "rinex", in.string(), "-v", "2.11", "-od", "-os", "-o", out.string()};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    int rc = posix_spawnp(&pid, "convbin", &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    double s = seconds_since(t0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1.0;
}

void BM_DowngradeTo211(benchmark::State& state, fs::path in) {
    if (in.empty() || !fs::exists(in)) {
        state.SkipWithError("input file missing");
        return;
    }
    double mb = static_cast<double>(fs::file_size(in)) / 1e6;
    fs::path out = bench::bench_dir() / (in.filename().string() + ".ours.11o");
    fs::path peer = bench::bench_dir() / (in.filename().string() + ".convbin.11o");
    double ours = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        engine::RinexFile f = engine::load_rinex_file(in);
        auto r = engine::downgrade_rinex(f.header_lines, f.data_lines, f.version, 2.11, "CPWYMNSLXIQ");
        engine::write_rinex_lines(out, r.header.views(), r.data.views(), f.src_newline);
        ours = seconds_since(t0);
        state.SetIterationTime(ours);
    }
    double theirs = run_convbin(in, peer);
    state.counters["ours_s"] = ours;
    state.counters["ours_MB_per_s"] = mb / ours;
    state.counters["convbin_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? theirs / ours : 0.0;
    state.counters["peak_over_file"] = static_cast<double>(bench::peak_rss_bytes()) / (mb * 1e6);
    fs::remove(out);
    fs::remove(peer);
}

}  // namespace

BENCHMARK_CAPTURE(BM_DowngradeTo211, full_day_30s, bench::full_day_real_file())->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DowngradeTo211, gen304_1s_500MB, bench::large_bench_files()[0].path)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
