// The decisions of the text-table import dialog, as plain C++: reading the file, the separator of each
// mode, the column labels and the cascade of a column choice onto the next axes, the OK state, the data
// row as typed and kept in range, the active preview row, the live result line, the acceptance, and the
// scroll fractions of the preview. The dialog's widgets only mirror these.
#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/sources/xyz_table.hpp"

namespace kelvora::ui::dialogs {

using geodesy::sources::XyzTable;

// The file as text: read whole, a leading UTF-8 byte-order mark dropped, undecodable bytes made U+FFFD,
// line ends kept. Throws std::filesystem::filesystem_error when it cannot be read.
std::string read_table_text(const std::filesystem::path& path);

// The separator modes of the radio buttons: "auto", "semi", "comma", "space", "other", "fixed".
// The separator handed to the parse: the detected one for "auto" (and any unknown mode), ";", ",", " ",
// the "other" text as typed (" " when empty), the tab for "tab", "|" for "pipe", FIXED_MARKER for "fixed".
std::string separator_for_mode(std::string_view mode, std::string_view auto_sep, std::string_view other);

// The text of a parse error key, translated when it is one of the parse's keys.
std::string parse_error_text(std::string_view message);

enum class Axis { x = 0, y = 1, z = 2 };
using ColumnChoice = std::array<std::string, 3>;   // the labels chosen for X, Y, Z ("" unassigned)

// The labels of the numeric columns, in column order (empty without a table).
std::vector<std::string> column_labels(const XyzTable* table);
// The column index of a label, nothing for "" or a label the table does not have.
std::optional<std::size_t> col_label_to_index(const XyzTable* table, std::string_view label);
// The presets after a parse: the first three labels ("" past the end).
ColumnChoice preset_choice(const std::vector<std::string>& labels);
// The choice after the user (or the program) writes `changed`: X fills Y and Z with the labels one and
// two places after it, Y fills Z with the one after it ("" past the end, or when the label is not
// offered); Z, and an emptied axis, change nothing else.
ColumnChoice cascade(const std::vector<std::string>& labels, ColumnChoice choice, Axis changed);
// OK may be pressed: three labels, none empty, all different.
bool choice_complete_and_distinct(const ColumnChoice& choice);

// The row entry as a number: a whole number, or a decimal number cut toward zero; nothing otherwise.
std::optional<long long> read_row_number(std::string_view text);
// The row the text stands for: its number, 1 when it does not read.
long long row_or_first(std::string_view text);
// A candidate row brought into 1..max_rows (only the lower bound without a count).
long long clamp_row(long long v, std::optional<std::size_t> max_rows);

// The preview row (index among all rows of the table, header included) that stands for data row
// `row_1based` (below 1 counts as 1): that data row's own line, or row_1based - 1 without a table or
// past its data rows.
std::size_t active_row_index(const XyzTable* table, long long row_1based);

// The live result line.
struct ResultLine {
    std::string text;
    bool error = false;   // ERROR colour, else SUCCESS
    bool operator==(const ResultLine&) const = default;
};
ResultLine result_line(const XyzTable& table, const ColumnChoice& choice, std::string_view row_text);
// "  X = " x "   Y = " y "   Z = " z, each ">16.4f".
std::string xyz_result_text(double x, double y, double z);

// OK: the three numbers, or the text of the error box (empty: nothing is said and nothing happens).
struct Acceptance {
    std::optional<geodesy::sources::Xyz> xyz;
    std::string error;
};
Acceptance accept_choice(const XyzTable* table, const ColumnChoice& choice, std::string_view row_text);

// Mouse wheel: the scroll units for a delta (minus the floor of delta / 120).
int wheel_units(int delta);
// The move-to fraction that centres the preview table on a row whose top is `y` and height `h`, or
// nothing when the whole table is visible.
std::optional<double> table_scroll_fraction(int total_h, int canvas_h, int y, int h);

}  // namespace kelvora::ui::dialogs
