// XYZ text tables: the first non-blank lines of a table cut into fields, the rows that hold coordinates
// (three numeric fields or more), an optional header row, the numeric columns and their display names;
// and the coordinates of one point read out of a chosen row and three chosen columns.
#pragma once
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::geodesy::sources {

using FieldList = std::vector<std::string>;

struct XyzTable {
    std::string separator;                                // as given to the parse
    long long fixed_width = 0;                            // as given to the parse
    std::vector<FieldList> data_rows;                     // rows with three numeric fields or more
    std::vector<std::size_t> numeric_cols;                // numeric field indices of the first data row
    std::vector<std::pair<std::size_t, std::string>> col_names;  // name of each numeric column, same order
    std::optional<FieldList> headers;                     // the first row when it is no data row
    std::vector<FieldList> all_rows_raw;                  // every parsed row (at most 50)
};

// A field holding a number: not empty, not ending in "," or ".", and of the number form once each ","
// is a "." ("1,5", ".5", "-2e3"). Non-finite values (nan, inf, overflow) are no numbers here.
bool is_numeric(std::string_view field);

// Parses the first 50 non-blank lines of `text` split at `sep` (or FIXED_MARKER with `fixed_width`).
// Throws std::invalid_argument with the message "xyz_err_no_data" (no non-blank line) or
// "xyz_err_no_numeric" (no data row): translation keys for the caller to show.
XyzTable _parse_xyz_text(std::string_view text, std::string_view sep, long long fixed_width = 0);

// The table of rows already cut into fields (at most the first 50 non-blank lines, in order): data rows,
// header, numeric columns and their names as _parse_xyz_text finds them. The same errors.
XyzTable _table_from_rows(std::vector<FieldList> rows, std::string_view sep, long long fixed_width = 0);

// Thrown when the data row asked for does not exist.
class RowOutOfRange : public std::out_of_range {
public:
    RowOutOfRange(std::size_t row_idx, std::size_t rows);
    std::size_t row_idx() const noexcept { return row_idx_; }

private:
    std::size_t row_idx_;
};

struct Xyz {
    double x = 0.0, y = 0.0, z = 0.0;
};

// X, Y and Z read from fields `ix`, `iy`, `iz` of data row `row_idx` (a decimal comma is accepted).
// Throws RowOutOfRange, std::out_of_range for a column past the end of the row, or std::invalid_argument
// naming a cell that is not a finite number.
Xyz _extract_xyz(const XyzTable& table, std::size_t ix, std::size_t iy, std::size_t iz, std::size_t row_idx = 0);

}  // namespace kelvora::geodesy::sources
