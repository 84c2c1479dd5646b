// The XML result report of the Trimble RTX post-processing service: the station (the processed file's
// name) and one record per complete POSITION element directly below the root. Elements are matched by
// exact names in no namespace.
#pragma once
#include <filesystem>
#include <stdexcept>

#include "geodesy/sources/report_file.hpp"

namespace kelvora::geodesy::sources {

// A document that is not well-formed XML; the message gives the line and column of the fault.
class XmlReportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws std::filesystem::filesystem_error when the file cannot be read, XmlReportError for broken XML
// and std::invalid_argument when a coordinate of a complete POSITION is no finite number.
ReportResult _parse_rtx_report(const std::filesystem::path& path);

}  // namespace kelvora::geodesy::sources
