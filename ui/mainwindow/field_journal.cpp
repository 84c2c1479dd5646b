/*
 * Turns a field key and its old and new values into journal text. _field_label picks a heading:
 * PHASE_KEYS entries are translated, FIELD_LABELS entries are returned as written, and any other
 * key is used as is. _fmt_val chooses a format from the key and from the type held by the variant.
 * _log_field_change uses both to write a heading line and a value line, and writes nothing when
 * the two values are equal.
 */
#include "ui/mainwindow/field_journal.hpp"

#include <fmt/format.h>

#include "base/numbers.hpp"
#include "settings/i18n.hpp"
#include "ui/mainwindow/journal.hpp"

#include <utility>

namespace kelvora::ui::mainwindow {

namespace {

// Each key is paired with the untranslated label that _field_label returns for it. Keys not listed
// here fall through to the key text itself.
constexpr std::pair<std::string_view, std::string_view> FIELD_LABELS[] = {
    {"marker_name", "MARKER NAME"},   {"marker_number", "MARKER NUMBER"},
    {"marker_type", "MARKER TYPE"},   {"observer", "OBSERVER"},
    {"agency", "AGENCY"},             {"xyz", "APPROX POSITION XYZ"},
    {"delta", "ANTENNA DELTA H/E/N"}, {"interval", "INTERVAL (s)"},
    {"time_first", "TIME OF FIRST OBS"}, {"time_last", "TIME OF LAST OBS"},
    // The receiver and antenna fields are journaled too: they are named after their header line.
    {"rec_number", "REC #"},          {"rec_type", "REC TYPE"},
    {"rec_vers", "REC VERS"},         {"ant_number", "ANT #"},
    {"ant_type", "ANT TYPE"},
};
// Each selection key is paired with the translation key of its label. _field_label searches these
// pairs before FIELD_LABELS.
constexpr std::pair<std::string_view, std::string_view> PHASE_KEYS[] = {
    {"phase_disabled_sys", "fld_disabled_constellations"},
    {"phase_disabled_sigs", "fld_disabled_signals"},
    {"phase_disabled_sats", "fld_disabled_satellites"},
};

bool is_phase_key(std::string_view key) {
    for (auto [k, t] : PHASE_KEYS) if (k == key) return true;
    return false;
}

template <class Set, class F>
std::string join_sorted(const Set& set, F&& text) {
    // An empty selection is shown as the translated "none disabled" text rather than as an empty
    // string.
    if (set.empty()) return settings::T("lbl_none_disabled");
    std::string out;
    for (const auto& m : set) {   // std::set keeps its members sorted by character code
        if (!out.empty()) out += ", ";
        out += text(m);
    }
    return out;
}

}  // namespace

std::string _field_label(std::string_view key) {
    for (auto [k, t] : PHASE_KEYS) if (k == key) return settings::T(t);
    for (auto [k, label] : FIELD_LABELS) if (k == key) return std::string(label);
    return std::string(key);
}

std::string _fmt_val(std::string_view key, const FieldValue& val) {
    // The parenthesised four-decimal form applies only to xyz and delta. A triple under any other
    // key reaches the format_shortest branch below, without parentheses.
    if (const auto* t = std::get_if<engine::Triple>(&val); t && (key == "xyz" || key == "delta")) {
        return fmt::format("({}, {}, {})", format_fixed((*t)[0], 4), format_fixed((*t)[1], 4), format_fixed((*t)[2], 4));
    }
    if (is_phase_key(key)) {
        if (const auto* s = std::get_if<std::set<std::string>>(&val)) {
            return join_sorted(*s, [](const std::string& m) { return m; });
        }
        if (const auto* s = std::get_if<std::set<engine::SignalKey>>(&val)) {
            return join_sorted(*s, [](const engine::SignalKey& m) { return m.first + ":" + m.second; });
        }
    }
    if (const auto* d = std::get_if<DateTime>(&val)) {
        // The last part is hundredths of a second: 250000 microseconds / 10000 gives 25, so the
        // time prints as 06:30:00.25.
        return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:02}", d->year(), d->month(), d->day(), d->hour(),
                           d->minute(), d->second(), d->microsecond() / 10000);
    }
    if (const auto* x = std::get_if<double>(&val)) return format_fixed(*x, 4);
    if (const auto* s = std::get_if<std::string>(&val)) return *s;
    if (const auto* t = std::get_if<engine::Triple>(&val)) {
        return fmt::format("{}, {}, {}", format_shortest((*t)[0]), format_shortest((*t)[1]), format_shortest((*t)[2]));
    }
    if (const auto* s = std::get_if<std::set<std::string>>(&val)) return join_sorted(*s, [](const std::string& m) { return m; });
    if (const auto* s = std::get_if<std::set<engine::SignalKey>>(&val)) {
        return join_sorted(*s, [](const engine::SignalKey& m) { return m.first + ":" + m.second; });
    }
    // An Absent value, and any type not matched above, formats as an empty string.
    return {};
}

void _log_field_change(const Journal& journal, std::string_view key, const FieldValue& old_val,
                       const FieldValue& new_val, const DateTime& clock) {
    // Values compare by variant type and then by content, so the same text held as a different
    // type still counts as a change.
    if (old_val == new_val) return;
    // An old value the file did not give shows as an em dash. An Absent new value falls through
    // _fmt_val and shows as empty.
    const std::string old_text = std::holds_alternative<Absent>(old_val) ? "\u2014" : _fmt_val(key, old_val);
    const std::string new_text = _fmt_val(key, new_val);
    // The heading and the value line are written as two calls with different tags, "info" and
    // "ok", so the journal can style them apart.
    journal.write(fmt::format("[{:02}:{:02}:{:02}]  {}\n", clock.hour(), clock.minute(), clock.second(), _field_label(key)),
                  "info");
    journal.write(fmt::format("        {}  \u2192  {}\n", old_text, new_text), "ok");
}

}  // namespace kelvora::ui::mainwindow
