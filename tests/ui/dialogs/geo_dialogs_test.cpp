// The geographic/ECEF dialogs, the .dat parameter dialog and the two choosers on the test display:
// typing into the entries, the live result texts and colours, OK/Cancel/close-box results, copies to the
// clipboard, and the choosers' delayed closing.
#include "ui/dialogs/ecef_to_geo_dialog.hpp"
#include "ui/dialogs/frame_chooser.hpp"
#include "ui/dialogs/geo_to_ecef_dialog.hpp"
#include "ui/dialogs/geoid_dat_params_dialog.hpp"
#include "ui/dialogs/xyz_format_chooser.hpp"

#include "ui/dialogs/dialog_fixture.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

using namespace kelvora::ui::dialogs;
using kelvora::testing::Host;
using kelvora::testing::pump_for;
using kelvora::testing::ReportedErrors;
namespace tk = kelvora::ui::tk;
namespace ui = kelvora::ui;
using kelvora::geodesy::sources::FrameRecord;

namespace {
// The placeholder shown in a result field while there is no result.
const std::string DASH = "\u2014";
}

TEST(GeoToECEFDialog, OpensEmptyModalAndFixedInSize) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    // The clipboard starts with a known text so that an unwanted copy would show.
    sv.clipboard = "before";
    GeoToECEFDialog d(*in, sv, host.path);
    EXPECT_EQ(in->call({"wm", "title", d.path()}), "LLH \u2192 ECEF Conversion");
    EXPECT_EQ(in->call({"wm", "resizable", d.path()}), "0 0");
    EXPECT_EQ(in->call({"wm", "minsize", d.path()}), "560 150");
    EXPECT_EQ(in->call({"wm", "transient", d.path()}), host.path);
    EXPECT_EQ(in->call({"grab", "current", d.path()}), d.path());
    EXPECT_EQ(in->call({"wm", "protocol", d.path(), "WM_DELETE_WINDOW"}), "");   // the close box just destroys
    EXPECT_EQ(d.var(GeoField::lat).get(), "");
    // The height starts at "0.000" and the ellipsoid at GRS80, so only latitude and longitude need
    // typing.
    EXPECT_EQ(d.var(GeoField::hae).get(), "0.000");
    EXPECT_EQ(d.var_ell().get(), "GRS80");
    EXPECT_EQ(d.var_xyz().get(), DASH);
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "disabled");
    // A disabled OK is painted PANEL_BG; once a result exists it turns ACCENT.
    EXPECT_EQ(host.cget(d.ok_btn(), "-bg"), ui::palette().PANEL_BG);
    // With no result, Copy leaves the clipboard as it was and the disabled OK neither closes the
    // dialog nor sets a result.
    in->call({d.copy_btn(), "invoke"});
    EXPECT_EQ(sv.clipboard, "before");
    in->call({d.ok_btn(), "invoke"});
    EXPECT_TRUE(host.exists(d.path()));
    // Return and Escape do nothing special.
    host.keys(d.entry(GeoField::lat), "1");
    // Neither Return nor Escape confirms or closes the dialog, and no result is set.
    kelvora::testing::press_key(*in, d.entry(GeoField::lat), "Return");
    kelvora::testing::press_key(*in, d.entry(GeoField::lat), "Escape");
    EXPECT_TRUE(host.exists(d.path()));
    EXPECT_FALSE(d.result());
}

TEST(GeoToECEFDialog, LiveResultMessagesCopyAndOk) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    GeoToECEFDialog d(*in, sv, host.path);
    const auto& p = ui::palette();

    // Typed key by key: the result follows every keystroke.
    host.keys(d.entry(GeoField::lat), "48.8566");
    EXPECT_EQ(d.var_xyz().get(), DASH);   // longitude still empty: no result, no message
    // An empty longitude is not treated as an error, so its message stays blank.
    EXPECT_EQ(host.cget(d.message_label(GeoField::lon), "-text"), "");
    host.keys(d.entry(GeoField::lon), "2.3522");
    // The expected line comes from the same outcome and formatting functions, so this check covers
    // the wiring between dialog and functions, not the numbers.
    const auto at_zero = geo_to_ecef_outcome("48.8566", "2.3522", "0.000", "GRS80").xyz;
    EXPECT_EQ(d.var_xyz().get(), ecef_result_line(at_zero->x, at_zero->y, at_zero->z));
    // Typing replaces the height text, and the result is worked out again at 35 m.
    host.type(d.entry(GeoField::hae), "35");
    EXPECT_EQ(d.var_xyz().get(), "X=   4200937.8044  Y=    172560.7214  Z=   4780107.6991");
    EXPECT_EQ(host.cget(d.result_entry(), "-fg"), p.SUCCESS);
    // The result field is readonly: its text can be selected but not edited.
    EXPECT_EQ(host.cget(d.result_entry(), "-state"), "readonly");
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "normal");
    EXPECT_EQ(host.cget(d.ok_btn(), "-bg"), p.ACCENT);

    // Changing the ellipsoid to WGS84 recomputes at once; only the last digits of Z change, 6991
    // becoming 6993.
    in->call({d.ellipsoid_menu(), "set", "WGS84"});
    EXPECT_EQ(d.var_xyz().get(), "X=   4200937.8044  Y=    172560.7214  Z=   4780107.6993");
    in->call({d.copy_btn(), "invoke"});
    EXPECT_EQ(sv.clipboard, "X=   4200937.8044  Y=    172560.7214  Z=   4780107.6993");

    // A wrong latitude: its message in ERROR, the result gone, OK disabled; another ellipsoid keeps it.
    host.type(d.entry(GeoField::lat), "91");
    EXPECT_EQ(host.cget(d.message_label(GeoField::lat), "-text"), "Invalid latitude (\u221290 to +90\u00B0)");
    EXPECT_EQ(host.cget(d.message_label(GeoField::lat), "-fg"), p.ERROR);
    EXPECT_EQ(d.var_xyz().get(), DASH);
    EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "disabled");
    // Changing the ellipsoid recomputes but keeps the latitude error message.
    in->call({d.ellipsoid_menu(), "set", "GRS80"});
    EXPECT_NE(host.cget(d.message_label(GeoField::lat), "-text"), "");
    // A wrong longitude is not judged while the latitude is wrong; only the edited field's message clears.
    host.type(d.entry(GeoField::lon), "200");
    EXPECT_EQ(host.cget(d.message_label(GeoField::lon), "-text"), "");
    host.type(d.entry(GeoField::lat), "45");
    EXPECT_EQ(host.cget(d.message_label(GeoField::lat), "-text"), "");
    EXPECT_EQ(host.cget(d.message_label(GeoField::lon), "-text"), "Invalid longitude (\u2212180 to +180\u00B0)");
    // Clearing the latitude clears only the latitude message; the longitude message from before
    // stays.
    host.type(d.entry(GeoField::lat), "");
    EXPECT_EQ(host.cget(d.message_label(GeoField::lon), "-text"), "Invalid longitude (\u2212180 to +180\u00B0)");

    // A height that does not read, a non-finite one included, stops without a message.
    host.type(d.entry(GeoField::lat), "48 51 23.76");
    host.type(d.entry(GeoField::lon), "2,3522");
    // "1e400" overflows a double, and "inf" and "nan" are not finite. Each of these, like text
    // that does not read or an empty field, leaves no result, a disabled OK and no message.
    for (const char* h : {"abc", "", "inf", "1e400", "nan"}) {
        host.type(d.entry(GeoField::hae), h);
        EXPECT_EQ(d.var_xyz().get(), DASH) << h;
        EXPECT_EQ(host.cget(d.ok_btn(), "-state"), "disabled") << h;
        EXPECT_EQ(host.cget(d.message_label(GeoField::hae), "-text"), "") << h;
        in->call({d.ok_btn(), "invoke"});
        EXPECT_FALSE(d.result()) << h;
    }
    host.type(d.entry(GeoField::hae), "35");
    // A valid result lets OK close the dialog and store the coordinates with the ellipsoid they
    // were computed on.
    in->call({d.ok_btn(), "invoke"});
    EXPECT_FALSE(host.exists(d.path()));
    ASSERT_TRUE(d.result());
    EXPECT_EQ(fmt::format("{:.4f} {:.4f} {:.4f}", d.result()->x, d.result()->y, d.result()->z),
              "4200937.8044 172560.7214 4780107.6991");
    EXPECT_EQ(d.result()->ellipsoid, "GRS80");
    d.wait();   // returns at once: the window is gone
}

TEST(GeoToECEFDialog, CancelAndCloseBoxGiveNothing) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    {
        GeoToECEFDialog d(*in, sv, host.path);
        host.type(d.entry(GeoField::lat), "10");
        host.type(d.entry(GeoField::lon), "10");
        ASSERT_NE(d.var_xyz().get(), DASH);
        // Cancel closes the dialog without a result, even though the fields held a valid one.
        in->call({d.cancel_btn(), "invoke"});
        EXPECT_FALSE(host.exists(d.path()));
        EXPECT_FALSE(d.result());
    }
    GeoToECEFDialog d(*in, sv, host.path);
    host.type(d.entry(GeoField::lat), "10");
    host.type(d.entry(GeoField::lon), "10");
    in->call({"destroy", d.path()});   // what the window manager's close box does without a handler
    EXPECT_FALSE(d.result());
}

TEST(ECEFToGeoDialog, ShowsBothLinesRecomputesAndCopies) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    // The position is given in ECEF, so the dialog opens already showing both converted lines.
    ECEFToGeoDialog d(*in, sv, host.path, 4627306.3121, -116637.2472, 4373407.5309);
    EXPECT_EQ(in->call({"wm", "title", d.path()}), "ECEF \u2192 LLH Conversion");
    EXPECT_EQ(in->call({"wm", "minsize", d.path()}), "560 150");
    EXPECT_EQ(in->call({"wm", "resizable", d.path()}), "0 0");
    // The source line is indented two spaces, with each coordinate right-aligned to four decimals.
    const std::string source = "  X=   4627306.3121  Y=   -116637.2472  Z=   4373407.5309";
    EXPECT_EQ(host.cget(d.source_label(), "-text"), source);
    const std::string grs_dms = d.var_dms().get(), grs_dd = d.var_dd().get();
    EXPECT_NE(grs_dms, DASH);
    EXPECT_EQ(grs_dd, ecef_to_geo_lines(4627306.3121, -116637.2472, 4373407.5309, "GRS80")->dd);
    EXPECT_EQ(grs_dms.substr(0, 4), "  43");
    // Y is negative, so the longitude lies west.
    EXPECT_NE(grs_dms.find("\" W   H="), std::string::npos);
    EXPECT_EQ(host.cget(d.dd_entry(), "-fg"), ui::palette().SUCCESS);

    // Switching the ellipsoid recomputes the decimal line, and switching back restores it exactly;
    // the source line never changes.
    in->call({d.ellipsoid_menu(), "set", "WGS84"});
    EXPECT_EQ(d.var_dd().get(), ecef_to_geo_lines(4627306.3121, -116637.2472, 4373407.5309, "WGS84")->dd);
    in->call({d.ellipsoid_menu(), "set", "GRS80"});
    EXPECT_EQ(d.var_dd().get(), grs_dd);
    EXPECT_EQ(host.cget(d.source_label(), "-text"), source);

    in->call({d.copy_btn(), "invoke"});
    // Copy drops the two-space indent from each line and joins the two lines with a newline.
    EXPECT_EQ(sv.clipboard, grs_dms.substr(2) + "\n" + grs_dd.substr(2));
    in->call({d.close_btn(), "invoke"});
    EXPECT_FALSE(host.exists(d.path()));
}

TEST(ECEFToGeoDialog, AnUnconvertiblePositionKeepsThePlaceholders) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    sv.clipboard = "kept";
    // A NaN coordinate cannot be converted, so both lines keep the placeholder and Copy leaves the
    // clipboard untouched.
    ECEFToGeoDialog d(*in, sv, host.path, NAN, 0.0, 0.0);
    EXPECT_EQ(d.var_dms().get(), DASH);
    EXPECT_EQ(d.var_dd().get(), DASH);
    in->call({d.copy_btn(), "invoke"});
    EXPECT_EQ(sv.clipboard, "kept");
}

namespace {

// Runs `act` on the open .dat dialog (found under `parent`) once the waiting constructor has shown it.
void when_dat_dialog_open(tk::Owner& o, const std::string& parent, std::function<void(const std::string&)> act) {
    // The dialog's constructor waits until the dialog closes, so the work is scheduled before the
    // constructor runs and done 50 ms later. `parent` and `act` are copied into the timer because
    // this function returns before it fires. The first child whose name contains the dialog's path
    // stem gets `act`; if none is found, a failure is recorded.
    tk::Interp& in = o.interp();
    o.after(50, [&in, parent, act] {
        for (const auto& c : tk::split_list(in.call({"winfo", "children", parent}))) {
            if (c.find(std::string(".") + GeoidDatParamsDialog::PATH_STEM) != std::string::npos) return act(c);
        }
        ADD_FAILURE() << "no .dat dialog open";
    });
}

}  // namespace

TEST(GeoidDatParamsDialog, WaitsForItselfAndReturnsTheChoices) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::Owner o(*in);
    using D = GeoidDatParamsDialog;

    // Defaults: the stem as label, latitude first, both ascending; Load hands them back.
    std::string seen_label, seen_title, seen_file;
    bool lat_selected = false;
    when_dat_dialog_open(o, host.path, [&](const std::string& w) {
        seen_title = in->call({"wm", "title", w});
        seen_file = in->call({w + ".file", "cget", "-text"});
        seen_label = in->call({w + D::LABEL_ENTRY, "get"});
        // Reads the name of the variable behind the latitude radio button, then that variable's
        // value; "lat" means latitude is selected.
        lat_selected = in->call({"set", in->call({w + D::FIRST_LAT, "cget", "-variable"})}) == "lat";
        in->call({w + D::LOAD_BTN, "invoke"});
    });
    D first(*in, host.path, "RAF20.dat");
    // The constructor returns only after Load has closed the dialog.
    EXPECT_FALSE(host.exists(first.path()));
    EXPECT_EQ(seen_title, ".dat grid parameters");
    EXPECT_EQ(seen_file, "File: RAF20.dat");
    EXPECT_EQ(seen_label, "RAF20");
    EXPECT_TRUE(lat_selected);
    // The label defaults to the file name without ".dat", latitude comes first and both axes are
    // ascending.
    EXPECT_EQ(first.result(), (DatReadingParams{"RAF20", "lat", true, true}));

    // The user picks longitude and both descending and types a blank label.
    when_dat_dialog_open(o, host.path, [&](const std::string& w) {
        in->call({w + D::FIRST_LON, "invoke"});
        in->call({w + D::FIRST_DESC, "invoke"});
        in->call({w + D::SECOND_DESC, "invoke"});
        in->call({w + D::LABEL_ENTRY, "delete", 0, "end"});
        in->call({w + D::LABEL_ENTRY, "insert", 0, "   "});
        in->call({w + D::LOAD_BTN, "invoke"});
    });
    // A label typed as blanks comes back empty, not as the file stem. The other choices come back
    // as they were clicked.
    D second(*in, host.path, "g.dat", {"x", {}, {}, {}});
    EXPECT_EQ(second.result(), (DatReadingParams{"", "lon", false, false}));

    // An unknown first value leaves both buttons unselected and comes back unchanged.
    when_dat_dialog_open(o, host.path, [&](const std::string& w) { in->call({w + D::LOAD_BTN, "invoke"}); });
    // With no label given, the stem "g" is used. "east" matches neither radio button, so neither
    // is selected and the value comes back as given.
    D third(*in, host.path, "g.dat", {{}, "east", true, false});
    EXPECT_EQ(third.result(), (DatReadingParams{"g", "east", true, false}));

    // Cancel and the close box hand nothing back.
    when_dat_dialog_open(o, host.path, [&](const std::string& w) { in->call({w + D::CANCEL_BTN, "invoke"}); });
    // Cancel, and below it the close box, give no result.
    EXPECT_FALSE(D(*in, host.path, "g.dat").result());
    when_dat_dialog_open(o, host.path, [&](const std::string& w) { in->call({"destroy", w}); });
    EXPECT_FALSE(D(*in, host.path, "g.dat").result());
}

TEST(XYZFormatChooser, RowsInOrderAndAClickChoosesAfterItsDelay) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    // Collects errors raised at the Tcl/C++ boundary; the test asserts at the end that there were
    // none.
    ReportedErrors errors;
    const auto& p = ui::palette();
    XYZFormatChooser c(*in, host.path);
    in->call({"update"});   // mapped, so that generated pointer events reach the rows
    EXPECT_EQ(in->call({"wm", "title", c.path()}), "XYZ Import Format");
    const char* labels[] = {"Text file  (CSV, TXT, \u2026)", "IGN France network adjustment report",
                            "IGN France PPP computation report", "Trimble RTX Positioning report",
                            "SCRS-PPP computation report (Canada)"};
    // Each of the five rows carries its label, a hand cursor and its icon from the FORMATS table,
    // in table order.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(host.cget(c.row_text(i), "-text"), labels[i]);
        EXPECT_EQ(host.cget(c.row(i), "-cursor"), "hand2");
        EXPECT_EQ(host.cget(c.row_icon(i), "-text"), std::string(XYZFormatChooser::FORMATS[i].icon));
    }
    // Hovering a row paints it; leaving it onto one of its own labels keeps the hover.
    in->call({"event", "generate", c.row(2), "<Enter>"});
    EXPECT_EQ(host.cget(c.row_text(2), "-bg"), p.PANEL_BG);
    // A Leave event whose detail is NotifyInferior means the pointer moved onto one of the row's
    // own labels, so the hover colour stays. A plain Leave below restores CARD_BG.
    in->call({"event", "generate", c.row(2), "<Leave>", "-detail", "NotifyInferior"});
    EXPECT_EQ(host.cget(c.row(2), "-bg"), p.PANEL_BG);
    in->call({"event", "generate", c.row(2), "<Leave>"});
    EXPECT_EQ(host.cget(c.row_icon(2), "-bg"), p.CARD_BG);

    // A click on the icon chooses the row: highlighted at once, closed 80 ms later.
    in->call({"event", "generate", c.row_icon(1), "<Button-1>"});
    EXPECT_EQ(c.result(), "ign");
    EXPECT_EQ(host.cget(c.row(1), "-bg"), p.ACCENT);
    EXPECT_EQ(host.cget(c.row_text(1), "-fg"), "white");
    EXPECT_TRUE(host.exists(c.path()));
    c.wait();
    EXPECT_FALSE(host.exists(c.path()));
    EXPECT_EQ(c.result(), "ign");
    // The message is built only when the check fails, that is only when there are lines, so
    // front() always has a line to return.
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(XYZFormatChooser, CancelCloseAndTheCloseTimerAfterTheDialogIsGone) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    ReportedErrors errors;
    {
        XYZFormatChooser c(*in, host.path);
        in->call({c.cancel_btn(), "invoke"});
        EXPECT_FALSE(host.exists(c.path()));
        EXPECT_FALSE(c.result());
    }
    {
        // Clicked, then closed by the window manager before the delay: the timer finds nothing to close.
        XYZFormatChooser c(*in, host.path);
        in->call({"update"});
        // Row 4 is chosen and the window destroyed before its 80 ms delay ends. Running the loop
        // for 150 ms lets the timer fire; the result stays and no boundary error is reported.
        in->call({"event", "generate", c.row_text(4), "<Button-1>"});
        in->call({"destroy", c.path()});
        pump_for(*in, 150);
        EXPECT_EQ(c.result(), "scrs");
    }
    {
        // Clicked, then the chooser itself goes (and a new dialog takes the screen): its timer never fires.
        auto c = std::make_unique<XYZFormatChooser>(*in, host.path);
        const std::string path = c->path();
        in->call({"update"});
        in->call({"event", "generate", c->row(0), "<Button-1>"});
        c.reset();
        XYZFormatChooser next(*in, host.path);
        // Well past the 80 ms delay, the new chooser is still open, so the destroyed chooser's
        // timer closed nothing.
        pump_for(*in, 150);
        EXPECT_TRUE(host.exists(next.path()));
        EXPECT_FALSE(host.exists(path));
    }
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(IGNFrameChooser, StationLineCardsAndChoice) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    ReportedErrors errors;
    const auto& p = ui::palette();
    // Each record gives a name, a frame, an epoch and X, Y, Z.
    const std::vector<FrameRecord> frames{{"ITRF2020 epoch 2024.500", "ITRF2020", "2024.500", 4201234.56789, 178901.2, -12.3},
                                          {"ETRF2000 epoch 2024.500", "ETRF2000", "2024.500", 0.0, 0.0, 0.0}};
    IGNFrameChooser c(*in, host.path, frames, "MLVL");
    in->call({"update"});
    EXPECT_EQ(in->call({"wm", "title", c.path()}), "IGN France network adjustment report");
    EXPECT_EQ(host.cget(c.station_label(), "-text"), "Station: MLVL");
    EXPECT_EQ(host.cget(c.station_label(), "-fg"), p.WARNING);
    EXPECT_EQ(host.cget(c.card_name(0), "-text"), "ITRF2020 epoch 2024.500");
    // Coordinates are shown to four decimals: 4201234.56789 becomes 4201234.5679, and 178901.2
    // becomes 178901.2000.
    EXPECT_EQ(host.cget(c.card_coords(0), "-text"), "X=4201234.5679   Y=178901.2000   Z=-12.3000");
    EXPECT_EQ(host.cget(c.card_coords(1), "-text"), "X=0.0000   Y=0.0000   Z=0.0000");

    // Hovering a card paints its children PANEL_BG; leaving restores CARD_BG, here on the card's
    // inner frame.
    in->call({"event", "generate", c.card(1), "<Enter>"});
    EXPECT_EQ(host.cget(c.card_coords(1), "-bg"), p.PANEL_BG);
    in->call({"event", "generate", c.card(1), "<Leave>"});
    EXPECT_EQ(host.cget(c.card(1) + ".in", "-bg"), p.CARD_BG);

    // A click on a card's coordinates chooses that card. The card and its children turn ACCENT
    // with the coordinates in SUCCESS, and the window closes only when the delay has passed.
    in->call({"event", "generate", c.card_coords(1), "<Button-1>"});
    ASSERT_TRUE(c.result());
    EXPECT_EQ(c.result()->ref, "ETRF2000");
    EXPECT_EQ(c.result_index(), 1u);
    for (const auto& w : {c.card(1), c.card(1) + ".in", c.card_name(1), c.card_coords(1)})
        EXPECT_EQ(host.cget(w, "-bg"), p.ACCENT) << w;
    EXPECT_EQ(host.cget(c.card_coords(1), "-fg"), p.SUCCESS);
    EXPECT_TRUE(host.exists(c.path()));
    c.wait();
    EXPECT_FALSE(host.exists(c.path()));
    EXPECT_EQ(c.result()->ref, "ETRF2000");
    EXPECT_TRUE(errors.lines.empty()) << errors.lines.front();
}

TEST(IGNFrameChooser, RtxFileLineNoStationNoFramesAndCancel) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    const std::vector<FrameRecord> frames{{"a", "r1", "", 1, 2, 3}, {"b", "r2", "", 4, 5, 6}};
    {
        // The last two arguments pick the title key and the key of the line's prefix, so the line
        // reads "File:" instead of "Station:".
        IGNFrameChooser c(*in, host.path, frames, "site0010.24o", "xyz_fmt_rtx", "xyz_rtx_file");
        in->call({"update"});
        EXPECT_EQ(in->call({"wm", "title", c.path()}), "Trimble RTX Positioning report");
        EXPECT_EQ(host.cget(c.station_label(), "-text"), "File: site0010.24o");
        in->call({"event", "generate", c.card(0), "<Button-1>"});   // the card's margin
        EXPECT_EQ(c.result_index(), 0u);
    }
    {
        // An empty station name leaves out the station line, so the prompt is the first child.
        IGNFrameChooser c(*in, host.path, frames, "");
        EXPECT_FALSE(host.exists(c.station_label()));
        EXPECT_EQ(tk::split_list(in->call({"winfo", "children", c.path()})).front(), c.prompt_label());
        in->call({c.cancel_btn(), "invoke"});
        EXPECT_FALSE(c.result());
    }
    // With no frames there are no cards: just the station line, the prompt and Cancel.
    IGNFrameChooser empty(*in, host.path, {}, "S");
    EXPECT_EQ(tk::split_list(in->call({"winfo", "children", empty.path()})),
              (std::vector<std::string>{empty.station_label(), empty.prompt_label(), empty.cancel_btn()}));
    in->call({"destroy", empty.path()});
    EXPECT_FALSE(empty.result());
}

// The dialogs use the language and theme current when they open; Host puts English and the dark
// theme back at the end.
TEST(GeodeticDialogs, FollowTheLanguageAndThemeCurrentWhenOpened) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    kelvora::settings::set_lang("fr");
    ui::_apply_theme("light");
    GeoToECEFDialog d(*in, sv, host.path);
    EXPECT_EQ(host.cget(d.cancel_btn(), "-text"), kelvora::settings::T("xyz_col_cancel"));
    // In the light theme the dialog's background is the light palette's DARK_BG.
    EXPECT_EQ(in->call({d.path(), "cget", "-background"}), ui::LIGHT_PALETTE.DARK_BG);
    host.type(d.entry(GeoField::lat), "x");
    EXPECT_EQ(host.cget(d.message_label(GeoField::lat), "-text"), "Latitude invalide (\u221290 \u00E0 +90\u00B0)");
    XYZFormatChooser c(*in, host.path);
    EXPECT_EQ(host.cget(c.row_text(0), "-text"), "Fichier texte  (CSV, TXT, \u2026)");
}
