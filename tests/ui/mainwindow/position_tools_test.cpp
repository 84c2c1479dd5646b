// The position tools: the rules of the X/Y/Z and H/E/N entries by tables, then under Xvfb on the real
// window: the checks when an entry is left, the buttons that follow the position, every import kind
// from fixture files through scripted file dialogs, the projected import through its dialog, the
// failure of the PPP import's frame choice, and the read-only views.
#include "geodesy/geocentric.hpp"
#include "geodesy/sources/ign_report.hpp"
#include "geodesy/sources/ppp_report.hpp"
#include "geodesy/sources/rtx_report.hpp"
#include "geodesy/sources/scrs_report.hpp"
#include "settings/i18n.hpp"
#include "settings/remembered.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/position_tools.hpp"
#include "ui/mainwindow/position_validation.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"

#include "test_support.hpp"
#include "ui/projection_test_support.hpp"
#include "ui/tk_fixture.hpp"

#include <gtest/gtest.h>

using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
namespace src = kelvora::geodesy::sources;
using kelvora::settings::T;
using kelvora::testing::pump_until;
using kelvora::testing::TkTest;
using Texts = std::array<std::string, 3>;

TEST(PositionRules, LeavingAnXyzEntry) {
    kelvora::settings::set_lang("en");
    // Reference position for the displacement cases; a typed position is compared to it the way a
    // loaded file's header position would be.
    const kelvora::engine::Triple far{4201575.0, 189861.0, 4779065.0};
    struct Case {
        Texts texts;
        std::size_t index;
        std::optional<kelvora::engine::Triple> orig;
        std::optional<std::string> rewrite, label;
        std::optional<Tone> tone;
    };
    // The radius shown is that of the (0, 0, 0) case, and the lower bound is written with no-break
    // spaces as thousands separators, so the expected text must be built the same way.
    const std::string too_small = T("xyz_err_too_small", {{"r", "0"}, {"rmin", "6\u00a0000\u00a0000"}});
    // Each case gives the three texts, the index of the entry being left, the optional file
    // position, and the expected rewrite, label and tone; an unset label with an unset tone means
    // no label text at all. For (6000000, 0, 0) the point lies on the equator, so the height is
    // 6000000 − 6378137 = −378137 m. For the far cases, a Z of 4779077 against 4779065 is a 12 m
    // move.
    const Case cases[] = {
        // trimmed and rewritten; Z still empty: the line is emptied
        {{" 12.123456 ", "1", ""}, 0, {}, "12.1235", "", {}},
        // a decimal comma is no number here; the entry keeps it
        {{"12,5", "1", "2"}, 0, {}, {}, T("err_not_a_number", {{"s", "12,5"}}), Tone::error},
        {{"   ", "1", "2"}, 0, {}, {}, "", {}},
        // Y holds a refused text: X is rewritten and the line keeps Y's message
        {{"1e3", "abc", "0"}, 0, {}, "1000.0000", {}, {}},
        {{"0", "0", "0"}, 2, {}, "0.0000", too_small, Tone::error},
        // no error, the negative height warning; with a loaded position far away, the displacement wins
        {{"6000000", "0", "0"}, 0, {}, "6000000.0000", T("xyz_warn_neg_h", {{"h", -378137.0}}), Tone::warning},
        {{"6000000", "0", "0"}, 0, far, "6000000.0000", {}, Tone::warning},
        {{"4201575", "189861", "4779077"}, 2, far, "4779077.0000", T("xyz_warn_move_10", {{"d", 12.0}}), Tone::warning},
        {{"4201575", "189861", "4779065"}, 1, far, "189861.0000", "", {}},
    };
    // A set label is compared exactly. An unset label with a set tone is not checked, so the
    // displacement text can be matched separately below. Position checks never ask for a message
    // box.
    for (const auto& c : cases) {
        const FieldCheck r = xyz_focusout(c.texts, c.index, c.orig);
        EXPECT_EQ(r.rewrite, c.rewrite) << c.texts[c.index];
        if (c.label) {
            EXPECT_EQ(r.label_text, c.label) << c.texts[c.index];
        } else if (!c.tone) {
            EXPECT_FALSE(r.label_text) << c.texts[c.index];
        }
        EXPECT_EQ(r.label_colour, c.tone) << c.texts[c.index];
        EXPECT_FALSE(r.box);
    }
    // The displacement from `far` here is roughly 1.8 km, so the warning is expected in kilometres
    // rather than metres.
    const FieldCheck moved = xyz_focusout({"6000000", "0", "0"}, 0, far);
    EXPECT_TRUE(moved.label_text->starts_with("\u26a0 Displacement of ")) << *moved.label_text;
    EXPECT_NE(moved.label_text->find(" km "), std::string::npos);
}

TEST(PositionRules, ConversionAvailabilityAndTheViewsReading) {
    struct Case {
        Texts texts;
        bool possible;
    };
    // Unlike the focus-out check, availability accepts a decimal comma. The geocentric radius must
    // fall in [6000000, 6428137] inclusive. Thousands separators, empty fields and non-finite
    // values make conversion unavailable.
    const Case cases[] = {
        {{"4201575,8512", "189861.3", "4779065.1"}, true},   // a decimal comma reads as a point
        {{"6000000", "0", "0"}, true},                      // the lower end is included
        {{"6428137", "0", "0"}, true},                      // and the upper one
        {{"6428137.01", "0", "0"}, false},
        {{"5999999.99", "0", "0"}, false},
        {{"0", "0", "0"}, false},
        {{"abc", "0", "0"}, false},
        {{"4201575", "189861", ""}, false},
        {{"1 234.5", "0", "0"}, false},
        {{"inf", "0", "0"}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(xyz_conversion_possible(c.texts), c.possible) << c.texts[0] << " " << c.texts[2];
    // The view reader also takes a comma as the decimal mark, trims spaces and accepts exponents.
    // A comma next to a point, or an inner space, makes the whole reading fail.
    EXPECT_EQ(read_xyz_for_view({"123,4567", " 123.4567 ", "-1e3"}), (kelvora::engine::Triple{123.4567, 123.4567, -1000.0}));
    for (const Texts& t : {Texts{"1 234.5", "1", "1"}, Texts{"1,234.5", "1", "1"}, Texts{"1", "1", ""}}) {
        EXPECT_FALSE(read_xyz_for_view(t)) << t[0];
    }
}

TEST(PositionRules, LeavingAnAntennaEntry) {
    kelvora::settings::set_lang("en");
    const kelvora::engine::Triple file{1.234, 0.001, -0.002};
    struct Case {
        std::string text;
        char axis;
        std::optional<kelvora::engine::Triple> orig;
        std::optional<std::string> rewrite, label;
        std::optional<Tone> tone;
        bool box;
        std::optional<std::string> after_box;
    };
    // The H limit is 99.9999 m and the E/N limit is 50 mm. Past a limit, the entry is refused with
    // a box and put back to the file value formatted with four decimals, or to "0.0000" when no
    // file value exists. E/N between 20 and 50 mm keeps the value but warns with a box. A tiny
    // negative H that rounds to "-0.0000" still triggers the negative warning.
    const Case cases[] = {
        {"   ", 'H', file, {}, "", {}, false, {}},
        {"1,5", 'E', file, {}, T("err_not_a_number", {{"s", "1,5"}}), {}, false, {}},   // colour kept
        {" 2 ", 'H', file, "2.0000", "", {}, false, {}},
        {"99.9999", 'H', file, "99.9999", "", {}, false, {}},
        {"99.99991", 'H', file, {}, T("err_dh_max"), Tone::error, true, "1.2340"},
        {"100", 'H', {}, {}, T("err_dh_max"), Tone::error, true, "0.0000"},
        {"0", 'H', file, "0.0000", "", {}, false, {}},
        {"-0", 'H', file, "-0.0000", "", {}, false, {}},
        {"-0.00001", 'H', file, "-0.0000", T("warn_dh_negative", {{"val", -0.00001}}), Tone::warning, false, {}},
        {"0.05", 'E', file, "0.0500", "\u26a0 E > 20 mm", Tone::warning, true, {}},
        {"0.02", 'E', file, "0.0200", "", {}, false, {}},
        {"-0.03", 'N', file, "-0.0300", "\u26a0 N > 20 mm", Tone::warning, true, {}},
        {"0.0500001", 'N', file, {}, T("err_den_max"), Tone::error, true, "-0.0020"},
        {"2e-3", 'E', {}, "0.0020", "", {}, false, {}},
    };
    // Unlike the XYZ test, the label is compared even when unset, so a kept colour shows up as an
    // unset tone alongside a message text.
    for (const auto& c : cases) {
        const FieldCheck r = delta_focusout(c.text, c.axis, c.orig);
        EXPECT_EQ(r.rewrite, c.rewrite) << c.text;
        EXPECT_EQ(r.label_text, c.label) << c.text;
        EXPECT_EQ(r.label_colour, c.tone) << c.text;
        EXPECT_EQ(r.box.has_value(), c.box) << c.text;
        EXPECT_EQ(r.rewrite_after_box, c.after_box) << c.text;
    }
    // The box shows the refused value with four decimals, so 100 reads "100.0000 m".
    EXPECT_EQ(delta_focusout("100", 'H', {}).box->text, "The antenna height (100.0000 m) exceeds 99.9999 m.\nPlease check the value.");
    const auto refused = delta_focusout("0.0500001", 'N', file);
    // 0.0500001 prints as 0.0500 with four decimals yet is still over the limit, so the box text
    // can look equal to the limit.
    EXPECT_EQ(refused.box->title, "High E/N offset");
    EXPECT_TRUE(refused.box->text.starts_with("The N offset (0.0500 m) exceeds 50 mm")) << refused.box->text;
}

TEST(PositionRules, SeparatorAsTheJournalShowsIt) {
    // Tab, backslash and control characters are escaped; a lone single quote is wrapped in double
    // quotes; a text holding both quote kinds gets its single quote escaped and is then wrapped;
    // the "__fixed__" token is shown as "fixed-width".
    const std::pair<std::string, std::string> cases[] = {
        {";", ";"}, {",", ","}, {"|", "|"}, {" ", " "}, {"?", "?"}, {"\t", "\\t"}, {"__fixed__", "fixed-width"},
        {"\\", "\\\\"}, {"a\nb\r", "a\\nb\\r"}, {"'", "\"'\""}, {"'\"", "\\'\""}, {std::string("\x01", 1), "\\x01"},
    };
    for (const auto& [sep, shown] : cases) EXPECT_EQ(separator_display(sep), shown) << sep;
}

namespace {

class PositionToolsTest : public TkTest {
protected:
    // Clearing every remembered import directory lets the import tests compare the stored
    // directory against the fixture's, with nothing left over from an earlier test.
    void SetUp() override {
        TkTest::SetUp();
        // The base fixture skips when no display is available; stop before touching settings or
        // timers.
        if (IsSkipped()) return;
        kelvora::testing::settings_with_disclaimer_accepted();
        // Owner of the timers used by when_open; it is created per test from this interpreter.
        timers_.emplace(in());
        for (const auto& [key, dir] : kelvora::settings::LAST_XYZ_IMPORT_DIRS.entries()) {
            kelvora::settings::LAST_XYZ_IMPORT_DIRS.at(key).reset();
        }
    }
    // Builds a window in the given language and loads the shared RINEX fixture. The load completes
    // through the event loop, so the helper pumps until has_file() is true; the position and
    // antenna fields then hold the file's header values.
    std::unique_ptr<ZezovUvirazGUI> make_loaded(std::string_view lang = "en") {
        kelvora::settings::set_lang(lang);
        auto w = std::make_unique<ZezovUvirazGUI>(in(), services);
        const auto path = kelvora::testing::shared_data("rinex/07590920.05o").string();
        w->form().file.input.set(path);
        w->_load_file(path);
        EXPECT_TRUE(pump_until(in(), [&] { return w->has_file(); }));
        return w;
    }
    // Reads one configuration option of a Tk widget as the interpreter returns it.
    std::string cget(const std::string& wdg, const std::string& opt) { return call({wdg, "cget", opt}); }
    std::string label(ZezovUvirazGUI& w) { return cget(*w.widget("_lbl_xyz_err"), "-text"); }
    Texts fields(ZezovUvirazGUI& w) {
        auto& p = w.form().position;
        return {p.x.get(), p.y.get(), p.z.get()};
    }
    // Sets the variable first, so the FocusOut handler sees the new text. The idle-task update
    // then lets the handler's widget changes land before the caller reads them.
    void leave(ZezovUvirazGUI& w, std::string_view entry, const std::string& text, tk::Var& var) {
        var.set(text);
        call({"event", "generate", *w.widget(entry), "<FocusOut>"});
        call({"update", "idletasks"});
    }
    // True only when both conversion buttons report exactly the given Tk state string.
    bool convert_buttons(ZezovUvirazGUI& w, const char* state) {
        for (auto n : {"_btn_convert_xyz", "_btn_convert_xyz_llh"}) {
            if (cget(*w.widget(n), "-state") != state) return false;
        }
        return true;
    }
    // The newest top-level child of the root window whose name starts with `stem`.
    std::optional<std::string> dialog(std::string_view stem) {
        // Children are visited in Tk's order, and the last match is kept. `substr(1)` drops the
        // leading "." of the path before comparing it with the stem. Requiring the child to be its
        // own top-level excludes plain widgets with a matching name.
        std::optional<std::string> found;
        for (const auto& c : tk::split_list(call({"winfo", "children", "."}))) {
            if (std::string_view(c).substr(1).starts_with(stem) && call({"winfo", "toplevel", c}) == c) found = c;
        }
        return found;
    }
    // Once the dialog `stem` is open, runs `act` on its path (from a timer, inside the dialog's wait). Each
    // beat that finds no dialog yet schedules a copy of itself: nothing refers to itself, so nothing is left
    // behind once the dialog is driven.
    void when_open(std::string_view stem, std::function<void(const std::string&)> act) {
        struct Beat {
            PositionToolsTest* test;
            std::string stem;
            std::function<void(const std::string&)> act;
            // The dialog must also be mapped, because acting on a window that is not yet shown
            // could send input before its bindings or grab are in place.
            void operator()() const {
                try {
                    if (auto d = test->dialog(stem); d && test->call({"winfo", "ismapped", *d}) == "1") {
                        act(*d);
                        return;
                    }
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "driving dialog " << stem << ": " << e.what();
                    if (auto d = test->dialog(stem)) test->in().try_call({"destroy", *d});
                    return;
                }
                test->timers_->after(20, *this);
            }
        };
        // Polling every 20 ms starts only from the event loop, so when_open must be called before
        // the action that opens the dialog.
        timers_->after(20, Beat{this, std::string(stem), std::move(act)});
    }
    // What a click on `wdg` runs: its own <Button-1> binding (a synthetic click can be lost while a modal
    // dialog takes the grab).
    void click(const std::string& wdg) { call({"uplevel", "#0", call({"bind", wdg, "<Button-1>"})}); }
    // Only message-box requests are collected; file-dialog requests recorded by the same services
    // are skipped.
    std::vector<std::string> message_titles() {
        std::vector<std::string> t;
        for (const auto& r : services.requests) if (r.kind == "message") t.push_back(r.message.title);
        return t;
    }
    std::optional<tk::Owner> timers_;
};

// The journal's first line, read straight from the text widget; the newest entry is expected
// there.
std::string first_journal_line(ZezovUvirazGUI& w) { return w.root().call({*w.widget("_log"), "get", "1.0", "1.end"}); }

}  // namespace

TEST_F(PositionToolsTest, LeavingTheEntriesChecksThePositionAndSetsTheButtons) {
    // Along the way the test checks that an invalid number keeps the entry text, that a too-small
    // radius disables and dims the buttons, and that a plausible, moved position enables and
    // highlights them.
    auto w = make_loaded("en");
    auto& p = w->form().position;
    const kelvora::ui::Palette& pal = kelvora::ui::palette();
    EXPECT_TRUE(convert_buttons(*w, "normal"));   // the file's own position is plausible
    leave(*w, "_ent_x", "12,5", p.x);
    EXPECT_EQ(label(*w), "\u26a0 '12,5' is not a valid number");
    EXPECT_EQ(cget(*w->widget("_lbl_xyz_err"), "-fg"), std::string(pal.ERROR));
    EXPECT_EQ(p.x.get(), "12,5");
    leave(*w, "_ent_x", "abc", p.x);
    EXPECT_TRUE(convert_buttons(*w, "disabled"));
    p.y.set("0");
    p.z.set("0");
    // With Y and Z at 0, the radius is 0, so the "too small" error wins; the X text is still
    // normalised to four decimals.
    leave(*w, "_ent_x", " 0 ", p.x);
    EXPECT_EQ(p.x.get(), "0.0000");
    EXPECT_TRUE(label(*w).starts_with("\u26a0 Distance to Earth centre too small")) << label(*w);
    EXPECT_TRUE(convert_buttons(*w, "disabled"));
    EXPECT_EQ(cget(*w->widget("_btn_convert_xyz"), "-bg"), std::string(pal.PANEL_BG));
    // 12 m from the file's position: the displacement warning, buttons enabled and prominent
    const auto orig = *w->loaded()->orig.header.xyz;
    p.x.set(four_decimals(orig[0]));
    p.y.set(four_decimals(orig[1]));
    p.z.set(four_decimals(orig[2] + 12.0));
    // Return runs the same check as leaving the entry.
    kelvora::testing::press_key(in(), *w->widget("_ent_z"), "Return");
    EXPECT_EQ(call({"focus"}), *w->widget("_ent_z"));   // Return keeps the focus in the entry
    EXPECT_TRUE(label(*w).starts_with("\u26a0 Displacement of 12.0 m")) << label(*w);
    EXPECT_EQ(cget(*w->widget("_lbl_xyz_err"), "-fg"), std::string(pal.WARNING));
    EXPECT_TRUE(convert_buttons(*w, "normal"));
    EXPECT_EQ(cget(*w->widget("_btn_convert_xyz_llh"), "-bg"), std::string(pal.ACCENT));
    // every keystroke re-evaluates the buttons
    p.z.set("4");
    EXPECT_TRUE(convert_buttons(*w, "disabled"));
}

TEST_F(PositionToolsTest, NoFileLoadedKeepsTheButtonsDisabled) {
    // Without a loaded file there is no reference position: the label stays empty and the buttons
    // stay disabled even for a plausible position.
    kelvora::settings::set_lang("en");
    ZezovUvirazGUI w(in(), services);
    auto& p = w.form().position;
    p.x.set("4201575");
    p.y.set("189861");
    leave(w, "_ent_z", "4779065", p.z);
    EXPECT_EQ(label(w), "");
    EXPECT_TRUE(convert_buttons(w, "disabled"));
}

TEST_F(PositionToolsTest, AntennaEntriesRefuseAndWarn) {
    auto w = make_loaded("en");
    auto& d = w->form().delta;
    // A file may carry no antenna offsets; zeros then stand for the values a refusal restores.
    const auto orig = w->loaded()->orig.header.delta.value_or(kelvora::engine::Triple{0, 0, 0});
    // 120 m is over the H limit: the entry goes back to the file value, one message box is
    // requested, and the label keeps a short form of the refusal.
    leave(*w, "_ent_dh", "120", d.dh);
    EXPECT_EQ(d.dh.get(), four_decimals(orig[0]));
    ASSERT_EQ(message_titles(), std::vector<std::string>{"Antenna height"});
    EXPECT_EQ(cget(*w->widget("_lbl_delta_err"), "-text"), "\u26a0 Antenna height limited to 99.9999 m");
    // E of 30 mm is kept but warned, adding a second box. A later valid N entry then clears the
    // shared antenna label.
    leave(*w, "_ent_de", "0.03", d.de);
    EXPECT_EQ(d.de.get(), "0.0300");
    EXPECT_EQ(cget(*w->widget("_lbl_delta_err"), "-text"), "\u26a0 E > 20 mm");
    EXPECT_EQ(message_titles().size(), 2u);
    leave(*w, "_ent_dn", "0.001", d.dn);
    EXPECT_EQ(cget(*w->widget("_lbl_delta_err"), "-text"), "");
}

TEST_F(PositionToolsTest, EachReportKindFillsThePositionWithTheReadersValues) {
    // Each kind pairs the import key with a fixture and its parser; the parser's result is the
    // reference the window must reproduce.
    struct Kind {
        std::string key, fixture;
        src::ReportResult (*reader)(const std::filesystem::path&);
    };
    const Kind kinds[] = {{"ign", "sources/ign_report.txt", src::_parse_ign_report},
                          {"ppp", "sources/ppp_report.txt", src::_parse_ppp_report},
                          {"rtx", "sources/rtx_report.xml", src::_parse_rtx_report},
                          {"scrs", "sources/scrs_report.sum", src::_parse_scrs_report}};
    auto w = make_loaded("en");
    for (const auto& k : kinds) {
        // Requests are cleared for each kind, so index 0 is that kind's open-file dialog.
        services.requests.clear();
        const auto path = kelvora::testing::test_data(k.fixture);
        const auto report = k.reader(path);
        ASSERT_FALSE(report.frames.empty()) << k.key;
        // A stale label text proves the import clears the label.
        call({*w->widget("_lbl_xyz_err"), "configure", "-text", "old message"});
        services.paths = {path.string()};
        // a chooser opens for two records or more, and always for CSRS-PPP: take the last card
        const std::size_t pick = report.frames.size() - 1;
        const bool chooser = report.frames.size() > 1 || k.key == "scrs";
        bool chooser_seen = false;
        if (chooser) {
            when_open("frame_chooser", [&](const std::string& d) {
                chooser_seen = true;
                click(d + ".card" + std::to_string(pick));
            });
        }
        // The file dialog is scripted through services.paths; the frame chooser, when expected, is
        // driven by the timer set just above.
        run_xyz_import(*w, k.key);
        EXPECT_EQ(chooser_seen, chooser) << k.key;
        const auto& rec = report.frames[chooser ? pick : 0];
        EXPECT_EQ(fields(*w), (Texts{four_decimals(rec.x), four_decimals(rec.y), four_decimals(rec.z)})) << k.key;
        EXPECT_EQ(label(*w), "") << k.key;
        EXPECT_TRUE(message_titles().empty()) << k.key;   // a recognised report asks nothing
        const auto journal = w->root().call({*w->widget("_log"), "get", "1.0", "end"});
        // Every kind is expected to write the same journal prefix followed by the file name and
        // the chosen record's reference.
        EXPECT_NE(journal.find("XYZ imported from IGN report: " + path.filename().string() + "  (" + rec.ref + ")\n"),
                  std::string::npos) << k.key << journal;
        // The IGN and PPP kinds store their directory under their own setting keys; RTX and SCRS
        // use the import key itself.
        EXPECT_EQ(kelvora::settings::LAST_XYZ_IMPORT_DIRS.at(k.key == "ign" ? "ignf_network" : k.key == "ppp" ? "ignf_ppp" : k.key),
                  path.parent_path().string());
        EXPECT_EQ(services.requests.at(0).dialog.filetypes.size(), 2u);
    }
}

TEST_F(PositionToolsTest, ReportFailuresShowTheirBoxAndChangeNothing) {
    auto w = make_loaded("en");
    const Texts before = fields(*w);
    kelvora::testing::TempDir tmp;
    // an unreadable CSRS-PPP summary: the mismatch question, then the read error in the error box
    for (const std::string key : {"scrs", "ign", "rtx", "ppp"}) {
        services.requests.clear();
        services.paths = {(tmp / "missing.sum").string()};
        services.answers = {tk::Answer::yes};
        run_xyz_import(*w, key);
        ASSERT_EQ(services.requests.size(), 3u) << key;
        EXPECT_EQ(services.requests[1].message.buttons, tk::MessageButtons::yes_no);
        EXPECT_EQ(services.requests[2].message.title, "Error") << key;
        EXPECT_NE(services.requests[2].message.text.find("missing.sum"), std::string::npos) << services.requests[2].message.text;
        EXPECT_EQ(fields(*w), before);
    }
    // answering no to the mismatch question ends the import
    services.requests.clear();
    // An RTX XML file given to the IGN import. Answering no leaves only the question, titled with
    // the IGN report kind.
    services.paths = {kelvora::testing::test_data("sources/rtx_report.xml").string()};
    services.answers = {tk::Answer::no};
    run_xyz_import(*w, "ign");
    EXPECT_EQ(message_titles(), std::vector<std::string>{"IGN France network adjustment report"});
    // a kinematic CSRS-PPP solution: its own refusal, in French in every language
    kelvora::testing::write_file(tmp / "kin.sum", "HDR GRP\nMOD KINEMATIC\n");
    services.requests.clear();
    services.paths = {(tmp / "kin.sum").string()};
    run_xyz_import(*w, "scrs");
    ASSERT_EQ(services.requests.size(), 2u);
    EXPECT_EQ(services.requests[1].message.title, "SCRS-PPP computation report (Canada)");
    EXPECT_EQ(services.requests[1].message.text, "Les positions issues de calculs cinématiques ne sont pas prises en compte.");
    // a report of the right kind without a result
    kelvora::testing::write_file(tmp / "empty.txt", "CALCUL GNSS EN LIGNE\n");
    services.requests.clear();
    services.paths = {(tmp / "empty.txt").string()};
    run_xyz_import(*w, "ign");
    ASSERT_EQ(services.requests.size(), 2u);
    EXPECT_EQ(services.requests[1].message.text, "No XYZ result found in this file.");
    // the open-file dialog cancelled: nothing at all
    services.requests.clear();
    services.paths = {};
    run_xyz_import(*w, "ppp");
    EXPECT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(fields(*w), before);
}

TEST_F(PositionToolsTest, TextTableImportThroughTheColumnDialog) {
    auto w = make_loaded("en");
    kelvora::testing::TempDir tmp;
    // The dialog is accepted with its preset columns, so the file's own layout must give X, Y, Z
    // in that order. 4201575.123456 is rounded to four decimals as 4201575.1235, and 177360.2 is
    // padded as 177360.2000.
    kelvora::testing::write_file(tmp / "pt.csv", "name;X;Y;Z\nP1;4201575.123456;177360.2;4779633.0\n");
    services.paths = {(tmp / "pt.csv").string()};
    when_open("xyz_import", [&](const std::string& d) { call({d + ".btns.ok", "invoke"}); });
    run_xyz_import(*w, "free");
    EXPECT_EQ(fields(*w), (Texts{"4201575.1235", "177360.2000", "4779633.0000"}));
    const auto journal = w->root().call({*w->widget("_log"), "get", "1.0", "end"});
    EXPECT_NE(journal.find("XYZ imported from: pt.csv  (sep=';')"), std::string::npos) << journal;
    // The remembered "free" directory is the folder of the imported table.
    EXPECT_EQ(kelvora::settings::LAST_XYZ_IMPORT_DIRS.at("free"), tmp.path().string());
    // an unreadable table: the error box with the read error, nothing changed
    services.requests.clear();
    // The read error goes to one box titled "Error", and the fields keep the values from the
    // earlier import.
    services.paths = {(tmp / "gone.csv").string()};
    run_xyz_import(*w, "free");
    ASSERT_EQ(message_titles(), std::vector<std::string>{"Error"});
    EXPECT_EQ(fields(*w), (Texts{"4201575.1235", "177360.2000", "4779633.0000"}));
}

TEST_F(PositionToolsTest, TheImportButtonDispatchesThroughTheFormatChooser) {
    auto w = make_loaded("en");
    // The file dialog answer is set before the button is pressed, because the chooser opens the
    // file dialog itself.
    services.paths = {kelvora::testing::test_data("sources/ppp_report.txt").string()};
    // Clicking row2 of the format chooser must lead to the PPP reader, since the expected X comes
    // from that report.
    when_open("xyz_format", [&](const std::string& d) { click(d + ".row2"); });
    const auto report = src::_parse_ppp_report(kelvora::testing::test_data("sources/ppp_report.txt"));
    // The frame chooser only appears for more than one record, so its driver is only armed then;
    // card0 matches frames[0] below.
    if (report.frames.size() > 1) {
        when_open("frame_chooser", [&](const std::string& d) { click(d + ".card0"); });
    }
    call({*w->widget("_btn_import_xyz"), "invoke"});
    // The import runs from the button through nested modal dialogs, so the test pumps until the
    // field shows the expected value rather than reading it at once.
    EXPECT_TRUE(pump_until(in(), [&] { return w->form().position.x.get() == four_decimals(report.frames[0].x); }));
    // a cancelled chooser opens no file dialog
    services.requests.clear();
    when_open("xyz_format", [&](const std::string& d) { call({d + ".cancel", "invoke"}); });
    call({*w->widget("_btn_import_xyz"), "invoke"});
    // A cancelled chooser should lead to no request at all; a 200 ms pump gives a late file dialog
    // the chance to show up before the check.
    kelvora::testing::pump_ms(in(), 200);
    EXPECT_TRUE(services.requests.empty());
}

TEST_F(PositionToolsTest, GeographicImportAndTheReadOnlyViews) {
    auto w = make_loaded("en");
    // The fields are empty when the dialog opens, so inserting at index 0 types the whole value:
    // latitude 45, longitude 2, height 100.
    when_open("geo_ecef", [&](const std::string& d) {
        call({d + ".frm.lat", "insert", "0", "45"});
        call({d + ".frm.lon", "insert", "0", "2"});
        call({d + ".frm.hae", "insert", "0", "100"});
        call({d + ".btns.ok", "invoke"});
    });
    call({*w->widget("_btn_xyz_geo"), "invoke"});
    const Texts imported = fields(*w);
    // The point at 45 N, 2 E differs from the RINEX header position, so a changed X proves the
    // fields were written.
    EXPECT_NE(imported[0], four_decimals(w->loaded()->orig.header.xyz->at(0)));
    EXPECT_NE(first_journal_line(*w).find("XYZ converted from geographic (GRS80)"), std::string::npos) << first_journal_line(*w);
    // the views: a decimal comma is read, the fields stay as they were, a shown message goes
    auto& p = w->form().position;
    p.x.set("4201575,8512");
    call({*w->widget("_lbl_xyz_err"), "configure", "-text", "a warning"});
    bool opened = false;
    // The view is closed as soon as it is shown; the test only needs to know it opened and what it
    // left behind.
    when_open("ecef_geo", [&](const std::string& d) {
        opened = true;
        call({"destroy", d});
    });
    call({*w->widget("_btn_convert_xyz_llh"), "invoke"});
    EXPECT_TRUE(opened);
    // The view reads a comma as a decimal point without rewriting the entry, and opening it clears
    // the label.
    EXPECT_EQ(p.x.get(), "4201575,8512");
    EXPECT_EQ(label(*w), "");
    // With Z empty the values cannot be read, so the direct call refuses with a label message and
    // opens no view.
    p.z.set("");
    _on_convert_xyz(*w);
    EXPECT_EQ(label(*w), "\u26a0 Enter valid X, Y, Z values before converting");
}

TEST_F(PositionToolsTest, ProjectedImportThroughItsDialogFillsTheConvertedPosition) {
    // Projection choices are remembered between dialogs; resetting them makes category 3 and
    // subsystem 0 below select the same system in every run.
    kelvora::testing::reset_projection_state();
    auto w = make_loaded("en");
    const Texts before = fields(*w);
    // Cancelled: nothing changes.
    when_open("kelvora_proj", [&](const std::string& d) { call({d + ".btns.cancel", "invoke"}); });
    call({*w->widget("_btn_xyz_proj"), "invoke"});
    EXPECT_EQ(fields(*w), before);

    // Lambert 93 (France, mainland): E 652469.022709, N 6862035.259420 is 48.8566 N, 2.3522 E.
    call({*w->widget("_lbl_xyz_err"), "configure", "-text", "old message"});
    when_open("kelvora_proj", [&](const std::string& d) {
        auto choose = [&](const std::string& cb, int index) {
            call({cb, "current", index});
            call({"event", "generate", cb, "<<ComboboxSelected>>"});
        };
        auto type = [&](const std::string& entry, const std::string& text) {
            call({entry, "delete", 0, "end"});
            call({entry, "insert", "end", text});
        };
        // Selecting a combobox entry by index does not raise the selection event, so it is
        // generated by hand to make the dialog rebuild its lists and entries.
        choose(d + ".top.cat", 3);
        choose(d + ".top.row.subsys", 0);
        type(d + ".coord.e_E", "652469.022709");
        type(d + ".coord.e_N", "6862035.259420");
        type(d + ".coord.hae.e", "100");
        call({d + ".btns.ok", "invoke"});
    });
    call({*w->widget("_btn_xyz_proj"), "invoke"});
    // GRS80 ellipsoid: b = a·(1 − f), with f = 1/298.257222101.
    const double a = 6378137.0, b = a * (1.0 - 1.0 / 298.257222101);
    const auto expected = kelvora::geodesy::_geo_to_ecef(48.8566, 2.3522, 100.0, a, b);
    const Texts got = fields(*w);
    // The dot plus four digits gives five characters from the '.' to the end.
    for (const std::string& t : got) EXPECT_EQ(t.size() - t.find('.'), 5u) << t;   // four decimals
    // 48.8566 N and 2.3522 E are rounded values, so a 2 mm tolerance covers what that rounding and
    // the four-decimal output leave.
    EXPECT_NEAR(std::stod(got[0]), expected.x, 0.002);
    EXPECT_NEAR(std::stod(got[1]), expected.y, 0.002);
    EXPECT_NEAR(std::stod(got[2]), expected.z, 0.002);
    EXPECT_EQ(label(*w), "");
    // The journal names the system by its top category only.
    EXPECT_EQ(first_journal_line(*w), "XYZ converted from France");
    // The change counts as unsaved, as a typed position would.
    EXPECT_FALSE(w->saved_flag());   // written as typing would
}

TEST_F(PositionToolsTest, APppFrameChoiceThatFailsShowsErreurDialogAndChangesNothing) {
    auto w = make_loaded("en");
    const auto path = kelvora::testing::test_data("sources/ppp_report.txt");
    // At least two frames guarantee the import tries to build the chooser, where the failure is
    // injected.
    ASSERT_GE(src::_parse_ppp_report(path).frames.size(), 2u);   // the frame chooser is built
    const Texts before = fields(*w);
    const std::string journal_before = w->journal().text();
    // Building the chooser fails: its top-level window cannot be made.
    struct NoToplevel {
        tk::Interp& in;
        explicit NoToplevel(tk::Interp& i) : in(i) {
            in.call({"rename", "toplevel", "::kelvora_test_toplevel"});
            in.call({"proc", "toplevel", "args", "error {no more windows}"});
        }
        ~NoToplevel() {
            in.try_call({"rename", "toplevel", ""});
            in.try_call({"rename", "::kelvora_test_toplevel", "toplevel"});
        }
    };
    services.paths = {path.string()};
    {
        NoToplevel guard(in());
        run_xyz_import(*w, "ppp");
    }
    ASSERT_EQ(message_titles(), std::vector<std::string>{"Error"});
    const std::string text = services.requests.back().message.text;
    // The failure reaches the user as an "Error" box whose text starts with the fixed prefix and
    // carries the Tcl error message. Neither the fields nor the journal change.
    EXPECT_TRUE(text.starts_with("Erreur dialog:\n")) << text;
    EXPECT_NE(text.find("no more windows"), std::string::npos) << text;
    EXPECT_EQ(fields(*w), before);
    EXPECT_EQ(w->journal().text(), journal_before);
}
