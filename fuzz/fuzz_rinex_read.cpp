// A RINEX observation file as loaded: the split into header and body, the version, the header values,
// both epoch readers on every line, the time bounds and epoch count, the satellite census, the signal
// scan and the quality scan with its report.
#include "engine/epoch_lines.hpp"
#include "engine/header_values.hpp"
#include "engine/quality_report.hpp"
#include "engine/quality_scan.hpp"
#include "engine/rinex_file.hpp"
#include "engine/satellite_census.hpp"
#include "engine/signal_presence.hpp"
#include "engine/signal_scan.hpp"
#include "engine/time_bounds.hpp"
#include "rinex_input.hpp"

using namespace kelvora;
using namespace kelvora::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    detect_newline_of_bytes(fuzz::as_text(data, size));
    const auto in = fuzz::load_rinex_input(data, size);
    if (!in) return 0;
    const RinexFile& f = in->file;
    read_header_values(f.content());

    for (std::string_view line : f.data_lines) {
        parse_epoch_header_v2(line);
        parse_epoch_header_v3v4(line);
        _epoch_flag_n_v2(line);
        _epoch_flag_n_v3v4(line);
    }

    compute_time_bounds(f.data_lines, f.version);
    count_epochs(f.data_lines, f.version);
    collect_satellites_by_constellation(f.data_lines, f.version);

    const SignalScanPlan plan = signal_scan_plan(f.header_lines);
    const BodySignalScan scan = scan_body_signals(f.data_lines, plan.version, plan.obs_type_map);
    signal_presence(f.header_lines, scan);
    parse_phase_shifts(f.header_lines, f.data_lines);
    detect_signals_from_body(f.data_lines, f.version, declared_obs_type_map(f.header_lines, f.version));

    const QualityScanResult qc = run_qc(f.header_lines, f.data_lines, f.version, "en");
    format_qc_issues(qc.issues, qc.total_epochs, &qc.sat_counts, "en");
    format_qc_satellite_list(qc.sat_counts, qc.total_epochs);
    return 0;
}
