// The rules of the output section, as plain functions: which conversion targets a loaded version
// offers, which one stays selected, when a save converts down to RINEX 2 (the case that uses the
// channel priority and a RINEX 2 short name), and the output name the window proposes.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.hpp"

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
