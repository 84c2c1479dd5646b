// The coordinate sources: the input read as an XYZ text table (separator guessed, each separator and
// fixed widths, the coordinates of the first rows) and as each of the four post-processing reports
// (IGN online computation, IGN PPP, the XML of Trimble RTX, CSRS-PPP), with the signature check.
// The readers' documented refusals are answers; any other exception is a finding.
#include <filesystem>
#include <stdexcept>

#include "fuzz_support.hpp"
#include "geodesy/sources/ign_report.hpp"
#include "geodesy/sources/ppp_report.hpp"
#include "geodesy/sources/report_file.hpp"
#include "geodesy/sources/rtx_report.hpp"
#include "geodesy/sources/scrs_report.hpp"
#include "geodesy/sources/separators.hpp"
#include "geodesy/sources/xyz_table.hpp"

using namespace kelvora;
using namespace kelvora::geodesy::sources;

namespace {

void read_table(std::string_view text, std::string_view sep, long long fixed_width) {
    XyzTable t;
    try {
        t = _parse_xyz_text(text, sep, fixed_width);
    } catch (const std::invalid_argument&) {
        return;  // no data, or no numeric row
    }
    if (t.numeric_cols.size() < 3) return;
    for (std::size_t row = 0; row < t.data_rows.size() && row < 3; ++row) {
        try {
            (void)_extract_xyz(t, t.numeric_cols[0], t.numeric_cols[1], t.numeric_cols[2], row);
        } catch (const std::out_of_range&) {
            // a row shorter than the first one
        } catch (const std::invalid_argument&) {
            // a cell that is no finite number
        }
    }
}

template <class Reader>
void read_report(Reader reader, const std::filesystem::path& path) {
    try {
        (void)reader(path);
    } catch (const std::invalid_argument&) {
        // a coordinate that is no number, or a refused (kinematic) solution
    } catch (const XmlReportError&) {
        // broken XML
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::as_text(data, size);
    const std::uint64_t h = fuzz::input_hash(text);

    const std::string sep = _detect_separator(text);
    read_table(text, sep, 0);
    static const char* const others[] = {";", "\t", "|", ",", " "};
    read_table(text, others[h % 5], 0);
    read_table(text, FIXED_MARKER, static_cast<long long>(1 + (h >> 8) % 16));
    (void)_split_line(text.substr(0, text.find('\n')), sep);

    const std::filesystem::path path = fuzz::scratch_file("report.txt", text);
    (void)read_text_report(path);
    for (const auto* sig : {&IGN_SIGNATURES, &PPP_SIGNATURES, &RTX_SIGNATURES, &SCRS_SIGNATURES})
        (void)_check_file_plausibility(path, *sig);
    read_report(_parse_ign_report, path);
    read_report(_parse_ppp_report, path);
    read_report(_parse_rtx_report, path);
    read_report(_parse_scrs_report, path);
    return 0;
}
