// The editing pipeline on a RINEX observation file: the header editor with values of every kind, the
// time window and thinning, event removal, constellation, satellite and signal removal, implausible
// records, emptied epochs and the header's time and count updates. What is removed is drawn from what
// the file itself declares and holds, so that the filters meet their real cases.
#include <set>
#include <stdexcept>
#include <string>

#include "engine/edit_settings.hpp"
#include "engine/empty_epochs.hpp"
#include "engine/event_removal.hpp"
#include "engine/header_editor.hpp"
#include "engine/header_values.hpp"
#include "engine/implausible_records.hpp"
#include "engine/rinex_file.hpp"
#include "engine/satellite_census.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/signal_blanking.hpp"
#include "engine/signal_presence.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"
#include "rinex_input.hpp"

using namespace kelvora;
using namespace kelvora::engine;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto in = fuzz::load_rinex_input(data, size);
    if (!in) return 0;
    const RinexFile& f = in->file;
    const std::uint64_t h = in->hash;
    const double v = f.version;
    const HeaderValues orig = read_header_values(f.content());
    const TimeBounds bounds = compute_time_bounds(f.data_lines, v);
    const ObsTypeMap obs = declared_obs_type_map(f.header_lines, v);
    const SatCounts census = collect_satellites_by_constellation(f.data_lines, v);

    // Header edit: texts longer than their fields, non-ASCII text, and values taken from the file.
    EditSettings cfg;
    cfg.marker_name = (h & 1) ? std::string("M\u00e9t\u00e9o \u00e9tendu au-del\u00e0 de soixante colonnes ........................")
                              : orig.marker_name.value_or("X");
    cfg.marker_number = "12345M001";
    cfg.marker_type = (h & 2) ? "GEODETIC" : "";
    cfg.observer = "Observer\u00a0long name over twenty";
    cfg.agency = "Agency";
    cfg.rec_number = "1";
    cfg.rec_type = orig.rec_type.value_or("REC");
    cfg.rec_vers = "9.9";
    cfg.ant_number = "2";
    cfg.ant_type = "ANT TYPE        NONE";
    cfg.xyz = orig.xyz.value_or(Triple{4201577.209, 189859.917, 4779064.761});
    cfg.delta = Triple{1.5, -0.25, 1e9};
    cfg.interval = (h & 4) ? 30.0 : 0.0;
    cfg.time_first = bounds.first;
    cfg.time_last = bounds.last;
    for (const auto& [sys, codes] : obs) {
        if (sys.size() == 1 && (h >> 3) % 3 == 0) cfg.phase_disabled_sys.insert(sys);
        if (!codes.empty()) cfg.phase_disabled_sigs.insert({sys, codes.front()});
    }
    try {
        edit_header(f.header_lines, cfg, v, [] { return DateTime(); });
    } catch (const std::invalid_argument&) {
        // a value that is no finite number: refused by design
    }

    // The time window: inside the file's bounds, a coarser interval.
    std::optional<DateTime> first = bounds.first, last = bounds.last;
    if (first && (h & 8)) first = first->plus_seconds(30.0);
    if (last && (h & 16)) last = last->plus_seconds(-30.0);
    Lines body = filter_data(f.data_lines, v, (h & 32) ? std::optional<double>(60.0) : std::nullopt, first, last);
    if (h & 64) body = to_static_file(body, v);

    const int record_length = rinex2_record_length(f.header_lines);
    SystemSelection systems;
    SatSelection sats;
    for (const auto& [sys, ids] : census) {
        if ((h >> 7) % 4 == 0) systems.add(std::string(1, sys));
        if (!ids.empty()) sats.add(ids.begin()->first);
    }
    body = filter_data_by_constellation(body, v, systems, record_length);
    body = _drop_empty_epochs(body, v);
    body = filter_data_by_satellite(body, v, sats, record_length);
    body = _drop_empty_epochs(body, v);
    body = filter_data_by_signals(body, v, cfg.phase_disabled_sigs, obs);
    body = filter_aberrant_lines(body, v, obs);
    body = _drop_empty_epochs(body, v);

    const TimeBounds after = compute_time_bounds(body, v);
    Lines header = update_time_obs_in_header(f.header_lines, after.first, after.last);
    header = update_epoch_count_in_header(header, count_epochs(body, v));
    (void)header.join();
    (void)body.join();
    return 0;
}
