// The output section: the rules of the conversion targets, the RINEX 2 case and the proposed name (by
// tables), the size estimate against the files the save writes, and the section's widgets under Xvfb on
// real files: the Modify button, the refused typing, the targets offered for the loaded version, the
// proposed name following the file and the conversion choice, the channel-priority reminder, the size
// estimate and its note, and the right-column alignment after resizes.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/datetime.hpp"
#include "engine/rinex_file.hpp"
#include "engine/time_bounds.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/output_options.hpp"
#include "ui/mainwindow/save_pipeline.hpp"
#include "ui/mainwindow/selection_sections.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"

#include "test_support.hpp"
#include "ui/tk_fixture.hpp"

#include <gtest/gtest.h>

using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
using kelvora::DateTime;
using kelvora::testing::pump_until;
using kelvora::testing::TkTest;
using Strings = std::vector<std::string>;

// Offered targets are every known version strictly below the loaded one, highest first, down to
// 2.10; an unknown version or 2.10 itself offers nothing. For 4.00 the list starts at 3.05, the
// highest RINEX 3 entry.
TEST(OutputRules, TargetsOfferedBelowTheLoadedVersionAndTheOneKept) {
    const std::vector<std::pair<std::optional<double>, Strings>> cases = {
        {std::nullopt, {}},
        {2.10, {}},
        {2.11, {"2.10"}},
        {3.00, {"2.11", "2.10"}},
        {3.04, {"3.03", "3.02", "3.01", "3.00", "2.11", "2.10"}},
        {4.00, {"3.05", "3.04", "3.03", "3.02", "3.01", "3.00", "2.11", "2.10"}},
        {4.02, {"4.01", "4.00", "3.05", "3.04", "3.03", "3.02", "3.01", "3.00", "2.11", "2.10"}},
        {4.03, {"4.02", "4.01", "4.00", "3.05", "3.04", "3.03", "3.02", "3.01", "3.00", "2.11", "2.10"}},
    };
    // value_or(0) only labels the failure message of the nullopt case.
    for (const auto& [version, expected] : cases) EXPECT_EQ(rnx_target_choices(version), expected) << version.value_or(0);

    // kept_rnx_target keeps the previous target when it is still offered and otherwise falls to
    // the first choice (the highest); an empty previous target does the same, and an empty list of
    // choices gives "".
    const Strings v304 = rnx_target_choices(3.04);
    EXPECT_EQ(kept_rnx_target(v304, "2.11"), "2.11");
    // A 3.04 file never offers 3.04 itself, so a previous "3.04" falls to 3.03.
    EXPECT_EQ(kept_rnx_target(v304, "3.04"), "3.03");
    EXPECT_EQ(kept_rnx_target(v304, ""), "3.03");
    EXPECT_EQ(kept_rnx_target(rnx_target_choices(2.11), "2.11"), "2.10");
    EXPECT_EQ(kept_rnx_target({}, "2.11"), "");
}

// The RINEX 2 case needs all three: the tick, a target that parses as a number below 3, and a
// known source version of at least 3. A 2.11 source to 2.10 is not the case, and "", "abc" or no
// version all give false.
TEST(OutputRules, Rinex2CaseNeedsTheTickATargetBelow3AndASourceFrom3) {
    struct Case {
        bool convert;
        std::string target;
        std::optional<double> version;
        bool expected;
    };
    const Case cases[] = {{true, "2.11", 3.04, true},  {true, "2.10", 4.02, true},  {true, "2.11", 3.00, true},
                          {false, "2.11", 3.04, false}, {true, "3.02", 3.04, false}, {true, "2.10", 2.11, false},
                          {true, "", 3.04, false},      {true, "abc", 3.04, false},  {true, "2.11", std::nullopt, false}};
    for (const Case& c : cases) EXPECT_EQ(rinex2_case(c.convert, c.target, c.version), c.expected) << c.target;
}

TEST(OutputRules, ProposedNames) {
    // 1 February 2024 is day 032 of 2024, the same day and year as in rnx3's name.
    const DateTime feb1 = *DateTime::from_fields(2024, 2, 1, 12);
    const std::string rnx3 = "/any/where/SITE00XXX_R_20240320000_01D_30S_MO.rnx";
    struct Case {
        std::string input;
        bool convert;
        std::string target;
        double version;
        std::string marker;
        std::optional<std::string> expected;
    };
    // Only the RINEX 2 case builds a short name: four characters from the marker with accents
    // dropped, spaces and padding as underscores ("AB" gives "AB__"), then 0321 and the two-digit
    // year with an upper-case O. A blank marker takes the first four characters of the source name
    // instead. Every other case inserts "_edited" before the last suffix only ("data.24o.bak"),
    // appends it when there is no suffix, and keeps the source's case; a blank input gives no
    // name.
    const Case cases[] = {
        {rnx3, false, "3.02", 3.04, "Été 2", "SITE00XXX_R_20240320000_01D_30S_MO_edited.rnx"},
        {rnx3, true, "3.02", 3.04, "Été 2", "SITE00XXX_R_20240320000_01D_30S_MO_edited.rnx"},
        {rnx3, true, "2.11", 3.04, "Été 2", "Ete_0321.24O"},
        {rnx3, true, "2.11", 3.04, "  ", "SITE0321.24O"},
        {rnx3, true, "2.10", 3.04, "AB", "AB__0321.24O"},
        {"/d/site0320.24o", true, "2.10", 2.11, "SITE", "site0320_edited.24o"},
        {"/d/myfile", false, "", 3.04, "", "myfile_edited"},
        {"/d/data.24o.bak", false, "", 3.04, "", "data.24o_edited.bak"},
        {"   ", true, "2.11", 3.04, "AB", std::nullopt},
    };
    for (const Case& c : cases) {
        OutputNameInput in{c.input, c.convert, c.target, c.version, c.marker, feb1};
        EXPECT_EQ(proposed_output_name(in), c.expected) << c.input << " " << c.target;
    }
}

// Below 1024 bytes the count is shown whole; below 1048576 it is in KB with one decimal, otherwise
// in MB with two, both in base 1024. The threshold is tested on the byte count, so 1048575 rounds
// up to "1024.0 KB" yet stays in KB; 5000000 / 1048576 = 4.768 gives "4.77 MB".
TEST(OutputRules, SizeText) {
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, "0 B"},           {1023, "1023 B"},       {1024, "1.0 KB"}, {1048575, "1024.0 KB"},
        {1048576, "1.00 MB"}, {5000000, "4.77 MB"},   {1024ull * 1048576, "1024.00 MB"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(size_text(n), text) << n;
}

namespace {

// The bytes of a written file as the estimate counts them: each line end one byte.
std::uint64_t bytes_one_per_line_end(std::string_view text) {
    // Starts from the full size and takes one byte off for each "\r\n"; for example "a\r\nb\r\n"
    // is 6 bytes and counts as 4.
    std::uint64_t n = text.size();
    for (std::size_t i = text.find("\r\n"); i != std::string_view::npos; i = text.find("\r\n", i + 2)) --n;
    return n;
}

// A written file's header (up to its END OF HEADER line) and body.
std::pair<std::string_view, std::string_view> split_written(std::string_view text) {
    std::size_t end = text.find("END OF HEADER");
    // Without an END OF HEADER line the whole text is header and the body is empty; with one, the
    // cut falls just after the newline that ends it, or at the end of the text when no newline
    // follows.
    end = end == std::string_view::npos ? text.size() : text.find('\n', end);
    end = end == std::string_view::npos ? text.size() : end + 1;
    return {text.substr(0, end), text.substr(end)};
}

// Swallows every report of the save except the failure message, which the assertion on _process
// prints when the save fails.
struct NoReport : SaveReport {
    std::string failed;
    void journal(std::string, std::string) override {}
    void failure(std::string message, std::string) override { failed = message; }
    void time_first_display(DateTime) override {}
    void time_last_display(DateTime) override {}
    SidePanes panes() override { return {}; }
    void info_box(std::string, std::string) override {}
    void donation() override {}
    void refresh_saved_size_later() override {}
};

}  // namespace

// The estimate leaves out the header rewrite and the source line ending (and, for these edits, nothing
// else changes the body): its count less the loaded header is, to the byte, the body the save writes.
TEST(SizeEstimate, CountsTheBodyTheSaveWritesForEachEditOfEveryRealFile) {
    kelvora::testing::TempDir tmp;
    // Every shared RINEX file is tried; files without data lines are skipped, since they give no
    // time bounds to edit.
    for (const auto& path : kelvora::testing::shared_rinex_files(tmp.path())) {
        SCOPED_TRACE(path.filename().string());
        const kelvora::engine::RinexFile f = kelvora::engine::load_rinex_file(path);
        if (f.data_lines.empty()) continue;
        const kelvora::engine::TimeBounds b = kelvora::engine::compute_time_bounds(f.data_lines, f.version);
        ASSERT_TRUE(b.first && b.last);
        const std::int64_t span = b.last->micros_since(*b.first);
        // t1 and t2 stand a quarter of the span in from each end: for a 24 h file, 6 h after the
        // first epoch and 6 h before the last.
        const DateTime t1 = *b.first->plus_micros(span / 4);
        const DateTime t2 = *b.last->plus_micros(-span / 4);
        struct Edit {
            const char* name;
            std::string interval;
            std::optional<DateTime> t1, t2;
            std::set<std::string> sys, sats;
        };
        // Each edit changes one plan input on its own (time window, interval, a constellation or
        // satellites with phase disabled) and the last one combines them; "nothing" keeps the
        // file's own bounds.
        const Edit edits[] = {{"nothing", "", b.first, b.last, {}, {}},
                              {"window", "", t1, t2, {}, {}},
                              {"interval", "120", b.first, b.last, {}, {}},
                              {"constellation", "", b.first, b.last, {"R"}, {}},
                              {"satellites", "", b.first, b.last, {}, {"G05", "G12", "E11"}},
                              {"all", "60", t1, b.last, {"E"}, {"G05"}}};
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.name);
            // The same plan feeds both the estimate and the EditSettings of the save below, so
            // both sides read the same interval and bounds.
            const PreviewPlan plan = size_estimate_plan(e.interval, e.t1, e.t2, b.first, b.last, e.sys, e.sats);
            const std::uint64_t estimate = estimated_output_bytes(f.header_lines, f.data_lines, f.version, plan);

            // Only header, data, version and line ending are set; the conversion and static
            // options keep their defaults, so the header rewrite is the only change outside the
            // body.
            SaveStart start;
            start.header = f.header_lines;
            start.data = f.data_lines;
            start.version = f.version;
            start.src_newline = std::string(f.src_newline);
            kelvora::engine::EditSettings cfg;
            cfg.interval = plan.interval;
            cfg.time_first = plan.t1;
            cfg.time_last = plan.t2;
            cfg.phase_disabled_sys = e.sys;
            cfg.phase_disabled_sats = e.sats;
            NoReport report;
            const auto out = tmp / "out.rnx";
            ASSERT_TRUE(_process(start, cfg, out, report)) << report.failed;
            const std::string written = kelvora::testing::read_file(out);
            // The estimate includes the loaded header, which the save rewrites, so that header's
            // bytes are taken off before comparing with the written body counted one byte per line
            // end.
            EXPECT_EQ(estimate - byte_count(f.header_lines), bytes_one_per_line_end(split_written(written).second));
        }
    }
}

namespace {

// Window fixture for the output section: English texts by default, accepted disclaimer, and
// helpers that read widgets through their Tk paths.
class OutputSectionTest : public TkTest {
protected:
    std::unique_ptr<ZezovUvirazGUI> make(std::string_view lang = "en") {
        kelvora::settings::set_lang(lang);
        kelvora::testing::settings_with_disclaimer_accepted();
        return std::make_unique<ZezovUvirazGUI>(in(), services);
    }
    void load(ZezovUvirazGUI& w, const std::string& name) {
        const auto path = kelvora::testing::shared_data("rinex/" + name).string();
        const auto gen = w.load_generation();
        w.form().file.input.set(path);
        w._load_file(path);
        // Waiting for the generation to step by exactly one stops the pump from passing on the
        // previous load, which matters when the same file is loaded again.
        ASSERT_TRUE(pump_until(in(), [&] { return w.has_file() && w.loaded()->generation == gen + 1; }));
    }
    std::string cget(const std::string& wdg, const std::string& opt) { return call({wdg, "cget", opt}); }
    // A missing widget records a failure and returns an empty path, so the later Tk calls fail as
    // errors rather than dereferencing an empty optional.
    std::string wid(ZezovUvirazGUI& w, std::string_view name) {
        auto p = w.widget(name);
        EXPECT_TRUE(p) << name;
        return p.value_or("");
    }
    Strings values(ZezovUvirazGUI& w) { return tk::split_list(cget(wid(w, "_cb_rnx_target"), "-values")); }
    std::string in_data_dir(const std::string& name) { return (kelvora::settings::_data_dir() / name).string(); }
    // invoke toggles the checkbutton and runs its command, as a click would.
    void tick_convert(ZezovUvirazGUI& w) { call({wid(w, "_chk_rnx_convert"), "invoke"}); }
    // Setting the variable alone does not run the selection handler; the virtual event that a real
    // selection fires is generated after it.
    void pick_target(ZezovUvirazGUI& w, const std::string& target) {
        w.form().output.rnx_target.set(target);
        call({"event", "generate", wid(w, "_cb_rnx_target"), "<<ComboboxSelected>>"});
    }
    // The reminder counts as shown when the label's parent holds exactly two packed slaves.
    bool help_shown(ZezovUvirazGUI& w) {
        return tk::split_list(call({"pack", "slaves", call({"winfo", "parent", wid(w, "_lbl_rnx_priority")})})).size() == 2;
    }
};

}  // namespace

// Before any load: the conversion controls are disabled while the static option is not, and Modify
// becomes enabled and accented only for a source path that is not blank (spaces count as empty).
TEST_F(OutputSectionTest, BeforeAnyLoadAndTheModifyButtonFollowingTheSourcePath) {
    auto w = make();
    FormState::Output& out = w->form().output;
    EXPECT_EQ(out.path.get(), "");
    EXPECT_EQ(out.filesize.get(), "");
    EXPECT_FALSE(out.to_static.get_bool());
    EXPECT_FALSE(out.rnx_convert.get_bool());
    EXPECT_TRUE(out.update_time.get_bool());
    EXPECT_EQ(out.rnx_target.get(), "");
    EXPECT_EQ(cget(wid(*w, "_chk_rnx_convert"), "-state"), "disabled");
    EXPECT_EQ(cget(wid(*w, "_cb_rnx_target"), "-state"), "disabled");
    EXPECT_EQ(cget(wid(*w, "_chk_to_static"), "-state"), "normal");
    EXPECT_EQ(cget(ZezovUvirazGUI::section_path(Slot::output), "-text"), "  \U0001F4BE  Output file  ");

    const std::string choose = wid(*w, "_btn_choose_output");
    const std::string accent(kelvora::ui::palette().ACCENT);
    EXPECT_EQ(cget(choose, "-state"), "disabled");
    w->form().file.input.set("   ");
    EXPECT_EQ(cget(choose, "-state"), "disabled");
    EXPECT_NE(cget(choose, "-bg"), accent);
    w->form().file.input.set("/x/site0010.21o");
    EXPECT_EQ(cget(choose, "-state"), "normal");
    EXPECT_EQ(cget(choose, "-bg"), accent);
    w->form().file.input.set("");
    EXPECT_EQ(cget(choose, "-state"), "disabled");

    // The refresh button works without a file: the estimate stays empty.
    call({wid(*w, "_btn_refresh_size"), "invoke"});
    EXPECT_EQ(out.filesize.get(), "");
}

// Typing, deleting, pasting and the context menu must all leave the destination untouched; only
// the dialog writes it. The proposed name takes the source name with "_edited", the data directory
// and the source's suffix, and the second queued answer (nullopt) is a cancel that keeps the last
// path.
TEST_F(OutputSectionTest, TheDestinationIsNeverTypedAndTheDialogWritesIt) {
    auto w = make();
    const std::string entry = wid(*w, "_entry_output");
    w->form().output.path.set("/a/b.rnx");
    call({"update"});
    for (const char* key : {"x", "BackSpace", "Delete"}) kelvora::testing::press_key(in(), entry, key);
    kelvora::testing::take_focus(in(), entry);
    call({"event", "generate", entry, "<Control-v>"});
    call({"event", "generate", entry, "<ButtonPress-3>"});
    call({"update"});
    EXPECT_EQ(w->form().output.path.get(), "/a/b.rnx");

    w->form().file.input.set("/data/in/SITE0010.23o");
    services.paths = {std::string("/elsewhere/out.23o"), std::nullopt};
    call({wid(*w, "_btn_choose_output"), "invoke"});
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].kind, "save_file");
    EXPECT_EQ(services.requests[0].dialog.initial_file, "SITE0010_edited.23o");
    EXPECT_EQ(services.requests[0].dialog.initial_dir, kelvora::settings::_data_dir().string());
    EXPECT_EQ(services.requests[0].dialog.default_ext, ".23o");
    EXPECT_EQ(w->form().output.path.get(), "/elsewhere/out.23o");
    call({wid(*w, "_btn_choose_output"), "invoke"});   // cancelled
    EXPECT_EQ(w->form().output.path.get(), "/elsewhere/out.23o");
}

// A 3.04 file offers its lower targets with 3.03 preselected; the combobox stays disabled until
// the tick, and the destination defaults to the edited name in the data directory.
TEST_F(OutputSectionTest, TargetsNameAndReminderFollowTheLoadedFileAndTheChoice) {
    auto w = make();
    FormState::Output& out = w->form().output;
    load(*w, "ACOR00ESP_R_20213550000_01D_30S_MO.rnx");
    const std::string edited = in_data_dir("ACOR00ESP_R_20213550000_01D_30S_MO_edited.rnx");
    EXPECT_EQ(values(*w), rnx_target_choices(3.04));
    EXPECT_EQ(out.rnx_target.get(), "3.03");
    EXPECT_EQ(cget(wid(*w, "_chk_rnx_convert"), "-state"), "normal");
    EXPECT_EQ(cget(wid(*w, "_cb_rnx_target"), "-state"), "disabled");
    EXPECT_EQ(out.path.get(), edited);
    // The estimate is computed after the load returns, so the test waits until it is no longer
    // pending.
    ASSERT_TRUE(pump_until(in(), [&] { return !w->filesize_pending(); }));
    EXPECT_NE(out.filesize.get(), "");

    tick_convert(*w);
    EXPECT_TRUE(out.rnx_convert.get_bool());
    EXPECT_EQ(cget(wid(*w, "_cb_rnx_target"), "-state"), "readonly");
    EXPECT_EQ(out.path.get(), edited);   // 3.03: a conversion within RINEX 3
    EXPECT_EQ(out.rnx_priority.get(), "");

    // A destination chosen elsewhere lasts until the next pick.
    out.path.set("/elsewhere/x.rnx");
    pick_target(*w, "2.11");
    // Picking a target replaces a destination chosen elsewhere with the proposed name.
    EXPECT_EQ(out.path.get(), in_data_dir("ACOR3551.21O"));   // first epoch 2021-12-21, day 355
    EXPECT_EQ(out.rnx_priority.get(), "Channel priority: CPWYMNSLXIQ");
    // TEXT_DIM is the colour of a valid priority; an invalid one shows in WARNING.
    EXPECT_EQ(cget(wid(*w, "_lbl_rnx_priority"), "-fg"), std::string(kelvora::ui::palette().TEXT_DIM));
    EXPECT_TRUE(help_shown(*w));

    // An edited marker name waits for the next toggle.
    w->form().marker.name.set("Été 2");
    // The marker edit alone leaves the path as it was; only the next pick below rebuilds it.
    EXPECT_EQ(out.path.get(), in_data_dir("ACOR3551.21O"));
    pick_target(*w, "2.10");
    EXPECT_EQ(out.path.get(), in_data_dir("Ete_3551.21O"));

    call({"update", "idletasks"});
    // The row height taken while the reminder is shown must hold after unticking, so the section
    // does not jump when the reminder goes.
    const int row_h = std::stoi(call({"winfo", "height", wid(*w, "_row_rnx_priority")}));
    tick_convert(*w);   // unticked
    call({"update", "idletasks"});
    EXPECT_EQ(out.path.get(), edited);
    EXPECT_EQ(out.rnx_priority.get(), "");
    EXPECT_FALSE(help_shown(*w));
    EXPECT_EQ(cget(wid(*w, "_cb_rnx_target"), "-state"), "disabled");
    EXPECT_EQ(std::stoi(call({"winfo", "height", wid(*w, "_row_rnx_priority")})), row_h);

    // 2.11 chosen for a 3.04 file stays for a 4.00 file; a 2.11 file then falls to 2.10; a 2.10 file
    // offers nothing and unticks the option.
    pick_target(*w, "2.11");
    // A new load unticks the conversion but keeps 2.11 because the 4.00 file still offers it.
    load(*w, "KMS300DNK_R_20221591000_01H_30S_MO.rnx");
    EXPECT_EQ(values(*w), rnx_target_choices(4.00));
    EXPECT_EQ(out.rnx_target.get(), "2.11");
    EXPECT_FALSE(out.rnx_convert.get_bool());
    // A 2.11 file no longer offers 2.11, so the target falls to 2.10, and that conversion gets the
    // "_edited" name with no reminder.
    load(*w, "delf0010.21o");
    EXPECT_EQ(values(*w), Strings{"2.10"});
    EXPECT_EQ(out.rnx_target.get(), "2.10");
    tick_convert(*w);
    EXPECT_EQ(out.path.get(), in_data_dir("delf0010_edited.21o"));   // 2.11 to 2.10: no short name
    EXPECT_EQ(out.rnx_priority.get(), "");
    // A 2.10 file offers nothing: the target empties and both controls are disabled.
    load(*w, "07590920.05o");
    EXPECT_EQ(values(*w), Strings{});
    EXPECT_FALSE(out.rnx_convert.get_bool());
    EXPECT_EQ(out.rnx_target.get(), "");
    EXPECT_EQ(cget(wid(*w, "_chk_rnx_convert"), "-state"), "disabled");
    EXPECT_EQ(cget(wid(*w, "_cb_rnx_target"), "-state"), "disabled");
    EXPECT_EQ(out.rnx_priority.get(), "");
}

// The stored priority "ZZ" is refused and the default value is shown with the invalid text in
// WARNING. The config is read again at each pick, so a hand edit appears without a new window;
// texts come from T(), so the French language changes nothing in the comparison.
TEST_F(OutputSectionTest, AnInvalidStoredPriorityIsFlaggedAndAHandEditShowsAtTheNextTick) {
    const auto cfg = kelvora::settings::_config_path();
    auto write_cfg = [&](const std::string& prio) {
        std::ofstream(cfg) << "[general]\ndisclaimer_accepted = true\n[rnx_downgrade]\nchannel_priority = " << prio
                           << "\n";
    };
    write_cfg("ZZ");
    auto w = make("fr");
    FormState::Output& out = w->form().output;
    load(*w, "ACOR00ESP_R_20213550000_01D_30S_MO.rnx");
    tick_convert(*w);
    pick_target(*w, "2.11");
    EXPECT_EQ(out.rnx_priority.get(), kelvora::settings::T("rnx_priority_label_invalid", {{"val", "CPWYMNSLXIQ"}}));
    EXPECT_EQ(cget(wid(*w, "_lbl_rnx_priority"), "-fg"), std::string(kelvora::ui::palette().WARNING));
    write_cfg("PCWYMNSLXIQ");
    pick_target(*w, "2.10");
    EXPECT_EQ(out.rnx_priority.get(), kelvora::settings::T("rnx_priority_label", {{"val", "PCWYMNSLXIQ"}}));
    EXPECT_EQ(cget(wid(*w, "_lbl_rnx_priority"), "-fg"), std::string(kelvora::ui::palette().TEXT_DIM));
    // The config is removed so later tests start from the default priority.
    std::filesystem::remove(cfg);
}

TEST_F(OutputSectionTest, TheNoteIsTheSectionsLastLineAndTheColumnsRealignAfterResizeBursts) {
    auto w = make();
    const std::string sec = ZezovUvirazGUI::section_path(Slot::output);
    const std::string note = wid(*w, "_lbl_filesize_note");
    call({"wm", "geometry", ".", "1400x900+0+0"});
    call({"update"});
    // The note is packed last in the section and mapped only while its text is not empty; a second
    // set only replaces the text.
    w->_set_filesize_note("(signaux : taille inchangée)");
    call({"update"});
    EXPECT_EQ(tk::split_list(call({"pack", "slaves", sec})).back(), note);
    EXPECT_EQ(call({"winfo", "ismapped", note}), "1");
    w->_set_filesize_note("(again)");
    EXPECT_EQ(w->form().output.filesize_note.get(), "(again)");
    w->_set_filesize_note("");
    call({"update"});
    EXPECT_EQ(call({"winfo", "ismapped", note}), "0");

    auto rooty = [&](const std::string& p) { return std::stoi(call({"winfo", "rooty", p})); };
    auto height = [&](const std::string& p) { return std::stoi(call({"winfo", "height", p})); };
    const std::string observer = ZezovUvirazGUI::section_path(Slot::observer);
    const std::string recant = ZezovUvirazGUI::section_path(Slot::rec_ant);
    const std::string time = ZezovUvirazGUI::section_path(Slot::time);
    const std::string log = ZezovUvirazGUI::section_path(Slot::log);
    // Bursts ending wide (the left fields side by side), narrow (one field per line) and wide again.
    const int ends[] = {1990, 1150, 1960};
    for (int burst = 0; burst < 3; ++burst) {
        for (int i = 0; i < 8; ++i) {
            // Each burst steps the width up by 40 px from 280 px below its end to the end, and the
            // height from 700 to 840, with an update after each step.
            call({"wm", "geometry", ".", std::to_string(ends[burst] - 40 * (7 - i)) + "x" + std::to_string(700 + 20 * i)});
            call({"update"});
        }
        // Pumping past ALIGN_DELAY_MS gives the delayed realignment time to run once after the
        // burst.
        kelvora::testing::pump_ms(in(), ALIGN_DELAY_MS + 150);
        call({"update"});
        const int time_spacer = height(ZezovUvirazGUI::SPACER_BEFORE_TIME);
        const int log_spacer = height(ZezovUvirazGUI::SPACER_BEFORE_LOG);
        // Only the narrow burst stacks the left fields; both spacers then fall to their floor of
        // one pixel.
        if (w->any_fields_stacked()) {
            // The taller left column is not followed: no empty band above the time section or the journal.
            EXPECT_EQ(burst, 1);
            EXPECT_EQ(time_spacer, 1) << burst;
            EXPECT_EQ(log_spacer, 1) << burst;
            continue;
        }
        EXPECT_NE(burst, 1);
        // Level, or as high as it goes where the spacer is at its floor of one pixel.
        const int time_bottom = rooty(time) + height(time);
        const int observer_bottom = rooty(observer) + height(observer);
        // The spacers grow so that the time section's bottom meets the observer section's bottom
        // and the journal's top meets the receiver section's top.
        if (time_spacer > 1) {
            EXPECT_EQ(time_bottom, observer_bottom) << burst;
        } else {
            EXPECT_GE(time_bottom, observer_bottom) << burst;
        }
        if (log_spacer > 1) {
            EXPECT_EQ(rooty(log), rooty(recant)) << burst;
        } else {
            EXPECT_GE(rooty(log), rooty(recant)) << burst;
        }
    }
}

TEST_F(OutputSectionTest, TheSaveTakesTheOptionsAsTheyStand) {
    // The sections are built here so the test keeps a reference to the output section after the
    // window takes ownership of the list.
    Sections sections = program_sections();
    FormSection& output = *sections[static_cast<std::size_t>(Slot::output)];
    kelvora::testing::settings_with_disclaimer_accepted();
    auto w = std::make_unique<ZezovUvirazGUI>(in(), services, std::move(sections));
    load(*w, "ACOR00ESP_R_20213550000_01D_30S_MO.rnx");
    call({wid(*w, "_chk_to_static"), "invoke"});
    tick_convert(*w);
    pick_target(*w, "2.11");
    SaveStart start;
    // Set to false beforehand, so the test proves that save_starting writes it from the form,
    // where it defaults to true.
    start.update_time = false;
    output.save_starting(*w, start);
    EXPECT_TRUE(start.to_static);
    EXPECT_TRUE(start.rnx_convert);
    EXPECT_EQ(start.rnx_target, "2.11");
    EXPECT_TRUE(start.update_time);
    // A new load resets the options.
    load(*w, "ACOR00ESP_R_20213550000_01D_30S_MO.rnx");
    output.save_starting(*w, start);
    EXPECT_FALSE(start.to_static);
    EXPECT_FALSE(start.rnx_convert);
}

namespace {

// The size estimate of the window as a user edits the form, against the file the Save button writes.
class EstimateWindowTest : public TkTest {
protected:
    void SetUp() override {
        TkTest::SetUp();
        // Without a display the base class skips the test, and no window may be built.
        if (IsSkipped()) return;  // no display
        kelvora::settings::set_lang("en");
        kelvora::testing::settings_with_disclaimer_accepted();
        Sections s = program_sections();
        // Raw pointers to the signals and time sections are taken before the list moves into the
        // window, which then owns them.
        signals = dynamic_cast<SignalsSection*>(s[static_cast<std::size_t>(Slot::signals)].get());
        time = dynamic_cast<TimeSection*>(s[static_cast<std::size_t>(Slot::time)].get());
        w = std::make_unique<ZezovUvirazGUI>(in(), services, std::move(s));
    }
    void TearDown() override {
        // The window goes first, while the interpreter set up by TkTest still exists.
        w.reset();
        TkTest::TearDown();
    }
    void load(const std::filesystem::path& path) {
        const std::uint64_t gen = w->load_generation() + 1;
        w->form().file.input.set(path.string());
        w->_load_file(path.string());
        // A load also waits for the signals model and the estimate, with 20 s limits, since the
        // large files take longer.
        ASSERT_TRUE(pump_until(in(), [&] { return w->has_file() && w->loaded()->generation == gen; }, 20000));
        ASSERT_TRUE(pump_until(in(), [&] { return signals->model().populated() && !w->filesize_pending(); }, 20000));
    }
    std::string estimate() {
        // Waits until no estimate is in flight, so the value read is the finished one.
        EXPECT_TRUE(pump_until(in(), [&] { return !w->filesize_pending(); }, 20000));
        return w->form().output.filesize.get();
    }
    std::string refreshed() {
        call({*w->widget("_btn_refresh_size"), "invoke"});
        return estimate();
    }
    // Saves through the Save button to `out` and returns what the estimate should have shown for the file
    // written: its size less the header's growth and the second byte of each "\r\n" line end, which the
    // estimate leaves out.
    std::string save_and_expected(const std::filesystem::path& out) {
        // The Save button writes to `out`; the check mark in the size line means the save is done,
        // and on a timeout the message boxes and the journal explain why.
        w->form().output.path.set(out.string());
        call({*w->widget("_btn_save"), "invoke"});
        EXPECT_TRUE(pump_until(
            in(), [&] { return w->form().output.filesize.get().find("\u2714") != std::string::npos; }, 30000))
            << boxes() << w->journal().text();
        const std::string written = kelvora::testing::read_file(out);
        const auto [header, body] = split_written(written);
        // The header counted is the loaded one, as in the estimate, not the one written.
        return filesize_line(byte_count(w->loaded()->file.header_lines) + bytes_one_per_line_end(body));
    }
    std::string boxes() {
        std::string out;
        for (const auto& r : services.requests)
            if (r.kind == "message") out += r.message.text + "\n";
        return out;
    }
    std::string note() { return w->form().output.filesize_note.get(); }
    bool note_shown() { return call({"winfo", "ismapped", *w->widget("_lbl_filesize_note")}) == "1"; }

    std::unique_ptr<ZezovUvirazGUI> w;
    SignalsSection* signals = nullptr;
    TimeSection* time = nullptr;
};

}  // namespace

TEST_F(EstimateWindowTest, AgreesWithTheSavedFileForAWindowAnIntervalAndARemovedConstellation) {
    kelvora::testing::TempDir tmp;
    const auto gras = kelvora::testing::shared_data("rinex/GRAS00FRA_R_20223151700_15M_01S_MO.rnx");
    load(gras);
    // This file has "\n" line ends, so its full estimate equals its size on disk.
    const std::string full = estimate();
    EXPECT_EQ(full, filesize_line(std::filesystem::file_size(gras)));   // "\n" line ends: the file as it is
    EXPECT_EQ(full, "Estimated size:  7.04 MB");

    // The first bound moved five minutes later: only the inclusive window counts.
    const DateTime first = *w->loaded()->orig.data_first;
    time->display(true)->set_dt(*first.plus_seconds(300));
    const std::string windowed = refreshed();
    EXPECT_NE(windowed, full);
    EXPECT_EQ(windowed, save_and_expected(tmp / "window.rnx"));
    // Moving the bound back to the first epoch must give exactly the full count again.
    time->display(true)->set_dt(first);   // back to the first epoch: the full count again
    EXPECT_EQ(refreshed(), full);

    // INTERVAL 30 committed by leaving the entry.
    load(gras);
    w->form().time.interval.set("30");
    // The FocusOut binding is evaluated directly, so the interval is committed as leaving the
    // entry would, without moving the focus.
    call({"eval", call({"bind", time->interval_entry(), "<FocusOut>"})});
    const std::string thinned = estimate();
    EXPECT_NE(thinned, full);
    EXPECT_EQ(thinned, save_and_expected(tmp / "interval.rnx"));

    // GLONASS unticked in the panel.
    load(gras);
    call({signals->sys_box('R'), "invoke"});
    const std::string without_r = estimate();
    EXPECT_NE(without_r, full);
    EXPECT_EQ(without_r, save_and_expected(tmp / "no_glonass.rnx"));
}

TEST_F(EstimateWindowTest, TheConversionSignalsAndLineEndsAreLeftOutAndErrorsShowInTheLine) {
    kelvora::testing::TempDir tmp;
    const auto gras = kelvora::testing::shared_data("rinex/GRAS00FRA_R_20223151700_15M_01S_MO.rnx");
    load(gras);
    const std::string full = estimate();

    // A conversion to RINEX 2.11 proposes a new name, which re-estimates: the count is the same.
    call({*w->widget("_chk_rnx_convert"), "invoke"});
    w->form().output.rnx_target.set("2.11");
    call({"event", "generate", *w->widget("_cb_rnx_target"), "<<ComboboxSelected>>"});
    EXPECT_EQ(estimate(), full);
    const std::string converted = save_and_expected(tmp / "conv.11o");
    EXPECT_NE(converted, full);
    call({*w->widget("_chk_rnx_convert"), "invoke"});

    // Signals only blanked: the size stands and the note says so; ticked again, the note goes.
    const std::string l2w = signals->sig_box('G', "L2W");
    call({l2w, "invoke"});
    EXPECT_EQ(estimate(), full);
    // Blanking one signal leaves every line in place, so the size stands and the note explains it;
    // ticking it back clears the note.
    EXPECT_EQ(note(), SIGNALS_SIZE_NOTE);
    call({"update", "idletasks"});
    EXPECT_TRUE(note_shown());
    call({l2w, "invoke"});
    EXPECT_EQ(estimate(), full);
    EXPECT_EQ(note(), "");
    call({"update", "idletasks"});
    EXPECT_FALSE(note_shown());

    // An INTERVAL text that is no number (a decimal comma included) shows the reader's message.
    for (const char* bad : {"abc", "1,5"}) {
        w->form().time.interval.set(bad);
        // A decimal comma is not a number for the interval reader, and its message takes the place
        // of the estimate.
        EXPECT_EQ(refreshed(), "(erreur: not a number: '" + std::string(bad) + "')");
        EXPECT_EQ(note(), "");
    }
    w->form().time.interval.set("1.000");
    // An interval of 1.000 gives back the full count for this file.
    EXPECT_EQ(refreshed(), full);

    // No output path: nothing shown.
    w->form().output.path.set("   ");
    // With a blank output path there is nothing to estimate, so the line is empty.
    EXPECT_EQ(estimate(), "");

    // "\r\n" line ends count one byte each: the estimate is one byte a line below the size on disk.
    const auto crlf = kelvora::testing::shared_data("rinex/z_tracking.rnx");
    load(crlf);
    const std::string disk = kelvora::testing::read_file(crlf);
    // This file has "\r\n" line ends, so its estimate is one byte per line below its size on disk.
    EXPECT_EQ(estimate(), filesize_line(bytes_one_per_line_end(disk)));
    EXPECT_NE(estimate(), filesize_line(disk.size()));
}

TEST_F(EstimateWindowTest, TheEstimateShownIsTheLastFilesAfterLoadsInARow) {
    load(kelvora::testing::shared_data("rinex/GEOP092I.24o"));
    const auto small = kelvora::testing::shared_data("rinex/mixed211.05o");
    // The estimate of the first file is still in flight when the second load begins; the line must
    // end on the second file's size, not on a late result for the first.
    call({*w->widget("_btn_refresh_size"), "invoke"});   // an estimate of the first file in flight
    load(small);
    EXPECT_EQ(estimate(), filesize_line(std::filesystem::file_size(small)));
    // A file with a header and no body shows no size.
    kelvora::testing::TempDir tmp;
    const std::string text = kelvora::testing::read_file(small);
    // Cutting the text after END OF HEADER leaves a file with a header and no body, which shows no
    // size and no note.
    kelvora::testing::write_file(tmp / "header_only.05o", text.substr(0, split_written(text).first.size()));
    load(tmp / "header_only.05o");
    EXPECT_EQ(estimate(), "");
    EXPECT_FALSE(note_shown());
}
