// The rules of the output section, as plain functions: which conversion targets a loaded version
// offers, which one stays selected, when a save converts down to RINEX 2 (the case that uses the
// channel priority and a RINEX 2 short name), the output name the window proposes, and the estimate of
// the output's size.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.hpp"
#include "engine/lines.hpp"
#include "ui/mainwindow/time_window_model.hpp"

namespace kelvora::ui::mainwindow {

// The accepted targets strictly below `version`, highest first, with two decimals ("3.03", ...);
// none while no file is loaded.
std::vector<std::string> rnx_target_choices(std::optional<double> version);
// The target kept after the list changed: `previous` when the list offers it, else the first (highest)
// choice; "" when the list is empty.
std::string kept_rnx_target(const std::vector<std::string>& choices, std::string_view previous);
// The save converts a RINEX 3/4 file down to RINEX 2: the option is ticked, the target read as a number
// is below 3.0 (a text that is no number is not) and the loaded version is 3.0 or above.
bool rinex2_case(bool convert, std::string_view target, std::optional<double> version);

// A file size for the output section: "1023 B", "1.0 KB" (from 1024 bytes), "4.77 MB" (from 1048576).
std::string size_text(std::uint64_t bytes);

// ----- the size estimate
// The estimate counts the header as loaded and the body kept by the save's filters that change the amount
// of data: the time window and the interval, the constellations and then the satellites removed, each
// removal followed by the removal of the epochs it emptied. The other steps of a save (the header
// rewrite, the static option, signal blanking, implausible records, the header's times and counts, the
// conversion, the source line ending) are left out: an estimate, not a dry run.

// What the estimate filters by: the INTERVAL text as typed (empty: none; used even when it equals the
// file's own), each bound unless it equals its loaded one, and the removal sets. An INTERVAL text that is
// not a number throws std::invalid_argument with the reader's message.
PreviewPlan size_estimate_plan(std::string_view interval_text, const std::optional<DateTime>& t1,
                               const std::optional<DateTime>& t2, const std::optional<DateTime>& loaded_first,
                               const std::optional<DateTime>& loaded_last, std::set<std::string> disabled_sys,
                               std::set<std::string> disabled_sats);
// The bytes of lines written end to end: one byte per character (a byte 0x80-0xFF is written as "?") and
// one for each line end (lines in memory end in a single "\n").
std::uint64_t byte_count(std::span<const std::string_view> lines);
// The estimated size of the output of `header` and `data` (the loaded file's lines) under `plan`.
std::uint64_t estimated_output_bytes(const engine::Lines& header, const engine::Lines& data, double version,
                                     const PreviewPlan& plan);
// The size line: "Estimated size:" (translated), two blanks and the size text.
std::string filesize_line(std::uint64_t bytes);
// The size line of an estimate that failed: "(erreur: " + message + ")", in every language.
std::string filesize_error_line(std::string_view message);
// The note under the size while signals are disabled (they are blanked, not removed), in every language.
inline constexpr std::string_view SIGNALS_SIZE_NOTE = "(signaux : taille inchang\u00e9e)";

struct OutputNameInput {
    std::string_view input_path;      // the source file's path as shown
    bool convert = false;
    std::string_view target;
    std::optional<double> version;
    std::string_view marker_name;     // as shown in the form
    DateTime first_bound;             // the first bound shown, else the local time now
};
// The file name proposed in the data folder: the RINEX 2 short name in the RINEX 2 case, else the
// source's stem + "_edited" + its extension; nothing for a blank input path (the output stays as it is).
std::optional<std::string> proposed_output_name(const OutputNameInput& in);

}  // namespace kelvora::ui::mainwindow
