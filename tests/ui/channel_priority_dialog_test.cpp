// The channel priority dialog on the test display: reordering, reset, Save, Cancel and the close box,
// the stored result read back by the conversion's own reader.
#include <gtest/gtest.h>

#include <fstream>

#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/dialogs/channel_priority_dialog.hpp"
#include "ui_test_support.hpp"

using namespace kelvora;
using namespace kelvora::ui;
using kelvora::ui::dialogs::ChannelPriorityDialog;
using kelvora::testing::LangGuard;
using kelvora::testing::pump_for;

namespace {

// Creates the settings directory first, since the stream cannot open a file in a missing
// directory. Binary mode writes the text byte for byte, and each dialog opened afterwards reads
// this file for its starting order.
void write_config(const std::string& text) {
    std::filesystem::create_directories(settings::_app_config_dir());
    std::ofstream(settings::_config_path(), std::ios::binary) << text;
}

// Reads every item from index 0 to "end" of the dialog's list and splits the Tcl list reply into
// one string per row.
std::vector<std::string> rows(tk::Interp& in, const ChannelPriorityDialog& d) {
    return tk::split_list(in.call({d.list(), "get", 0, "end"}));
}
// Returns the raw "curselection" reply: "0" when the first row is selected, and an empty string
// when none is.
std::string selected(tk::Interp& in, const ChannelPriorityDialog& d) { return in.call({d.list(), "curselection"}); }

// Clears the whole selection before setting the one row, so exactly one row is selected; the move
// buttons act on the selected row.
void select_row(tk::Interp& in, const ChannelPriorityDialog& d, int row) {
    in.call({d.list(), "selection", "clear", 0, "end"});
    in.call({d.list(), "selection", "set", row});
}

}  // namespace

TEST(ChannelPriorityDialog, ReordersByNeighboursAndResets) {
    KELVORA_REQUIRE_DISPLAY(in);
    LangGuard en("en");
    write_config("[rnx_downgrade]\nchannel_priority = CPWYMNSLXIQ\n");
    ChannelPriorityDialog d(*in, ".");
    auto r = rows(*in, d);
    ASSERT_EQ(r.size(), 11u);
    // Each row starts with its number right-aligned in two places, a period, two spaces, the
    // letter and three spaces: nine characters, so " 1.  C   " and "11.  Q   " line up.
    EXPECT_EQ(r[0].substr(0, 9), " 1.  C   ");
    EXPECT_EQ(r[10].substr(0, 9), "11.  Q   ");
    EXPECT_EQ(selected(*in, d), "0");
    EXPECT_TRUE(d.model().current_line().ends_with("CPWYMNSLXIQ"));
    // English: the longest row is 66 characters, the list 68 wide.
    EXPECT_EQ(in->call({d.list(), "cget", "-width"}), "68");

    // Row 0 is selected when the dialog opens, so moving it up leaves the order unchanged, as
    // moving the last row down does below.
    d.move(-1);   // row 1 up: nothing
    EXPECT_EQ(d.model().order(), "CPWYMNSLXIQ");
    select_row(*in, d, 10);
    d.move(1);    // row 11 down: nothing
    EXPECT_EQ(d.model().order(), "CPWYMNSLXIQ");
    // Row 2 holds W. Two presses of the up button give CPW then CWP then WCP, and the selection
    // follows the letter to row 0.
    select_row(*in, d, 2);
    in->call({d.path() + ".body.mid.side.up", "invoke"});
    in->call({d.path() + ".body.mid.side.up", "invoke"});
    EXPECT_EQ(d.model().order(), "WCPYMNSLXIQ");
    EXPECT_EQ(selected(*in, d), "0");
    EXPECT_TRUE(d.model().current_line().ends_with("WCPYMNSLXIQ"));

    // A double click on row 5 moves that letter to row 4 (the first press selects the row).
    in->call({"update"});
    // Row index 4 holds M in WCPYM. Its bounding box is x, y, width, height; two pixels below its
    // top edge lies inside the row.
    auto bbox = tk::split_list(in->call({d.list(), "bbox", 4}));
    ASSERT_EQ(bbox.size(), 4u);
    const std::string y = std::to_string(std::stoi(bbox[1]) + 2);
    // Two press and release pairs at the same point. The first selects row 4 and the second makes
    // the double click, which swaps M with Y above it (WCPYM becomes WCPMY); the selection follows
    // M to row 3.
    for (int i = 0; i < 2; ++i) {
        in->call({"event", "generate", d.list(), "<ButtonPress-1>", "-x", 10, "-y", y});
        in->call({"event", "generate", d.list(), "<ButtonRelease-1>", "-x", 10, "-y", y});
    }
    EXPECT_EQ(d.model().order(), "WCPMYNSLXIQ");
    EXPECT_EQ(selected(*in, d), "3");

    // Reset brings back CPWYMNSLXIQ and selects the first row again.
    in->call({d.path() + ".body.mid.side.reset", "invoke"});
    EXPECT_EQ(d.model().order(), "CPWYMNSLXIQ");
    EXPECT_EQ(selected(*in, d), "0");
}

TEST(ChannelPriorityDialog, SaveStoresTheOrderCancelAndCloseBoxStoreNothing) {
    KELVORA_REQUIRE_DISPLAY(in);
    LangGuard en("en");
    write_config("[rnx_downgrade]\nchannel_priority = CPWYMNSLXI\n");   // a letter missing: the default opens
    {
        ChannelPriorityDialog d(*in, ".");
        // A stored value with only ten letters is not used, so the dialog opens on the
        // eleven-letter default.
        EXPECT_EQ(d.model().order(), "CPWYMNSLXIQ");
        // The close box is Cancel.
        in->call({"eval", in->call({"wm", "protocol", d.path(), "WM_DELETE_WINDOW"})});
        EXPECT_FALSE(d.result());
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "0");
    }
    settings::AppSettings record;
    // The record is flagged invalid so the test can show that Cancel keeps the flag and Save
    // clears it.
    record.rnx_channel_priority_was_invalid = true;
    tk::Owner owner(*in);
    // edit_channel_priority waits until its dialog closes, so the buttons are pressed from a timer
    // set up beforehand. Fifty milliseconds later the timer finds the dialog among the root's
    // children by its name stem, runs `before` if one was given, and moves row 1 (P) above C. Only
    // then does it invoke the named button on the dialog's bar. `button` and `before` are captured
    // by value because `press` returns before the timer fires.
    auto press = [&](const char* button, std::function<void()> before = {}) {
        owner.after(50, [&, button, before] {
            for (const auto& w : tk::split_list(in->call({"winfo", "children", "."})))
                if (w.find("kelvora_chanprio") != std::string::npos) {
                    if (before) before();
                    in->call({"selection", "clear"});
                    in->call({w + ".body.mid.lst", "selection", "clear", 0, "end"});
                    in->call({w + ".body.mid.lst", "selection", "set", 1});
                    in->call({w + ".body.mid.side.up", "invoke"});
                    in->call({w + ".bar." + button, "invoke"});
                }
        });
    };
    // Cancel after the move: no value comes back, and the record keeps both its order and its
    // invalid flag.
    press("cancel");
    EXPECT_FALSE(dialogs::edit_channel_priority(*in, ".", record));
    EXPECT_EQ(record.rnx_channel_priority, "CPWYMNSLXIQ");
    EXPECT_TRUE(record.rnx_channel_priority_was_invalid);

    press("save");
    // Save returns the reordered value, P moved above C, and writes it to the record and to the
    // stored settings.
    EXPECT_EQ(dialogs::edit_channel_priority(*in, ".", record), "PCWYMNSLXIQ");
    EXPECT_EQ(record.rnx_channel_priority, "PCWYMNSLXIQ");
    EXPECT_FALSE(record.rnx_channel_priority_was_invalid);
    EXPECT_EQ(settings::_rnx_channel_priority(), "PCWYMNSLXIQ");   // what the conversion reads
}

TEST(ChannelPriorityDialog, TooltipOffersOnlyRowsCutOffByTheList) {
    KELVORA_REQUIRE_DISPLAY(in);
    LangGuard es("es");   // the longest descriptions
    // An empty settings file, so the dialog shows the default order.
    write_config("");
    ChannelPriorityDialog d(*in, ".");
    in->call({"update"});
    // Hovering row 1 (a short description) gives no bubble text; narrowing the list cuts it off.
    auto bbox = tk::split_list(in->call({d.list(), "bbox", 0}));
    // The list's own motion binding, run for that row (the pointer is shared with other tests).
    std::string motion = in->call({"bind", d.list(), "<Motion>"});
    // Puts a y coordinate inside row 0 in place of the binding's "%y", so the script behaves as if
    // the pointer were over that row. The real pointer is not moved.
    motion.replace(motion.find("%y"), 2, std::to_string(std::stoi(bbox[1]) + 2));
    in->call({"eval", motion});
    EXPECT_EQ(d.hover_full_text(), "");
    // The list stops filling its parent, so its own -width of 20 characters governs its size and
    // cuts off the first row's text.
    in->call({"pack", "configure", d.list(), "-fill", "none", "-expand", 0});
    in->call({d.list(), "configure", "-width", 20});
    in->call({"update"});
    // If the check fails, the message shows the list's pixel width next to the measured width of
    // the row's text.
    EXPECT_EQ(d.hover_full_text(), rows(*in, d)[0]) << in->call({"winfo", "width", d.list()}) << " "
                                                  << in->call({"font", "measure", in->call({d.list(), "cget", "-font"}), rows(*in, d)[0]});
    pump_for(*in, 10);
}
