/*
 * Works out which signals each system has, from a header and, when there is one, a scan of the
 * body. signal_scan_plan reads the version and the declared observation codes that the scan uses.
 * signal_presence then adds the body's counted signals to the header's phase-shift entries for
 * RINEX 3/4, or maps RINEX 2 codes to RINEX 3 signals and narrows them to what the body shows.
 * parse_phase_shifts runs plan, scan and presence in that order. SignalPresence keeps systems in
 * the order they were first added.
 */
#include "engine/signal_presence.hpp"

#include <algorithm>
#include <iterator>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/header_format.hpp"

namespace kelvora::engine {

namespace {

template <class Fn>
void each_labelled(std::span<const std::string_view> header_lines, std::string_view label, Fn fn) {
    for (std::string_view line : header_lines) {
        // Line ends are stripped before the label is matched and the columns are sliced.
        std::string_view text = strip_eol(line);
        if (header_label(text) == label) fn(text);
    }
}

double presence_version(std::span<const std::string_view> header_lines) {
    for (std::string_view line : header_lines) {
        std::string_view text = strip_eol(line);
        if (header_label(text) != "RINEX VERSION / TYPE") continue;
        auto v = parse_float(col(text, 1, 9));
        // An unreadable version reads as 2.0, as does a header without the line; only the first
        // such line is read.
        return v ? *v : 2.0;
    }
    return 2.0;
}

// The SYS / PHASE SHIFT entries: systems in the order of their first line, codes from columns 3-5.
SignalPresence phase_shift_entries(std::span<const std::string_view> header_lines) {
    SignalPresence result;
    std::string current;
    each_labelled(header_lines, "SYS / PHASE SHIFT", [&](std::string_view text) {
        std::string_view sys = trim(col(text, 1, 1));
        std::string_view code = trim(col(text, 3, 5));
        // A line with a system letter starts that system, which is added even when the line has no
        // code; a line with a blank system position continues the last system named.
        if (!sys.empty()) {
            current = std::string(sys);
            result.entry(current);
        }
        // Codes met before any system line are dropped.
        if (!current.empty() && !code.empty()) result.entry(current).emplace(code);
    });
    return result;
}

std::vector<std::string> rinex2_obs_codes(std::span<const std::string_view> header_lines) {
    std::vector<std::string> codes;
    each_labelled(header_lines, "# / TYPES OF OBSERV", [&](std::string_view text) {
        // Nine codes per line, in six-column fields ending at columns 12, 18, … 60; blank fields
        // are skipped, and the codes of every such line are joined in order.
        for (std::size_t f = 0; f < 9; ++f) {
            std::string_view code = trim(col(text, 7 + 6 * f, 12 + 6 * f));
            if (!code.empty()) codes.emplace_back(code);
        }
    });
    return codes;
}

}  // namespace

const std::set<std::string>* SignalPresence::find(std::string_view system) const noexcept {
    // Exact match on the system text; nullptr when the system was never added.
    for (const SystemSignals& s : systems)
        if (s.system == system) return &s.signals;
    return nullptr;
}

std::set<std::string>& SignalPresence::entry(std::string_view system) {
    for (SystemSignals& s : systems)
        if (s.system == system) return s.signals;
    // A new system goes at the end, which keeps the first-seen order.
    systems.push_back({std::string(system), {}});
    return systems.back().signals;
}

SignalPresence signals_present_set(const std::map<SignalKey, std::int64_t>& counts) {
    SignalPresence out;
    for (const auto& [key, n] : counts)
        if (n > 0) out.entry(key.first).insert(key.second);
    return out;
}

ObsTypeMap declared_obs_type_map(std::span<const std::string_view> header_lines, double version) {
    ObsTypeMap map;
    if (version < 3.0) {
        // RINEX 2 codes apply to every system, so they are stored under the single key "*".
        map["*"] = rinex2_obs_codes(header_lines);
        return map;
    }
    std::vector<std::string>* current = nullptr;
    each_labelled(header_lines, "SYS / # / OBS TYPES", [&](std::string_view text) {
        std::string_view sys = trim(col(text, 1, 1));
        // A line with a system letter points current at that system's entry, creating it on first
        // use; a later line with the same letter appends to the same vector.
        if (!sys.empty()) current = &map[std::string(sys)];
        if (!current) return;  // a continuation before any system line
        // Codes are read as white-space-separated words from columns 8-60.
        for (std::string_view code : split_ws(col(text, 8, 60))) current->emplace_back(code);
    });
    return map;
}

SignalScanPlan signal_scan_plan(std::span<const std::string_view> header_lines) {
    SignalScanPlan plan;
    plan.version = presence_version(header_lines);
    plan.obs_type_map = declared_obs_type_map(header_lines, plan.version);
    if (plan.version >= 3.0 && plan.obs_type_map.empty()) {
        // No SYS / # / OBS TYPES line: the body is looked at for the phase-shift codes of each system.
        for (const SystemSignals& s : phase_shift_entries(header_lines).systems)
            plan.obs_type_map[s.system] = std::vector<std::string>(s.signals.begin(), s.signals.end());
    }
    return plan;
}

SignalPresence signal_presence(std::span<const std::string_view> header_lines, const BodySignalScan& scan) {
    const double version = presence_version(header_lines);
    if (version >= 3.0) {
        // The phase-shift entries are the base, so a system named there stays present even when
        // the body is empty.
        SignalPresence result = phase_shift_entries(header_lines);
        if (!scan.body_empty)
            for (const SystemSignals& s : signals_present_set(scan.signals.counts).systems)
                result.entry(s.system).insert(s.signals.begin(), s.signals.end());
        return result;
    }
    SignalPresence result;
    for (const std::string& code : rinex2_obs_codes(header_lines))
        for (const SystemSignal& p : rinex2_to_v3(code))
            if (scan.body_empty || scan.constellations_v2.contains(p.system))
                result.entry(std::string_view(&p.system, 1)).emplace(p.signal);
    if (scan.body_empty) return result;
    const SignalPresence body = signals_present_set(scan.signals.counts);
    for (SystemSignals& s : result.systems) {
        const std::set<std::string>* found = body.find(s.system);
        // A system for which the body counted no signal keeps all its header-derived signals
        // instead of being emptied.
        if (!found || found->empty()) continue;
        std::set<std::string> both;
        // Both sets are sorted, so the intersection keeps the header-derived signals the body also
        // counted: {L1C, L2W} and {L1C} leave {L1C}.
        std::set_intersection(s.signals.begin(), s.signals.end(), found->begin(), found->end(),
                              std::inserter(both, both.end()));
        s.signals = std::move(both);
    }
    return result;
}

SignalPresence parse_phase_shifts(std::span<const std::string_view> header_lines,
                                  std::span<const std::string_view> data_lines) {
    const SignalScanPlan plan = signal_scan_plan(header_lines);
    BodySignalScan scan;
    // With no data lines the scan is skipped and a default-constructed scan is passed on.
    if (!data_lines.empty()) scan = scan_body_signals(data_lines, plan.version, plan.obs_type_map);
    return signal_presence(header_lines, scan);
}

}  // namespace kelvora::engine
