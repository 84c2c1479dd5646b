// Body of a RINEX 3/4 file rewritten in the RINEX 2 layout: every epoch line becomes a RINEX 2 epoch line
// with its satellite list (12 a line, continuation lines of 32 blanks), every satellite record becomes
// observation lines whose 16-character fields (value, loss-of-lock, strength, copied as they stand) follow
// the RINEX 2 codes of the plan, five a line. Event blocks keep their records unchanged under a RINEX 2
// epoch line.
//
// Beyond the bare layout, the conversion keeps what a RINEX 2 reader needs: the two-digit year is zero-padded
// (I2.2), the receiver clock offset of a RINEX 3/4 epoch line (columns 42-56) goes to columns 69-80 (F12.9),
// an event line whose date fields are blank keeps blank date columns instead of stopping the conversion,
// and blank record lines are not taken for satellites.
// An observation epoch that holds no record is left out, and the epoch seconds are the source's own text.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/datetime.hpp"
#include "engine/downgrade_plan.hpp"
#include "engine/lines.hpp"

namespace kelvora::engine {

// Exactly `n_slots` fields of one RINEX 3/4 record (line end removed first): field k from column 4 + 16k,
// at most 16 characters, empty past the end of the record.
std::vector<std::string_view> _extract_v3_obs_values(std::string_view line, std::size_t n_slots);

// The RINEX 2 epoch line and its continuation lines. `dt` empty writes blank date columns 1-26 (an event
// without a date); `clock_offset` is written in columns 69-80 when given; `count` overrides the number
// written in columns 30-32 (the record count of an event block).
std::string _format_v2_epoch_lines(const std::optional<DateTime>& dt, int flag, std::span<const std::string_view> sat_ids,
                                   std::optional<double> clock_offset = std::nullopt, std::optional<int> count = std::nullopt);

// The observation lines of one row of slots: five fields a line, each filled to 16 characters, trailing
// white space of each line removed; an empty row gives one empty line.
std::string _format_v2_obs_lines(std::span<const std::string_view> slot_values);

// The RINEX 2 body. An observation epoch left without records (emptied by the reduction to the kept
// systems) is dropped, and counted in `dropped_epochs` when given; event epochs always stay. The seconds of
// each epoch line keep the source's digits (up to seven decimals). Throws std::invalid_argument when an
// observation epoch's date cannot be read. The converted lines are one text, taken from `recycler` when
// given (a pass over many chunks).
Lines convert_data_v3_to_v2(const Lines& data_lines, const DowngradePlan& plan, std::int64_t* dropped_epochs = nullptr,
                            TextRecycler* recycler = nullptr);

}  // namespace kelvora::engine
