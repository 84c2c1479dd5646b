// The signal selection panel, the time section and the log notebook in the real main window under Xvfb:
// loads of real files, the posted scan results, boxes clicked with the pointer over them, removal sets and
// journal lines, stale results of an earlier load dropped, the INTERVAL rule and the epoch preview against
// the engine, display offsets, and the quality pane against the engine's report.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/quality_report.hpp"
#include "engine/rinex_file.hpp"
#include "engine/tagged_text.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"
#include "settings/i18n.hpp"
#include "test_support.hpp"
#include "ui/date_display.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/selection_sections.hpp"
#include "ui/theme.hpp"
#include "ui/tk_fixture.hpp"
#include "ui/utc_offset.hpp"

using namespace kelvora;
using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
using kelvora::testing::pump_until;
using kelvora::testing::TkTest;

namespace {

// A real file without the header line of `drop_label`, cut after `max_epochs` epochs (RINEX 3).
std::string cut_copy(const std::string& name, std::string_view drop_label, int max_epochs) {
    // Copies the file line by line, keeping each line's newline. A header line whose first match
    // of drop_label starts at column 60 is skipped. A label also found earlier in the line would
    // not match.
    const std::string text = kelvora::testing::read_file(kelvora::testing::shared_data("rinex/" + name));
    std::string cut;
    std::size_t pos = 0;
    int epochs = 0;
    bool body = false;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, end - pos);
        pos = end;
        if (!body && line.find(drop_label) == 60) continue;
        // The body starts at END OF HEADER. Each body line starting with ">" is a RINEX 3 epoch
        // header. The epoch header numbered max_epochs + 1 stops the copy: with 1, the second ">"
        // makes the count 2 and breaks, so exactly one epoch is kept.
        if (line.find("END OF HEADER") == 60) body = true;
        if (body && line.starts_with(">") && ++epochs > max_epochs) break;
        cut += line;
    }
    return cut;
}

// Fixture that owns a full main window and keeps direct pointers to three of its sections, so
// tests can reach their widgets and models.
class SelectionWindowTest : public TkTest {
protected:
    // The pointers are taken by Slot index before the sections move into the window, and they stay
    // valid only while `w` lives. A failed cast stops make through the ASSERT before any window is
    // built.
    void make(std::string_view lang = "en") {
        settings::set_lang(lang);
        kelvora::testing::settings_with_disclaimer_accepted();
        Sections s = program_sections();
        signals = dynamic_cast<SignalsSection*>(s[static_cast<std::size_t>(Slot::signals)].get());
        time = dynamic_cast<TimeSection*>(s[static_cast<std::size_t>(Slot::time)].get());
        log = dynamic_cast<LogSection*>(s[static_cast<std::size_t>(Slot::log)].get());
        ASSERT_TRUE(signals && time && log);
        w = std::make_unique<ZezovUvirazGUI>(in(), services, std::move(s));
    }
    // The window is destroyed before TkTest's teardown, so its widgets go while the interpreter
    // still exists. The language goes back to English for the tests that follow.
    void TearDown() override {
        w.reset();
        TkTest::TearDown();
        settings::set_lang("en");
    }
    // Loads a real file and waits for the signal scan and the quality scan of that load.
    void load(const std::string& name) {
        const std::string path = kelvora::testing::shared_data("rinex/" + name).string();
        w->form().file.input.set(path);
        w->_load_file(path);
        ASSERT_TRUE(pump_until(in(), [&] { return w->has_file() && w->loaded()->path == path; }, 20000)) << name;
        ASSERT_TRUE(pump_until(in(), [&] { return signals->model().populated(); }, 20000)) << name;
        ASSERT_TRUE(pump_until(in(), [&] { return !signals->model().census().empty(); }, 20000)) << name;
    }
    void click(const std::string& widget) { kelvora::testing::click_over(in(), widget); }
    std::string journal() { return w->journal().text(); }
    // Runs the widget's own binding of `sequence` (key events would need the display's focus, which the
    // tests running beside this one share).
    void fire(const std::string& widget, const char* sequence) { call({"eval", call({"bind", widget, sequence})}); }

    std::unique_ptr<ZezovUvirazGUI> w;
    SignalsSection* signals = nullptr;
    TimeSection* time = nullptr;
    LogSection* log = nullptr;
};

}  // namespace

// Before any load, every constellation and signal box is disabled, and so are the reactivate and
// purge controls. Only the aberrant box is enabled.
TEST_F(SelectionWindowTest, StartsWithEveryBoxDisabled) {
    make("en");
    EXPECT_EQ(call({signals->sys_box('G'), "cget", "-state"}), "disabled");
    EXPECT_EQ(call({signals->sig_box('C', "L8X"), "cget", "-state"}), "disabled");
    EXPECT_EQ(call({signals->expand_button('C'), "cget", "-text"}), "");
    EXPECT_EQ(call({signals->reactivate_button(), "cget", "-state"}), "disabled");
    EXPECT_EQ(call({signals->purge_box(), "cget", "-state"}), "disabled");
    EXPECT_EQ(call({signals->aberrant_box(), "cget", "-state"}), "normal");
    // BeiDou's 24 signals stand in lines of 10, 10 and 4.
    auto lines = tk::split_list(call({"pack", "slaves", signals->signal_frame('C')}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(tk::split_list(call({"pack", "slaves", lines[2]})).size(), 5u);   // indent + 4
    EXPECT_EQ(time->preview(), "");
    EXPECT_EQ(call({log->notebook(), "index", "current"}), "0");
}

TEST_F(SelectionWindowTest, ALoadFillsThePanelAndClicksCarryThroughTheWindow) {
    make("en");
    // After a load the info line no longer says Scanning. A signal box shows its satellite count,
    // here 5 of 5, in the success colour.
    load("FAA100PYF_R_20161700100_15M_01S_MO");
    const std::string info = w->form().file.info.get();
    EXPECT_EQ(info.find("Scanning"), std::string::npos) << info;
    EXPECT_EQ(call({signals->sys_box('G'), "cget", "-state"}), "normal");
    EXPECT_EQ(call({signals->sig_box('G', "L1C"), "cget", "-text"}), "L1C 5/5");
    EXPECT_EQ(call({signals->sig_box('G', "L1C"), "cget", "-fg"}), std::string(ui::palette().SUCCESS));
    EXPECT_EQ(call({signals->link('G'), "cget", "-text"}), "Liste");

    // The expand button shows the signal lines right below its row.
    call({signals->expand_button('E'), "invoke"});
    // The expanded frame must be packed right after its own row, not at the end of the body.
    auto rows = tk::split_list(call({"pack", "slaves", signals->path() + ".body"}));
    auto at = std::find(rows.begin(), rows.end(), signals->path() + ".body.rowE");
    ASSERT_NE(at, rows.end());
    EXPECT_EQ(*(at + 1), signals->signal_frame('E'));
    EXPECT_EQ(call({signals->expand_button('E'), "cget", "-text"}), "-");

    // A constellation box clicked with the pointer over it: removed, journaled, collected.
    click(signals->sys_box('R'));
    EXPECT_EQ(signals->model().disabled_sys(), std::set<std::string>{"R"});
    EXPECT_NE(journal().find("Excluded constellations\n        None  \u2192  R\n"), std::string::npos) << journal();
    EXPECT_FALSE(w->saved_flag());
    CollectedCfg cfg;
    // collect copies the model's removal set into the save configuration.
    signals->collect(*w, cfg);
    EXPECT_EQ(cfg.cfg.phase_disabled_sys, std::set<std::string>{"R"});
    // A signal box of a ticked constellation.
    click(signals->sig_box('E', "L1C"));
    EXPECT_EQ(signals->model().disabled_sigs(), (std::set<engine::SignalKey>{{"E", "L1C"}}));
    EXPECT_NE(journal().find("Excluded signals\n        None  \u2192  E:L1C\n"), std::string::npos);
    // The reactivate button takes the accent colour once anything is excluded.
    EXPECT_EQ(call({signals->reactivate_button(), "cget", "-bg"}), std::string(ui::palette().ACCENT));
    // Re-enable all brings everything back and journals it.
    call({signals->reactivate_button(), "invoke"});
    EXPECT_TRUE(signals->model().disabled_sys().empty() && signals->model().disabled_sigs().empty());
    EXPECT_NE(journal().find("R  \u2192  None"), std::string::npos);
}

// scan_failed gives the info line back from the loaded file: version, epoch count and header line
// count. The error lands in the journal under the "error" tag.
TEST_F(SelectionWindowTest, AFailedScanGivesTheSummaryLineBackAndJournalsTheError) {
    make("en");
    load("delf0010.21o");
    w->form().file.info.set(settings::T("scan_running"));
    signals->scan_failed(*w, "unreadable body");
    EXPECT_EQ(w->form().file.info.get(), "RINEX 2.11 \u00B7 105 epochs  \u00B7  " +
                                              std::to_string(w->loaded()->file.header_lines.size()) + " header lines");
    EXPECT_NE(journal().find("unreadable body"), std::string::npos);
    EXPECT_FALSE(call({log->journal_pane(), "tag", "ranges", "error"}).empty());
}

TEST_F(SelectionWindowTest, SatelliteDialogFromTheLinkAndCancelKeepsNothing) {
    make("en");
    load("FAA100PYF_R_20161700100_15M_01S_MO");
    // The link opens the satellite dialog on a Button-1 event. Cancel reverts the ticks made in
    // the dialog.
    call({"event", "generate", signals->link('G'), "<Button-1>"});
    ASSERT_TRUE(signals->satellite_dialog() && signals->satellite_dialog()->opened());
    auto* d = signals->satellite_dialog();
    click(d->box(0));
    EXPECT_FALSE(signals->model().disabled_sats().empty());
    call({d->path() + ".bar.cancel", "invoke"});
    EXPECT_TRUE(signals->model().disabled_sats().empty());
    // The dialog pointer clears asynchronously, so the loop is pumped for up to 2000 ms before the
    // dialog is reopened. The pump is not asserted.
    pump_until(in(), [&] { return signals->satellite_dialog() == nullptr; }, 2000);

    call({"event", "generate", signals->link('G'), "<Button-1>"});
    d = signals->satellite_dialog();
    ASSERT_TRUE(d);
    click(d->box(0));
    // Apply keeps the single satellite that was clicked and journals the exclusion.
    call({d->path() + ".bar.apply", "invoke"});
    EXPECT_EQ(signals->model().disabled_sats().size(), 1u);
    EXPECT_NE(journal().find("Excluded satellites"), std::string::npos);
}

TEST_F(SelectionWindowTest, AStaleScanOfAnEarlierLoadIsDropped) {
    make("en");
    // Two loads in a row: only the second file's results may reach the panel.
    const std::string first = kelvora::testing::shared_data("rinex/GEOP092I.24o").string();
    w->_load_file(first);
    pump_until(in(), [&] { return w->has_file(); }, 20000);
    load("delf0010.21o");
    kelvora::testing::pump_ms(in(), 500);
    EXPECT_EQ(call({signals->sys_box('C'), "cget", "-state"}), "disabled");
    EXPECT_EQ(call({signals->sys_box('E'), "cget", "-state"}), "disabled");
    EXPECT_FALSE(signals->model().purge_ticked());
    EXPECT_EQ(signals->model().census().count('C'), 0u);
    EXPECT_EQ(signals->model().census().count('G'), 1u);
}

// On 1 s data, 2.5 is refused for not being a multiple of the interval, and the calendar buttons
// stay disabled while the value is invalid. Return puts back the last accepted value.
TEST_F(SelectionWindowTest, IntervalRefusalsAndPreviewCountsEqualTheEngine) {
    make("en");
    load("GRAS00FRA_R_20223151700_15M_01S_MO.rnx");
    ASSERT_TRUE(pump_until(in(), [&] { return time->index() != nullptr; }, 20000));
    tk::Var& iv = w->form().time.interval;
    EXPECT_EQ(iv.get(), "1.000");
    iv.set("2.5");
    fire(time->interval_entry(), "<KeyRelease>");
    EXPECT_EQ(call({time->interval_info(), "cget", "-text"}),
              "\u26A0 Must be a multiple of 1.000 s (e.g. 2.000 or 3.000)");
    EXPECT_EQ(call({time->calendar_button(true), "cget", "-state"}), "disabled");
    fire(time->interval_entry(), "<Return>");
    EXPECT_EQ(iv.get(), "1.000");   // the last accepted value comes back
    EXPECT_EQ(call({time->calendar_button(true), "cget", "-state"}), "normal");

    // 30 is accepted. The preview must match the engine's own thinning over the 900 epochs of the
    // file.
    iv.set("30");
    fire(time->interval_entry(), "<Return>");
    EXPECT_EQ(call({time->interval_info(), "cget", "-text"}), "\u2714 ok");
    const auto& f = w->loaded()->file;
    auto kept = engine::filter_data(f.data_lines, f.version, 30.0, std::nullopt, std::nullopt);
    const auto n = engine::count_epochs(kept, f.version);
    EXPECT_EQ(time->preview(), fmt::format("\u2192 {} epochs kept / 900  (\u2212{})", n, 900 - n));
    EXPECT_EQ(time->status(), "(selected for export)");
    // The last display snapped back to the last epoch the thinning keeps.
    EXPECT_EQ(time->display(false)->get_dt(), engine::compute_time_bounds(kept, f.version).last);

    // A constellation unticked: counted on a worker by the save's own filters.
    const auto before = time->previews_applied();
    click(signals->sys_box('G'));
    ASSERT_TRUE(pump_until(in(), [&] { return time->previews_applied() > before; }, 20000));
    EXPECT_EQ(time->preview(), fmt::format("\u2192 {} epochs kept / 900  (\u2212{})", n, 900 - n));

    // Reset brings back the file's interval and clears the export status.
    call({time->reset_button(), "invoke"});
    EXPECT_EQ(iv.get(), "1.000");
    EXPECT_EQ(time->status(), "");
}

// First an interval of 5 is accepted on a file that has one. The next file has no INTERVAL and a
// single epoch, so its field starts empty and no value is remembered.
TEST_F(SelectionWindowTest, AFileWithoutIntervalRefusesZeroAndRestoresNothing) {
    make("en");
    load("FAA100PYF_R_20161700100_15M_01S_MO");
    tk::Var& iv = w->form().time.interval;
    iv.set("5");
    fire(time->interval_entry(), "<Return>");
    ASSERT_EQ(time->last_valid_interval(), 5.0);

    // The same file cut to its first epoch, without INTERVAL: no interval can be known.
    kelvora::testing::TempDir dir;
    const auto path = (dir / "one_epoch.rnx").string();
    kelvora::testing::write_file(path, cut_copy("FAA100PYF_R_20161700100_15M_01S_MO", "INTERVAL", 1));
    w->_load_file(path);
    ASSERT_TRUE(pump_until(in(), [&] { return w->has_file() && w->loaded()->path == path; }, 20000));
    ASSERT_FALSE(w->loaded()->orig.header.interval);
    EXPECT_EQ(iv.get(), "");
    EXPECT_FALSE(time->last_valid_interval());
    // Zero and negative values are refused, and the field goes back to empty. It does not become
    // "0.000", and it does not take the earlier file's 5.
    for (const char* refused : {"0", "-3"}) {
        iv.set(refused);
        fire(time->interval_entry(), "<Return>");
        EXPECT_EQ(iv.get(), "") << refused;   // nothing to go back to: not "0.000", not the earlier file's
        EXPECT_EQ(call({time->interval_info(), "cget", "-text"}), "\u26A0 Must be greater than 0 s");
    }
}

// The picker runs modally inside open_calendar. The callback at 100 ms runs inside the picker's
// wait, and its second open_calendar call is ignored, so only one picker is counted.
TEST_F(SelectionWindowTest, ACalendarPickSnapsToTheNextKeptEpochAndJournalsIt) {
    make("en");
    load("delf0010.21o");   // 30 s epochs
    const auto first = time->display(true)->get_dt();
    ASSERT_TRUE(first);
    // Answer the picker: ten seconds after the first epoch, then OK; a second call meanwhile is refused.
    tk::Owner owner(in());
    int pickers = 0;
    owner.after(100, [&] {
        for (const auto& c : tk::split_list(call({"winfo", "children", "."})))
            if (c.find("kelvora_picker") != std::string::npos) {
                ++pickers;
                time->open_calendar(*w, true);   // ignored while one is open
                // Setting the seconds to 10 asks for ten seconds after the first epoch. With 30 s
                // epochs the pick moves to the next kept epoch, 30 s after the first.
                call({c + ".time.s", "set", "10"});
                call({c + ".btns.ok", "invoke"});
            }
    });
    // Marking the form saved first lets the test see the pick turn it unsaved again.
    w->mark_saved();
    time->open_calendar(*w, true);
    EXPECT_EQ(pickers, 1);
    const auto snapped = time->display(true)->get_dt();
    ASSERT_TRUE(snapped);
    EXPECT_EQ(*snapped, *first->plus_seconds(30));
    EXPECT_EQ(call({time->error_label(true), "cget", "-text"}), "");
    EXPECT_FALSE(w->saved_flag());
    EXPECT_NE(journal().find("TIME OF FIRST OBS\n"), std::string::npos) << journal();
    EXPECT_NE(journal().find(fmt::format("{:02}:{:02}:{:02}.00\n", snapped->hour(), snapped->minute(), snapped->second())),
              std::string::npos)
        << journal();
    EXPECT_EQ(time->status(), "(selected for export)");
}

// The file has no TIME OF FIRST OBS, so that time is computed. Only the first add box is enabled;
// the last one is not, because the header still holds the last time.
TEST_F(SelectionWindowTest, AddIfMissingBoxesFollowTheHeaderLines) {
    make("en");
    kelvora::testing::TempDir dir;
    const auto path = (dir / "no_first.rnx").string();
    kelvora::testing::write_file(path, cut_copy("FAA100PYF_R_20161700100_15M_01S_MO", "TIME OF FIRST OBS", 100));
    w->_load_file(path);
    ASSERT_TRUE(pump_until(in(), [&] { return w->has_file() && w->loaded()->path == path; }, 20000));
    ASSERT_TRUE(w->loaded()->orig.time_first_computed);
    EXPECT_TRUE(time->add_enabled(true));
    EXPECT_FALSE(time->add_enabled(false));
    EXPECT_EQ(call({time->add_caption(true), "cget", "-fg"}), std::string(ui::palette().ACCENT));
    EXPECT_EQ(call({time->add_caption(false), "cget", "-cursor"}), "arrow");
    CollectedCfg before;
    time->collect(*w, before);
    // While the box is unticked, collect leaves time_first unset.
    EXPECT_FALSE(before.cfg.time_first);
    // Three clicks on the caption toggle the box three times, leaving it ticked. Its canvas then
    // holds two items.
    for (int i = 0; i < 3; ++i) call({"event", "generate", time->add_caption(true), "<Button-1>"});
    EXPECT_TRUE(time->add_var(true)->get_bool());
    EXPECT_EQ(tk::split_list(call({time->add_canvas(true), "find", "all"})).size(), 2u);   // one square, one tick
    // A click on the disabled box's canvas does not tick it.
    call({"event", "generate", time->add_canvas(false), "<Button-1>"});
    EXPECT_FALSE(time->add_var(false)->get_bool());
    CollectedCfg after;
    time->collect(*w, after);
    EXPECT_EQ(after.cfg.time_first, time->display(true)->get_dt());
}

// For each offset choice, the displayed time text must equal date_display_texts for the parsed
// offset, while the held time stays the same.
TEST_F(SelectionWindowTest, DisplayOffsetsAcrossTheFullRange) {
    make("en");
    load("FAA100PYF_R_20161700100_15M_01S_MO");
    const auto held = time->display(true)->get_dt();
    ASSERT_TRUE(held);
    for (const std::string& label : ui::_utc_offset_choices()) {
        call({time->offset_combo(), "set", label});
        call({"event", "generate", time->offset_combo(), "<<ComboboxSelected>>"});
        const std::int64_t off = ui::_parse_utc_offset_str(label);
        const auto shown = ui::date_display_texts(held, off);
        EXPECT_EQ(call({time->display(true)->path() + ".time", "cget", "-text"}), shown.time) << label;
        EXPECT_EQ(time->display(true)->get_dt(), held);
    }
    // Choosing an offset posts a message. The last one posted names UTC+14:00.
    ASSERT_FALSE(services.requests.empty());
    EXPECT_NE(services.requests.back().message.text.find("UTC+14:00"), std::string::npos);
    // Reset returns the time mode to gps.
    call({time->reset_button(), "invoke"});
    EXPECT_EQ(call({time->mode_button("gps"), "cget", "-value"}), "gps");
}

// The quality pane must end with the engine's report as plain text. Warnings get the "warn" tag,
// and the tab title carries a warning sign.
TEST_F(SelectionWindowTest, QualityPaneHoldsTheEnginesReportWithItsTags) {
    make("en");
    load("rovn0010.21o");   // large gaps
    const std::string text = log->qc_text();
    const auto& f = w->loaded()->file;
    auto qc = engine::run_qc(f.header_lines, f.data_lines, f.version);
    const std::string report = engine::plain_text(engine::format_qc_issues(qc.issues, qc.total_epochs, &qc.sat_counts));
    EXPECT_TRUE(text.ends_with(report)) << text;
    EXPECT_NE(text.find("  \u26A0  6 \u00e9poques analys\u00e9es"), std::string::npos) << text;
    EXPECT_FALSE(call({log->qc_pane(), "tag", "ranges", "warn"}).empty());
    EXPECT_EQ(call({log->notebook(), "tab", 1, "-text"}), "  \U0001F50D Quality Check \u26A0  ");
    EXPECT_NE(call({log->header_pane(), "get", "1.0", "end"}).find("END OF HEADER"), std::string::npos);
}

// Four epochs at seconds 0 to 3. The count field is 2 on odd seconds, where R07 is added. An
// interval of 2 keeps seconds 0 and 2, which leaves GLONASS declared but without data.
TEST_F(SelectionWindowTest, AThinningThatEmptiesAConstellationOffersItsPurgeAndASaveAtOnceRemovesIt) {
    // GLONASS only stands in the odd seconds: an interval of 2 s leaves it declared without data.
    std::string text =
        "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n"
        "G    1 C1C                                                  SYS / # / OBS TYPES \n"
        "R    1 C1C                                                  SYS / # / OBS TYPES \n"
        "     1.000                                                  INTERVAL            \n"
        "  2023    11     7     0     0    0.0000000     GPS         TIME OF FIRST OBS   \n"
        "                                                            END OF HEADER       \n";
    for (int s = 0; s < 4; ++s) {
        text += fmt::format("> 2023 11 07 00 00 {:2}.0000000  0  {}\n", s, s % 2 ? 2 : 1);
        text += "G05  20000000.000\n";
        if (s % 2) text += "R07  21000000.000\n";
    }
    kelvora::testing::TempDir dir;
    const std::string path = (dir.path() / "odd_glonass.rnx").string();
    kelvora::testing::write_file(path, text);
    make("en");
    w->form().file.input.set(path);
    w->_load_file(path);
    ASSERT_TRUE(pump_until(in(), [&] { return w->has_file() && !signals->model().census().empty(); }, 20000));
    ASSERT_TRUE(pump_until(in(), [&] { return time->index() != nullptr; }, 20000));
    EXPECT_EQ(call({signals->purge_box(), "cget", "-state"}), "disabled");

    tk::Var& iv = w->form().time.interval;
    iv.set("2.000");
    // FocusOut runs the binding. _collect_cfg already holds R straight away, before the worker's
    // purge refresh has answered, and the purge box is enabled.
    fire(time->interval_entry(), "<FocusOut>");
    // A save that starts before the worker has answered still removes the emptied constellation.
    EXPECT_EQ(w->_collect_cfg().cfg.phase_disabled_sys, (std::set<std::string>{"R"}));
    EXPECT_EQ(call({signals->purge_box(), "cget", "-state"}), "normal");

    // Going back to 1 s re-enables GLONASS data. Once the refresh is done, the purge box is
    // disabled and nothing is removed.
    iv.set("1.000");
    fire(time->interval_entry(), "<FocusOut>");
    ASSERT_TRUE(pump_until(in(), [&] { return !signals->purge_refresh_pending(); }, 20000));
    EXPECT_EQ(call({signals->purge_box(), "cget", "-state"}), "disabled");
    EXPECT_TRUE(w->_collect_cfg().cfg.phase_disabled_sys.empty());

    // Thinning to 2 s again offers the purge once more, and its box comes back ticked.
    iv.set("2.000");
    fire(time->interval_entry(), "<FocusOut>");
    ASSERT_TRUE(pump_until(in(), [&] { return !signals->purge_refresh_pending(); }, 20000));
    EXPECT_EQ(call({signals->purge_box(), "cget", "-state"}), "normal");
    EXPECT_TRUE(signals->model().purge_ticked());
}
