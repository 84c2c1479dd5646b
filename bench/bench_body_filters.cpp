// Body filters on the generated 500 MB files (bench/bench_files.hpp): the time window and thinning, the
// constellation and satellite removals and the satellite census, each alone, and the chain that a save
// runs (window + thinning to 30 s + removal of two constellations + epoch count), also with the load of
// the file inside the timing. Otherwise the file is loaded once outside the timing; MB/s are of the
// whole file.
#include <benchmark/benchmark.h>

#include "bench/bench_files.hpp"
#include "engine/rinex_file.hpp"
#include "engine/satellite_census.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

// One loaded benchmark input: the parsed file, its size on disk for the MB/s figure, the record
// length the constellation and satellite filters take, and the first and last epoch of the body.
struct Loaded {
    engine::RinexFile file;
    std::uint64_t size = 0;
    int record_length = 1;
    engine::TimeBounds bounds;
};

Loaded load(const fs::path& path) {
    // file is loaded here, before the next two lines read its header and body lines.
    Loaded l{engine::load_rinex_file(path), fs::file_size(path), 1, {}};
    l.record_length = engine::rinex2_record_length(l.file.header_lines);
    l.bounds = engine::compute_time_bounds(l.file.data_lines, l.file.version);
    return l;
}

// The middle 80 % of the session.
std::pair<DateTime, DateTime> window_of(const Loaded& l) {
    // Example: a 24 h session spans 86,400,000,000 µs; a tenth is 8,640,000,000 µs, so the window
    // runs from 2.4 h to 21.6 h after the first epoch.
    std::int64_t span = l.bounds.last->micros_since(*l.bounds.first);
    return {*l.bounds.first->plus_micros(span / 10), *l.bounds.first->plus_micros(span - span / 10)};
}

template <class Step>
void run(benchmark::State& state, const fs::path& path, Step step) {
    const Loaded l = load(path);
    { auto warm = step(l); benchmark::DoNotOptimize(warm); }
    bench::PeakMemory mem;
    // Reset after the load and the warm-up call; report then gets the file size for the MB/s
    // figure.
    mem.reset();
    for (auto _ : state) {
        auto out = step(l);
        benchmark::DoNotOptimize(out);
    }
    mem.report(state, l.size);
}

void BM_SaveChain(benchmark::State& state, fs::path path) {
    // Written by each run; the counter below shows the count of the last one.
    std::int64_t epochs = 0;
    run(state, path, [&](const Loaded& l) {
        auto [first, last] = window_of(l);
        // 30.0 is the thinning interval in seconds, and the window is the middle 80 % from
        // window_of; the next step then removes the R and E constellations.
        engine::Lines cut = engine::filter_data(l.file.data_lines, l.file.version, 30.0, first, last);
        engine::Lines out = engine::filter_data_by_constellation(cut, l.file.version, engine::SystemSelection{"R", "E"},
                                                                 l.record_length);
        epochs = engine::count_epochs(out, l.file.version);
        // Returning the line count gives DoNotOptimize a value that depends on the whole chain.
        return out.size();
    });
    state.counters["epochs_kept"] = static_cast<double>(epochs);
}

// The same chain with the load of the file inside the timing.
void BM_LoadAndSaveChain(benchmark::State& state, fs::path path) {
    const std::uint64_t size = fs::file_size(path);
    { Loaded warm = load(path); benchmark::DoNotOptimize(warm.size); }
    bench::PeakMemory mem;
    mem.reset();
    for (auto _ : state) {
        engine::RinexFile f = engine::load_rinex_file(path);
        auto b = engine::compute_time_bounds(f.data_lines, f.version);
        std::int64_t span = b.last->micros_since(*b.first);
        // The window is computed inline here, the same middle 80 % as window_of.
        engine::Lines cut = engine::filter_data(f.data_lines, f.version, 30.0, b.first->plus_micros(span / 10),
                                                b.first->plus_micros(span - span / 10));
        engine::Lines out = engine::filter_data_by_constellation(cut, f.version, engine::SystemSelection{"R", "E"},
                                                                 engine::rinex2_record_length(f.header_lines));
        benchmark::DoNotOptimize(engine::count_epochs(out, f.version));
    }
    mem.report(state, size);
}

void BM_WindowAndThinning(benchmark::State& state, fs::path path) {
    run(state, path, [](const Loaded& l) {
        auto [first, last] = window_of(l);
        return engine::filter_data(l.file.data_lines, l.file.version, 30.0, first, last).size();
    });
}

void BM_ConstellationRemoval(benchmark::State& state, fs::path path) {
    run(state, path, [](const Loaded& l) {
        return engine::filter_data_by_constellation(l.file.data_lines, l.file.version, engine::SystemSelection{"R", "E"},
                                                    l.record_length)
            .size();
    });
}

void BM_SatelliteRemoval(benchmark::State& state, fs::path path) {
    run(state, path, [](const Loaded& l) {
        // Four satellites from three constellations, G, R and C.
        return engine::filter_data_by_satellite(l.file.data_lines, l.file.version,
                                                engine::SatSelection{"G08", "G10", "R11", "C22"}, l.record_length)
            .size();
    });
}

void BM_Census(benchmark::State& state, fs::path path) {
    run(state, path, [](const Loaded& l) {
        return engine::collect_satellites_by_constellation(l.file.data_lines, l.file.version).size();
    });
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const bench::BenchFile& f : bench::large_bench_files()) {
        if (f.label.find("crlf") != std::string::npos) continue;  // same body as the LF file once loaded
        // Each benchmark is named "<name>/<label>" and gets the file path as its argument;
        // wall-clock time is reported, and each runs for at least 2 s.
        auto reg = [&](const char* name, void (*fn)(benchmark::State&, fs::path)) {
            benchmark::RegisterBenchmark((std::string(name) + "/" + f.label).c_str(), fn, f.path)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2.0);
        };
        reg("SaveChain", BM_SaveChain);
        reg("LoadAndSaveChain", BM_LoadAndSaveChain);
        reg("WindowAndThinning", BM_WindowAndThinning);
        reg("ConstellationRemoval", BM_ConstellationRemoval);
        reg("SatelliteRemoval", BM_SatelliteRemoval);
        reg("Census", BM_Census);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
