// The quality-control scan on large files: the generated 500 MB files of bench/bench_files.hpp (RINEX 3.04
// at 1 s, the target being 300 MB/s on one core; RINEX 2.11; the CRLF copy) and the largest real file.
// Each file is loaded once; each run scans the shared lines as the window's worker does. "QualityScan" is
// the whole scan with its census, "QualityTallies" the checks alone. Memory counters: the peak of the
// process and what the scans added to the loaded file.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_files.hpp"
#include "engine/quality_scan.hpp"
#include "engine/rinex_file.hpp"

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

void BM_QualityScan(benchmark::State& state, fs::path path) {
    const engine::RinexFile f = engine::load_rinex_file(path);
    bench::PeakMemory mem;
    mem.reset();
    std::size_t issues = 0;
    for (auto _ : state) {
        engine::QualityScanResult r = engine::run_qc(f.header_lines, f.data_lines, f.version, "en");
        issues = r.issues.size();
        benchmark::DoNotOptimize(r);
    }
    mem.report(state, f.content().size());
    state.counters["issues"] = static_cast<double>(issues);
}

void BM_QualityTallies(benchmark::State& state, fs::path path) {
    const engine::RinexFile f = engine::load_rinex_file(path);
    bench::PeakMemory mem;
    mem.reset();
    for (auto _ : state) {
        engine::QcTallies t = engine::qc_collect(f.header_lines, f.data_lines, f.version);
        benchmark::DoNotOptimize(t);
    }
    mem.report(state, f.content().size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<bench::BenchFile> inputs = bench::large_and_real_bench_files();
    for (const bench::BenchFile& in : inputs) {
        benchmark::RegisterBenchmark(("QualityScan/" + in.label).c_str(), BM_QualityScan, in.path)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
        benchmark::RegisterBenchmark(("QualityTallies/" + in.label).c_str(), BM_QualityTallies, in.path)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
