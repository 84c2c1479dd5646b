// The windowed load of the large generated files (bench/bench_files.hpp): from the Reload of a file to
// the form filled with it, the event loop running meanwhile. Reported per run: the time until the form
// shows the file and the window answers again (a zero-delay timer posted at that moment has run), and
// the longest stretch during the load in which the event loop did not answer a 10 ms heartbeat. Needs a
// display (DISPLAY; Xvfb will do).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "bench/bench_files.hpp"
#include "bench/bench_support.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"

namespace fs = std::filesystem;
using namespace kelvora;
using Clock = std::chrono::steady_clock;

namespace {

struct Window {
    std::unique_ptr<ui::tk::Interp> interp;
    ui::tk::ScriptedServices services;
    std::unique_ptr<ui::mainwindow::ZezovUvirazGUI> window;
};

Window* shared_window() {
    static std::unique_ptr<Window> w = [] {
        auto made = std::make_unique<Window>();
        try {
            made->interp = std::make_unique<ui::tk::Interp>();
        } catch (const ui::tk::TclError&) {
            return std::unique_ptr<Window>();
        }
        made->window = std::make_unique<ui::mainwindow::ZezovUvirazGUI>(*made->interp, made->services);
        // The window drawn once before any load, as a user sees it before opening a file: the first run
        // then measures the load, not the first layout and drawing of the whole form.
        made->interp->call({"update"});
        return made;
    }();
    return w.get();
}

double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

void BM_WindowLoad(benchmark::State& state, fs::path path) {
    Window* w = shared_window();
    if (!w) {
        state.SkipWithError("no display: set DISPLAY (Xvfb will do)");
        return;
    }
    ui::tk::Interp& in = *w->interp;
    ui::mainwindow::ZezovUvirazGUI& win = *w->window;
    double worst_gap = 0;
    for (auto _ : state) {
        ui::tk::Owner o(in);
        const auto before = win.loaded();
        const auto t0 = Clock::now();
        auto last_beat = t0;
        bool loaded = false, answered = false;
        std::function<void()> beat = [&] {
            const auto now = Clock::now();
            if (!loaded) worst_gap = std::max(worst_gap, ms_between(last_beat, now));
            last_beat = now;
            if (!loaded && win.loaded() != before) {
                loaded = true;
                o.after(0, [&] { answered = true; });
            }
            if (!answered) o.after(10, beat);
        };
        o.after(10, beat);
        win.form().file.input.set(path.string());
        win._load_file(path.string());
        in.run_until([&] { return answered; });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!win.has_file() || win.loaded()->path != path.string()) state.SkipWithError("the load failed");
    }
    state.counters["worst_loop_gap_ms"] = worst_gap;
    state.counters["MB/s"] = benchmark::Counter(static_cast<double>(fs::file_size(path)) / 1e6,
                                                benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_MB"] = static_cast<double>(bench::peak_rss_bytes()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (const bench::BenchFile& f : bench::large_bench_files())
        benchmark::RegisterBenchmark(("WindowLoad/" + f.label).c_str(), BM_WindowLoad, f.path)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
