/*
 * Cuts text into rows, classifies them, and reads coordinates back out of the classified table.
 * _parse_xyz_text only splits lines and hands the rows to _table_from_rows, which picks the data
 * rows, the header and the numeric columns. _extract_xyz then indexes into data_rows, so its row
 * and column indices refer to that table.
 */
#include "geodesy/sources/xyz_table.hpp"

#include <algorithm>

#include "base/atomic_file.hpp"
#include "base/unicode_text.hpp"
#include "geodesy/sources/number_text.hpp"
#include "geodesy/sources/separators.hpp"
#include "settings/i18n.hpp"

namespace kelvora::geodesy::sources {

namespace {

// Every comma becomes a point, so "1,5" reads as 1.5.
std::string commas_to_points(std::string_view s) {
    std::string t(s);
    std::replace(t.begin(), t.end(), ',', '.');
    return t;
}

std::size_t numeric_count(const FieldList& row) {
    return static_cast<std::size_t>(std::count_if(row.begin(), row.end(), [](const std::string& f) { return is_numeric(f); }));
}

}  // namespace

bool is_numeric(std::string_view field) {
    const std::string_view t = trim_unicode(field);
    // Refused before conversion, so "12," and "3." are not numbers even if the number form would
    // accept them.
    if (t.empty() || t.back() == ',' || t.back() == '.') return false;
    return read_number_form(commas_to_points(t), NonFinite::refuse).has_value();
}

XyzTable _parse_xyz_text(std::string_view text, std::string_view sep, long long fixed_width) {
    text = skip_bom(text);  // a table saved with a byte order mark: the mark is not part of its first field
    std::vector<FieldList> rows;
    std::size_t pos = 0;
    // The limit counts kept rows; blank lines are skipped without counting.
    while (rows.size() < 50) {
        const auto line = next_unicode_line(text, pos);
        if (!line) break;
        if (!trim_unicode(*line).empty()) rows.push_back(_split_line(*line, sep, fixed_width));
    }
    return _table_from_rows(std::move(rows), sep, fixed_width);
}

XyzTable _table_from_rows(std::vector<FieldList> rows, std::string_view sep, long long fixed_width) {
    XyzTable r;
    r.separator = std::string(sep);
    r.fixed_width = fixed_width;
    r.all_rows_raw = std::move(rows);
    if (r.all_rows_raw.empty()) throw std::invalid_argument("xyz_err_no_data");
    // Only the first row can become the header. A later row with fewer than three numeric fields
    // is left out of data_rows but stays in all_rows_raw.
    for (std::size_t i = 0; i < r.all_rows_raw.size(); ++i) {
        if (numeric_count(r.all_rows_raw[i]) >= 3)
            r.data_rows.push_back(r.all_rows_raw[i]);
        else if (i == 0)
            r.headers = r.all_rows_raw[0];
    }
    if (r.data_rows.empty()) throw std::invalid_argument("xyz_err_no_numeric");
    const FieldList& first = r.data_rows.front();
    // Columns come from the first data row alone; later rows may have more or fewer fields.
    for (std::size_t p = 0; p < first.size(); ++p) {
        if (!is_numeric(first[p])) continue;
        r.numeric_cols.push_back(p);
        const std::string_view head =
            r.headers && p < r.headers->size() ? trim_unicode((*r.headers)[p]) : std::string_view{};
        // Field index 1 with the header "East" is named "East (col 2)". Without a header cell, the
        // translated "xyz_col_header" text gets n = 2.
        r.col_names.emplace_back(p, head.empty() ? settings::T("xyz_col_header", {{"n", p + 1}})
                                                 : std::string(head) + " (col " + std::to_string(p + 1) + ")");
    }
    return r;
}

RowOutOfRange::RowOutOfRange(std::size_t row_idx, std::size_t rows)
    : std::out_of_range("data row " + std::to_string(row_idx) + " does not exist (" + std::to_string(rows) +
                        " data rows)"),
      row_idx_(row_idx) {}

Xyz _extract_xyz(const XyzTable& table, std::size_t ix, std::size_t iy, std::size_t iz, std::size_t row_idx) {
    if (row_idx >= table.data_rows.size()) throw RowOutOfRange(row_idx, table.data_rows.size());
    const FieldList& row = table.data_rows[row_idx];
    const auto cell = [&](std::size_t i) {
        // The column range is checked before parsing, so an index past the row gives out_of_range,
        // not invalid_argument.
        if (i >= row.size())
            throw std::out_of_range("column " + std::to_string(i + 1) + " is past the end of data row " +
                                    std::to_string(row_idx));
        if (const auto v = read_number_form(commas_to_points(row[i]), NonFinite::refuse)) return *v;
        throw std::invalid_argument("Not a valid number: '" + row[i] + "'");
    };
    // Read in X, Y, Z order, so the error names the first bad cell of the three.
    const double x = cell(ix);
    const double y = cell(iy);
    const double z = cell(iz);
    return {x, y, z};
}

}  // namespace kelvora::geodesy::sources
