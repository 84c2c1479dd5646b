// The four cleaning filters of a save on the generated 500 MB files at 1 s (RINEX 3.04 and 2.11, from
// bench/bench_files.hpp), each file loaded once and every run filtering its shared lines, as the save's
// worker does: signal blanking (GPS L1C and GLONASS L2P disabled), event-epoch removal, implausible-record
// removal (RINEX 3/4; a RINEX 2 body passes unchanged, so it is not measured) and emptied-epoch removal.
// Target: 500 MB/s each. Memory counters: the peak of the process and what the runs added to the load.
#include <benchmark/benchmark.h>

#include <set>
#include <string>

#include "bench/bench_files.hpp"
#include "engine/empty_epochs.hpp"
#include "engine/event_removal.hpp"
#include "engine/implausible_records.hpp"
#include "engine/rinex_file.hpp"
#include "engine/signal_blanking.hpp"
#include "engine/signal_presence.hpp"

namespace fs = std::filesystem;
using namespace kelvora;

namespace {

struct Loaded {
    engine::RinexFile file;
    engine::ObsTypeMap map;
    std::uint64_t size = 0;
};

const std::set<engine::SignalKey> DISABLED = {{"G", "L1C"}, {"R", "L2P"}};

template <class Filter>
void run(benchmark::State& state, const Loaded& in, Filter filter) {
    bench::PeakMemory mem;
    mem.reset();
    std::size_t lines = 0;
    for (auto _ : state) {
        engine::Lines out = filter(in);
        lines = out.size();
        benchmark::DoNotOptimize(lines);
    }
    mem.report(state, in.size);
    state.counters["lines_in"] = static_cast<double>(in.file.data_lines.size());
    state.counters["lines_out"] = static_cast<double>(lines);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::vector<std::unique_ptr<Loaded>> inputs;
    for (const bench::BenchFile& f : bench::large_bench_files()) {
        if (f.label != "gen304_1s_500MB" && f.label != "gen211_1s_500MB") continue;
        auto in = std::make_unique<Loaded>();
        in->file = engine::load_rinex_file(f.path);
        in->map = engine::declared_obs_type_map(in->file.header_lines.views(), in->file.version);
        in->size = fs::file_size(f.path);
        const Loaded* p = in.get();
        inputs.push_back(std::move(in));
        auto reg = [&](const std::string& name, auto filter) {
            benchmark::RegisterBenchmark((name + "/" + f.label).c_str(),
                                         [p, filter](benchmark::State& s) { run(s, *p, filter); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->MinTime(2.0);
        };
        reg("SignalBlanking", [](const Loaded& l) {
            return engine::filter_data_by_signals(l.file.data_lines, l.file.version, DISABLED, l.map);
        });
        reg("EventRemoval", [](const Loaded& l) { return engine::to_static_file(l.file.data_lines, l.file.version); });
        if (!p->file.is_rinex2())
            reg("ImplausibleRecords", [](const Loaded& l) {
                return engine::filter_aberrant_lines(l.file.data_lines, l.file.version, l.map);
            });
        reg("EmptiedEpochs",
            [](const Loaded& l) { return engine::_drop_empty_epochs(l.file.data_lines, l.file.version); });
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
