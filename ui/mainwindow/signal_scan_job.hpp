// The background signal scan of a load: which constellations and signals the file carries and, per
// signal, in how many epochs it holds a value. Runs on a worker over the load's shared lines (one pass
// over the body in the usual case) and touches nothing of the window; the panel applies the result on
// the UI thread when it still belongs to the current load.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/signal_presence.hpp"
#include "engine/signal_scan.hpp"

namespace kelvora::ui::mainwindow {

struct SignalScanResult {
    engine::SignalPresence presence;   // what the panel ticks and enables
    engine::SignalCounts counts;       // epochs per signal, over the declared observation types
    engine::ObsTypeMap obs_type_map;   // the header's declared observation types
};

// `version` is the loaded file's version (the declared types are read by its layout).
SignalScanResult run_signal_scan(std::span<const std::string_view> header_lines,
                                 std::span<const std::string_view> data_lines, double version);

}  // namespace kelvora::ui::mainwindow
