// The edit settings (`cfg`): the header changes a save asks for, and the constellations, signals and
// satellites it removes. The main window fills it with the values the user changed (only those that
// differ from the loaded ones); the command-line mode with every value given by a switch.
//
// A text, `xyz`, `delta`, `time_first` or `time_last` value is *given* when it is present and, for a
// text, not empty: only a given value changes its header line, so no setting can clear a header field
// (an empty text leaves the line as it is; a text of blanks is given and written as it stands).
// `interval` is given whenever it is present, zero included. Texts are UTF-8 as typed by the user:
// their lengths count code points and each non-ASCII code point is written as "?".
//
// Limits the callers guarantee (the editor cuts no given text, only the joined OBSERVER / AGENCY value):
// marker_name 60 code points, agency 40, every other text 20.
#pragma once
#include <optional>
#include <set>
#include <string>

#include "base/datetime.hpp"
#include "engine/header_values.hpp"
#include "engine/signal_key.hpp"

namespace kelvora::engine {

struct EditSettings {
    std::optional<std::string> marker_name;    // MARKER NAME
    std::optional<std::string> marker_number;  // MARKER NUMBER (rewritten, or inserted after MARKER NAME)
    std::optional<std::string> marker_type;    // MARKER TYPE, RINEX 3 and later only
    std::optional<std::string> observer;       // OBSERVER / AGENCY, columns 1-20
    std::optional<std::string> agency;         // OBSERVER / AGENCY, from column 21
    std::optional<std::string> rec_number;     // REC # / TYPE / VERS, columns 1-20
    std::optional<std::string> rec_type;       // 21-40
    std::optional<std::string> rec_vers;       // 41-60
    std::optional<std::string> ant_number;     // ANT # / TYPE, columns 1-20
    std::optional<std::string> ant_type;       // 21-40
    std::optional<Triple> xyz;                 // APPROX POSITION XYZ in metres (never inserted)
    std::optional<Triple> delta;               // ANTENNA: DELTA H/E/N: height, east, north in metres
    std::optional<double> interval;            // INTERVAL in seconds (0 is a value)
    std::optional<DateTime> time_first;        // TIME OF FIRST OBS
    std::optional<DateTime> time_last;         // TIME OF LAST OBS

    std::set<std::string> phase_disabled_sys;   // removed constellations, one letter each ("R")
    std::set<SignalKey> phase_disabled_sigs;    // removed signals, ("G", "L2W")
    std::set<std::string> phase_disabled_sats;  // removed satellites, "G05" (the body filter reads them)
};

// True when a text setting asks for a change.
inline bool is_given(const std::optional<std::string>& text) noexcept { return text && !text->empty(); }

}  // namespace kelvora::engine
