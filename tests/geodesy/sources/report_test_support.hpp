// Helpers of the report reader tests: a report written to a temporary file and read back, the message of
// a refused one, and one field of every record.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "geodesy/sources/report_file.hpp"
#include "test_support.hpp"

namespace kelvora::geodesy::sources::report_testing {

// `content` written as the file `name` in a temporary folder and handed to `reader`.
template <class Reader>
ReportResult parse_content(Reader reader, const std::string& content, const std::string& name = "report.txt") {
    kelvora::testing::TempDir dir;
    kelvora::testing::write_file(dir / name, content);
    return reader(dir / name);
}

// The message of the invalid-value error that `reader` raises on `content`, or "(no error)".
template <class Reader>
std::string invalid_value_message(Reader reader, const std::string& content) {
    try {
        parse_content(reader, content);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}

// The field `member` of every record, in order.
inline std::vector<std::string> field_of(const ReportResult& r, std::string FrameRecord::*member) {
    std::vector<std::string> out;
    for (const FrameRecord& f : r.frames) out.push_back(f.*member);
    return out;
}

}  // namespace kelvora::geodesy::sources::report_testing
