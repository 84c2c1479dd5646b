// The body signal scan on large files: a generated 500 MB RINEX 3.04 file at 1 s (the target is 500 MB/s
// on one core), the same in RINEX 2.11, and the largest real file. The files are loaded once; each run
// scans the shared lines, as the window's worker does. The generated files are shared with the other
// engine benchmarks in $KELVORA_BENCH_DIR (default: the system's temporary folder/kelvora-bench).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/rinex_generator.hpp"
#include "bench_support.hpp"
#include "engine/rinex_file.hpp"
#include "engine/signal_presence.hpp"
#include "engine/signal_scan.hpp"

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

fs::path bench_file(const std::string& name) {
    const char* env = std::getenv("KELVORA_BENCH_DIR");
    fs::path d = env && *env ? fs::path(env) : fs::temp_directory_path() / "kelvora-bench";
    fs::create_directories(d);
    return d / name;
}

// A generated file, made once (a ".done" marker tells a complete one from an interrupted one).
fs::path generated(const std::string& name, double version) {
    const fs::path p = bench_file(name);
    if (!fs::exists(fs::path(p.string() + ".done"))) {
        std::fprintf(stderr, "generating %s ...\n", p.c_str());
        bench::RinexGenOptions opt;
        opt.version = version;
        opt.target_bytes = 500'000'000;
        bench::generate_rinex_obs(p, opt);
        std::ofstream(p.string() + ".done") << "ok\n";
    }
    return p;
}

// The largest real file, unpacked once; empty when the shared data are missing.
fs::path real_file() {
    const fs::path out = bench_file("NYA100NOR_S_20241280000_01D_30S_MO.rnx");
    if (fs::exists(out)) return out;
    gzFile in = gzopen(bench::shared_data("rinex/NYA100NOR_S_20241280000_01D_30S_MO.rnx.gz").c_str(), "rb");
    if (!in) return {};
    const fs::path part = out.string() + ".part";
    {
        std::ofstream o(part, std::ios::binary);
        char buf[1 << 16];
        for (int n; (n = gzread(in, buf, sizeof buf)) > 0;) o.write(buf, n);
    }
    gzclose(in);
    fs::rename(part, out);
    return out;
}

void BM_SignalScan(benchmark::State& state, fs::path path) {
    const engine::RinexFile f = engine::load_rinex_file(path);
    const engine::SignalScanPlan plan = engine::signal_scan_plan(f.header_lines);
    engine::BodySignalScan scan;
    for (auto _ : state) {
        scan = engine::scan_body_signals(f.data_lines, plan.version, plan.obs_type_map);
        benchmark::DoNotOptimize(scan);
    }
    const auto size = static_cast<std::int64_t>(f.content().size());
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["file_MB"] = static_cast<double>(size) / 1e6;
    state.counters["epochs"] = static_cast<double>(scan.signals.total_epochs);
    state.counters["signals"] = static_cast<double>(scan.signals.counts.size());
    state.counters["peak_MB"] = static_cast<double>(bench::peak_rss_bytes()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    struct Input {
        std::string label;
        fs::path path;
    };
    std::vector<Input> inputs = {{"gen304_1s_500MB", generated("gen304_1s_500MB.rnx", 3.04)},
                                 {"gen211_1s_500MB", generated("gen211_1s_500MB.24o", 2.11)}};
    if (fs::path real = real_file(); !real.empty()) inputs.push_back({"real_NYA100_30s", real});
    for (const Input& in : inputs)
        benchmark::RegisterBenchmark(("SignalScan/" + in.label).c_str(), BM_SignalScan, in.path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
