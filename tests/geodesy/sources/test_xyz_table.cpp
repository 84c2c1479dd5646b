// XYZ table parsing and coordinate extraction.
#include <gtest/gtest.h>

#include <stdexcept>

#include "geodesy/sources/separators.hpp"
#include "geodesy/sources/xyz_table.hpp"

using namespace kelvora::geodesy::sources;
using Names = std::vector<std::pair<std::size_t, std::string>>;
using Cols = std::vector<std::size_t>;

namespace {
// A refusal carries a key such as "xyz_err_no_data" as its message, and this returns that key, or
// "(no error)" when the text is accepted.
std::string parse_error(const std::string& text, const std::string& sep) {
    try {
        _parse_xyz_text(text, sep);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "(no error)";
}
}  // namespace

TEST(XyzTable, NumericFields) {
    // Accepted forms are a comma or point decimal, a leading decimal mark, exponents, outer spaces
    // and single underscores between digits. Refused forms are a trailing mark, mixed marks, inner
    // spaces, blanks, non-finite or overflowing values, doubled or leading underscores,
    // hexadecimal and words.
    const char* numeric[] = {"1,5", ",5", ".5", "-2e3", " +7 ", "1_000.5", "5", "1E+2"};
    const char* not_numeric[] = {"12.", "12,", "1,234.5", "1 234", "", "  ", "nan", "-inf", "Infinity", "1e999",
                                 "1__0", "_1", "abc", "0x10"};
    for (const char* f : numeric) EXPECT_TRUE(is_numeric(f)) << f;
    for (const char* f : not_numeric) EXPECT_FALSE(is_numeric(f)) << f;  // non-finite values are refused
}

TEST(XyzTable, Refusals) {
    std::string sixty;
    // Fifty title lines come first, so the ten numeric rows fall outside the first 50 non-blank
    // lines that are examined.
    for (int i = 0; i < 50; ++i) sixty += "title " + std::to_string(i) + "\n";
    for (int i = 0; i < 10; ++i) sixty += "1;2;3\n";
    // White space and line breaks alone give no data. A row with a non-numeric or unreadable
    // field, or with only two fields (as "1;2;abc", "1;2;12." and "4;5" show), is not a data row.
    const std::pair<std::string, std::string> cases[] = {
        {" \n\t\n\xE2\x80\xA8\n", "xyz_err_no_data"},
        {"X;Y;Z\n", "xyz_err_no_numeric"},
        {"1;2;abc\n4;5\n", "xyz_err_no_numeric"},
        {sixty, "xyz_err_no_numeric"},                // only the first 50 non-blank lines are examined
        {"1;2;12.\n", "xyz_err_no_numeric"},
        {"nan;inf;1\n1;nan;2\n", "xyz_err_no_numeric"},  // non-finite cells never make a data row
    };
    for (const auto& [text, key] : cases) EXPECT_EQ(parse_error(text, ";"), key) << text;
}

TEST(XyzTable, HeadersDataRowsAndNames) {
    {
        // The blank line counts in neither data_rows nor all_rows_raw. Each column name is the
        // header field followed by the column number, counted from 1.
        const XyzTable t = _parse_xyz_text("N;E;H\n\n1,5;2,5;3,5\n", ";");
        EXPECT_EQ(t.separator, ";");
        EXPECT_EQ(t.headers, (FieldList{"N", "E", "H"}));
        EXPECT_EQ(t.data_rows, (std::vector<FieldList>{{"1,5", "2,5", "3,5"}}));
        EXPECT_EQ(t.numeric_cols, (Cols{0, 1, 2}));
        EXPECT_EQ(t.col_names, (Names{{0, "N (col 1)"}, {1, "E (col 2)"}, {2, "H (col 3)"}}));
        EXPECT_EQ(t.all_rows_raw.size(), 2u);
    }
    {
        // The title line is the header row; the column titles below it are neither header nor data.
        const XyzTable t = _parse_xyz_text("Name;X\nPt;Est;Nord;Haut\nPT1;100,1;200,2;300,3\nPT2;1;2;3\n", ";");
        EXPECT_EQ(t.headers, (FieldList{"Name", "X"}));
        EXPECT_EQ(t.data_rows.size(), 2u);
        EXPECT_EQ(t.all_rows_raw.size(), 4u);
        // Column 0 holds point names, so it is not numeric. The header "Name;X" has only two
        // fields, so columns 3 and 4 get "Col n".
        EXPECT_EQ(t.numeric_cols, (Cols{1, 2, 3}));
        EXPECT_EQ(t.col_names, (Names{{1, "X (col 2)"}, {2, "Col 3"}, {3, "Col 4"}}));
    }
    {
        // The first row is data, so there is no header. With a space separator the middle row is a
        // single non-numeric field and is not data, and the last row's fourth field adds no
        // numeric column.
        const XyzTable t = _parse_xyz_text("1 2 3\n12;15;Base\n4 5 6 7\n", " ");
        EXPECT_FALSE(t.headers.has_value());
        EXPECT_EQ(t.data_rows.size(), 2u);
        EXPECT_EQ(t.numeric_cols, (Cols{0, 1, 2}));
        EXPECT_EQ(t.col_names, (Names{{0, "Col 1"}, {1, "Col 2"}, {2, "Col 3"}}));
    }
    {
        // An empty header field falls back to the default name, "Col {n}" in every language.
        const XyzTable t = _parse_xyz_text("12;15;;Base\n1;2;3\n", ";");
        // Header fields that look like numbers still name their columns, since "12;15;;Base" is
        // taken as the header above "1;2;3".
        EXPECT_EQ(t.col_names, (Names{{0, "12 (col 1)"}, {1, "15 (col 2)"}, {2, "Col 3"}}));
    }
}

// A table saved with a UTF-8 byte order mark: the mark belongs to neither the first point nor a column name.
TEST(XyzTable, LeadingByteOrderMarkIsSkipped) {
    const XyzTable data = _parse_xyz_text("\xEF\xBB\xBF" "1;2;3\n4;5;6\n", ";");
    EXPECT_FALSE(data.headers.has_value());
    EXPECT_EQ(data.data_rows, (std::vector<FieldList>{{"1", "2", "3"}, {"4", "5", "6"}}));
    const XyzTable named = _parse_xyz_text("\xEF\xBB\xBF" "X;Y;Z\n1;2;3\n", ";");
    EXPECT_EQ(named.col_names, (Names{{0, "X (col 1)"}, {1, "Y (col 2)"}, {2, "Z (col 3)"}}));
    // Separator detection also skips the mark and finds the spaces between the values.
    EXPECT_EQ(_detect_separator("\xEF\xBB\xBF" "1 2 3\n4 5 6\n"), " ");
}

// Every separator must yield the same point. The fixed-width layout uses eight-character columns,
// and detection reports it as a space-separated text.
TEST(XyzTable, EachSeparatorAndFixedWidth) {
    const std::pair<std::string, std::string> tables[] = {
        {"P1;10.5;20.25;30\n", ";"}, {"P1\t10.5\t20.25\t30\n", "\t"}, {"P1|10.5|20.25|30\n", "|"},
        {"P1,10.5,20.25,30\n", ","}, {"P1   10.5 20.25\t30\n", " "},  {"P1      10.5    20.25   30\n", std::string(FIXED_MARKER)},
    };
    for (const auto& [text, sep] : tables) {
        EXPECT_EQ(_detect_separator(text), sep == std::string(FIXED_MARKER) ? " " : sep) << text;
        // The same width of 8 is passed in every case.
        const XyzTable t = _parse_xyz_text(text, sep, 8);
        // Columns 1, 2 and 3 are X, Y and Z; column 0 holds the point name.
        const Xyz p = _extract_xyz(t, 1, 2, 3);
        EXPECT_EQ(p.x, 10.5) << text;
        EXPECT_EQ(p.y, 20.25) << text;
        EXPECT_EQ(p.z, 30.0) << text;
    }
}

TEST(XyzTable, Extraction) {
    const XyzTable t = _parse_xyz_text("1;2;3;12.\n4; 2,5 ;6;abc;x\n7;8;9;nan\n", ";");
    ASSERT_EQ(t.data_rows.size(), 3u);
    // Row 0 is read with Z taken from column 3.
    const Xyz a = _extract_xyz(t, 0, 1, 3, 0);
    EXPECT_EQ(a.z, 12.0);  // "12." is no numeric field, but reads as 12.0
    // In row 1, column 1 is " 2,5 ", which reads as 2.5 once trimmed, with its comma decimal.
    const Xyz b = _extract_xyz(t, 1, 0, 2, 1);
    EXPECT_EQ(b.x, 2.5);
    // Row 1 has five fields, indices 0 to 4, so column 5 is out of range.
    EXPECT_THROW(_extract_xyz(t, 0, 1, 5, 1), std::out_of_range);  // the row has fewer fields
    try {
        _extract_xyz(t, 0, 1, 3, 1);
        ADD_FAILURE() << "abc read as a number";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'abc'"), std::string::npos) << e.what();
    }
    EXPECT_THROW(_extract_xyz(t, 0, 1, 3, 2), std::invalid_argument);  // nan never reaches the form
    try {
        // The table has three data rows, 0 to 2, so asking for row 3 raises RowOutOfRange carrying
        // the index that was asked for.
        _extract_xyz(t, 0, 1, 2, 3);
        ADD_FAILURE() << "row 3 found";
    } catch (const RowOutOfRange& e) {
        EXPECT_EQ(e.row_idx(), 3u);
    }
}
