// Geoid grids: loading a large .gtx in memory, memory and streamed undulation queries, and loading a
// large .dat point list in memory and streamed. Prints peak resident memory.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_support.hpp"
#include "geodesy/geoid/geoid_grid.hpp"

namespace {

using kelvora::geodesy::GeoidGridOptions;
using kelvora::geodesy::IGNGeoidGrid;
namespace fs = std::filesystem;

// One folder per process, named with the process id and created on first call; main removes it
// with everything in it once the benchmarks have run.
const fs::path& work_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("kelvora_bench_geoid_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

template <typename T>
void put_be(std::string& out, T v) {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    // Float and int32 go through a 32-bit word and double through a 64-bit one, then bytes go out
    // most significant first: int32 2000 gives 00 00 07 D0.
    const U u = std::bit_cast<U>(v);
    for (int i = int(sizeof(T)) - 1; i >= 0; --i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
}

// A 2000 x 2500 (5,000,000 nodes) grid over France, 0.005 degree steps.
const std::string& big_gtx() {
    // Built and written once on first use. The header is four doubles and two int32 counts (40
    // bytes), then 5,000,000 floats row by row, so the file is 20,000,040 bytes.
    static const std::string path = [] {
        const std::int32_t nrows = 2000, ncols = 2500;
        std::string b;
        for (double d : {41.0, -5.5, 0.005, 0.006}) put_be(b, d);
        put_be(b, nrows);
        put_be(b, ncols);
        b.reserve(b.size() + 4u * nrows * ncols);
        for (std::int32_t r = 0; r < nrows; ++r)
            for (std::int32_t c = 0; c < ncols; ++c) put_be(b, float(40.0 + 0.003 * r + 0.001 * c));
        const std::string p = (work_dir() / "big.gtx").string();
        std::ofstream(p, std::ios::binary).write(b.data(), std::streamsize(b.size()));
        return p;
    }();
    return path;
}

// A 1000 x 1500 point list (1,500,000 lines).
const std::string& big_dat() {
    static const std::string path = [] {
        std::string t;
        char line[64];
        for (int r = 0; r < 1000; ++r)
            for (int c = 0; c < 1500; ++c) {
                // Each line is 32 bytes while values stay in range (the largest is 50.99000, -5.5
                // + 14.99 = 9.49000 and 44.4960), so the file is 48,000,000 bytes.
                const int n = std::snprintf(line, sizeof line, "%10.5f %10.5f %9.4f\n", 41.0 + 0.01 * r,
                                            -5.5 + 0.01 * c, 40.0 + 0.003 * r + 0.001 * c);
                t.append(line, std::size_t(n));
            }
        const std::string p = (work_dir() / "big.dat").string();
        std::ofstream(p, std::ios::binary).write(t.data(), std::streamsize(t.size()));
        return p;
    }();
    return path;
}

void report(benchmark::State& state, std::uint64_t bytes) {
    state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
    state.counters["peak_rss_MB"] = double(kelvora::bench::peak_rss_bytes()) / 1e6;
}

void BM_LoadGtxInMemory(benchmark::State& state) {
    const auto& p = big_gtx();
    for (auto _ : state) {
        IGNGeoidGrid g(p);
        if (!g.available()) state.SkipWithError(g.load_error().c_str());
        benchmark::DoNotOptimize(g);
    }
    report(state, fs::file_size(p));
}
BENCHMARK(BM_LoadGtxInMemory)->Unit(benchmark::kMillisecond);

void BM_QueryMemory(benchmark::State& state) {
    // Static, so the grid is loaded once and the timed loop measures queries alone.
    static const IGNGeoidGrid g(big_gtx());
    double lat = 42.0, lon = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.undulation(lat, lon));
        // Latitude and longitude step by different amounts and wrap at different points, 42 to
        // about 50 and -5 to about 9, so successive queries fall on varying nodes.
        lat = lat > 50 ? 42.0 : lat + 0.0137;
        lon = lon > 9 ? -5.0 : lon + 0.0211;
    }
}
BENCHMARK(BM_QueryMemory);

void BM_QueryStreamed(benchmark::State& state) {
    GeoidGridOptions o;
    // The only difference from BM_QueryMemory is this zero threshold, passed in when the grid is
    // built.
    o.streaming_threshold = 0;
    static const IGNGeoidGrid g(big_gtx(), o);
    double lat = 42.0, lon = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(g.undulation(lat, lon));
        lat = lat > 50 ? 42.0 : lat + 0.0137;
        lon = lon > 9 ? -5.0 : lon + 0.0211;
    }
}
BENCHMARK(BM_QueryStreamed)->Unit(benchmark::kMicrosecond);

void BM_LoadDat(benchmark::State& state) {
    const auto& p = big_dat();
    GeoidGridOptions o;
    // Arg 0 keeps the default options. Arg 1 sets the same zero threshold as BM_QueryStreamed.
    if (state.range(0) == 1) o.streaming_threshold = 0;
    for (auto _ : state) {
        IGNGeoidGrid g(p, o);
        if (!g.available()) state.SkipWithError(g.load_error().c_str());
        benchmark::DoNotOptimize(g);
    }
    report(state, fs::file_size(p));
}
BENCHMARK(BM_LoadDat)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing at exit.
    fs::remove_all(work_dir(), ec);
    return 0;
}
