// The windowed load of the large generated files (bench/bench_files.hpp): from the Reload of a file to
// the form filled with it, the event loop running meanwhile. Reported per run: the time until the form
// shows the file and the window answers again (a zero-delay timer posted at that moment has run), and
// the longest stretch during the load in which the event loop did not answer a 10 ms heartbeat. Needs a
// display (DISPLAY; Xvfb will do).
//
// WindowTimer: a timer posted every 100 ms while the window loads a large file and then saves it again
// (the Save button, the output written next to the generated file); reported per phase (the load until
// the form shows the file, the background scans it starts until the quality pane has its summary, the
// save until the button is back): the time it took and how late the timer fired at worst (the target
// is 250 ms at most), with the number of ticks later than that over the three.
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
#include "settings/i18n.hpp"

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
        // No start-up disclaimer over the measured window (it would wait for an answer); the settings file
        // of the person running the benchmark is left alone.
        made->window->config().disclaimer_accepted = true;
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

// The shared window, or nothing with the benchmark skipped when there is no display.
Window* shared_window_or_skip(benchmark::State& state) {
    Window* w = shared_window();
    if (!w) state.SkipWithError("no display: set DISPLAY (Xvfb will do)");
    return w;
}

void BM_WindowLoad(benchmark::State& state, fs::path path) {
    Window* w = shared_window_or_skip(state);
    if (!w) return;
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

// A timer re-posted 100 ms after each run; lateness is how long after its due time it ran.
class LateTimer {
public:
    static constexpr int PERIOD_MS = 100;
    static constexpr double LIMIT_MS = 250.0;
    explicit LateTimer(ui::tk::Interp& in) : o_(in) { arm(); }
    // Starts a new phase: its worst lateness and count of late ticks start at zero.
    void phase() {
        worst_ = 0;
        over_ = 0;
    }
    double worst() const { return worst_; }
    int over() const { return over_; }

private:
    void arm() {
        due_ = Clock::now() + std::chrono::milliseconds(PERIOD_MS);
        o_.after(PERIOD_MS, [this] {
            const double late = ms_between(due_, Clock::now());
            worst_ = std::max(worst_, late);
            if (late > LIMIT_MS) ++over_;
            arm();
        });
    }
    ui::tk::Owner o_;
    Clock::time_point due_;
    double worst_ = 0;
    int over_ = 0;
};

void BM_WindowTimer(benchmark::State& state, fs::path path) {
    Window* w = shared_window_or_skip(state);
    if (!w) return;
    ui::tk::Interp& in = *w->interp;
    ui::mainwindow::ZezovUvirazGUI& win = *w->window;
    settings::set_lang("en");
    const fs::path out = bench::bench_dir() / ("window-save-" + path.filename().string());
    const fs::path log = fs::path(out).replace_extension(".log");
    const std::string save_button = *win.widget("_btn_save");
    double load_ms = 0, scans_ms = 0, save_ms = 0, late_load = 0, late_scans = 0, late_save = 0;
    int over_load = 0, over_scans = 0, over_save = 0;
    for (auto _ : state) {
        fs::remove(out);
        fs::remove(log);
        LateTimer timer(in);
        const auto before = win.loaded();
        const std::string qc = *win.widget("_qc_log");
        const std::string qc_before = in.call({qc, "get", "1.0", "end"});
        auto t0 = Clock::now();
        timer.phase();
        win.form().file.input.set(path.string());
        win._load_file(path.string());
        in.run_until([&] { return win.loaded() != before; });
        load_ms = ms_between(t0, Clock::now());
        late_load = std::max(late_load, timer.worst());
        over_load += timer.over();
        if (!win.has_file() || win.loaded()->path != path.string()) {
            state.SkipWithError("the load failed");
            break;
        }

        // The background scans the load starts (signals, quality), until the quality pane has its summary.
        t0 = Clock::now();
        timer.phase();
        in.run_until([&] {
            const std::string pane = in.call({qc, "get", "1.0", "end"});
            return (pane != qc_before && pane.find("\u00e9poques analys\u00e9es") != std::string::npos) ||
                   ms_between(t0, Clock::now()) > 300000;
        });
        scans_ms = ms_between(t0, Clock::now());
        late_scans = std::max(late_scans, timer.worst());
        over_scans += timer.over();

        win.form().output.path.set(out.string());
        t0 = Clock::now();
        timer.phase();
        in.call({save_button, "invoke"});
        in.run_until([&] {
            return fs::exists(log) && in.call({save_button, "cget", "-state"}) == "normal" &&
                   in.call({save_button, "cget", "-text"}) == settings::T("btn_save");
        });
        save_ms = ms_between(t0, Clock::now());
        late_save = std::max(late_save, timer.worst());
        over_save += timer.over();
        state.SetIterationTime((load_ms + save_ms) / 1000.0);
        if (!win.saved_flag() || fs::file_size(out) < fs::file_size(path) / 2) state.SkipWithError("the save failed");
    }
    fs::remove(out);
    fs::remove(log);
    state.counters["load_ms"] = load_ms;
    state.counters["scans_ms"] = scans_ms;
    state.counters["save_ms"] = save_ms;
    state.counters["late_load_ms"] = late_load;
    state.counters["late_scans_ms"] = late_scans;
    state.counters["late_save_ms"] = late_save;
    state.counters["over_250ms"] = over_load + over_scans + over_save;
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
    for (const bench::BenchFile& f : bench::large_bench_files())
        benchmark::RegisterBenchmark(("WindowTimer/" + f.label).c_str(), BM_WindowTimer, f.path)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(2);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
