// The satellite selection dialog on the test display: its grid, summary and bulk buttons, boxes clicked
// with the pointer over them, Apply keeping the ticks and Cancel / the close box putting them back.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ui/dialogs/satellite_dialog.hpp"
#include "ui/theme.hpp"
#include "ui_test_support.hpp"

using namespace kelvora;
using namespace kelvora::ui;
using namespace kelvora::ui::mainwindow;
using kelvora::testing::LangGuard;
using kelvora::testing::pump_for;

namespace {

// Builds a model with GPS L1C present and counted in all 100 epochs. It then loads a census of
// `satellites` GPS satellites, where G01 has 10 epochs and every other satellite has 100. Against
// the base of 100 that the dialogs are given, G01 sits at 10 % and the rest at 100 %, so the grid
// expects G01 in the error colour and G02 in the success colour.
SignalSelection with_census(int satellites) {
    SignalSelection m;
    m.reset(true);
    engine::SignalPresence present;
    present.entry("G") = {"L1C"};
    engine::SignalCounts counts;
    counts.counts[{"G", "L1C"}] = 100;
    counts.total_epochs = 100;
    m.apply_scan(present, counts, {{"G", {"L1C"}}});
    engine::SatCounts census;
    // The {:02} pad yields ids G01 to G09, the ids the dialog rows and the model lookups use.
    for (int i = 1; i <= satellites; ++i) census['G'][fmt::format("G{:02}", i)] = i == 1 ? 10 : 100;
    m.display_qc(census, {});
    return m;
}

// Sends a click at (4, 4) inside the widget. The first update maps the dialog so the events reach
// it. Enter puts the pointer over the box before press and release. The last update runs the
// handlers, so the model has changed by the time this returns.
void click(tk::Interp& in, const std::string& w) {
    in.call({"update"});
    in.call({"event", "generate", w, "<Enter>", "-x", 4, "-y", 4});
    in.call({"event", "generate", w, "<ButtonPress-1>", "-x", 4, "-y", 4});
    in.call({"event", "generate", w, "<ButtonRelease-1>", "-x", 4, "-y", 4});
    in.call({"update"});
}

}  // namespace

// The census holds only GPS, so asking for Galileo opens nothing and leaves no toplevel behind.
TEST(SatelliteDialog, OpensNothingWithoutSatellites) {
    KELVORA_REQUIRE_DISPLAY(in);
    SignalSelection m = with_census(3);
    dialogs::SatelliteDialog d(*in, ".", m, 'E', 100, {});
    EXPECT_FALSE(d.opened());
    EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "0");
}

TEST(SatelliteDialog, GridSummaryAndBulkButtons) {
    KELVORA_REQUIRE_DISPLAY(in);
    LangGuard en("en");
    SignalSelection m = with_census(9);
    dialogs::SatelliteDialog d(*in, ".", m, 'G', 100, {});
    ASSERT_TRUE(d.opened());
    EXPECT_EQ(in->call({"wm", "title", d.path()}), "G \u2013 GPS");
    // Nine satellites: rows of 4, 4 and 1.
    EXPECT_EQ(in->call({"grid", "size", d.path() + ".body.grid"}), "4 3");
    // Boxes fill rows of four from index 0, so the ninth box, index 8, is alone in row 2.
    EXPECT_EQ(in->call({"grid", "slaves", d.path() + ".body.grid", "-row", 2}), d.box(8));
    // 10 epochs against the base of 100 passed to the dialog give 10 %, which is below the success
    // range and drawn in the error colour.
    EXPECT_EQ(in->call({d.box(0), "cget", "-text"}), "G01    10ep  10%");
    EXPECT_EQ(in->call({d.box(0), "cget", "-fg"}), palette().ERROR);
    EXPECT_EQ(in->call({d.box(1), "cget", "-fg"}), palette().SUCCESS);
    EXPECT_EQ(d.summary(), "9/9 active");
    const std::string all = d.path() + ".body.btns.all", none = d.path() + ".body.btns.none";
    // With every satellite active, All is greyed. None unticks every box straight in the model, so
    // G05 is already off before any Apply, and the closing cancel puts the ticks back.
    EXPECT_EQ(in->call({all, "cget", "-state"}), "disabled");
    EXPECT_EQ(in->call({none, "cget", "-state"}), "normal");
    in->call({none, "invoke"});
    EXPECT_EQ(d.summary(), "0/9 active");
    EXPECT_EQ(in->call({none, "cget", "-state"}), "disabled");
    EXPECT_EQ(in->call({all, "cget", "-state"}), "normal");
    EXPECT_EQ(in->call({d.path() + ".bar.apply", "cget", "-state"}), "normal");
    EXPECT_FALSE(m.satellite('G', "G05")->ticked);
    d.cancel();
}

TEST(SatelliteDialog, ApplyKeepsTheClickedTicksCancelAndCloseBoxRestoreThem) {
    KELVORA_REQUIRE_DISPLAY(in);
    LangGuard en("en");
    SignalSelection m = with_census(2);
    int applied = 0, closed = 0;
    {   // Cancel: the box clicked with the pointer over it is put back.
        // The callback pair: the first runs on Apply, and the second ran once when Cancel closed
        // the dialog.
        dialogs::SatelliteDialog d(*in, ".", m, 'G', 100, {[&] { ++applied; }, [&] { ++closed; }});
        click(*in, d.box(1));
        EXPECT_FALSE(m.satellite('G', "G02")->ticked);
        EXPECT_EQ(d.summary(), "1/2 active");
        in->call({d.path() + ".bar.cancel", "invoke"});
        EXPECT_TRUE(m.satellite('G', "G02")->ticked);
        EXPECT_EQ(applied, 0);
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(m.disabled_sats().empty());
    }
    {   // The close box is Cancel.
        dialogs::SatelliteDialog d(*in, ".", m, 'G', 100, {});
        click(*in, d.box(0));
        // Evaluates the script bound to WM_DELETE_WINDOW, as the window manager would when the
        // close box is pressed.
        in->call({"eval", in->call({"wm", "protocol", d.path(), "WM_DELETE_WINDOW"})});
        EXPECT_TRUE(m.satellite('G', "G01")->ticked);
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "0");
    }
    {   // Apply keeps them and brings the constellation in line.
        dialogs::SatelliteDialog d(*in, ".", m, 'G', 100, {[&] { ++applied; }, [&] { ++closed; }});
        click(*in, d.box(0));
        click(*in, d.box(1));
        in->call({d.path() + ".bar.apply", "invoke"});
        EXPECT_EQ(applied, 1);
        EXPECT_FALSE(m.system('G')->ticked);   // every satellite off: the constellation follows
        EXPECT_EQ(m.disabled_sys(), std::set<std::string>{"G"});
    }
    {   // The next opening shows the ticks as they stand.
        // The tick is set on the model, not through a dialog. The next opening reads the ticks
        // from the model, so the summary shows 1/2.
        m.set_sat_ticked('G', "G01", true);
        dialogs::SatelliteDialog d(*in, ".", m, 'G', 100, {});
        EXPECT_EQ(d.summary(), "1/2 active");
        d.cancel();
    }
}
