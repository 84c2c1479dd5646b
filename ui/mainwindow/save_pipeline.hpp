// The save pipeline of the main window (`_process`): from the loaded file and the edit settings to the
// output file and its side log, in a fixed order: the header rewrite, the time window and interval, the
// static option, the removal of constellations and then of satellites (each followed by the removal of
// the epochs they emptied), signal blanking, implausible records, the header's observation times and
// epoch count, the downward conversion, the write with the source line ending, then the side log and the
// save report.
//
// It is plain C++ with no Tk in it: it runs on the save worker and tells the window what to show through
// a SaveReport, whose real implementation posts every call to the UI thread in the order made (the
// journal then shows the lines in step order), and whose test implementation records them.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/datetime.hpp"
#include "engine/edit_settings.hpp"
#include "engine/lines.hpp"

namespace kelvora::ui::mainwindow {

// What a save starts from, taken on the UI thread when the Save command starts the job and never
// changed afterwards.
struct SaveStart {
    engine::Lines header;            // the loaded header lines, each with its "\n"
    engine::Lines data;              // the loaded data lines
    double version = 0.0;            // the loaded version; below 3.0 the RINEX 2 layout
    std::string src_newline = "\r\n";
    std::int64_t orig_epoch_count = 0;   // epochs counted at load, for the side log
    bool to_static = false;              // `_var_to_static`
    std::optional<bool> remove_aberrant; // `_var_remove_aberrant`; empty when the window has no such option
    bool update_time = true;             // `_var_update_time`
    bool rnx_convert = false;            // `_var_rnx_convert`
    std::string rnx_target;              // `_var_rnx_target`, as the text the output section holds
    // The channel priority of a conversion to RINEX 2 (best first); empty: read from the settings file.
    std::optional<std::string> channel_priority;
};

// What the UI thread reads for the side log once the output is written.
struct SidePanes {
    std::string quality;   // the quality pane's whole text
    std::string journal;   // the journal's whole text
    std::string input;     // the input-file field
};

// Where the pipeline's outcome goes. Each call stands for one zero-delay closure posted to the UI thread,
// except panes(), which the UI thread answers while the worker waits, and refresh_saved_size_later(),
// which runs 200 ms after it was posted.
class SaveReport {
public:
    virtual ~SaveReport() = default;
    virtual void journal(std::string text, std::string tag) = 0;
    // The failure report: the "✖ " entry with the trace in the journal, then the error box.
    virtual void failure(std::string message, std::string trace) = 0;
    virtual void time_first_display(DateTime t) = 0;
    virtual void time_last_display(DateTime t) = 0;
    virtual SidePanes panes() = 0;
    virtual void info_box(std::string title, std::string text) = 0;
    virtual void donation() = 0;
    virtual void refresh_saved_size_later() = 0;
};

// The fixed texts of the pipeline's journal lines, shown in every interface language.
inline constexpr std::string_view KINEMATIC_REMOVED = "  Marqueurs cinématiques supprimés : ";
inline constexpr std::string_view STATIC_DONE = "  Fichier converti en statique";
inline constexpr std::string_view ABERRANT_REMOVED = "  Lignes aberrantes supprimées : ";
inline constexpr std::string_view SIDE_LOG_QC_HEADING = "== CONTRÔLE QUALITÉ ==";
inline constexpr std::string_view SIDE_LOG_JOURNAL_HEADING = "== JOURNAL ==";

// The side log's path: the output's last suffix replaced by ".log" (".log" appended when it has none).
// An output whose own suffix is ".log" gets ".log" appended to its whole name, so the side log never
// replaces the file just written (case-insensitively on Windows).
std::filesystem::path side_log_path(const std::filesystem::path& output);

// The side log's text (UTF-8, "\n" line ends; the caller writes them as the platform's).
std::string side_log_text(const DateTime& now, std::string_view input_path, double version,
                          std::int64_t orig_epoch_count, const SidePanes& panes);

// The suffix of a path's last component: from its last dot, when that dot is neither the component's
// first nor its last character; empty otherwise.
std::string path_suffix(std::string_view path);

// Runs the pipeline. Returns true when the save ran to its end (output and, unless its own failure was
// reported, side log written); false when a step failed, after the failure report. Never throws.
// `clock` gives the local time of the opening line and of the side log (tests fix it).
bool _process(const SaveStart& start, const engine::EditSettings& cfg, const std::filesystem::path& output_path,
              SaveReport& report, DateTime (*clock)() = &local_now);

}  // namespace kelvora::ui::mainwindow
