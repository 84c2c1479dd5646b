// Journal entries of field changes: the label of a field, the journal text of a value, and the two-line
// entry "[HH:MM:SS]  LABEL" / "        old  →  new" written when an edited value has settled (the
// debounced field edits) or the selection changed.
#pragma once
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "base/datetime.hpp"
#include "engine/header_values.hpp"
#include "engine/signal_key.hpp"

namespace kelvora::ui::mainwindow {

class Journal;

struct Absent {
    bool operator==(const Absent&) const = default;
};
// A value as the journal shows it: absent (an old value the file did not give), a text, a number, a
// date-time, a triple (position or antenna offsets), or a selection set.
using FieldValue = std::variant<Absent, std::string, double, DateTime, engine::Triple, std::set<std::string>,
                                std::set<engine::SignalKey>>;

// The header line's label ("MARKER NAME"; never translated), the translated label of a selection key, or
// the key itself.
std::string _field_label(std::string_view key);
// "(x, y, z)" with four decimals for xyz and delta; "None" or the sorted members for the selection keys;
// date-times as 2024-03-05T06:30:00.25; numbers with four decimals; texts unchanged.
std::string _fmt_val(std::string_view key, const FieldValue& val);
// Writes the entry (nothing when old equals new). `clock` is the local time of day shown in the heading.
void _log_field_change(const Journal& journal, std::string_view key, const FieldValue& old_val,
                       const FieldValue& new_val, const DateTime& clock);

// Delay after the last edit of a field before its entry is written.
inline constexpr int AUTO_LOG_DELAY_MS = 1500;

}  // namespace kelvora::ui::mainwindow
