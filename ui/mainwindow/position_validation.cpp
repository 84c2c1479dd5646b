/*
 * Pure checks behind the position and antenna entries: each takes entry texts, plus the loaded
 * file's values when there is one, and returns a FieldCheck telling the caller which parts of the
 * message line, the entry text and an optional warning box to change, unset parts being left
 * alone. Texts are trimmed before parsing; the focus-out checks read a decimal point only, while
 * the conversion gate and the views also read a decimal comma.
 */
#include "ui/mainwindow/position_validation.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/position_check.hpp"
#include "settings/i18n.hpp"

namespace kelvora::ui::mainwindow {

using settings::T;

// Surrounding blanks are ignored, so " 12.5 " reads as 12.5.
std::optional<double> read_field_number(std::string_view s) { return parse_float(trim(s)); }
std::optional<double> read_field_number_comma(std::string_view s) { return parse_float_comma(trim(s)); }
std::string four_decimals(double v) { return format_fixed(v, 4); }

namespace {

// Reads X, Y, Z in order; the first unreadable text ends the read with nullopt.
std::optional<engine::Triple> read_three(const std::array<std::string, 3>& texts, bool comma) {
    engine::Triple v{};
    for (std::size_t i = 0; i < 3; ++i) {
        auto n = comma ? read_field_number_comma(texts[i]) : read_field_number(texts[i]);
        if (!n) return std::nullopt;
        v[i] = *n;
    }
    return v;
}

}  // namespace

FieldCheck xyz_focusout(const std::array<std::string, 3>& texts, std::size_t index,
                        const std::optional<engine::Triple>& orig_xyz) {
    FieldCheck out;
    const std::string_view s = trim(texts[index]);
    // An emptied entry clears the line and keeps its text; an unreadable one shows the error and
    // is kept as typed.
    if (s.empty()) {
        out.label_text = "";
        return out;
    }
    const auto v = read_field_number(s);
    if (!v) {
        out.label_text = T("err_not_a_number", {{"s", s}});
        out.label_colour = Tone::error;
        return out;
    }
    // The rewrite is set before the completeness test, so the edited entry gets its four-decimal
    // form even while another entry is still empty.
    out.rewrite = four_decimals(*v);
    std::array<std::string, 3> now = texts;
    now[index] = *out.rewrite;
    for (const auto& t : now) {
        if (trim(t).empty()) {
            out.label_text = "";
            return out;
        }
    }
    // Another entry holding a refused text: its own message stays on the line.
    const auto xyz = read_three(now, false);
    // label_text stays unset, so the caller keeps the other entry's message.
    if (!xyz) return out;
    std::optional<std::vector<engine::XyzValue>> orig;
    if (orig_xyz) orig = std::vector<engine::XyzValue>{(*orig_xyz)[0], (*orig_xyz)[1], (*orig_xyz)[2]};
    std::string worst_level = "ok", worst_msg;
    // Entries with an empty key are skipped; the first error ends the scan and wins, while among
    // warnings the last one wins: [warning A, warning B] shows B, [warning A, error C, warning D]
    // shows C.
    for (const auto& e : engine::check_xyz_coherence((*xyz)[0], (*xyz)[1], (*xyz)[2], orig)) {
        if (e.key.empty()) continue;
        const std::string text = T(e.key, e.values);
        if (e.level == "error") {
            worst_level = "error";
            worst_msg = text;
            break;
        }
        if (e.level == "warning") {
            worst_level = "warning";
            worst_msg = text;
        }
    }
    if (worst_level == "ok") {
        out.label_text = "";
    } else {
        out.label_text = worst_msg;
        out.label_colour = worst_level == "error" ? Tone::error : Tone::warning;
    }
    return out;
}

// No loaded values are compared here, and warnings do not block: only an error-level entry or an
// unreadable text makes this false.
bool xyz_conversion_possible(const std::array<std::string, 3>& texts) {
    const auto xyz = read_three(texts, true);
    if (!xyz) return false;
    for (const auto& e : engine::check_xyz_coherence((*xyz)[0], (*xyz)[1], (*xyz)[2])) {
        if (e.level == "error") return false;
    }
    return true;
}

std::optional<engine::Triple> read_xyz_for_view(const std::array<std::string, 3>& texts) { return read_three(texts, true); }

FieldCheck delta_focusout(std::string_view text, char axis, const std::optional<engine::Triple>& orig_delta) {
    FieldCheck out;
    const std::string_view s = trim(text);
    if (s.empty()) {
        out.label_text = "";
        return out;
    }
    const auto v = read_field_number(s);
    if (!v) {
        out.label_text = T("err_not_a_number", {{"s", s}});   // the line keeps its colour
        return out;
    }
    // 'H' is slot 0, 'E' slot 1 and any other axis slot 2; with no loaded file the revert value is
    // 0.
    const std::size_t slot = axis == 'H' ? 0 : axis == 'E' ? 1 : 2;
    const double loaded = orig_delta ? (*orig_delta)[slot] : 0.0;
    if (axis == 'H') {
        // Above 99.9999: error line, box, and after the box the entry goes back to the loaded
        // value; a negative H is kept with a warning.
        if (*v > 99.9999) {
            out.label_text = T("err_dh_max");
            out.label_colour = Tone::error;
            out.box = FieldCheck::Box{T("warn_dh_title"), T("warn_dh_99", {{"val", *v}})};
            out.rewrite_after_box = four_decimals(loaded);
            return out;
        }
        out.rewrite = four_decimals(*v);
        if (*v < 0) {
            out.label_text = T("warn_dh_negative", {{"val", *v}});
            out.label_colour = Tone::warning;
        } else {
            out.label_text = "";
        }
        return out;
    }
    const std::string letter(1, axis);
    // Limits apply to the absolute value, so -0.03 behaves like 0.03: the value is kept as
    // "0.0300" with a warning line and a box but no revert, whereas 0.06 gives the error, the box
    // and the revert.
    if (std::fabs(*v) > 0.05) {
        out.label_text = T("err_den_max");
        out.label_colour = Tone::error;
        out.box = FieldCheck::Box{T("warn_den_title"), T("warn_den_50mm", {{"axis", letter}, {"val", *v}})};
        out.rewrite_after_box = four_decimals(loaded);
        return out;
    }
    out.rewrite = four_decimals(*v);
    if (std::fabs(*v) > 0.02) {
        out.label_text = "\u26a0 " + letter + " > 20 mm";
        out.label_colour = Tone::warning;
        out.box = FieldCheck::Box{T("warn_den_title"), T("warn_den_20mm", {{"axis", letter}, {"val", *v}})};
    } else {
        out.label_text = "";
    }
    return out;
}

// "__fixed__" becomes "fixed-width"; otherwise backslash, tab, newline, CR and other control bytes
// are escaped. A separator holding a single quote but no double quote is wrapped in double quotes
// ("'" gives "\"'\""); with both quote kinds the single quote is escaped instead.
std::string separator_display(std::string_view sep) {
    if (sep == "__fixed__") return "fixed-width";
    const bool single = sep.find('\'') != std::string_view::npos;
    const bool dbl = sep.find('"') != std::string_view::npos;
    std::string out;
    for (char c : sep) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (u < 0x20 || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            out += buf;
        } else if (c == '\'' && dbl) out += "\\'";
        else out += c;
    }
    if (single && !dbl) return "\"" + out + "\"";
    return out;
}

}  // namespace kelvora::ui::mainwindow
