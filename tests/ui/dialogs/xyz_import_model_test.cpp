// The text-table import dialog's plain parts: ruler geometry with an injected measurer, ruler editing,
// the split at the rulers, the ruler view's canvas items, the colour blend, the scroll fractions, the
// column cascade, the data row, the result line and the acceptance.
#include "ui/dialogs/xyz_import_model.hpp"
#include "ui/dialogs/xyz_ruler_model.hpp"

#include "settings/i18n.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace kelvora::ui::dialogs;
namespace src = kelvora::geodesy::sources;

namespace {

// A fake font: "W" is 11 pixels wide, every other character 7, so that measured positions drift away
// from a plain product with the average width.
std::optional<int> fake_measure(std::string_view s) {
    // Sums a width for each byte, so "WWab" measures 11 + 11 + 7 + 7 = 36. It returns a value for
    // every input, never an empty optional.
    int w = 0;
    for (char c : s) w += c == 'W' ? 11 : 7;
    return w;
}

// Widens the line byte by byte into UTF-32, so only ASCII text keeps its characters. The fake
// measurer gives pixel positions inside the line, and the average width of 7 is used past its end.
RulerGeometry measured_on(const std::string& line) {
    RulerGeometry g;
    g.ref = std::u32string(line.begin(), line.end());
    g.measure = fake_measure;
    g.char_w = 7;
    return g;
}

// Builds a real table through the sources parser, so the model functions are tested on parsed rows
// and not on hand-built ones.
XyzTable parse(const std::string& text, const std::string& sep) { return src::_parse_xyz_text(text, sep, 0); }

}  // namespace

TEST(XyzRulerGeometry, PositionsAreMeasuredOnTheReferenceLine) {
    RulerGeometry plain;   // no font, no line: multiples of the average width, halves to even
    // The default average width is 8, so character 3 is at 24. x_to_char(12) gives 1.5 and
    // x_to_char(20) gives 2.5, and both round to the even 2. Negative input clamps to 0.
    EXPECT_EQ(plain.char_pixel_x(3), 24);
    EXPECT_EQ(plain.char_pixel_x(-2), 0);
    EXPECT_EQ(plain.x_to_char(12), 2);
    EXPECT_EQ(plain.x_to_char(20), 2);
    EXPECT_EQ(plain.x_to_char(-5), 0);
    EXPECT_EQ(plain.x_to_char(8000), 1000);   // no upper bound without a line

    const RulerGeometry g = measured_on("WWab");
    // Positions come from measuring the prefix: "WW" is 22 pixels and "WWab" is 36. Past the end,
    // each extra character adds 7.
    EXPECT_EQ(g.char_pixel_x(2), 22);
    EXPECT_EQ(g.char_pixel_x(4), 36);
    EXPECT_EQ(g.char_pixel_x(6), 36 + 14);   // past the end at the average width
    EXPECT_EQ(g.x_to_char(16), 1);           // 11 is nearer than 22
    EXPECT_EQ(g.x_to_char(16.5), 1);         // halfway between 11 and 22: the left one
    EXPECT_EQ(g.x_to_char(5), 0);
    // The reference line has 4 characters, so the search stops at 4 + 20 = 24.
    EXPECT_EQ(g.x_to_char(10000), 24);       // searched at most 20 characters past the end

    const std::vector<long long> rulers{2, 4};
    // Ruler 2 sits at pixel 22 and ruler 4 at pixel 36. At the default reach, a distance of 5
    // still grabs a ruler and 6 does not.
    EXPECT_EQ(g.nearest_ruler(rulers, 27), 0u);   // 5 pixels from 22
    EXPECT_EQ(g.nearest_ruler(rulers, 28), std::nullopt);   // 6 pixels
    EXPECT_EQ(g.nearest_ruler(rulers, 29), std::nullopt);   // 7 pixels from both
    EXPECT_EQ(g.nearest_ruler(rulers, 29, 10), 0u);         // as near to both: the first
}

TEST(XyzRulerEditor, PressDragReleaseDoubleClickAndReset) {
    // Every character here is 7 pixels wide, so character n starts at pixel 7n.
    const RulerGeometry g = measured_on("abcdefghijklmnopqrst");   // 7 pixels per character
    RulerEditor e;
    // Pixel 70 is character 10 and no ruler is near it. press returns true when it adds a ruler,
    // and the new ruler is the one grabbed.
    EXPECT_TRUE(e.press(g, 70));   // adds at 10 and grabs it
    EXPECT_EQ(e.rulers, (std::vector<long long>{10}));
    EXPECT_EQ(e.drag, 0u);
    // Pixel 35 is character 5, and the grabbed ruler follows the pointer.
    EXPECT_TRUE(e.drag_to(g, 35));
    EXPECT_EQ(e.rulers, (std::vector<long long>{5}));
    e.release();
    EXPECT_FALSE(e.drag_to(g, 70));   // nothing grabbed
    // The new ruler at 3 sorts before 5, so the grabbed index is 0.
    EXPECT_TRUE(e.press(g, 21));      // 14 pixels from the ruler at 35: a new one at 3
    EXPECT_EQ(e.rulers, (std::vector<long long>{3, 5}));
    EXPECT_EQ(e.drag, 0u);
    // Pixel 140 would be character 20, but the right neighbour at 5 caps the ruler at 5 - 1 = 4.
    EXPECT_TRUE(e.drag_to(g, 140));   // stops one character before its right neighbour
    EXPECT_EQ(e.rulers, (std::vector<long long>{4, 5}));
    e.release();
    // Pixel 37 is 2 pixels from the ruler at 5, so that ruler is grabbed and nothing is added.
    // press returns false in that case.
    EXPECT_FALSE(e.press(g, 37));     // grabs the ruler at 5 (35 pixels)
    EXPECT_EQ(e.drag, 1u);
    // The left neighbour at 4 sets the floor at 5, so the ruler does not move, yet drag_to still
    // reports true.
    EXPECT_TRUE(e.drag_to(g, 0));     // stops one after its left neighbour
    EXPECT_EQ(e.rulers, (std::vector<long long>{4, 5}));
    e.release();
    // Pixel 29 is 1 pixel from the ruler at 4 (pixel 28).
    EXPECT_FALSE(e.press(g, 29));     // grabs the ruler at 4
    EXPECT_TRUE(e.drag_to(g, 0));     // 1 at the least; with no left neighbour
    EXPECT_EQ(e.rulers, (std::vector<long long>{1, 5}));
    e.release();
    // The ruler at 1 lies 7 pixels from pixel 0, beyond the reach of 5, so a ruler is added at 0
    // and sorts first.
    EXPECT_TRUE(e.press(g, 0));       // a ruler at 0 may be added
    EXPECT_EQ(e.rulers, (std::vector<long long>{0, 1, 5}));
    EXPECT_TRUE(e.drag_to(g, 0));     // its first motion moves it to 1 or more: bounded by 1's neighbour
    e.release();
    // Pixel 35 is on the ruler at 5, which gives true. Near pixel 100 there is no ruler, which
    // gives false.
    EXPECT_TRUE(e.double_click(g, 35));
    EXPECT_FALSE(e.double_click(g, 100));
    e.reset();
    EXPECT_TRUE(e.rulers.empty());
}

TEST(XyzFixedParse, SegmentsAndTable) {
    const std::string line = "P01  4201.500  652100.250  46.120";
    // The rulers are used in sorted order even when given unsorted, and the padding spaces are
    // trimmed from each field.
    EXPECT_EQ(split_by_rulers(line, {26, 4, 14}), (std::vector<std::string>{"P01", "4201.500", "652100.250", "46.120"}));
    EXPECT_EQ(split_by_rulers("abc", {}), (std::vector<std::string>{"abc"}));
    // A ruler at 0 gives an empty first field. A ruler past the end gives an empty last field.
    EXPECT_EQ(split_by_rulers("abc", {0}), (std::vector<std::string>{"", "abc"}));
    EXPECT_EQ(split_by_rulers("abc", {10}), (std::vector<std::string>{"abc", ""}));
    // Rulers count characters, not bytes: "été" is 3 characters but 5 bytes.
    EXPECT_EQ(split_by_rulers("\u00e9t\u00e9 12", {3}), (std::vector<std::string>{"\u00e9t\u00e9", "12"}));

    const std::string text = "Point  X         Y         Z\n\n  A1   4201.5   1789.25   4779.5\n  A2   1,5      2.5       3e2\n";
    // With no rulers there is no table and a single column. no_lines stays false because the text
    // has lines.
    auto none = ruler_reparse(text, {});
    EXPECT_FALSE(none.table);
    EXPECT_FALSE(none.no_lines);
    EXPECT_EQ(none.columns, 1);
    // Lines that hold only whitespace count as none.
    EXPECT_TRUE(ruler_reparse(" \n\t\n", {5}).no_lines);
    // Cuts at 5, 16 and 26 give four columns. The blank line does not become a data row, so only
    // A1 and A2 remain.
    auto fp = ruler_reparse(text, {5, 16, 26});
    ASSERT_TRUE(fp.table);
    // The separator "__fixed__" marks a table that was cut at the rulers rather than split on a
    // character.
    EXPECT_EQ(fp.table->separator, "__fixed__");
    EXPECT_EQ(fp.table->data_rows.size(), 2u);
    // Labels name each numeric column by its header and its 1-based position. The text column
    // "Point" gets no label.
    EXPECT_EQ(column_labels(&*fp.table), (std::vector<std::string>{"X (col 2)", "Y (col 3)", "Z (col 4)"}));
}

TEST(XyzRulerView, ItemsOfTheWorkedExample) {
    RulerViewInput in;
    const std::string active = "P01  4201.500  652100.250  46.120";
    in.lines = {active, "P02  1.0  2.0  3.0"};
    in.active = 0;
    in.rulers = {4, 14, 26};
    // At 8 pixels per character, ruler 4 sits at pixel 32 and ruler 26 at pixel 208, which the
    // band and ruler coordinates below confirm.
    in.char_w = 8;
    in.cv_w = 600;
    in.cv_h = 300;
    in.colours = {"#1a1d2e", "#2e3250", "#e8eaf6", "#8890b8", "#43d982", "#4f7cff", "#3a3f6e", "#ffb84f"};
    in.mono = {"Mono", 10, {}};
    in.col_font_bold = {"UI", 8, {"bold"}};
    in.col_font = {"UI", 8, {"normal"}};
    in.tick_font = {"UI", 7, {}};
    const RulerView v = ruler_view(in);
    EXPECT_EQ(v.columns, 4);
    EXPECT_EQ(v.total_w, 600);
    EXPECT_EQ(v.content_h, 3 * 16 + 8);
    EXPECT_TRUE(v.active_visible);
    // The first band is drawn in the plain background colour. The later bands alternate between a
    // 14% and a 10% blend of the accent into the background.
    const std::string hi0 = _tint_color("#43d982", "#1a1d2e", 0.1), hi1 = _tint_color("#43d982", "#1a1d2e", 0.14);
    // The four bands follow the background.
    ASSERT_GE(v.items.size(), 5u);
    EXPECT_EQ(v.items[1], (CanvasItem{"rectangle", {0, 0, 32, 300}, "#1a1d2e", 0, {}, {}, {}, {}}));
    EXPECT_EQ(v.items[2].fill, hi1);
    EXPECT_EQ(v.items[3].fill, hi0);
    EXPECT_EQ(v.items[4].fill, hi1);
    EXPECT_EQ(v.items[4].coords, (std::vector<int>{208, 0, 600, 300}));
    std::vector<CanvasItem> numbers, fields, rulers;
    for (const auto& it : v.items) {
        if (it.kind == "text" && it.font.size == 8) numbers.push_back(it);
        // Field texts are the Mono items drawn at y = 21.
        if (it.kind == "text" && it.font.family == "Mono" && it.coords[1] == 16 + 1 + 4) fields.push_back(it);
        if (it.tag == "ruler") rulers.push_back(it);
    }
    ASSERT_EQ(numbers.size(), 4u);
    // The first column number keeps the dim colour. The second is drawn bold in the accent.
    EXPECT_EQ(numbers[0].fill, "#8890b8");
    EXPECT_EQ(numbers[1].font.styles, (std::vector<std::string>{"bold"}));
    EXPECT_EQ(numbers[1].fill, "#43d982");
    ASSERT_EQ(fields.size(), 4u);
    // Each field is drawn with one space of padding on each side. Its x of 32 is ruler 4 times 8.
    EXPECT_EQ(fields[1].text, " 4201.500 ");
    EXPECT_EQ(fields[1].coords, (std::vector<int>{32, 21}));
    EXPECT_EQ(fields[0].fill, "#e8eaf6");
    ASSERT_EQ(rulers.size(), 3u);
    EXPECT_EQ(rulers[2].coords, (std::vector<int>{208, 0, 208, 300}));

    RulerViewInput wide = in;
    const std::string long_line(200, '1');
    wide.lines = {long_line};
    wide.rulers = {};
    const RulerView w = ruler_view(wide);
    // With a 200-character line and no rulers, the width grows past the 600-pixel canvas.
    EXPECT_EQ(w.total_w, 1660);
    int labels = 0;
    for (const auto& it : w.items) labels += it.kind == "text" && it.font.size == 7;
    // A tick label is drawn every 10 characters from 0 to 200, which gives 21 labels.
    EXPECT_EQ(labels, 21);   // 0, 10, ... 200
}

TEST(XyzImportModel, BlendScrollAndWheel) {
    // 0xff × 0.2 = 51 = 0x33. Halves round to even: 5 × 0.5 = 2.5 gives 2, and 3 × 0.5 = 1.5 also
    // gives 2. The "#" prefix is optional.
    EXPECT_EQ(_tint_color("#ff0000", "#000000", 0.2), "#330000");
    EXPECT_EQ(_tint_color("#050505", "#000000", 0.5), "#020202");
    EXPECT_EQ(_tint_color("#030303", "#000000", 0.5), "#020202");
    EXPECT_EQ(_tint_color("ff0000", "000000", 0.2), "#330000");
    EXPECT_DOUBLE_EQ(*table_scroll_fraction(800, 160, 400, 16), 0.41);
    EXPECT_FALSE(table_scroll_fraction(150, 160, 0, 16));
    EXPECT_NEAR(*ruler_scroll_fraction(25, 16, 824, 300), 282.0 / 824.0, 1e-12);
    // The result is capped at 824 - 300 = 524, where the bottom of the view meets the end of the
    // content.
    EXPECT_NEAR(*ruler_scroll_fraction(47, 16, 824, 300), 524.0 / 824.0, 1e-12);
    // Content 72 pixels high fits inside the 300-pixel view, so there is no fraction.
    EXPECT_FALSE(ruler_scroll_fraction(1, 16, 72, 300));
    // Each 120 of delta scrolls one unit in the opposite direction, and partial steps round up: 60
    // gives 0, -60 gives 1 and -1 gives 1.
    for (auto [delta, units] : std::vector<std::pair<int, int>>{{120, -1}, {-120, 1}, {240, -2}, {60, 0}, {1, 0}, {-60, 1}, {-1, 1}})
        EXPECT_EQ(wheel_units(delta), units) << delta;
}

TEST(XyzImportModel, SeparatorsCascadeAndRows) {
    for (auto [mode, sep] : std::vector<std::pair<std::string, std::string>>{
             {"auto", "\t"}, {"semi", ";"}, {"comma", ","}, {"space", " "}, {"tab", "\t"}, {"pipe", "|"},
             {"fixed", "__fixed__"}, {"bogus", "\t"}}) {
        // In this call an unknown mode gives "\t", the same as auto with "\t" detected.
        EXPECT_EQ(separator_for_mode(mode, "\t", "x"), sep) << mode;
    }
    // "other" takes the custom text with its spaces kept. Empty custom text becomes a single
    // space.
    EXPECT_EQ(separator_for_mode("other", ";", ""), " ");
    EXPECT_EQ(separator_for_mode("other", ";", " :: "), " :: ");

    const std::vector<std::string> L{"a", "b", "c", "d"};
    // The preset takes the first three labels. When there are fewer labels, the remaining axes are
    // left empty.
    EXPECT_EQ(preset_choice(L), (ColumnChoice{"a", "b", "c"}));
    EXPECT_EQ(preset_choice({"a"}), (ColumnChoice{"a", "", ""}));
    // Each axis after the changed one takes the label that follows the previous axis in the list,
    // or stays empty when no label follows. For example, "c" on x leads to "d" for y and nothing
    // for z.
    EXPECT_EQ(cascade(L, {"d", "b", "c"}, Axis::x), (ColumnChoice{"d", "", ""}));
    EXPECT_EQ(cascade(L, {"c", "b", "a"}, Axis::x), (ColumnChoice{"c", "d", ""}));
    EXPECT_EQ(cascade(L, {"a", "d", "c"}, Axis::y), (ColumnChoice{"a", "d", ""}));
    EXPECT_EQ(cascade(L, {"a", "a", "c"}, Axis::y), (ColumnChoice{"a", "a", "b"}));
    // A change on z leaves every axis as chosen, duplicates included.
    EXPECT_EQ(cascade(L, {"a", "b", "a"}, Axis::z), (ColumnChoice{"a", "b", "a"}));
    EXPECT_EQ(cascade(L, {"", "b", "c"}, Axis::x), (ColumnChoice{"", "b", "c"}));
    // An empty label list keeps the changed x and clears y and z.
    EXPECT_EQ(cascade({}, {"a", "b", "c"}, Axis::x), (ColumnChoice{"a", "", ""}));
    EXPECT_TRUE(choice_complete_and_distinct({"a", "b", "c"}));
    EXPECT_FALSE(choice_complete_and_distinct({"a", "b", "a"}));
    EXPECT_FALSE(choice_complete_and_distinct({"a", "b", ""}));

    // The text is trimmed and truncated toward zero. Non-numbers, empty text and inf are refused.
    for (auto [text, row] : std::vector<std::pair<std::string, std::optional<long long>>>{
             {"3", 3}, {" 4 ", 4}, {"2.7", 2}, {"-3", -3}, {"-2.7", -2}, {"abc", {}}, {"", {}}, {"inf", {}}}) {
        EXPECT_EQ(read_row_number(text), row) << text;
    }
    EXPECT_EQ(row_or_first("x"), 1);
    // Rows are held between 1 and the row count. With no count there is no upper bound, and a
    // count of 0 still gives 1.
    EXPECT_EQ(clamp_row(40, 12), 12);
    EXPECT_EQ(clamp_row(0, 12), 1);
    EXPECT_EQ(clamp_row(-3, 12), 1);
    EXPECT_EQ(clamp_row(40, std::nullopt), 40);
    EXPECT_EQ(clamp_row(3, 0), 1);
}

TEST(XyzImportModel, ResultLineActiveRowAndAcceptance) {
    // Row B has a decimal comma. Row C has a non-number and an extra field.
    const XyzTable t = parse("name;X;Y;Z\nA;4201575.1234;189861.7788;4779067.5521\nB;4201,5;-12.5;1\nC;x;1;2;3\n", ";");
    const auto L = column_labels(&t);
    ASSERT_EQ(L, (std::vector<std::string>{"X (col 2)", "Y (col 3)", "Z (col 4)"}));
    const ColumnChoice xyz{L[0], L[1], L[2]};
    const ResultLine ok = result_line(t, xyz, "1");
    EXPECT_EQ(ok, (ResultLine{"  X =     4201575.1234   Y =      189861.7788   Z =     4779067.5521", false}));
    // Each part is "  X = " and the like followed by a 16-wide right-aligned value: 22 + 23 + 23 =
    // 68.
    EXPECT_EQ(ok.text.size(), 68u);
    EXPECT_EQ(result_line(t, {L[0], L[1], ""}, "1"), (ResultLine{"", false}));
    // The duplicate check comes before the row lookup, so the out-of-range row 99 gives no row
    // error.
    EXPECT_EQ(result_line(t, {L[0], L[0], L[2]}, "99"), (ResultLine{kelvora::settings::T("xyz_err_duplicate_col"), true}));
    EXPECT_EQ(result_line(t, xyz, "7").text, "Row 7 not found in file.  (3 ligne(s) disponible(s))");
    EXPECT_EQ(result_line(t, xyz, "3").text, "  Not a valid number: 'x'");
    // Row 0 is clamped to 1 and unreadable text falls back to row 1, so both give row 1's line.
    EXPECT_EQ(result_line(t, xyz, "0"), ok);
    EXPECT_EQ(result_line(t, xyz, "junk"), ok);

    EXPECT_EQ(active_row_index(&t, 1), 1u);   // under the header line
    EXPECT_EQ(active_row_index(&t, 3), 3u);
    EXPECT_EQ(active_row_index(&t, 9), 8u);
    // With no table, the index is the row number minus one.
    EXPECT_EQ(active_row_index(nullptr, 2), 1u);

    EXPECT_EQ(accept_choice(nullptr, xyz, "1").error, "");
    EXPECT_EQ(accept_choice(&t, {L[0], "", L[2]}, "1").error, "Not enough numeric fields found in file.");
    EXPECT_EQ(accept_choice(&t, {L[0], L[1], L[0]}, "1").error, "Columns X, Y, Z must be distinct.");
    EXPECT_EQ(accept_choice(&t, xyz, "8").error, "Row 8 not found in file. (3 ligne(s) disponible(s))");
    // "2.7" becomes row 2, row B, and its "4201,5" is read with the comma as 4201.5.
    const auto b = accept_choice(&t, xyz, "2.7");
    ASSERT_TRUE(b.xyz);
    EXPECT_EQ(b.xyz->x, 4201.5);
    EXPECT_EQ(accept_choice(&t, xyz, "3").error, "Not a valid number: 'x'");

    // A non-finite cell in a later data row is refused, never handed back.
    const XyzTable nf = parse("1 2 3\nnan 5 6 7\n1e400 5 6 7\n", " ");
    const auto nl = column_labels(&nf);
    for (const char* row : {"2", "3"}) {
        const auto a = accept_choice(&nf, {nl[0], nl[1], nl[2]}, row);
        EXPECT_FALSE(a.xyz) << row;
        EXPECT_FALSE(a.error.empty()) << row;
    }
}

TEST(XyzImportModel, ReadingTheFile) {
    kelvora::testing::TempDir dir;
    const auto p = dir.path() / "t.txt";
    {
        // Binary mode writes the UTF-8 BOM, the invalid 0xFF byte and the CRLF endings exactly as
        // given.
        std::ofstream o(p, std::ios::binary);
        o << "\xEF\xBB\xBFX;Y\xFF;Z\r\n1;2;3\r\n";
    }
    // The BOM is dropped, 0xFF becomes U+FFFD and the CRLF endings are kept.
    EXPECT_EQ(read_table_text(p), "X;Y\uFFFD;Z\r\n1;2;3\r\n");
    EXPECT_THROW(read_table_text(dir.path() / "missing.txt"), std::filesystem::filesystem_error);
    // Reading a directory throws like reading a missing file.
    EXPECT_THROW(read_table_text(dir.path()), std::filesystem::filesystem_error);
}
