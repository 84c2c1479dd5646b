// The main window's file loading, edit-settings collection and journal of field edits under Xvfb: every
// shared real file against the engine's header values, overlapping and failing loads, the collection by
// tables, debounced journal entries, counters, the scrolled column and the form in every language.
#include "base/numbers.hpp"
#include "base/utf8.hpp"
#include "engine/header_values.hpp"
#include "settings/i18n.hpp"
#include "ui/mainwindow/field_journal.hpp"
#include "ui/mainwindow/form_values.hpp"
#include "ui/mainwindow/load_job.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"

#include "test_support.hpp"
#include "ui/tk_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>

using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
using kelvora::DateTime;
using kelvora::testing::pump_ms;
using kelvora::testing::pump_until;
using kelvora::testing::TempDir;
using kelvora::testing::TkTest;

namespace {

// A minimal RINEX 3.04 observation file, with marker name SITE, a position, an antenna offset, a
// 30 s interval and two epochs 30 s apart. The expected texts below come from these values, such
// as 4201575.7890 for X, 1.5000 for the height offset and 30.000 s as the original interval.
const char* RINEX3_HEADER =
    "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n"
    "SITE                                                        MARKER NAME\n"
    "  4201575.7890   178765.4300  4779876.1000                  APPROX POSITION XYZ\n"
    "        1.5000        0.0000        0.0000                  ANTENNA: DELTA H/E/N\n"
    "    30.000                                                  INTERVAL\n"
    "                                                            END OF HEADER\n"
    "> 2024 03 05 06 30  0.0000000  0  1\n"
    "G05  20000000.000\n"
    "> 2024 03 05 06 30 30.0000000  0  1\n"
    "G05  20000000.000\n";

// Builds a fresh window before each test, with English texts and the disclaimer already accepted.
// Fixture files are written under tmp.
class WindowTest : public TkTest {
protected:
    void SetUp() override {
        TkTest::SetUp();
        // When the base fixture skips, the test returns here, so w stays null and nothing else is
        // built.
        if (IsSkipped()) return;
        // The language is set before the window is built, so labels and messages are in English.
        // Tests compare them to fixed texts such as "RINEX Error".
        kelvora::settings::set_lang("en");
        kelvora::testing::settings_with_disclaimer_accepted();
        w = std::make_unique<ZezovUvirazGUI>(in(), services);
        // The log section is built elsewhere; a text pane stands in for the journal.
        call({"text", ".journal"});
        // From here on, journal() reads this pane's contents.
        w->journal().attach(".journal");
    }
    void TearDown() override {
        w.reset();
        TkTest::TearDown();
    }
    std::string write_fixture(const std::string& name, const std::string& text) {
        auto p = tmp / name;
        kelvora::testing::write_file(p, text);
        return p.string();
    }
    // Loading finishes asynchronously, so the event loop is pumped until loaded() changes. Waiting
    // for a change, not for has_file(), means reloading the path already loaded still waits for
    // the fresh result. The collection cases rely on this to reset the form. The ASSERT only
    // leaves this helper.
    void load(const std::string& path) {
        const auto before = w->loaded();
        w->form().file.input.set(path);
        w->_load_file(path);
        ASSERT_TRUE(pump_until(in(), [&] { return w->loaded() != before; })) << path;
    }
    std::string journal() { return w->journal().text(); }

    TempDir tmp;
    std::unique_ptr<ZezovUvirazGUI> w;
};

}  // namespace

// Three decimals are used unless they would change the value: 0.0625 keeps four, and 1/3 falls
// back to the shortest round-tripping text.
TEST(FormValues, IntervalTextKeepsTheLoadedValueExactly) {
    EXPECT_EQ(interval_text(30.0), "30.000");
    EXPECT_EQ(interval_text(0.99), "0.990");
    EXPECT_EQ(interval_text(0.0625), "0.0625");   // three decimals would read back as another interval
    EXPECT_EQ(interval_text(1.0 / 3.0), kelvora::format_shortest(1.0 / 3.0));
}

// "_edited" goes before the last dot only. "file.tar.rnx" keeps ".tar" in the stem. A name whose
// only dot leads (".rnx") or ends it ("b.c.") is treated as having no extension, so the suffix is
// appended. The proposal drops the source folder and uses the given one.
TEST(FormValues, ProposedOutputNames) {
    for (auto [in, out] : std::vector<std::pair<std::string, std::string>>{{"site1230.24o", "site1230_edited.24o"},
                                                                           {"file.tar.rnx", "file.tar_edited.rnx"},
                                                                           {"B.RNX", "B_edited.RNX"},
                                                                           {"noext", "noext_edited"},
                                                                           {".rnx", ".rnx_edited"},
                                                                           {"b.c.", "b.c._edited"}}) {
        EXPECT_EQ(edited_name(in), out);
        EXPECT_EQ(proposed_output_path("/some/folder/" + in, "/data"), std::filesystem::path("/data") / out);
    }
}

// Unknown keys come back as the label unchanged. Sets are shown sorted as strings, so "G10"
// precedes "G9". An empty set reads "None". Times keep hundredths by truncation: 999999 µs shows
// as .99, not rounded up. A numeric interval gets four decimals, and a text one stays as typed.
TEST(FieldJournal, LabelsAndValueTexts) {
    kelvora::settings::set_lang("en");
    EXPECT_EQ(_field_label("marker_name"), "MARKER NAME");
    EXPECT_EQ(_field_label("interval"), "INTERVAL (s)");
    EXPECT_EQ(_field_label("phase_disabled_sigs"), "Excluded signals");
    EXPECT_EQ(_field_label("unknown"), "unknown");
    EXPECT_EQ(_fmt_val("xyz", kelvora::engine::Triple{4201234.5678, 178765.43, 4779876.1}),
              "(4201234.5678, 178765.4300, 4779876.1000)");
    EXPECT_EQ(_fmt_val("phase_disabled_sats", std::set<std::string>{"G9", "G10", "E11"}), "E11, G10, G9");
    EXPECT_EQ(_fmt_val("phase_disabled_sigs", std::set<kelvora::engine::SignalKey>{{"G", "L5Q"}, {"C", "C2I"}}),
              "C:C2I, G:L5Q");
    EXPECT_EQ(_fmt_val("phase_disabled_sys", std::set<std::string>{}), "None");
    EXPECT_EQ(_fmt_val("time_first", *DateTime::from_fields(2024, 3, 5, 6, 30, 0, 999999)), "2024-03-05T06:30:00.99");
    EXPECT_EQ(_fmt_val("time_first", *DateTime::from_fields(2024, 3, 5, 6, 30, 0)), "2024-03-05T06:30:00.00");
    EXPECT_EQ(_fmt_val("interval", 30.0), "30.0000");
    EXPECT_EQ(_fmt_val("interval", std::string("30")), "30");
}

TEST(LoadJob, BodyCompletesTheHeader) {
    // No interval, no times in the header: all three come from the body, the interval as the median step.
    const std::string text =
        "     2.11           OBSERVATION DATA    G                   RINEX VERSION / TYPE\n"
        "                                                            END OF HEADER\n"
        " 24  3  5  6 30  0.0000000  0  1G05\n 20000000.000\n"
        " 24  3  5  6 30 30.0000000  0  1G05\n 20000000.000\n"
        " 24  3  5  6 31 30.0000000  0  1G05\n 20000000.000\n"
        " 24  3  5  6 32  0.0000000  0  1G05\n 20000000.000\n";
    auto file = kelvora::engine::load_rinex_text(text);
    const OrigVals o = build_orig_vals(file, 4);
    ASSERT_TRUE(o.header.interval);
    EXPECT_EQ(*o.header.interval, 30.0);   // steps 30, 60, 30: sorted 30 30 60, index 1
    EXPECT_TRUE(o.interval_computed && o.time_first_computed && o.time_last_computed);
    // The first and last body epochs, 06:30:00 and 06:32:00, fill in the missing times.
    EXPECT_EQ(o.data_first, DateTime::from_fields(2024, 3, 5, 6, 30, 0));
    EXPECT_EQ(o.data_last, DateTime::from_fields(2024, 3, 5, 6, 32, 0));
}

TEST_F(WindowTest, EverySharedFileFillsTheFormWithItsHeaderValues) {
    for (const auto& path : kelvora::testing::shared_rinex_files(tmp.path())) {
        load(path.string());
        if (!w->has_file() || w->loaded()->path != path.string()) continue;   // not a RINEX file: refused, tested below
        // The header values are read again by the engine from the loaded content, independently of
        // the form. Texts are compared through the display conversion, coordinates with four fixed
        // decimals, and missing values as empty entries.
        const auto hv = kelvora::engine::read_header_values(w->loaded()->file.content());
        auto& f = w->form();
        EXPECT_EQ(f.marker.name.get(), kelvora::bytes_to_display(hv.marker_name.value_or(""))) << path;
        EXPECT_EQ(f.rec_ant.rec_type.get(), kelvora::bytes_to_display(hv.rec_type.value_or(""))) << path;
        EXPECT_EQ(f.position.z.get(), hv.xyz ? kelvora::format_fixed((*hv.xyz)[2], 4) : "") << path;
        EXPECT_EQ(f.delta.dh.get(), hv.delta ? kelvora::format_fixed((*hv.delta)[0], 4) : "") << path;
        // MARKER TYPE is editable only for files of version 3 or later.
        EXPECT_EQ(call({*w->widget("_ent_marker_type"), "cget", "-state"}),
                  w->loaded()->version() >= 3.0 ? "normal" : "disabled") << path;
        // A form just filled from a file counts as saved.
        EXPECT_TRUE(w->saved_flag()) << path;
        // An untouched form asks for no header change and raises no refusal.
        CollectedCfg c = w->_collect_cfg();
        EXPECT_TRUE(c.errors.empty()) << path << ": " << (c.errors.empty() ? "" : c.errors[0]);
        EXPECT_FALSE(c.cfg.marker_name || c.cfg.xyz || c.cfg.delta || c.cfg.interval || c.cfg.rec_type) << path;
    }
}

TEST_F(WindowTest, AnOlderLoadFinishingLateIsDroppedAndAFailedLoadKeepsThePreviousFile) {
    const std::string a = write_fixture("a.rnx", RINEX3_HEADER);
    std::string b_text = RINEX3_HEADER;
    // Only the first "SITE", the marker name line, is replaced, so b differs from a only in its
    // marker name.
    b_text.replace(b_text.find("SITE"), 4, "BBBB");
    const std::string b = write_fixture("b.rnx", b_text);
    // Two loads in a row: only the second reaches the form, whatever order the workers finish in.
    w->form().file.input.set(b);
    w->_load_file(a);
    w->_load_file(b);
    ASSERT_TRUE(pump_until(in(), [&] { return w->has_file(); }));
    // This extra time lets a late result for a arrive, so the check below would catch it if it
    // were not dropped.
    pump_ms(in(), 200);
    EXPECT_EQ(w->loaded()->path, b);
    EXPECT_EQ(w->form().marker.name.get(), "BBBB");

    // A file that is no RINEX file: the box, and the loaded file, its form and its line ending stay.
    const std::string bad = write_fixture("bad.rnx", "not a rinex file\r\n");
    // A value typed before the failed load must survive it, which shows the form is not refilled.
    w->form().observer.observer.set("typed");
    w->_load_file(bad);
    // The refusal reaches the test as a message request through services, not as a change of the
    // loaded file.
    ASSERT_TRUE(pump_until(in(), [&] { return !services.requests.empty(); }));
    EXPECT_EQ(services.requests.back().message.title, "RINEX Error");
    EXPECT_EQ(services.requests.back().message.text, "Label 'RINEX VERSION / TYPE' not found.");
    EXPECT_EQ(w->loaded()->path, b);
    // The newline stays that of b. The "\r\n" of the refused file is not taken over.
    EXPECT_EQ(w->src_newline(), "\n");
    EXPECT_EQ(w->form().observer.observer.get(), "typed");
    EXPECT_EQ(w->form().file.info.get(), file_info_line(*w->loaded()));

    // A file that cannot be read.
    w->_load_file((tmp / "missing.rnx").string());
    // Two requests now: the earlier RINEX error and this read error with a generic title.
    ASSERT_TRUE(pump_until(in(), [&] { return services.requests.size() == 2; }));
    EXPECT_EQ(services.requests.back().message.title, "Error");
    EXPECT_EQ(w->loaded()->path, b);
}

// Each case edits one field on a freshly reloaded form, then checks both the collected settings
// and the exact list of refusals.
TEST_F(WindowTest, CollectionOfTheEditSettings) {
    load(write_fixture("a.rnx", RINEX3_HEADER));
    auto& f = w->form();
    struct Case {
        std::string what;
        std::function<void()> edit;
        std::function<bool(const CollectedCfg&)> check;
        std::vector<std::string> errors;
    };
    // Worked cases: 4201575.78901 differs from 4201575.7890 by 0.00001, below half of 0.0001, so X
    // is unchanged and its entry is rewritten to four decimals. An interval of 60 is a multiple of
    // the original 30 and is taken. 45 and 10 are refused with messages. 30.0000000001 lies within
    // 1e-9 of 30 and counts as no change.
    const Case cases[] = {
        {"untouched", [] {}, [](const CollectedCfg& c) { return !c.cfg.marker_name && !c.cfg.xyz && !c.cfg.interval; }, {}},
        {"blanks around are no change", [&] { f.marker.name.set("  SITE "); },
         [](const CollectedCfg& c) { return !c.cfg.marker_name; }, {}},
        {"case is a change", [&] { f.marker.name.set("site"); },
         [](const CollectedCfg& c) { return c.cfg.marker_name == "site"; }, {}},
        {"emptied is no change", [&] { f.marker.name.set(""); },
         [](const CollectedCfg& c) { return !c.cfg.marker_name; }, {}},
        {"below half a unit of the fourth decimal", [&] { f.position.x.set("4201575.78901"); },
         [&](const CollectedCfg& c) { return !c.cfg.xyz && f.position.x.get() == "4201575.7890"; }, {}},
        {"a fourth decimal changed", [&] { f.position.x.set("4201575.7891"); },
         [](const CollectedCfg& c) { return c.cfg.xyz && (*c.cfg.xyz)[0] == 4201575.7891; }, {}},
        {"decimal comma refused", [&] { f.position.x.set("4201575,5"); },
         [&](const CollectedCfg& c) { return !c.cfg.xyz && f.position.x.get() == "4201575,5"; },
         {"Invalid numeric values for XYZ"}},
        {"one empty offset", [&] { f.delta.de.set(""); }, [](const CollectedCfg& c) { return !c.cfg.delta; },
         {"Invalid numeric values for DELTA"}},
        {"interval multiple", [&] { f.time.interval.set("60"); },
         [](const CollectedCfg& c) { return c.cfg.interval == 60.0; }, {}},
        {"interval not a multiple", [&] { f.time.interval.set("45"); },
         [](const CollectedCfg& c) { return !c.cfg.interval; }, {"INTERVAL 45.000 s is not a multiple of 30.000 s"}},
        {"interval below", [&] { f.time.interval.set("10"); }, [](const CollectedCfg& c) { return !c.cfg.interval; },
         {"INTERVAL 10.000 s < original interval 30.000 s"}},
        {"interval within 1e-9", [&] { f.time.interval.set("30.0000000001"); },
         [](const CollectedCfg& c) { return !c.cfg.interval; }, {}},
        {"interval not a number", [&] { f.time.interval.set("abc"); }, [](const CollectedCfg& c) { return !c.cfg.interval; },
         {"INTERVAL: invalid numeric value 'abc'"}},
        {"marker type of a RINEX 3 file", [&] { f.marker.type.set("GEODETIC"); },
         [](const CollectedCfg& c) { return c.cfg.marker_type == "GEODETIC"; }, {}},
    };
    for (const Case& c : cases) {
        // Reloading the same path resets every field to the file's values before the next edit.
        load(w->loaded()->path);   // a fresh form for every case
        c.edit();
        CollectedCfg got = w->_collect_cfg();
        EXPECT_TRUE(c.check(got)) << c.what;
        EXPECT_EQ(got.errors, c.errors) << c.what;
    }
}

TEST_F(WindowTest, ThePositionCheckDoesNotDependOnTheLanguage) {
    load(write_fixture("a.rnx", RINEX3_HEADER));
    for (const char* lang : {"en", "es"}) {
        kelvora::settings::set_lang(lang);
        // The position 0, 0, 0 is implausible. Its warning label shows whether the position check
        // ran.
        w->form().position.x.set("0");
        w->form().position.y.set("0");
        w->form().position.z.set("0");
        // With an offset refused, the check is skipped, so the label keeps the "before" text set
        // just below.
        w->form().delta.dh.set("abc");   // the offsets are refused: the check does not run
        call({*w->widget("_lbl_xyz_err"), "configure", "-text", "before"});
        w->_collect_cfg();
        EXPECT_EQ(call({*w->widget("_lbl_xyz_err"), "cget", "-text"}), "before") << lang;
        w->form().delta.dh.set("1.5");
        CollectedCfg c = w->_collect_cfg();
        EXPECT_NE(call({*w->widget("_lbl_xyz_err"), "cget", "-text"}), "before") << lang;
        EXPECT_EQ(call({*w->widget("_lbl_xyz_err"), "cget", "-fg"}), std::string(kelvora::ui::palette().ERROR)) << lang;
        // The warning is shown in the error colour, yet the position is still collected.
        EXPECT_TRUE(c.cfg.xyz) << "an implausible position does not stop a save";
    }
}

TEST_F(WindowTest, EditsGiveOneDebouncedJournalEntryAgainstTheLoadedValue) {
    // Before any file: no timer.
    w->form().marker.name.set("X");
    EXPECT_EQ(w->pending_field_entries(), 0u);
    load(write_fixture("a.rnx", RINEX3_HEADER));
    EXPECT_EQ(w->pending_field_entries(), 0u) << "the filled form equals the file";
    EXPECT_EQ(journal(), "");
    auto& f = w->form();
    // Three edits 500 ms apart restart the delay each time. The single entry compares the loaded
    // SITE with the final SIX, never with S or SI.
    f.marker.name.set("S");
    pump_ms(in(), 500);
    f.marker.name.set("SI");
    pump_ms(in(), 500);
    f.marker.name.set("SIX");
    pump_ms(in(), 1200);
    EXPECT_EQ(journal(), "") << "1500 ms after the last edit, not before";
    // Up to 1000 ms more is allowed, so the entry appears in the window after the 1500 ms delay.
    ASSERT_TRUE(pump_until(in(), [&] { return !journal().empty(); }, 1000));
    EXPECT_NE(journal().find("]  MARKER NAME\n        SITE  \u2192  SIX\n"), std::string::npos) << journal();
    // Back to the loaded value: no entry; a change of Y gives one entry with the whole triple.
    f.marker.name.set("SITE");
    f.position.y.set("178765.4400");
    f.marker.type.set("GEODETIC");   // no entry for MARKER TYPE
    f.time.interval.set("30");       // the same number: no entry
    pump_ms(in(), 1700);
    const std::string j = journal();
    // Each entry starts with a bracketed prefix, so two brackets mean the earlier SIX entry plus
    // the one for Y.
    EXPECT_EQ(std::count(j.begin(), j.end(), '['), 2) << j;
    EXPECT_NE(j.find("(4201575.7890, 178765.4300, 4779876.1000)  \u2192  (4201575.7890, 178765.4400, 4779876.1000)"),
              std::string::npos) << j;
    // MARKER TYPE edits mark the form unsaved.
    load(w->loaded()->path);
    f.marker.type.set("GEODETIC");
    // MARKER TYPE is kept out of the journal but still clears the saved flag.
    EXPECT_FALSE(w->saved_flag());
}

TEST_F(WindowTest, CountersFollowTheLengthAndTheLimitHoldsForTyping) {
    auto& f = w->form();
    const std::string counter = *w->widget("_lbl_observer_err");
    const auto& p = kelvora::ui::palette();
    struct Case {
        std::size_t n;
        std::string text;
        std::string_view colour;
    };
    // OBSERVER counts against 20: dim below 15, warning from 15 to 20. Past 20, the counter
    // becomes an error message with the used length. set() itself is not limited, which is how 25
    // characters get in.
    for (const Case& c : {Case{14, "14/20", p.TEXT_DIM}, Case{15, "15/20", p.WARNING}, Case{20, "20/20", p.WARNING},
                          Case{25, "OBSERVER: max 20 chars (25 used)", p.ERROR}}) {
        f.observer.observer.set(std::string(c.n, 'a'));
        EXPECT_EQ(call({counter, "cget", "-text"}), c.text);
        EXPECT_EQ(call({counter, "cget", "-fg"}), std::string(c.colour));
    }
    // Typing a 61st character into MARKER NAME is refused; a value with non-ASCII letters counts code points.
    const std::string entry = *w->widget("_ent_marker_name");
    f.marker.name.set(std::string(60, 'm'));
    // Typing through the entry is refused at the limit of 60, so the value stays 60 characters.
    call({entry, "insert", "end", "x"});
    EXPECT_EQ(f.marker.name.get(), std::string(60, 'm'));
    // "été" is five bytes in UTF-8 but counts as three.
    f.marker.name.set("\u00e9t\u00e9");
    EXPECT_EQ(call({*w->widget("_lbl_marker_name_err"), "cget", "-text"}), "3/60");
}

TEST_F(WindowTest, TheWheelScrollsTheLeftColumnOnlyWhileThePointerIsOverIt) {
    // The window is made small enough that the left column has something to scroll.
    call({"wm", "geometry", ".", "900x400"});
    pump_until(in(), [&] { return call({"winfo", "ismapped", ZezovUvirazGUI::LEFT_CANVAS}) == "1"; });
    pump_ms(in(), 100);
    auto top = [&] { return tk::split_list(call({ZezovUvirazGUI::LEFT_CANVAS, "yview"}))[0]; };
    const std::string start = top();
    // The wheel acts on the left column only after the pointer has entered its frame. Events over
    // child entries count as over the column.
    call({"event", "generate", ZezovUvirazGUI::LEFT_FRAME, "<Enter>"});
    // X11 delivers the wheel as buttons 4 and 5.
    call({"event", "generate", *w->widget("_ent_marker_name"), "<Button-5>"});
    EXPECT_NE(top(), start);
    call({"event", "generate", *w->widget("_ent_marker_name"), "<Button-4>"});
    EXPECT_EQ(top(), start);
    call({"event", "generate", ZezovUvirazGUI::LEFT_FRAME, "<Leave>"});
    // After Leave, a wheel event over the right column leaves the left canvas where it was.
    call({"event", "generate", ZezovUvirazGUI::RIGHT_FRAME, "<Button-5>"});
    EXPECT_EQ(top(), start);
}

TEST_F(WindowTest, TheFormBuildsInBothThemesAndEveryLanguage) {
    for (const char* theme : {"dark", "light"}) {
        for (const auto& lang : kelvora::settings::supported_langs()) {
            kelvora::settings::set_lang(lang);
            kelvora::ui::_apply_theme(theme);
            // The form is rebuilt for each theme and language pair. The section title is padded
            // with two spaces on each side, and the info line falls back to the no-file text
            // because nothing is loaded.
            w->rebuild();
            EXPECT_EQ(call({ZezovUvirazGUI::section_path(Slot::file), "cget", "-text"}),
                      "  " + kelvora::settings::T("sec_source") + "  ");
            EXPECT_EQ(call({ZezovUvirazGUI::section_path(Slot::marker), "cget", "-bg"}),
                      std::string(kelvora::ui::palette().CARD_BG));
            EXPECT_EQ(w->form().file.info.get(), kelvora::settings::T("no_file"));
            EXPECT_FALSE(w->has_file());
        }
    }
}
