// Load + split + count of large observation files, the write-back of a loaded file, and a plain read of
// the same bytes as the floor. Files of 500 MB are generated once (RINEX 3.04 and 2.11 at 1 s, and a CRLF
// copy of the 3.04 one) into $KELVORA_BENCH_DIR (default: the system's temporary folder/kelvora-bench),
// plus the largest shared real file. Each benchmark reports MB/s and the peak resident memory of its
// runs, also as a ratio to the file size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/rinex_generator.hpp"
#include "bench_support.hpp"
#include "engine/rinex_file.hpp"
#include "engine/time_bounds.hpp"

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

constexpr std::uint64_t TARGET_BYTES = 500'000'000;

fs::path bench_dir() {
    const char* env = std::getenv("KELVORA_BENCH_DIR");
    fs::path d = env && *env ? fs::path(env) : fs::temp_directory_path() / "kelvora-bench";
    fs::create_directories(d);
    return d;
}

// Peak resident memory since the last reset (VmHWM), in bytes; the reset needs Linux 4.0 or later.
// A field of /proc/self/status in bytes ("VmHWM:", "VmRSS:"), 0 when absent.
std::uint64_t status_bytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field) {
            std::uint64_t kb = 0;
            in >> kb;
            return kb * 1024;
        }
        std::string rest;
        std::getline(in, rest);
    }
    return 0;
}

// Resident memory when the peak was last reset, so that the report can tell what a run added.
std::uint64_t g_rss_at_reset = 0;

void reset_peak_rss() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
    g_rss_at_reset = status_bytes("VmRSS:");
}

std::uint64_t peak_rss_since_reset() {
    std::uint64_t hwm = status_bytes("VmHWM:");
    return hwm ? hwm : bench::peak_rss_bytes();
}

// Generates a file unless a complete one (marked by a ".done" file) is already there.
fs::path generated(const std::string& name, const bench::RinexGenOptions& opt) {
    fs::path p = bench_dir() / name;
    fs::path done = p;
    done += ".done";
    if (fs::exists(p) && fs::exists(done)) return p;
    std::fprintf(stderr, "generating %s ...\n", p.c_str());
    bench::generate_rinex_obs(p, opt);
    std::ofstream(done) << "ok\n";
    return p;
}

fs::path unpacked_real_file() {
    fs::path gz = bench::shared_data("rinex/NYA100NOR_S_20241280000_01D_30S_MO.rnx.gz");
    fs::path out = bench_dir() / "NYA100NOR_S_20241280000_01D_30S_MO.rnx";
    if (fs::exists(out)) return out;
    gzFile f = gzopen(gz.c_str(), "rb");
    if (!f) return {};
    std::ofstream o(out, std::ios::binary);
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) o.write(buf, n);
    gzclose(f);
    return out;
}

void report(benchmark::State& state, std::uint64_t size, std::uint64_t peak) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    // Peak of the whole process, and what the runs added on top of the memory held before them.
    const std::uint64_t added = peak > g_rss_at_reset ? peak - g_rss_at_reset : 0;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["added_MB"] = static_cast<double>(added) / 1e6;
    state.counters["added_x_file"] = static_cast<double>(added) / static_cast<double>(size);
}

// One plain read of the whole file into fresh memory: the floor of any load.
void plain_read(const fs::path& path, std::uint64_t size) {
    std::unique_ptr<char[]> buf(new char[size]);
    int fd = ::open(path.c_str(), O_RDONLY);
    std::uint64_t got = 0;
    while (fd >= 0 && got < size) {
        ssize_t r = ::read(fd, buf.get() + got, size - got);
        if (r <= 0) break;
        got += static_cast<std::uint64_t>(r);
    }
    if (fd >= 0) ::close(fd);
    benchmark::DoNotOptimize(buf.get()[got / 2]);
}

void BM_PlainRead(benchmark::State& state, fs::path path) {
    const std::uint64_t size = fs::file_size(path);
    plain_read(path, size);  // warm-up: page cache and first touch of memory
    reset_peak_rss();
    for (auto _ : state) plain_read(path, size);
    report(state, size, peak_rss_since_reset());
}

void BM_LoadSplitCount(benchmark::State& state, fs::path path) {
    const std::uint64_t size = fs::file_size(path);
    {
        engine::RinexFile warm = engine::load_rinex_file(path);  // warm-up, as for the plain read
        benchmark::DoNotOptimize(warm.version);
    }
    reset_peak_rss();
    std::int64_t epochs = 0;
    for (auto _ : state) {
        engine::RinexFile f = engine::load_rinex_file(path);
        epochs = engine::count_epochs(f.data_lines, f.version);
        benchmark::DoNotOptimize(epochs);
    }
    report(state, size, peak_rss_since_reset());
    state.counters["epochs"] = static_cast<double>(epochs);
}

void BM_TimeBounds(benchmark::State& state, fs::path path) {
    const std::uint64_t size = fs::file_size(path);
    engine::RinexFile f = engine::load_rinex_file(path);
    for (auto _ : state) {
        auto b = engine::compute_time_bounds(f.data_lines, f.version);
        benchmark::DoNotOptimize(b);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_WriteBack(benchmark::State& state, fs::path path) {
    const std::uint64_t size = fs::file_size(path);
    fs::path out = bench_dir() / ("written-" + path.filename().string());
    reset_peak_rss();
    engine::RinexFile f = engine::load_rinex_file(path);
    for (auto _ : state) engine::write_rinex_file(out, f);
    report(state, size, peak_rss_since_reset());
    fs::remove(out);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Input {
        std::string label;
        fs::path path;
    };
    std::vector<Input> inputs;
    bench::RinexGenOptions v3;
    v3.version = 3.04;
    v3.target_bytes = TARGET_BYTES;
    inputs.push_back({"gen304_1s_500MB", generated("gen304_1s_500MB.rnx", v3)});
    bench::RinexGenOptions v2 = v3;
    v2.version = 2.11;
    inputs.push_back({"gen211_1s_500MB", generated("gen211_1s_500MB.24o", v2)});
    bench::RinexGenOptions crlf = v3;
    crlf.newline = "\r\n";
    inputs.push_back({"gen304_1s_500MB_crlf", generated("gen304_1s_500MB_crlf.rnx", crlf)});
    if (fs::path real = unpacked_real_file(); !real.empty()) inputs.push_back({"real_NYA100_30s", real});

    for (const Input& in : inputs) {
        benchmark::RegisterBenchmark(("PlainRead/" + in.label).c_str(), BM_PlainRead, in.path)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
        benchmark::RegisterBenchmark(("LoadSplitCount/" + in.label).c_str(), BM_LoadSplitCount, in.path)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
        benchmark::RegisterBenchmark(("TimeBounds/" + in.label).c_str(), BM_TimeBounds, in.path)
            ->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark(("WriteBack/" + in.label).c_str(), BM_WriteBack, in.path)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
