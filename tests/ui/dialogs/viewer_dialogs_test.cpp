// The map viewer dialogs on the test display: the custom link dialog, the program chooser and the viewer
// chooser driven with real events, nested dialogs answered through ScriptedServices, and the rules they
// rest on (hints, generalised links) by tables.
#include "ui/dialogs/custom_url_dialog.hpp"
#include "ui/dialogs/kml_viewer_chooser.hpp"
#include "ui/dialogs/program_chooser_dialog.hpp"

#include <filesystem>

#include "mapexport/viewer_settings.hpp"
#include "settings/i18n.hpp"
#include "test_support.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/ui_test_support.hpp"

#include <gtest/gtest.h>

using namespace kelvora::ui::dialogs;
using kelvora::testing::pump_for;
using kelvora::testing::TempDir;
namespace tk = kelvora::ui::tk;
namespace fs = std::filesystem;
namespace mapexport = kelvora::mapexport;

namespace {

// Every test starts in English with no viewer settings file.
struct Fresh {
    // The language fixes every expected English text, the dark theme fixes the palette colours
    // compared below, and deleting the viewer config stops a stored link or program from leaking
    // between tests; the error_code overload keeps a missing file from throwing.
    Fresh() {
        kelvora::settings::set_lang("en");
        kelvora::ui::_apply_theme("dark");
        std::error_code ec;
        fs::remove(mapexport::_kml_viewer_config_path(), ec);
    }
    ~Fresh() { kelvora::settings::set_lang("en"); }
};

// Reads one configuration option of a widget as the text Tk returns for it.
std::string cget(tk::Interp& in, const std::string& w, const char* opt) { return in.call({w, "cget", opt}); }

// Clicks `widget` with the left button as a user would (the pointer over it first).
void click(tk::Interp& in, const std::string& widget) {
    in.call({"update"});   // events reach only mapped windows
    in.call({"event", "generate", widget, "<Enter>"});
    // The press at 3,3 lands inside the widget, so its own binding runs rather than a neighbour's.
    in.call({"event", "generate", widget, "<ButtonPress-1>", "-x", 3, "-y", 3});
    in.try_call({"event", "generate", widget, "<ButtonRelease-1>", "-x", 3, "-y", 3});   // gone if it chose
}

// Runs what the widget's binding for a key does. Synthetic key events go to the display's focus, which
// other test programs on the same display can take at any moment, so the binding is run directly.
void press(tk::Interp& in, const std::string& widget, const char* key) {
    // bind with no script argument returns the script bound to that key, so an empty answer means
    // the widget does not react to it.
    const std::string script = in.call({"bind", widget, key});
    ASSERT_FALSE(script.empty()) << widget << " has no binding for " << key;
    in.call({"eval", script});
}

// Runs `action` from the event loop as soon as the window `win` exists (nested dialogs are modal:
// their constructor and the waits run inside the loop).
void when_shown(tk::Owner& o, tk::Interp& in, std::string win, std::function<void()> action, int tries = 200) {
    // win and action are copied into the timer, but o and in are captured by reference and must
    // outlive the whole chain. Each attempt waits 10 ms, so the default 200 retries give up
    // silently after about two seconds, leaving the Watchdog to fail the test.
    o.after(10, [&o, &in, win, action, tries] {
        // Requiring the window to be mapped as well as existing waits past the nested dialog's
        // construction until it can take input. The tests queue the action before the click that
        // opens the dialog, because that dialog's wait runs inside the click's event.
        if (in.call({"winfo", "exists", win}) == "1" && in.call({"winfo", "ismapped", win}) == "1")
            action();
        else if (tries > 0)
            when_shown(o, in, win, action, tries - 1);
    });
}

// Fails the test and closes `win` if it is still open after a few seconds, so a broken flow cannot
// leave a test waiting for a window forever.
struct Watchdog {
    Watchdog(tk::Interp& in, std::string win) : o(in) {
        // After eight seconds the window is destroyed so that a wait on it can return, and the
        // test fails instead of hanging.
        o.after(8000, [&in, win] {
            if (in.call({"winfo", "exists", win}) == "1") {
                ADD_FAILURE() << win << " still open";
                in.call({"destroy", win});
            }
        });
    }
    tk::Owner o;
};

}  // namespace

// Each row checks how generalise_url puts markers back into a link built from a point.
TEST(CustomUrl, GeneraliseTurnsThePointBackIntoMarkers) {
    struct Case {
        const char* url;
        std::optional<double> lat, lon;
        const char* expected;
    } cases[] = {
        {"https://m.example/#17/45.5000000/-73.2500000", 45.5, -73.25, "https://m.example/#17/{lat}/{lon}"},
        {"https://m.example/?x=-73.2500000&y=45.5000000", 45.5, -73.25, "https://m.example/?x={lon}&y={lat}"},
        {"a 1.0000000 b 1.0000000", 1.0, 1.0, "a {lat} b {lat}"},   // latitude first
        {"https://m.example/45.5/-73.25", 45.5, -73.25, "https://m.example/45.5/-73.25"},   // not the link text
        {"https://m.example/45.5000000", 45.5, std::nullopt, "https://m.example/45.5000000"},
        {"{lat}/{lon}", 2.0, 3.0, "{lat}/{lon}"},
    };
    // Only the seven-decimal text of a coordinate is replaced, so "45.5" stays. When both
    // coordinates give the same text, every occurrence becomes {lat}, and with no longitude the
    // link is returned unchanged.
    for (const auto& c : cases) EXPECT_EQ(generalise_url(c.url, c.lat, c.lon), c.expected) << c.url;
}

TEST(CustomUrl, ExampleLinesAndRowHints) {
    Fresh fresh;
    // The second example line is indented by six spaces, the width of the "e.g.  " prefix, so both
    // links line up.
    auto lines = url_example_lines("1.0000000", "-2.0000000");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text.substr(0, 6), "e.g.  ");
    EXPECT_EQ(lines[0].link, "https://opentopomap.org/#marker=17/1.0000000/-2.0000000");
    EXPECT_EQ(lines[1].text.substr(0, 6), "      ");
    EXPECT_EQ(lines[1].link, "https://www.google.com/maps?q=1.0000000,-2.0000000");

    // An empty template gives a dim prompt, while a set one is shown with its markers filled at
    // seven decimals.
    EXPECT_EQ(custom_url_hint("", 1.0, 2.0).text, "Not set \u2014 click to define an address");
    EXPECT_TRUE(custom_url_hint("", 1.0, 2.0).dim);
    EXPECT_EQ(custom_url_hint("u/{lat}/{lon}", 0.0, -0.5).text, "u/0.0000000/-0.5000000");
    EXPECT_FALSE(custom_url_hint("u/{lat}/{lon}", 0.0, -0.5).dim);
    // A missing coordinate leaves the markers unfilled, and a template without markers is shown as
    // it stands.
    EXPECT_EQ(custom_url_hint("u/{lat}/{lon}", 1.0, std::nullopt).text, "u/{lat}/{lon}");
    EXPECT_EQ(custom_url_hint("fixed", 1.0, 2.0).text, "fixed");
    // The hint shows only the program's file name; an absent path and an empty path both give the
    // dim "Browse" prompt.
    EXPECT_EQ(other_program_hint(std::string("/opt/globe/bin/globe")).text, "globe  (click to launch or change)");
    EXPECT_FALSE(other_program_hint(std::string("/opt/globe/bin/globe")).dim);
    EXPECT_EQ(other_program_hint(std::nullopt).text, "Browse to choose an executable");
    EXPECT_TRUE(other_program_hint(std::string()).dim);
}

TEST(CustomUrl, DialogPrefillsCopiesExamplesAndGeneralisesOnOpen) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    const std::string tmpl = "https://maps.example/{lat},{lon}/z15";
    // The dialog opens with the template filled at the point, takes the grab so it is modal, and
    // puts the keyboard focus in the field.
    CustomUrlDialog d(*in, ".", tmpl, 45.5, -73.25);
    in->call({"update"});
    const std::string p = d.path();
    EXPECT_EQ(in->call({"wm", "title", p}), "Custom link");
    EXPECT_EQ(in->call({"grab", "current"}), p);
    EXPECT_EQ(in->call({d.field(), "get"}), "https://maps.example/45.5000000,-73.2500000/z15");
    EXPECT_EQ(in->call({"focus", "-lastfor", p}), d.field());
    EXPECT_EQ(in->call({p + ".bar.coords.lat", "get"}), "45.5000000");
    EXPECT_EQ(in->call({p + ".bar.coords.lon", "get"}), "-73.2500000");
    EXPECT_EQ(cget(*in, p + ".bar.coords.lon", "-state"), "readonly");
    EXPECT_EQ(cget(*in, p + ".bar.coords.lon", "-width"), "12");

    // A click on the first example copies only its link and gives the field the focus.
    click(*in, p + ".body.examples.ex0");
    // Only the example's link is copied, not its "e.g." prefix, and the pointer over the example
    // keeps it in the accent colour until it leaves.
    EXPECT_EQ(in->call({d.field(), "get"}), "https://opentopomap.org/#marker=17/45.5000000/-73.2500000");
    EXPECT_EQ(cget(*in, p + ".body.examples.ex0", "-fg"), kelvora::ui::palette().ACCENT);
    in->call({"event", "generate", p + ".body.examples.ex0", "<Leave>"});
    EXPECT_EQ(cget(*in, p + ".body.examples.ex0", "-fg"), kelvora::ui::palette().TEXT_DIM);

    // A click in a coordinate box selects its whole value.
    click(*in, p + ".bar.coords.lat");
    EXPECT_EQ(in->call({p + ".bar.coords.lat", "selection", "present"}), "1");

    // The trailing spaces and newline added here are trimmed away, and Return generalises the
    // copied link back into markers before the dialog closes.
    in->call({d.field(), "insert", "end", "  \n"});
    press(*in, d.field(), "<Return>");
    EXPECT_EQ(in->call({"winfo", "exists", p}), "0");
    EXPECT_EQ(d.result(), std::optional<std::string>("https://opentopomap.org/#marker=17/{lat}/{lon}"));
}

TEST(CustomUrl, NoPointBlankFieldEscapeAndCloseBox) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    {
        // Built without a point, the dialog shows the template raw and has no coordinate bar, and
        // its examples fall back to a fixed point of their own.
        CustomUrlDialog d(*in, ".", "https://x.example/{lat}");
        in->call({"update"});
        EXPECT_EQ(in->call({d.field(), "get"}), "https://x.example/{lat}");
        EXPECT_EQ(in->call({"winfo", "exists", d.path() + ".bar.coords"}), "0");
        EXPECT_EQ(in->call({d.path() + ".body.examples.ex0", "cget", "-text"}),
                  "e.g.  https://opentopomap.org/#marker=17/48.8444737/2.4250338");
        // Escape closes with no result, which callers read as "cancelled".
        press(*in, d.field(), "<Escape>");
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "0");
        EXPECT_FALSE(d.result());
    }
    {
        CustomUrlDialog d(*in, ".", "", 1.0, 2.0);
        EXPECT_EQ(in->call({d.field(), "get"}), "");
        in->call({d.field(), "insert", 0, "   "});
        // A blank field confirmed with OK gives an empty string, a result distinct from the empty
        // optional of a cancel, so the link can be cleared.
        in->call({d.path() + ".bar.ok", "invoke"});
        EXPECT_EQ(d.result(), std::optional<std::string>(""));
    }
    {
        CustomUrlDialog d(*in, ".", "abc", 1.0, 2.0);
        // Runs the handler the close box would run.
        in->call({"eval", in->call({"wm", "protocol", d.path(), "WM_DELETE_WINDOW"})});
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "0");
        EXPECT_FALSE(d.result());
    }
}

TEST(ProgramChooser, OpenFollowsAnExistingFileAndBrowseReplacesIt) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    TempDir dir;
    const fs::path prog = dir / "globe viewer";
    kelvora::testing::write_file(prog, "#!/bin/sh\n");
    const kelvora::ui::Palette& pal = kelvora::ui::palette();
    // ScriptedServices answers each file request from its paths queue in order and records the
    // request, so no real file dialog appears.
    tk::ScriptedServices services;
    {
        // With no program, the field and tooltip both show the placeholder and Open is disabled on
        // the panel colour.
        ProgramChooserDialog d(*in, services, ".", "");
        EXPECT_EQ(in->call({"wm", "title", d.path()}), "KML viewer");
        EXPECT_EQ(in->call({d.field(), "get"}), "No program selected");
        EXPECT_EQ(d.tooltip_text(), "No program selected");
        EXPECT_EQ(cget(*in, d.open_button(), "-state"), "disabled");
        EXPECT_EQ(cget(*in, d.open_button(), "-bg"), pal.PANEL_BG);
        d._ok();   // Open does nothing without a usable program
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "1");

        // The first browse gets nullopt, a cancel that leaves everything as it was; the second
        // gets the script file.
        services.paths = {std::nullopt, prog.string()};
        in->call({d.browse_button(), "invoke"});   // cancelled: unchanged
        EXPECT_EQ(cget(*in, d.open_button(), "-state"), "disabled");
        in->call({d.browse_button(), "invoke"});
        ASSERT_EQ(services.requests.size(), 2u);
        EXPECT_EQ(services.requests[1].kind, "open_file");
        EXPECT_EQ(services.requests[1].dialog.title, "Choose the program");
        EXPECT_EQ(services.requests[1].dialog.filetypes,
                  (std::vector<std::pair<std::string, std::string>>{{"All files", "*"}}));
        EXPECT_EQ(services.requests[1].dialog.parent, d.path());
        // The field shows only the file name, spaces included, while the tooltip keeps the full
        // path.
        EXPECT_EQ(in->call({d.field(), "get"}), "globe viewer");
        EXPECT_EQ(d.tooltip_text(), prog.string());
        EXPECT_EQ(cget(*in, d.open_button(), "-state"), "normal");
        EXPECT_EQ(cget(*in, d.open_button(), "-bg"), pal.ACCENT);
        in->call({d.open_button(), "invoke"});
        EXPECT_EQ(d.result(), std::optional<std::string>(prog.string()));
    }
    {
        // A remembered folder or a file deleted meanwhile is no program; the tooltip keeps the path.
        ProgramChooserDialog d(*in, services, ".", dir.path().string());
        // A directory passed as the start path is refused like a missing file, yet the tooltip
        // still shows what was given.
        EXPECT_EQ(in->call({d.field(), "get"}), "No program selected");
        EXPECT_EQ(d.tooltip_text(), dir.path().string());
        in->call({d.cancel_button(), "invoke"});
        EXPECT_FALSE(d.result());
    }
    {
        ProgramChooserDialog d(*in, services, ".", prog.string());
        // The file is removed after the dialog has judged it usable, so Open stays enabled;
        // pressing it checks again, keeps the dialog open and sets no result.
        fs::remove(prog);
        EXPECT_EQ(cget(*in, d.open_button(), "-state"), "normal");   // until the next refresh
        in->call({d.open_button(), "invoke"});
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "1");
        EXPECT_FALSE(d.result());
    }
}

TEST(ViewerChooser, LocalRowsOnlyWithoutAPosition) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    tk::ScriptedServices services;
    // Default arguments carry no position, so none of the online-map rows, the separator or the
    // warning band is built.
    KmlViewerChooserDialog d(*in, services, ".", ChooserArgs{});
    const std::string p = d.path();
    EXPECT_EQ(in->call({"wm", "title", p}), "KML viewer");
    EXPECT_EQ(in->call({"wm", "resizable", p}), "0 0");
    EXPECT_EQ(in->call({"grab", "current"}), p);
    for (const char* web : {"otm", "osm", "gew", "url"}) EXPECT_EQ(in->call({"winfo", "exists", d.row(web)}), "0");
    EXPECT_EQ(in->call({"winfo", "exists", p + ".body.sep"}), "0");
    EXPECT_EQ(in->call({"winfo", "exists", p + ".warn"}), "0");
    EXPECT_EQ(cget(*in, p + ".body.sec_viewer", "-text"), "Viewer");
    // pack info returns a Tcl dict, which is read here to check the heading's vertical padding.
    EXPECT_EQ(in->call({"dict", "get", in->call({"pack", "info", p + ".body.sec_viewer"}), "-pady"}), "0 4");
    EXPECT_EQ(cget(*in, d.row("custom") + ".text.hint", "-text"), "Browse to choose an executable");
    EXPECT_NE(cget(*in, d.row("custom") + ".text.hint", "-font").find("italic"), std::string::npos);
    EXPECT_GE(std::stoi(in->call({"winfo", "reqwidth", p})), 200);
    in->call({d.cancel_button(), "invoke"});
    EXPECT_EQ(in->call({"winfo", "exists", p}), "0");
    EXPECT_FALSE(d.result());
}

TEST(ViewerChooser, EveryPartOfARowChoosesItAndTheCardLightsUp) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    tk::ScriptedServices services;
    const kelvora::ui::Palette& pal = kelvora::ui::palette();
    // Each run clicks a different part of a row, so every part, from the card to its hint, must
    // choose the row. The modes are limited to those that close the chooser at once; otm appears
    // twice.
    const char* parts[] = {"", ".icon", ".text", ".text.title", ".text.hint"};
    const char* modes[] = {"otm", "osm", "gew", "system", "otm"};
    for (int i = 0; i < 5; ++i) {
        KmlViewerChooserDialog d(*in, services, ".", ChooserArgs{"", std::nullopt, true, 1.0, 2.0});
        in->call({"update"});
        const std::string w = d.row(modes[i]) + parts[i];
        const std::string card = d.row(modes[i]);
        in->call({"event", "generate", card, "<Enter>"});
        // Entering the card lights all its children, the hint included.
        EXPECT_EQ(cget(*in, card + ".text.hint", "-bg"), pal.PANEL_BG);
        // NotifyInferior marks a move onto the card's own child, which must keep the card lit;
        // only a real leave restores the card colour.
        in->call({"event", "generate", card, "<Leave>", "-detail", "NotifyInferior"});   // onto its own label
        EXPECT_EQ(cget(*in, card + ".icon", "-bg"), pal.PANEL_BG);
        in->call({"event", "generate", card, "<Leave>"});
        EXPECT_EQ(cget(*in, card + ".text.title", "-bg"), pal.CARD_BG);
        click(*in, w);
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "0") << w;
        // A direct pick carries the mode and an empty second member.
        EXPECT_EQ(d.result(), (ViewerPick{modes[i], ""})) << w;
    }
    {
        // The window manager's close box: no choice.
        KmlViewerChooserDialog d(*in, services, ".", ChooserArgs{});
        in->call({"destroy", d.path()});
        EXPECT_FALSE(d.result());
    }
}

TEST(ViewerChooser, WarningBandLastProgramAndStoredLink) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    // Fresh has removed the config, so this link is the only stored value the chooser can show.
    mapexport::_save_kml_custom_url(std::string_view("https://m.example/{lat}/{lon}"));
    tk::ScriptedServices services;
    KmlViewerChooserDialog d(*in, services, ".",
                             ChooserArgs{"?", std::string("/opt/globe/globe"), true, 0.0, 7.25});
    // The first argument appears in parentheses in the warning, and the second gives the program
    // shown in the custom row's hint.
    EXPECT_EQ(cget(*in, d.warning_label(), "-text"),
              "\u26a0 The previously configured program could not be found (?) \u2014 uninstalled or moved? "
              "Choose another one below.");
    EXPECT_EQ(cget(*in, d.warning_label(), "-fg"), kelvora::ui::palette().WARNING);
    // The stored template is filled at the position and, being set, is not shown in italics.
    EXPECT_EQ(cget(*in, d.row("url") + ".text.hint", "-text"), "https://m.example/0.0000000/7.2500000");
    EXPECT_EQ(cget(*in, d.row("url") + ".text.hint", "-font").find("italic"), std::string::npos);
    EXPECT_EQ(cget(*in, d.row("custom") + ".text.hint", "-text"), "globe  (click to launch or change)");
    EXPECT_EQ(cget(*in, d.path() + ".body.sec_web", "-text"), "Online maps");
    EXPECT_EQ(in->call({"winfo", "exists", d.path() + ".body.sep"}), "1");
}

TEST(ViewerChooser, CustomLinkDialogSavesChoosesOrRebuilds) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    tk::ScriptedServices services;
    tk::Owner o(*in);
    {
        // A template typed in the link dialog is saved and chosen, markers kept.
        KmlViewerChooserDialog d(*in, services, ".", ChooserArgs{"", std::nullopt, true, 10.0, 20.0});
        // The guard keeps a flow that never closes the chooser from blocking d.wait() forever.
        Watchdog dog(*in, d.path());
        const std::string url = d.path() + ".custom_url";
        when_shown(o, *in, url, [&] {
            // A concrete link is typed; the chooser must save and choose it with the point turned
            // back into markers.
            in->call({url + ".body.entry", "insert", 0, "https://m.example/10.0000000/20.0000000"});
            in->call({url + ".bar.ok", "invoke"});
        });
        click(*in, d.row("url") + ".text.title");
        d.wait();
        EXPECT_EQ(d.result(), (ViewerPick{"url", "https://m.example/{lat}/{lon}"}));
        EXPECT_EQ(mapexport::_load_kml_custom_url(), "https://m.example/{lat}/{lon}");
    }
    {
        // Cancelled: nothing saved, the chooser unchanged and modal again.
        KmlViewerChooserDialog d(*in, services, ".", ChooserArgs{"gone", std::nullopt, true, 10.0, 20.0});
        Watchdog dog(*in, d.path());
        const std::string url = d.path() + ".custom_url";
        when_shown(o, *in, url, [&] {
            // The link dialog opens prefilled with the stored template, filled at this chooser's
            // point.
            EXPECT_EQ(in->call({url + ".body.entry", "get"}), "https://m.example/10.0000000/20.0000000");
            in->call({url + ".bar.cancel", "invoke"});
        });
        click(*in, d.row("url"));
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "1");
        EXPECT_EQ(in->call({"grab", "current"}), d.path());
        EXPECT_EQ(mapexport::_load_kml_custom_url(), "https://m.example/{lat}/{lon}");

        // Emptied: the link is removed and the chooser rebuilt in place without the warning band.
        when_shown(o, *in, url, [&] {
            in->call({url + ".body.entry", "delete", 0, "end"});
            in->call({url + ".bar.ok", "invoke"});
        });
        // Lets pending layout finish so the geometry read next reflects the window as shown.
        in->call({"update", "idletasks"});
        const std::string geometry_before = in->call({"wm", "geometry", d.path()});
        click(*in, d.row("url") + ".icon");
        EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "1");
        EXPECT_FALSE(d.result());
        EXPECT_EQ(mapexport::_load_kml_custom_url(), "");
        // Emptying the link removes its key from the stored settings instead of writing an empty
        // value.
        EXPECT_FALSE(mapexport::_read_kml_viewer_raw().contains("custom_url"));
        EXPECT_EQ(in->call({"winfo", "exists", d.path() + ".warn"}), "0");
        EXPECT_EQ(cget(*in, d.row("url") + ".text.hint", "-text"), "Not set \u2014 click to define an address");
        EXPECT_EQ(in->call({"grab", "current"}), d.path());
        in->call({"update", "idletasks"});
        // Compares only the part from the first '+', the window's position, since the rebuilt
        // chooser may change size.
        const auto pos = [](const std::string& g) { return g.substr(g.find('+')); };
        EXPECT_EQ(pos(in->call({"wm", "geometry", d.path()})), pos(geometry_before));
        in->call({d.cancel_button(), "invoke"});
        EXPECT_FALSE(d.result());
    }
}

TEST(ViewerChooser, OtherProgramGoesThroughTheProgramChooser) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    TempDir dir;
    const fs::path prog = dir / "globe";
    kelvora::testing::write_file(prog, "#!/bin/sh\n");
    tk::ScriptedServices services;
    tk::Owner o(*in);
    // The program path given here is what the program chooser opens with, shown by its file name.
    KmlViewerChooserDialog d(*in, services, ".", ChooserArgs{"", prog.string(), false, {}, {}});
    Watchdog dog(*in, d.path());
    const std::string pc = d.path() + ".program_chooser";
    // Cancelled: the chooser stays open, grabbed again.
    when_shown(o, *in, pc, [&] {
        EXPECT_EQ(in->call({pc + ".body.field", "get"}), "globe");
        in->call({pc + ".bar.cancel", "invoke"});
    });
    click(*in, d.row("custom"));
    EXPECT_EQ(in->call({"winfo", "exists", d.path()}), "1");
    EXPECT_EQ(in->call({"grab", "current"}), d.path());
    // Open in the program chooser picks "custom" with the full path and closes the viewer chooser.
    when_shown(o, *in, pc, [&] { in->call({pc + ".bar.open", "invoke"}); });
    click(*in, d.row("custom") + ".text.hint");
    EXPECT_EQ(d.result(), (ViewerPick{"custom", prog.string()}));
    EXPECT_FALSE(mapexport::_load_kml_viewer_config());   // the chooser remembers nothing itself
}
