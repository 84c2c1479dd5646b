// The report of IGN's precise point positioning: the station name and up to four records, in this order:
// the final frame of the REF line, then the ITRF position with tides and ocean loading, with tides only,
// and raw at the epoch of computation.
#pragma once
#include <filesystem>

#include "geodesy/sources/report_file.hpp"

namespace kelvora::geodesy::sources {

// Throws std::filesystem::filesystem_error when the file cannot be read and std::invalid_argument when a
// coordinate is no number; a report without coordinate lines gives no frames.
ReportResult _parse_ppp_report(const std::filesystem::path& path);

}  // namespace kelvora::geodesy::sources
