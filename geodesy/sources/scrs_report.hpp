// The summary (".sum") of the CSRS-PPP precise point positioning service: the station and the one
// estimated position, refused when the solution is kinematic.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "geodesy/sources/report_file.hpp"

namespace kelvora::geodesy::sources {

// The message of the refusal of a kinematic solution: a fixed code, not a translation key.
inline constexpr std::string_view SCRS_KINEMATIC = "scrs_kinematic";

// The X line retained is the last one; Y and Z are the last lines of the same frame, and without one of
// them there is no record. The epoch is the middle of the BEG and END lines when both are valid dates,
// else the X line's YY:DOY:SOD, as a decimal year.
// Throws std::invalid_argument("scrs_kinematic") for a kinematic solution and std::invalid_argument
// naming a value that is no finite number; std::filesystem::filesystem_error when the file cannot be read.
ReportResult _parse_scrs_report(const std::filesystem::path& path);

// year + (day - 1 + seconds / 86400) / days of the year, with exactly three decimals.
std::string decimal_year_text(std::int64_t year, std::int64_t day_of_year, double seconds_of_day);

}  // namespace kelvora::geodesy::sources
