// The body signal scan on large files: the generated 500 MB files of bench/bench_files.hpp (RINEX 3.04 at
// 1 s, the target being 500 MB/s on one core; RINEX 2.11; the CRLF copy) and the largest real file. Each
// file is loaded once; each run scans the shared lines, as the window's worker does. Memory counters: the
// peak of the process and what the scans added to the loaded file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/bench_files.hpp"
#include "engine/rinex_file.hpp"
#include "engine/signal_presence.hpp"
#include "engine/signal_scan.hpp"

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

void BM_SignalScan(benchmark::State& state, fs::path path) {
    const engine::RinexFile f = engine::load_rinex_file(path);
    const engine::SignalScanPlan plan = engine::signal_scan_plan(f.header_lines);
    engine::BodySignalScan scan;
    bench::PeakMemory mem;
    mem.reset();
    for (auto _ : state) {
        scan = engine::scan_body_signals(f.data_lines, plan.version, plan.obs_type_map);
        benchmark::DoNotOptimize(scan);
    }
    mem.report(state, f.content().size());
    state.counters["epochs"] = static_cast<double>(scan.signals.total_epochs);
    state.counters["signals"] = static_cast<double>(scan.signals.counts.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<bench::BenchFile> inputs = bench::large_and_real_bench_files();
    for (const bench::BenchFile& in : inputs)
        benchmark::RegisterBenchmark(("SignalScan/" + in.label).c_str(), BM_SignalScan, in.path)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->MinTime(2.0);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
