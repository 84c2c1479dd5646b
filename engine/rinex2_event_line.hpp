// Recognition of the epoch lines of a RINEX 2 body that open a block, events without a date included.
//
// A RINEX 2 event (flag 2 or more) may leave its date fields blank: "header information follows" or a
// comment block written between epochs often has nothing in columns 1-26. Such a line is no dated epoch
// line, so the time reader passes it over; the cleaning filters still have to treat it as the head of an
// event block, or its special records would be read as observations. An undated event line has columns
// 1-26 blank, a flag of 2 or more in columns 27-29 and the number of special records in columns 30-32.
// An observation record cannot look like one: a value written in its second field puts a decimal point
// in column 27, and a blank second field leaves columns 27-29 blank.
#pragma once
#include <optional>
#include <string_view>

#include "engine/epoch_lines.hpp"

namespace kelvora::engine {

// (flag, count) of an undated RINEX 2 event line; nothing for any other line.
std::optional<EpochFlagN> rinex2_undated_event(std::string_view line) noexcept;

// (flag, count) of a line that opens a RINEX 2 block: a dated epoch line (_epoch_flag_n_v2) or an
// undated event line.
std::optional<EpochFlagN> rinex2_block_head(std::string_view line) noexcept;

}  // namespace kelvora::engine
