// Load + split + count of large observation files, the write-back of a loaded file, and a plain read of
// the same bytes as the floor, on the generated 500 MB files (bench/bench_files.hpp) and the largest
// shared real file. Each benchmark reports MB/s and the peak resident memory of its runs, also what the
// runs added to the memory held before them, as a ratio to the file size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/bench_files.hpp"
#include "bench_support.hpp"
#include "engine/rinex_file.hpp"
#include "engine/time_bounds.hpp"

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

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
    bench::PeakMemory mem;
    mem.reset();
    for (auto _ : state) plain_read(path, size);
    mem.report(state, size);
}

void BM_LoadSplitCount(benchmark::State& state, fs::path path) {
    const std::uint64_t size = fs::file_size(path);
    {
        engine::RinexFile warm = engine::load_rinex_file(path);  // warm-up, as for the plain read
        benchmark::DoNotOptimize(warm.version);
    }
    bench::PeakMemory mem;
    mem.reset();
    std::int64_t epochs = 0;
    for (auto _ : state) {
        engine::RinexFile f = engine::load_rinex_file(path);
        epochs = engine::count_epochs(f.data_lines, f.version);
        benchmark::DoNotOptimize(epochs);
    }
    mem.report(state, size);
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
    fs::path out = bench::bench_dir() / ("written-" + path.filename().string());
    bench::PeakMemory mem;
    mem.reset();
    engine::RinexFile f = engine::load_rinex_file(path);
    for (auto _ : state) engine::write_rinex_file(out, f);
    mem.report(state, size);
    fs::remove(out);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::vector<bench::BenchFile> inputs = bench::large_and_real_bench_files();

    for (const bench::BenchFile& in : inputs) {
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
