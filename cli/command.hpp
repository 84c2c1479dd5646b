// The state of one command-line run: everything the switches asked for, as the token loop and the
// cross-checks leave it. The execution (destinations, reading the source, editing pipeline, conversion,
// writing, exports) starts from this structure.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/datetime.hpp"

namespace kelvora::cli {

// The edit settings requested on the command line. A member is set only when a switch put it in, and
// every value given by a switch is kept, even one equal to the file's.
struct CliEdits {
    // Header texts, exactly as typed after the convention dash (length already checked).
    std::optional<std::string> marker_name, marker_number, marker_type, observer, agency, rec_number, rec_type,
        rec_vers, ant_number, ant_type;
    // Approximate position X, Y, Z in metres (--xyz).
    std::optional<std::array<double, 3>> xyz;
    // Antenna offsets in metres (--adh, --ade, --adn), each on its own; the execution builds the
    // three-value "delta" of the header from them and the file's line.
    std::optional<double> delta_h, delta_e, delta_n;
    // Interval in seconds (--int).
    std::optional<double> interval;
    // Time bounds given as a date-time (--tfo, --tlo).
    std::optional<DateTime> time_first, time_last;
    // Time bounds given as a whole day (--tfo -YYYY-MM-DD): the day at midnight. The execution resolves
    // the day against the file's epochs and stores the epoch in time_first / time_last.
    std::optional<DateTime> tfo_date_only, tlo_date_only;

    // True when at least one member is set (the command changes the header or the data).
    bool any() const noexcept;
};

// One placemark export: kind "kml" or "kmz", and the optional name as typed after its dash.
struct KmlJob {
    std::string kind;
    std::optional<std::string> name;
    bool operator==(const KmlJob&) const = default;
};

// One coordinate text export: kind "DMSW", "DMSG", "DDW" or "DDG", and its separator character.
struct DmsDdJob {
    std::string kind;
    char sep = ' ';
    bool operator==(const DmsDdJob&) const = default;
};

struct CliCommand {
    std::optional<std::string> in_path;    // the source path as typed after --in (dash removed)
    std::optional<std::string> out_path;   // --out, or the name of --rnx after the cross-checks
    std::optional<std::string> outx_path;  // --outx ("" when given without a name), or the name of --rnxx
    CliEdits cfg;
    std::set<std::string> disabled_sys;   // constellation letters to remove ("G", "R", ...)
    std::set<std::string> disabled_sats;  // satellites to remove ("G05", ...)
    std::vector<KmlJob> kml_jobs;         // in command-line order, repeats kept
    std::vector<DmsDdJob> dms_dd_jobs;    // in command-line order, repeats kept
    std::optional<bool> tya_forced;       // none: no antenna type; false: from --tya; true: from --tyax
    bool force_add_tfo = false;           // --tfo+
    bool force_wipe = false;              // --wip
    bool force_add_tlo = false;           // --tlo+
    std::optional<double> rnx_ver, rnxx_ver;          // target versions of --rnx / --rnxx, as read
    std::optional<std::string> rnx_name, rnxx_name;   // the names that followed those versions
    std::vector<std::string> ws_warnings;  // parsing warnings, printed once the source has been read
    // Token positions for the order rules: after the value of the last --int/--tfo/--tlo, and of the
    // last --tfo+/--tlo+ token itself.
    std::optional<std::size_t> pos_int, pos_tfo, pos_tlo, pos_tfo_plus, pos_tlo_plus;

    // Set by the cross-checks: the conversion target (--rnxx when given, else --rnx) and whether the
    // output may replace an existing file because the target came from --rnxx.
    std::optional<double> rnx_target_version;
    bool rnx_force = false;
};

}  // namespace kelvora::cli
