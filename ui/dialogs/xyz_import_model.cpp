/*
 * Helper functions behind the text-table import dialog. They read the file as UTF-8 text, turn the
 * separator radio choice into a separator string, and map column labels to indices. They also
 * preset and cascade the X/Y/Z column choice, parse and clamp the typed row number, build the live
 * result line, check the choice on OK, and compute scroll positions. Most take a nullable XyzTable
 * pointer, and a null table gives an empty or default answer. Rows are typed 1-based and turned
 * into 0-based data-row indices before extraction.
 */
#include "ui/dialogs/xyz_import_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "base/numbers.hpp"
#include "base/unicode_text.hpp"
#include "base/utf8.hpp"
#include "geodesy/sources/report_file.hpp"
#include "geodesy/sources/separators.hpp"
#include "settings/i18n.hpp"

namespace kelvora::ui::dialogs {

namespace src = geodesy::sources;

namespace {

// The row message: "Row {n} not found in file." then the count of data rows (the same words in every
// language); the result line puts two blanks before the parenthesis, the error box one.
std::string row_error(long long row_1based, std::size_t rows, std::string_view gap) {
    // The count is the number of data rows in the table, so the user sees the valid range next to
    // the rejected number.
    return settings::T("xyz_row_error", {{"n", row_1based}}) + std::string(gap) + "(" + std::to_string(rows) +
           " ligne(s) disponible(s))";
}

}  // namespace

// A leading three-byte marker is removed before sanitizing, so it cannot become part of the first
// header or field.
std::string read_table_text(const std::filesystem::path& path) {
    const std::string raw = src::read_whole_file(path);
    std::string_view body = raw;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    return utf8_sanitize(body);
}

// An "other" mode with an empty entry falls back to a single space, and any mode not listed, such
// as the automatic one, yields the detected auto_sep.
std::string separator_for_mode(std::string_view mode, std::string_view auto_sep, std::string_view other) {
    if (mode == "semi") return ";";
    if (mode == "comma") return ",";
    if (mode == "tab") return "\t";
    if (mode == "pipe") return "|";
    if (mode == "space") return " ";
    if (mode == "fixed") return std::string(src::FIXED_MARKER);
    if (mode == "other") return other.empty() ? " " : std::string(other);
    return std::string(auto_sep);
}

// Only these two keys are translated; any other message is passed through unchanged.
std::string parse_error_text(std::string_view message) {
    if (message == "xyz_err_no_numeric" || message == "xyz_err_no_data") return settings::T(message);
    return std::string(message);
}

std::vector<std::string> column_labels(const XyzTable* table) {
    std::vector<std::string> out;
    if (!table) return out;
    // Labels come in col_names order, which is the order the combos list them.
    for (const auto& [col, name] : table->col_names) out.push_back(name);
    return out;
}

std::optional<std::size_t> col_label_to_index(const XyzTable* table, std::string_view label) {
    if (!table) return std::nullopt;
    // The first exact match wins, so the returned index depends on label text only.
    for (const auto& [col, name] : table->col_names)
        if (name == label) return col;
    return std::nullopt;
}

ColumnChoice preset_choice(const std::vector<std::string>& labels) {
    ColumnChoice c;
    // With labels A,B the choice becomes A,B and an empty Z.
    for (std::size_t i = 0; i < 3; ++i) c[i] = i < labels.size() ? labels[i] : std::string();
    return c;
}

// With labels A,B,C,D, setting X to B gives Y=C and Z=D, while setting X to C gives Y=D and an
// empty Z. Changing Y only moves Z, and changing Z touches nothing. A label not in the list clears
// the fields that follow it.
ColumnChoice cascade(const std::vector<std::string>& labels, ColumnChoice choice, Axis changed) {
    const auto k = static_cast<std::size_t>(changed);
    if (choice[k].empty()) return choice;
    auto next = [&](std::size_t offset) -> std::string {
        auto it = std::find(labels.begin(), labels.end(), choice[k]);
        if (it == labels.end()) return {};
        const auto pos = static_cast<std::size_t>(it - labels.begin()) + offset;
        return pos < labels.size() ? labels[pos] : std::string();
    };
    if (changed == Axis::x) {
        choice[1] = next(1);
        choice[2] = next(2);
    } else if (changed == Axis::y) {
        choice[2] = next(1);
    }
    return choice;
}

bool choice_complete_and_distinct(const ColumnChoice& c) {
    if (c[0].empty() || c[1].empty() || c[2].empty()) return false;
    return c[0] != c[1] && c[0] != c[2] && c[1] != c[2];
}

std::optional<long long> read_row_number(std::string_view text) {
    const std::string_view t = trim_unicode(text);
    // Integers are tried first, and a float is then truncated toward zero, so "3.9" gives 3 and
    // "-2.5" gives -2. Text that is not a number, or a value beyond the 64-bit range, gives
    // nothing.
    if (auto i = parse_int(t)) return static_cast<long long>(*i);
    auto f = parse_float(t);
    if (!f || !fits_int64(std::trunc(*f))) return std::nullopt;
    return static_cast<long long>(std::trunc(*f));
}

long long row_or_first(std::string_view text) { return read_row_number(text).value_or(1); }

// With v=50 and 12 rows the result is 12, with v=-3 it is 1, and with zero rows it is still 1.
long long clamp_row(long long v, std::optional<std::size_t> max_rows) {
    if (max_rows) v = std::min(v, static_cast<long long>(*max_rows));
    return std::max(v, 1LL);
}

std::size_t active_row_index(const XyzTable* table, long long row_1based) {
    const auto n = static_cast<std::size_t>(std::max(row_1based, 1LL));
    // A row number past the data rows, or a null table, falls back to n-1 unchanged.
    if (!table || n > table->data_rows.size()) return n - 1;
    // The n-th row of all rows that holds three numeric fields: what makes a data row.
    std::size_t seen = 0;
    for (std::size_t ri = 0; ri < table->all_rows_raw.size(); ++ri) {
        const auto& row = table->all_rows_raw[ri];
        const auto numeric = std::count_if(row.begin(), row.end(), [](const auto& f) { return src::is_numeric(f); });
        if (numeric >= 3 && ++seen == n) return ri;
    }
    return n - 1;
}

std::string xyz_result_text(double x, double y, double z) {
    // Each value is right-aligned in 16 characters with 4 decimals.
    return fmt::format("  X = {:>16.4f}   Y = {:>16.4f}   Z = {:>16.4f}", x, y, z);
}

ResultLine result_line(const XyzTable& table, const ColumnChoice& choice, std::string_view row_text) {
    const auto ix = col_label_to_index(&table, choice[0]), iy = col_label_to_index(&table, choice[1]),
               iz = col_label_to_index(&table, choice[2]);
    // A duplicate is reported before a missing column, and an incomplete choice yields an empty
    // line that is not an error.
    if (ix && iy && iz && (*ix == *iy || *ix == *iz || *iy == *iz))
        return {settings::T("xyz_err_duplicate_col"), true};
    if (!ix || !iy || !iz) return {"", false};
    const long long row_1based = row_or_first(row_text);
    // Row 0 or a negative row reads data row index 0.
    const auto row_0 = static_cast<std::size_t>(std::max(0LL, row_1based - 1));
    try {
        const auto p = src::_extract_xyz(table, *ix, *iy, *iz, row_0);
        return {xyz_result_text(p.x, p.y, p.z), false};
    } catch (const std::out_of_range&) {
        return {row_error(row_1based, table.data_rows.size(), "  "), true};
    } catch (const std::exception& e) {
        return {std::string("  ") + e.what(), true};
    }
}

Acceptance accept_choice(const XyzTable* table, const ColumnChoice& choice, std::string_view row_text) {
    Acceptance a;
    if (!table) return a;
    const auto ix = col_label_to_index(table, choice[0]), iy = col_label_to_index(table, choice[1]),
               iz = col_label_to_index(table, choice[2]);
    if (!ix || !iy || !iz) {
        a.error = settings::T("xyz_err_no_numeric");
        return a;
    }
    if (*ix == *iy || *ix == *iz || *iy == *iz) {
        a.error = settings::T("xyz_err_same_col");
        return a;
    }
    const long long row_1based = row_or_first(row_text);
    const auto row_0 = static_cast<std::size_t>(std::max(0LL, row_1based - 1));
    // The bound is checked here before extraction, so this message uses one blank where the result
    // line uses two.
    if (row_0 >= table->data_rows.size()) {
        a.error = row_error(row_1based, table->data_rows.size(), " ");
        return a;
    }
    try {
        a.xyz = src::_extract_xyz(*table, *ix, *iy, *iz, row_0);   // a non-finite cell is refused here
    } catch (const std::exception& e) {
        a.error = e.what();
    }
    return a;
}

// floor_div rounds down, so a delta of 120 gives -1, -120 gives 1, 60 gives 0 and -60 gives 1.
int wheel_units(int delta) { return -static_cast<int>(floor_div(delta, 120)); }

std::optional<double> table_scroll_fraction(int total_h, int canvas_h, int y, int h) {
    if (total_h <= canvas_h) return std::nullopt;
    // The target centres the row, and for example total 1000, canvas 200, y 500 and h 20 give a
    // target of 410 and a fraction of 0.5125. The return is 0.41, the top edge as a share of the
    // total height.
    const int target = std::max(0, y - canvas_h / 2 + h / 2);
    const double frac = std::clamp(static_cast<double>(target) / std::max(1, total_h - canvas_h), 0.0, 1.0);
    return frac * (total_h - canvas_h) / total_h;
}

}  // namespace kelvora::ui::dialogs
