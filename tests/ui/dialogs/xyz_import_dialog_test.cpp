// The text-table import dialog on the test display: opening on a file, the preview table and the preset
// columns, switching separators, a failed parse that turns OK off, the data row, rulers dragged with the
// mouse in fixed-width mode, and what OK, Cancel and a refused OK leave behind.
#include "ui/dialogs/xyz_import_dialog.hpp"

#include "test_support.hpp"
#include "ui/dialogs/dialog_fixture.hpp"

#include <gtest/gtest.h>

#include <fstream>

using namespace kelvora::ui::dialogs;
using kelvora::testing::Host;
using kelvora::testing::ReportedErrors;
namespace tk = kelvora::ui::tk;
namespace ui = kelvora::ui;

namespace {

std::filesystem::path write_file(const kelvora::testing::TempDir& dir, const std::string& name, const std::string& text) {
    const auto p = dir.path() / name;
    std::ofstream(p, std::ios::binary) << text;
    return p;
}

const std::string TABBED = "name\tX\tY\tZ\nA\t4201575.1234\t189861.7788\t4779067.5521\nB\t1\t2\t3\nC\tnan\t5\t6\t7\n";
const std::string FIXED =
    "P01  4201.500  652100.250  46.120\n"
    "P02  4202.750  652101.500  47.000\n";

}  // namespace

TEST(XYZImportDialog, OpensOnTheDetectedSeparatorWithPresetColumns) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    ReportedErrors errors;
    kelvora::testing::TempDir dir;
    tk::ScriptedServices sv;
    XYZImportDialog d(*in, sv, host.path, write_file(dir, "t.txt", TABBED));
    in->call({"update"});
    EXPECT_EQ(in->call({"wm", "title", d.path()}), "XYZ Import");
    EXPECT_EQ(in->call({"wm", "minsize", d.path()}), "740 560");
    EXPECT_EQ(host.cget(d.header_label(0), "-text"), "  Col 1  ");
    EXPECT_EQ(host.cget(d.cell_label(1, 1), "-text"), "4201575.1234");
    EXPECT_EQ(host.cget(d.cell_label(3, 4), "-text"), "7");
    EXPECT_EQ(host.cget(d.cell_label(1, 4), "-text"), "");   // a short row ends in blank cells
    EXPECT_EQ(d.col_var(Axis::x).get(), "X (col 2)");
    EXPECT_EQ(d.col_var(Axis::z).get(), "Z (col 4)");
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "normal");
    EXPECT_EQ(host.cget(d.ok_btn(), "-bg"), ui::palette().ACCENT);
    EXPECT_EQ(host.cget(d.result_label(), "-text"),
              "  X =     4201575.1234   Y =      189861.7788   Z =     4779067.5521");
    // The X column and the active row (data row 1, under the header line) are coloured.
    EXPECT_EQ(host.cget(d.header_label(1), "-bg"), ui::palette().ACCENT);
    EXPECT_EQ(host.cget(d.cell_label(1, 1), "-relief"), "solid");
    EXPECT_EQ(host.cget(d.cell_label(2, 1), "-fg"), ui::palette().ACCENT);

    // Choosing Y on the X column cascades Z after it; OK goes off with the duplicate message.
    in->call({d.col_menu(Axis::y), "set", "X (col 2)"});
    EXPECT_EQ(d.col_var(Axis::z).get(), "Y (col 3)");
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "disabled");
    EXPECT_EQ(host.cget(d.result_label(), "-fg"), ui::palette().ERROR);
    in->call({d.col_menu(Axis::x), "set", "X (col 2)"});   // rewriting X resets Y and Z
    EXPECT_EQ(d.col_var(Axis::y).get(), "Y (col 3)");

    // The data row: kept in range on Return, stepped by the arrows (down is the next row).
    host.type(d.row_entry(), "40");
    kelvora::testing::press_key(*in, d.row_entry(), "Return");
    EXPECT_EQ(d.row_var().get(), "3");
    in->call({d.row_up_btn(), "invoke"});
    EXPECT_EQ(d.row_var().get(), "2");
    EXPECT_EQ(host.cget(d.result_label(), "-text"), "  X =           1.0000   Y =           2.0000   Z =           3.0000");
    in->call({d.row_down_btn(), "invoke"});
    EXPECT_EQ(d.row_var().get(), "3");
    kelvora::testing::pump_for(*in, 30);   // the posted scroll runs on a live table

    // Row 3 holds "nan" in the X column: refused with an error box, nothing handed back.
    in->call({d.ok_btn(), "invoke"});
    ASSERT_EQ(sv.requests.size(), 1u);
    EXPECT_EQ(sv.requests[0].message.title, "Error");
    EXPECT_EQ(sv.requests[0].message.icon, tk::MessageIcon::error);
    EXPECT_TRUE(host.exists(d.path()));
    EXPECT_FALSE(d.result());

    in->call({d.row_up_btn(), "invoke"});
    in->call({d.ok_btn(), "invoke"});
    EXPECT_FALSE(host.exists(d.path()));
    ASSERT_TRUE(d.result());
    EXPECT_EQ(d.result()->x, 1.0);
    EXPECT_EQ(d.result_sep(), "\t");
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(XYZImportDialog, AFailedParseTurnsOkOffUntilAParseSucceeds) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    ReportedErrors errors;
    kelvora::testing::TempDir dir;
    tk::ScriptedServices sv;
    XYZImportDialog d(*in, sv, host.path, write_file(dir, "t.txt", TABBED));
    ASSERT_EQ(host.cget(d.ok_btn(), "-state"), "normal");
    in->call({d.sep_radio("semi"), "invoke"});
    EXPECT_EQ(host.cget(d.result_label(), "-text"), "Not enough numeric fields found in file.");
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "disabled");
    EXPECT_EQ(d.col_var(Axis::x).get(), "X (col 2)");   // the menus keep their earlier choices
    in->call({d.ok_btn(), "invoke", });
    d.on_ok();   // even called directly, OK does not hand back the numbers of the earlier separator
    EXPECT_TRUE(host.exists(d.path()));
    EXPECT_FALSE(d.result());
    EXPECT_TRUE(sv.requests.empty());
    // The row change after a failed parse touches no destroyed label.
    in->call({d.row_down_btn(), "invoke"});
    kelvora::testing::pump_for(*in, 30);
    // "other" with a typed tab parses again.
    in->call({d.sep_radio("other"), "invoke"});
    host.type(d.other_entry(), "\t");
    in->call({"event", "generate", d.other_entry(), "<KeyRelease>"});
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "normal");
    in->call({d.cancel_btn(), "invoke"});
    EXPECT_FALSE(host.exists(d.path()));
    EXPECT_FALSE(d.result());
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(XYZImportDialog, RulersDraggedWithTheMouseCutFixedWidthColumns) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    ReportedErrors errors;
    kelvora::testing::TempDir dir;
    tk::ScriptedServices sv;
    XYZImportDialog d(*in, sv, host.path, write_file(dir, "f.txt", FIXED));
    in->call({d.sep_radio("fixed"), "invoke"});
    in->call({"update"});
    EXPECT_EQ(host.cget(d.ruler_hint(), "-text"), kelvora::settings::T("xyz_ruler_hint"));
    EXPECT_EQ(in->call({"winfo", "ismapped", d.ruler_frame()}), "1");
    EXPECT_EQ(in->call({"winfo", "ismapped", d.table_frame()}), "0");
    EXPECT_EQ(host.cget(d.ruler_status(), "-text"), "1 column(s) defined");
    EXPECT_NE(host.cget(d.result_label(), "-text").find("(1 column(s) defined"), std::string::npos);
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "disabled");

    const std::string cv = d.ruler_canvas();
    auto click_at = [&](long long ch) {
        const int x = d.char_pixel_x(ch);
        in->call({"event", "generate", cv, "<ButtonPress-1>", "-x", x, "-y", 30});
        in->call({"event", "generate", cv, "<ButtonRelease-1>", "-x", x, "-y", 30});
    };
    click_at(4);
    click_at(14);
    // A press-and-drag places the third ruler: put down at 20, dragged to 26.
    in->call({"event", "generate", cv, "<ButtonPress-1>", "-x", d.char_pixel_x(20), "-y", 30});
    in->call({"event", "generate", cv, "<B1-Motion>", "-x", d.char_pixel_x(23), "-y", 30});
    in->call({"event", "generate", cv, "<B1-Motion>", "-x", d.char_pixel_x(26), "-y", 30});
    in->call({"event", "generate", cv, "<ButtonRelease-1>", "-x", d.char_pixel_x(26), "-y", 30});
    EXPECT_EQ(d.rulers(), (std::vector<long long>{4, 14, 26}));
    EXPECT_EQ(host.cget(d.ruler_status(), "-text"), "4 column(s) defined");
    EXPECT_EQ(tk::split_list(in->call({cv, "find", "withtag", "ruler"})).size(), 3u);
    ASSERT_TRUE(d.parse());
    EXPECT_EQ(d.parse()->separator, "__fixed__");
    EXPECT_EQ(tk::split_list(in->call({d.col_menu(Axis::x), "cget", "-values"})),
              (std::vector<std::string>{"Col 2", "Col 3", "Col 4"}));
    EXPECT_EQ(d.col_var(Axis::x).get(), "");   // not preset after a ruler change
    in->call({d.col_menu(Axis::x), "set", "Col 2"});
    EXPECT_EQ(d.col_var(Axis::z).get(), "Col 4");
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "normal");

    // A double-click on a ruler removes it: the cut fails, the choices go and OK with them.
    const int x14 = d.char_pixel_x(14);
    for (int i = 0; i < 2; ++i) {   // the second press within the double-click time is the double-click
        in->call({"event", "generate", cv, "<ButtonPress-1>", "-x", x14, "-y", 30});
        in->call({"event", "generate", cv, "<ButtonRelease-1>", "-x", x14, "-y", 30});
    }
    EXPECT_EQ(d.rulers(), (std::vector<long long>{4, 26}));
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "disabled");
    d.on_ok();
    EXPECT_FALSE(d.result());
    EXPECT_TRUE(sv.requests.empty());

    // Long after the double-click (by the events' own clock), the next press is a single one.
    in->call({"event", "generate", cv, "<ButtonPress-1>", "-x", x14, "-y", 30, "-time", 5000000});
    in->call({"event", "generate", cv, "<ButtonRelease-1>", "-x", x14, "-y", 30, "-time", 5000001});
    EXPECT_EQ(d.rulers(), (std::vector<long long>{4, 14, 26}));
    in->call({d.col_menu(Axis::x), "set", "Col 2"});
    in->call({d.row_down_btn(), "invoke"});
    in->call({d.ok_btn(), "invoke"});
    ASSERT_TRUE(d.result());
    EXPECT_EQ(d.result()->x, 4202.75);
    EXPECT_EQ(d.result()->z, 47.0);
    EXPECT_EQ(d.result_sep(), "__fixed__");
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(XYZImportDialog, ScrollsPostedJustBeforeClosingFindNothingToDo) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    ReportedErrors errors;
    kelvora::testing::TempDir dir;
    tk::ScriptedServices sv;
    {
        XYZImportDialog d(*in, sv, host.path, write_file(dir, "t.txt", TABBED));
        in->call({d.row_down_btn(), "invoke"});   // posts the table scroll
        in->call({d.cancel_btn(), "invoke"});
        kelvora::testing::pump_for(*in, 30);
    }
    {
        XYZImportDialog d(*in, sv, host.path, write_file(dir, "f.txt", FIXED));
        in->call({d.sep_radio("fixed"), "invoke"});   // posts the ruler view's centring
        in->call({"destroy", d.path()});
        kelvora::testing::pump_for(*in, 30);
    }
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(XYZImportDialog, UnreadableFileOpensNothingAndAnEmptyFileShowsTheError) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    kelvora::testing::TempDir dir;
    tk::ScriptedServices sv;
    const std::string before = in->call({"winfo", "children", host.path});
    EXPECT_THROW(XYZImportDialog(*in, sv, host.path, dir.path() / "missing.txt"), std::filesystem::filesystem_error);
    EXPECT_EQ(in->call({"winfo", "children", host.path}), before);
    XYZImportDialog d(*in, sv, host.path, write_file(dir, "e.txt", ""));
    EXPECT_EQ(host.cget(d.result_label(), "-text"), "No valid data row found.");
    EXPECT_EQ(host.cget(d.table_inner() + ".msg", "-fg"), ui::palette().ERROR);
    d.on_ok();
    EXPECT_TRUE(host.exists(d.path()));
    in->call({d.sep_radio("fixed"), "invoke"});   // nothing to cut: nothing said, nothing changed
    EXPECT_EQ(host.cget(d.result_label(), "-text"), "No valid data row found.");
    in->call({"destroy", d.path()});
    EXPECT_FALSE(d.result());
}
