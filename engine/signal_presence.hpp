// Which constellations and signals a loaded file carries, from its header declarations refined by the
// body signal scan: the first picture of the signal panel.
//
// RINEX 3/4 (version 3.0 and up, read from the first RINEX VERSION / TYPE line; 2.0 when it does not
// read): the systems and codes of the SYS / PHASE SHIFT lines, united with the signals the body has
// values for. The SYS / # / OBS TYPES codes only tell the scan what to look for (without such lines, the
// phase-shift codes do). RINEX 2: the RINEX 3 signals that the "# / TYPES OF OBSERV" codes stand for,
// restricted to the constellations of the body's epoch lines, each system's set then narrowed to the
// signals the body has values for (a system without any keeps its header set).
//
// To read the body only once per load: take signal_scan_plan of the header, run scan_body_signals with
// its version and map (on a worker), keep the result for the per-signal counts and hand it to
// signal_presence.
#pragma once
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/signal_scan.hpp"

namespace kelvora::engine {

struct SystemSignals {
    std::string system;           // one letter
    std::set<std::string> signals;
    bool operator==(const SystemSignals&) const = default;
};

// Systems in insertion order, each with its signal codes (possibly none).
struct SignalPresence {
    std::vector<SystemSignals> systems;

    const std::set<std::string>* find(std::string_view system) const noexcept;
    // The system's set, added at the end when new.
    std::set<std::string>& entry(std::string_view system);
    bool empty() const noexcept { return systems.empty(); }
    bool operator==(const SignalPresence&) const = default;
};

// For each signal counted above 0, its code in the set of its system; systems in the order of the counts.
SignalPresence signals_present_set(const std::map<SignalKey, std::int64_t>& counts);

// The version and obs-type map the body scan of a header needs.
struct SignalScanPlan {
    double version = 2.0;
    ObsTypeMap obs_type_map;
};
SignalScanPlan signal_scan_plan(std::span<const std::string_view> header_lines);

// The obs-type map declared by a header: per system letter from SYS / # / OBS TYPES (RINEX 3/4, continuation
// lines appended to the system before them, the count field never read), or {"*": codes of
// "# / TYPES OF OBSERV"} (RINEX 2).
ObsTypeMap declared_obs_type_map(std::span<const std::string_view> header_lines, double version);

// The presence map from the header and a scan made with the plan of that header.
SignalPresence signal_presence(std::span<const std::string_view> header_lines, const BodySignalScan& scan);

// Both steps at once (one body scan).
SignalPresence parse_phase_shifts(std::span<const std::string_view> header_lines,
                                  std::span<const std::string_view> data_lines);

}  // namespace kelvora::engine
