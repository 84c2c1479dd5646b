#include "ui/mainwindow/signal_scan_job.hpp"

namespace kelvora::ui::mainwindow {

SignalScanResult run_signal_scan(std::span<const std::string_view> header_lines,
                                 std::span<const std::string_view> data_lines, double version) {
    SignalScanResult out;
    out.obs_type_map = engine::declared_obs_type_map(header_lines, version);
    const engine::SignalScanPlan plan = engine::signal_scan_plan(header_lines);
    engine::BodySignalScan scan;
    if (!data_lines.empty()) scan = engine::scan_body_signals(data_lines, plan.version, plan.obs_type_map);
    out.presence = engine::signal_presence(header_lines, scan);
    // The counts follow the declared types; the presence may have looked for phase-shift codes instead
    // (a header without observation types), and then the body is read a second time.
    if (plan.version == version && plan.obs_type_map == out.obs_type_map)
        out.counts = std::move(scan.signals);
    else
        out.counts = engine::detect_signals_from_body(data_lines, version, out.obs_type_map);
    return out;
}

}  // namespace kelvora::ui::mainwindow
