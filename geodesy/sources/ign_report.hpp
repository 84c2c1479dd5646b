// The result report of IGN's online GNSS computation: the station name and one record per position
// block ("POSITION <frame> EPOQUE <epoch> (<date>)") whose "X: Y: Z:" coordinates follow it closely.
#pragma once
#include <filesystem>

#include "geodesy/sources/report_file.hpp"

namespace kelvora::geodesy::sources {

// Throws std::filesystem::filesystem_error when the file cannot be read and std::invalid_argument when a
// coordinate is no number; a report without positions gives no frames.
ReportResult _parse_ign_report(const std::filesystem::path& path);

}  // namespace kelvora::geodesy::sources
