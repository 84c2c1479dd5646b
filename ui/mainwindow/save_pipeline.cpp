/*
 * Runs the save from start values to the written output and its side log. `_process` builds a Run
 * that refers to the start values, the settings and the report and holds its own header and data
 * copies; each step replaces them in turn and keeps `new_count` current. Before each engine call a
 * step sets `r.step`, so a std::exception thrown anywhere becomes a journal trace naming that step
 * and a false result. Journal lines go through the report as they are made, so they appear in step
 * order. `path_suffix` and `side_log_path` are free helpers used by the Save command as well.
 */
#include "ui/mainwindow/save_pipeline.hpp"

#include <fmt/format.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <typeinfo>

#include "base/atomic_file.hpp"
#include "base/numbers.hpp"
#include "base/platform.hpp"
#include "base/text.hpp"
#include "engine/constellation_names.hpp"
#include "engine/downgrade.hpp"
#include "engine/empty_epochs.hpp"
#include "engine/event_removal.hpp"
#include "engine/header_editor.hpp"
#include "engine/implausible_records.hpp"
#include "engine/rinex_file.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/signal_blanking.hpp"
#include "engine/signal_presence.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"
#include "settings/app_identity.hpp"
#include "settings/i18n.hpp"

namespace kelvora::ui::mainwindow {

namespace fs = std::filesystem;
using settings::T;

namespace {

// What a run works on; nothing of it outlives the call.
struct Run {
    // References only: a Run must not outlive the arguments of the `_process` call that built it.
    const SaveStart& start;
    const engine::EditSettings& cfg;
    SaveReport& report;
    // Empty until `edit_and_window` fills it from the loaded header; later steps read this
    // rewritten copy.
    engine::Lines header;
    engine::Lines data;
    std::int64_t orig_count = 0;
    std::int64_t new_count = 0;
    // Always a string literal, so the pointer stays valid for the trace.
    const char* step = "";   // the step running, for the failure's trace

    double version() const { return start.version; }
    void post(std::string text, std::string tag) { report.journal(std::move(text), std::move(tag)); }
};

// Zero-padded to two digits: 7 gives "07".
std::string two_digits(int v) { return fmt::format("{:02d}", v); }

// A clock time such as 9:05:03 gives "09:05:03".
std::string clock_text(const DateTime& t) {
    return two_digits(t.hour()) + ":" + two_digits(t.minute()) + ":" + two_digits(t.second());
}

// `__cxa_demangle` returns a malloc'ed buffer, hence `std::free` as deleter; a non-zero status or
// null result falls back to the raw `typeid` name.
std::string type_name(const std::exception& e) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status),
                                               std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(typeid(e).name());
}

// 4-6. Header rewrite, count as loaded, time window and interval.
void edit_and_window(Run& r) {
    r.step = "edit_header";
    // Works on the loaded header, not on `r.header`, which is still empty here.
    r.header = engine::edit_header(r.start.header, r.cfg, r.version());
    r.step = "count_epochs";
    // Counted before the window, so the "epochs kept" line compares against the body as loaded.
    r.orig_count = engine::count_epochs(r.data, r.version());
    r.step = "filter_data";
    r.data = engine::filter_data(r.data, r.version(), r.cfg.interval, r.cfg.time_first, r.cfg.time_last);
    r.new_count = engine::count_epochs(r.data, r.version());
}

// 7. Static conversion: event blocks (kinematic markers) counted before and after, so the journal says how
// many went.
void static_option(Run& r) {
    if (!r.start.to_static) return;
    r.step = "to_static_file";
    const std::size_t events_before = engine::count_event_blocks(r.data, r.version());
    r.data = engine::to_static_file(r.data, r.version());
    r.new_count = engine::count_epochs(r.data, r.version());
    const std::size_t events_after = engine::count_event_blocks(r.data, r.version());
    // Only a drop is reported; the guard also keeps the unsigned subtraction from wrapping.
    if (events_before > events_after)
        r.post(std::string(KINEMATIC_REMOVED) + std::to_string(events_before - events_after) + " bloc(s)\n", "warn");
    r.post(std::string(STATIC_DONE) + "\n", "ok");
}

// 9-11. Constellations, then satellites (each followed by the removal of emptied epochs), then signals.
void removals(Run& r) {
    // Taken from the loaded header, not the rewritten one, for both the constellation and
    // satellite filters.
    const int record_length = engine::rinex2_record_length(r.start.header.views());
    if (!r.cfg.phase_disabled_sys.empty()) {
        r.step = "filter_data_by_constellation";
        r.data = engine::_drop_empty_epochs(
            engine::filter_data_by_constellation(r.data, r.version(),
                                                 engine::SystemSelection::of(r.cfg.phase_disabled_sys), record_length),
            r.version());
        r.new_count = engine::count_epochs(r.data, r.version());
        for (const std::string& sys : r.cfg.phase_disabled_sys) {
            // A one-letter system code gets its constellation name; a longer code, or a letter
            // with no name, is shown as the code itself.
            std::string_view name = sys.size() == 1 ? engine::constellation_name(sys[0]) : std::string_view{};
            r.post(T("log_sys_removed", {{"sys", sys}, {"name", name.empty() ? sys : std::string(name)}}) + "\n",
                   "warn");
        }
    }
    if (!r.cfg.phase_disabled_sats.empty()) {
        r.step = "filter_data_by_satellite";
        r.data = engine::_drop_empty_epochs(
            engine::filter_data_by_satellite(r.data, r.version(), engine::SatSelection::of(r.cfg.phase_disabled_sats),
                                             record_length),
            r.version());
        r.new_count = engine::count_epochs(r.data, r.version());
        for (const std::string& id : r.cfg.phase_disabled_sats) r.post("  Satellite " + id + " supprimé des données\n", "warn");
    }
    if (!r.cfg.phase_disabled_sigs.empty()) {
        r.step = "filter_data_by_signals";
        // Signal blanking neither drops empty epochs nor recounts them, so `new_count` is
        // unchanged by this step.
        const engine::ObsTypeMap sigs_map = engine::declared_obs_type_map(r.start.header.views(), r.version());
        r.data = engine::filter_data_by_signals(r.data, r.version(), r.cfg.phase_disabled_sigs, sigs_map);
        for (const auto& [sys, sig] : r.cfg.phase_disabled_sigs)
            r.post(T("log_sig_zeroed", {{"sys", sys}, {"sig", sig}}) + "\n", "warn");
    }
}

// 12. Implausible records, against the observation types of the rewritten header's SYS / # / OBS TYPES
// lines (none in a RINEX 2 header, whose body then passes unchanged).
void implausible_records(Run& r) {
    // No such option in the window counts as off.
    if (!r.start.remove_aberrant.value_or(false)) return;
    r.step = "filter_aberrant_lines";
    const engine::ObsTypeMap otm =
        engine::is_rinex2(r.version()) ? engine::ObsTypeMap{} : engine::declared_obs_type_map(r.header.views(), r.version());
    // Counted in lines, so lines of epochs dropped for being emptied are included in the reported
    // number.
    const std::size_t before = r.data.size();
    r.data = engine::_drop_empty_epochs(engine::filter_aberrant_lines(r.data, r.version(), otm), r.version());
    r.new_count = engine::count_epochs(r.data, r.version());
    const std::size_t after = r.data.size();
    if (before > after)
        r.post(std::string(ABERRANT_REMOVED) + std::to_string(before - after) + " ligne(s)\n", "warn");
}

// Header times, epoch count and satellite count lines. The observation times follow the epochs kept
// whenever a window or an interval was asked for, and also whenever the body lost lines (a removal can
// move the first or last epoch); the satellite count lines go once the body changed, as in the command
// line, since their counts no longer hold.
void header_times_and_count(Run& r) {
    const engine::EditSettings& cfg = r.cfg;
    // An interval of 0 counts as no interval asked for.
    const bool requested = (cfg.interval && *cfg.interval != 0.0) || cfg.time_first || cfg.time_last;
    // Compared by line count, so a step that rewrites lines without changing their number does not
    // count as a body change.
    const bool body_changed = r.data.size() != r.start.data.size();
    if (r.start.update_time && (requested || body_changed)) {
        r.step = "compute_time_bounds";
        const engine::TimeBounds b = engine::compute_time_bounds(r.data, r.version());
        // A requested first time earlier than the first kept epoch is reported as moved forward to
        // that epoch.
        if (cfg.time_first && b.first && *cfg.time_first < *b.first)
            r.post("  ⚠ TFO demandé (" + cfg.time_first->to_string() + ") — décalé à la première époque disponible (" +
                       b.first->to_string() + ")\n",
                   "warn");
        if (cfg.time_last && b.last && *cfg.time_last > *b.last)
            r.post("  ⚠ TLO demandé (" + cfg.time_last->to_string() + ") — décalé à la dernière époque disponible (" +
                       b.last->to_string() + ")\n",
                   "warn");
        r.step = "update_time_obs_in_header";
        r.header = engine::update_time_obs_in_header(r.header, b, r.version());
        if (b.first) r.post("  TIME OF FIRST OBS → " + b.first->to_string() + "\n", "ok");
        if (b.last) r.post("  TIME OF LAST OBS → " + b.last->to_string() + "\n", "ok");
        // The form's time fields follow only the bounds actually found.
        if (b.first) r.report.time_first_display(*b.first);
        if (b.last) r.report.time_last_display(*b.last);
    }
    r.step = "update_epoch_count_in_header";
    // Runs whatever `update_time` says: the epoch count line always reflects `new_count`.
    r.header = engine::update_epoch_count_in_header(r.header, r.new_count);
    if (body_changed) r.header = engine::drop_satellite_count_lines(r.header);
}

// Conversion on request; a target text that spells no number skips it without a word.
void conversion(Run& r) {
    if (!r.start.rnx_convert || r.start.rnx_target.empty()) return;
    // A target such as "2.11" parses; "abc" ends the step with no journal line.
    const std::optional<double> target = parse_float(r.start.rnx_target);
    if (!target) return;
    r.step = "downgrade_rinex";
    // A set channel priority selects the overload taking it; otherwise the other overload is used.
    engine::DowngradeResult d =
        r.start.channel_priority
            ? engine::downgrade_rinex(r.header, r.data, r.version(), *target, *r.start.channel_priority)
            : engine::downgrade_rinex(r.header, r.data, r.version(), *target);
    r.header = std::move(d.header);
    r.data = std::move(d.data);
    r.post("  Converti en RINEX " + r.start.rnx_target + "\n", "ok");
    // The conversion's warnings follow its success line.
    for (const std::string& w : d.warnings) r.post("  ⚠ " + w + "\n", "warn");
}

// The side log and the save report, once the output is written.
void side_log_and_report(Run& r, const fs::path& output_path, DateTime (*clock)()) {
    r.step = "side_log";
    // The output is written: whatever goes wrong with the side log from here on is said in its line, and
    // the save is reported as done.
    std::string log_saved_msg;
    // Everything here may fail without failing the save: the catch only changes the message line.
    try {
        const fs::path log_path = side_log_path(output_path);
        // Blocks until the UI thread answers; empty panes come back if the window has gone.
        SidePanes panes = r.report.panes();
        std::string input = panes.input;
        // Backslashes become slashes for the log: "C:\data\a.obs" is written as "C:/data/a.obs".
        for (char& c : input)
            if (c == '\\') c = '/';
        write_text_file_native(log_path, side_log_text(clock(), input, r.version(), r.start.orig_epoch_count, panes));
        log_saved_msg = T("log_saved", {{"p", log_path.string()}});
    } catch (const std::exception& e) {
        log_saved_msg = std::string("(log save failed: ") + e.what() + ")";
    }
    std::string out_display = output_path.lexically_normal().string();
    for (char& c : out_display)
        if (c == '\\') c = '/';
    r.post(T("file_saved", {{"p", out_display}}) + "\n" +
               T("file_saved_detail", {{"n", r.new_count}, {"h", static_cast<std::int64_t>(r.header.size())}}) + "\n",
           "ok");
    r.post(log_saved_msg + "\n", "dim");
    // The box shows the path as given, unlike the journal's normalised, slash-only form.
    r.report.info_box(T("success_title"), T("success_msg", {{"p", output_path.string()}}));
    r.report.donation();
    r.report.refresh_saved_size_later();
}

}  // namespace

// "site.obs" gives "site.log", "data" gives "data.log", and "run.log" gives "run.log.log".
fs::path side_log_path(const fs::path& output) {
    const std::string name = output.filename().string();
    const std::string suffix = path_suffix(name);
    const bool own_log = IS_WINDOWS ? equals_ci(suffix, ".log") : suffix == ".log";
    if (suffix.empty() || own_log) return fs::path(output).concat(".log");
    return fs::path(output).replace_extension(".log");
}

std::string path_suffix(std::string_view path) {
    // On Windows both separators end a component; elsewhere only the slash.
    std::size_t start = path.find_last_of(IS_WINDOWS ? "/\\" : "/");
    const std::string_view last = start == std::string_view::npos ? path : path.substr(start + 1);
    const std::size_t dot = last.rfind('.');
    // "a/b.tar.gz" gives ".gz"; ".profile" and "name." give an empty suffix.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == last.size()) return {};
    return std::string(last.substr(dot));
}

std::string side_log_text(const DateTime& now, std::string_view input_path, double version,
                          std::int64_t orig_epoch_count, const SidePanes& panes) {
    std::string rule;
    // Sixty copies of a multi-byte box character, so the rule is longer than 60 bytes.
    for (int i = 0; i < 60; ++i) rule += "─";
    std::string s;
    // The first line: program version and the clock's local time as yyyy-mm-dd hh:mm:ss.
    s += "Kelvora v" + std::string(settings::APP_VERSION_FULL) + "  —  " +
         fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", now.year(), now.month(), now.day(), now.hour(),
                     now.minute(), now.second()) +
         "\n";
    s += std::string(settings::APP_WEBSITE) + "\n";
    s += T("file_loaded", {{"p", std::string(input_path)}}) + "\n";
    s += T("file_info", {{"v", version}, {"n", orig_epoch_count}}) + "\n";
    s += rule + "\n";
    s += std::string(SIDE_LOG_QC_HEADING) + "\n";
    s += panes.quality + "\n";
    s += rule + "\n";
    s += std::string(SIDE_LOG_JOURNAL_HEADING) + "\n";
    s += panes.journal + "\n";
    return s;
}

bool _process(const SaveStart& start, const engine::EditSettings& cfg, const fs::path& output_path, SaveReport& report,
              DateTime (*clock)()) {
    // Aggregate order matters: header starts empty and data is a copy of the loaded body.
    Run r{start, cfg, report, {}, start.data};
    try {
        r.post(fmt::format("[{}]  {}\n", clock_text(clock()), T("processing")), "info");
        edit_and_window(r);
        static_option(r);
        // Covers only the window, interval and static steps; later removals report their own
        // lines.
        if (r.orig_count != r.new_count)
            r.post(T("epochs_kept", {{"n", r.new_count}, {"o", r.orig_count}, {"d", r.orig_count - r.new_count}}) +
                       "\n",
                   "warn");
        removals(r);
        implausible_records(r);
        header_times_and_count(r);
        conversion(r);
        r.step = "write_rinex_lines";
        // Lines go out with the source's line ending, not the platform's.
        engine::write_rinex_lines(output_path, r.header, r.data, start.src_newline);
        side_log_and_report(r, output_path, clock);
        return true;
    } catch (const std::exception& e) {
        // `r.step` still names the step that threw, since each step sets it before its engine
        // call.
        const std::string trace = std::string("  in step ") + r.step + "\n" + type_name(e) + ": " + e.what() + "\n";
        report.failure(e.what(), trace);
        return false;
    }
}

}  // namespace kelvora::ui::mainwindow
