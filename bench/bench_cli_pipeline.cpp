// The whole command-line pipeline as a user runs it (kelvora-cli: read, time window, thinning, removal of
// GLONASS, conversion to RINEX 2.11, write), against convbin doing the same job on the same file, on the
// generated 500 MB RINEX 3.04 file and on the unpacked full-day shared file. Both programs run as child
// processes: the figures are their wall times and their peak resident memory (from wait4), with the
// ratio of the times and our peak as a multiple of the file size. Beside it, a header-only edit and a
// conversion alone, each against a durable copy of the same file (dd with fsync) and the conversion
// against convbin, all as processes side by side in each iteration, each run starting with its input in
// the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_files.hpp"

extern char** environ;

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

struct ChildRun {
    double seconds = 0;
    std::uint64_t peak_bytes = 0;
    int status = -1;
};

// Reads a file through once, so that the run that follows finds it in the page cache whatever ran
// before (the jobs of several files do not all fit in this machine's cache, and the first of two
// programs reading the same file would otherwise pay the disk for both).
void warm_page_cache(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    static std::vector<char> block(std::size_t{4} << 20);
    while (::read(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
}

ChildRun run_child(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    ::sync();  // the previous run's output reaches the disk first, so neither run pays for the other's
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &fa, nullptr, args.data(), environ) != 0)
        throw std::runtime_error("cannot start " + argv[0]);
    posix_spawn_file_actions_destroy(&fa);
    ChildRun r;
    struct rusage ru {};
    wait4(pid, &r.status, 0, &ru);
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    r.peak_bytes = static_cast<std::uint64_t>(ru.ru_maxrss) * 1024;
    return r;
}

fs::path kelvora_cli() { return fs::read_symlink("/proc/self/exe").parent_path() / "kelvora-cli"; }

struct Job {
    fs::path in;
    std::string tfo, tlo;  // "YYYY-MM-DD HH:MM:SS"
    int interval;
};

void BM_CliPipelineVersusConvbin(benchmark::State& state, Job job) {
    const std::uint64_t size = fs::file_size(job.in);
    const fs::path ours = bench::bench_dir() / (job.in.filename().string() + ".cli.11o");
    const fs::path theirs = bench::bench_dir() / (job.in.filename().string() + ".convbin-cli.11o");
    auto dashed = [](std::string t) {
        t[10] = 'T';
        return "-" + t;
    };
    auto slashed = [](std::string t) {
        for (int i : {4, 7}) t[i] = '/';
        return t;
    };
    const std::vector<std::string> ours_cmd = {kelvora_cli().string(), "--in", "-" + job.in.string(),
                                               "--int", "-" + std::to_string(job.interval),
                                               "--tfo", dashed(job.tfo), "--tlo", dashed(job.tlo),
                                               "--del", "-R", "--rnxx", "-2.11", "-" + ours.string()};
    const std::vector<std::string> theirs_cmd = {"/usr/bin/convbin", "-r", "rinex", job.in.string(),
                                                 "-ts", slashed(job.tfo.substr(0, 10)), job.tfo.substr(11),
                                                 "-te", slashed(job.tlo.substr(0, 10)), job.tlo.substr(11),
                                                 "-ti", std::to_string(job.interval), "-y", "R", "-v", "2.11",
                                                 "-o", theirs.string()};
    ChildRun a, b;
    double ours_total = 0, theirs_total = 0;
    for (auto _ : state) {
        warm_page_cache(job.in);
        a = run_child(ours_cmd);
        if (a.status != 0) {
            state.SkipWithError("kelvora-cli failed");
            return;
        }
        warm_page_cache(job.in);
        b = run_child(theirs_cmd);
        state.SetIterationTime(a.seconds);
        ours_total += a.seconds;
        theirs_total += b.seconds;
    }
    const double runs = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["ours_s"] = ours_total / runs;  // means over the runs
    state.counters["convbin_s"] = theirs_total / runs;
    state.counters["ratio"] = theirs_total / ours_total;
    state.counters["ours_peak_MB"] = static_cast<double>(a.peak_bytes) / 1e6;
    state.counters["peak_x_file"] = static_cast<double>(a.peak_bytes) / static_cast<double>(size);
    state.counters["convbin_peak_MB"] = static_cast<double>(b.peak_bytes) / 1e6;
    state.counters["ours_out_MB"] = static_cast<double>(fs::file_size(ours)) / 1e6;
    state.counters["convbin_out_MB"] = fs::exists(theirs) ? static_cast<double>(fs::file_size(theirs)) / 1e6 : 0.0;
}

// A durable copy of `in` (dd with fsync, as our writer syncs too): the floor of any job that writes a
// file of that size.
ChildRun durable_copy(const fs::path& in, const fs::path& out) {
    return run_child({"/usr/bin/dd", "if=" + in.string(), "of=" + out.string(), "bs=4M", "conv=fsync", "status=none"});
}

// One kelvora-cli job against convbin (when given) and a durable copy, side by side in each iteration.
void BM_CliJobVersusPeers(benchmark::State& state, fs::path in, std::vector<std::string> job,
                          std::vector<std::string> convbin) {
    const std::uint64_t size = fs::file_size(in);
    const fs::path copy = bench::bench_dir() / (in.filename().string() + ".copy");
    std::vector<std::string> ours = {kelvora_cli().string(), "--in", "-" + in.string()};
    ours.insert(ours.end(), job.begin(), job.end());
    double t_ours = 0, t_convbin = 0, t_copy = 0;
    ChildRun a;
    for (auto _ : state) {
        warm_page_cache(in);
        a = run_child(ours);
        if (a.status != 0) {
            state.SkipWithError("kelvora-cli failed");
            return;
        }
        if (!convbin.empty()) {
            warm_page_cache(in);
            t_convbin += run_child(convbin).seconds;
        }
        warm_page_cache(in);
        t_copy += durable_copy(in, copy).seconds;
        t_ours += a.seconds;
        state.SetIterationTime(a.seconds);
    }
    const double runs = static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["ours_s"] = t_ours / runs;
    state.counters["copy_s"] = t_copy / runs;
    state.counters["x_copy"] = t_ours / t_copy;
    if (!convbin.empty()) state.counters["convbin_x"] = t_convbin / t_ours;
    state.counters["peak_x_file"] = static_cast<double>(a.peak_bytes) / static_cast<double>(size);
}

void register_header_edit(const std::string& label, const fs::path& in, int iterations) {
    const fs::path out = bench::bench_dir() / (in.filename().string() + ".job.out");
    benchmark::RegisterBenchmark(("HeaderEditVersusCopy/" + label).c_str(), BM_CliJobVersusPeers, in,
                                 std::vector<std::string>{"--mna", "-BENCH", "--outx", "-" + out.string()},
                                 std::vector<std::string>{})
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

void register_jobs(const std::string& label, const fs::path& in, int iterations) {
    const fs::path out = bench::bench_dir() / (in.filename().string() + ".job.out");
    register_header_edit(label, in, iterations);
    benchmark::RegisterBenchmark(("ConversionVersusConvbinAndCopy/" + label).c_str(), BM_CliJobVersusPeers, in,
                                 std::vector<std::string>{"--rnxx", "-2.11", "-" + out.string()},
                                 std::vector<std::string>{"/usr/bin/convbin", "-r", "rinex", in.string(), "-v", "2.11",
                                                          "-o", out.string() + ".convbin"})
        ->UseManualTime()
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond);
}

const bool registered = [] {
    const auto files = bench::large_bench_files();
    benchmark::RegisterBenchmark("CliPipeline/gen304_1s_500MB", BM_CliPipelineVersusConvbin,
                                 Job{files[0].path, "2024-03-01 01:00:00", "2024-03-01 18:00:00", 30})
        ->UseManualTime()
        ->Iterations(1)
        ->Unit(benchmark::kSecond);
    register_jobs("gen304_1s_500MB", files[0].path, 1);
    // The same file with "\r\n" line ends: its line ends are rewritten in memory, its body written from there.
    register_header_edit("gen304_1s_500MB_crlf", files[2].path, 1);
    const fs::path nya = bench::full_day_real_file();
    if (!nya.empty()) register_jobs("NYA100NOR_full_day", nya, 5);
    if (!nya.empty())
        benchmark::RegisterBenchmark("CliPipeline/NYA100NOR_full_day", BM_CliPipelineVersusConvbin,
                                     Job{nya, "2024-05-07 02:00:00", "2024-05-07 22:00:00", 60})
            ->UseManualTime()
            ->Iterations(3)
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
