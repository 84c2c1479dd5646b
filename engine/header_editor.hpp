// The header of an edited output file, rewritten from the loaded header and the edit settings.
//
// The editor rewrites the value part of the lines whose fields are given in the settings, inserts the
// MARKER NUMBER, MARKER TYPE, APPROX POSITION XYZ, ANTENNA: DELTA H/E/N, INTERVAL and TIME OF FIRST/LAST
// OBS lines the header lacks (a position after ANT # / TYPE, else before ANTENNA: DELTA H/E/N, else before
// END OF HEADER, so that a given position is never lost), drops the lines of removed constellations (SYS / # / OBS TYPES, SYS / PHASE SHIFT and
// SYS / SCALE FACTOR blocks with their continuation lines, SYS / DCBS APPLIED, SYS / PCVS APPLIED, and the
// GLONASS lines when R goes), writes one COMMENT per removed signal after the observation-type block of
// its constellation, and marks the header with the program stamp:
//   - every earlier stamp is replaced, where it stands, by the new one; a header without one gets it just
//     before its fourth line (a header of three lines or fewer gets none);
//   - earlier signal comments are always dropped, the current ones written again.
// Insertions are decided by what the input holds, never by lines inserted on the way. Lines passed on
// keep their own line end; built lines end in "\n". MARKER TYPE is written only for version 3.0 and up.
// A given agency fills the whole agency field, columns 21-60; with only an observer given, the old
// columns 21-60 stay as they are.
#pragma once
#include <functional>
#include <string_view>

#include "base/datetime.hpp"
#include "engine/edit_settings.hpp"
#include "engine/lines.hpp"

namespace kelvora::engine {

// Opens the program stamp COMMENT; a COMMENT line holding it anywhere is an earlier stamp.
inline constexpr std::string_view KELVORA_COMMENT_PREFIX = "File modified by Kelvora";
// Closes every signal comment; a COMMENT line holding it anywhere is an earlier signal comment.
inline constexpr std::string_view KELVORA_SIGNAL_PREFIX = "Signal zeroed by Kelvora";

// The local wall-clock time, read once per edit for the stamp. Tests give a fixed time.
using LocalClock = std::function<DateTime()>;

// The new header. `version` is the file's version. Throws std::invalid_argument when a given xyz, delta
// or interval is not a finite number (such a value would write "nan" or "inf" into the header); the
// input is never modified.
Lines edit_header(const Lines& header_lines, const EditSettings& cfg, double version,
                  const LocalClock& clock = local_now);

// The stamp COMMENT line for a time: "File modified by Kelvora YYYY-MM-DD HH:MM:SS".
std::string program_stamp_line(const DateTime& when);

}  // namespace kelvora::engine
