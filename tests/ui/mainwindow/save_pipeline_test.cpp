// The window's save pipeline without Tk: journal lines and their order, header times, the side log, its
// failures, and the file it writes against the command line's for the same edits.
#include "ui/mainwindow/save_pipeline.hpp"

#include "ui/mainwindow/output_options.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <set>

#include "engine/header_values.hpp"
#include "engine/rinex_file.hpp"
#include "engine/time_bounds.hpp"
#include "settings/i18n.hpp"
#include "test_support.hpp"

namespace kelvora::ui::mainwindow {
namespace {

using testing::read_file;
using testing::shared_data;
using testing::TempDir;

// A fixed clock makes the journal stamps and the side log's first line predictable. For example,
// the first journal line starts with "[09:05:07]".
DateTime fixed_clock() { return *DateTime::from_fields(2026, 12, 15, 9, 5, 7); }

// Records what the pipeline posts, in order.
struct Recorder : SaveReport {
    // Kept in posting order, so a test can check both the sequence of lines and their tags.
    std::vector<std::pair<std::string, std::string>> lines;   // (tag, text)
    std::vector<std::string> boxes;
    std::vector<std::string> displays;
    // The pane texts handed to the side log. The path uses backslashes, and the side log test
    // expects them written as forward slashes.
    SidePanes given{"QC TEXT\n", "JOURNAL TEXT", "C:\\data\\in.rnx"};
    int donations = 0, refreshes = 0;

    void journal(std::string text, std::string tag) override { lines.emplace_back(tag, text); }
    // A failure shows up twice: as an "error" journal line, and as a box prefixed "error:". Tests
    // check both.
    void failure(std::string message, std::string trace) override {
        lines.emplace_back("error", "✖ " + message + "\n" + trace + "\n");
        boxes.push_back("error:" + message);
    }
    void time_first_display(DateTime t) override { displays.push_back("first " + t.to_string()); }
    void time_last_display(DateTime t) override { displays.push_back("last " + t.to_string()); }
    SidePanes panes() override { return given; }
    void info_box(std::string title, std::string text) override { boxes.push_back(title + ":" + text); }
    void donation() override { ++donations; }
    void refresh_saved_size_later() override { ++refreshes; }

    // Joins the lines as "[tag]text", so one string can be searched for substrings in order.
    std::string all() const {
        std::string s;
        for (const auto& [tag, text] : lines) s += "[" + tag + "]" + text;
        return s;
    }
};

struct Loaded {
    engine::RinexFile file;
    SaveStart start;
};

// Builds the SaveStart the way the window would from a parsed file. orig_epoch_count feeds the "N
// epochs" summaries. channel_priority is set to an engaged empty string; this differs from
// reset(), which SameFileAsTheCommandLine uses to take the value from the settings file.
Loaded load(const std::filesystem::path& p) {
    Loaded l{engine::load_rinex_file(p), {}};
    l.start.header = l.file.header_lines;
    l.start.data = l.file.data_lines;
    l.start.version = l.file.version;
    l.start.src_newline = std::string(l.file.src_newline);
    l.start.orig_epoch_count = engine::count_epochs(l.file.data_lines, l.file.version);
    l.start.channel_priority = "";
    return l;
}

// The output less its program stamp (whose time is the clock's), for comparisons.
std::string without_stamp(const std::string& text) {
    // Splits the text into lines that keep their newline, and keeps a last line that has none.
    // Every line carrying the program stamp is dropped, because its time comes from the clock.
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t e = text.find('\n', i);
        e = e == std::string::npos ? text.size() : e + 1;
        const std::string_view line(text.data() + i, e - i);
        if (line.find("File modified by Kelvora") == std::string_view::npos) out += line;
        i = e;
    }
    return out;
}

class SavePipeline : public ::testing::Test {
protected:
    void SetUp() override { settings::set_lang("en"); }
};

// side_log_path replaces only the last suffix with .log. For example, site.24o.gz gives
// site.24o.log. An output already named .log gets .log.log, and a name made only of a leading dot,
// like .rnx, keeps it and gains .log.
TEST_F(SavePipeline, NamesAndSizes) {
    const std::pair<const char*, const char*> logs[] = {
        {"/o/site_edited.24o", "/o/site_edited.log"}, {"/o/site.24o.gz", "/o/site.24o.log"},
        {"/o/site", "/o/site.log"},                   {"/o/site.log", "/o/site.log.log"},
        {"/o/.rnx", "/o/.rnx.log"}};
    for (const auto& [out, log] : logs) EXPECT_EQ(side_log_path(out).string(), log) << out;

    // Only a dot inside the final name counts. A dot in the folder (/d.x/site), a trailing dot, or
    // a leading dot with nothing before it all give no suffix.
    const std::pair<const char*, const char*> suffixes[] = {
        {"/d/site.24o", ".24o"}, {"/d/site", ""}, {"/d/.rnx", ""}, {"/d/site.", ""}, {"/d.x/site", ""}, {"", ""}};
    for (const auto& [path, suffix] : suffixes) EXPECT_EQ(path_suffix(path), suffix) << path;

    // Below 1024 sizes are whole bytes. Up to 1048575 they are KB with one decimal: 1280 is 1.25
    // KB and shows as 1.2, and 1048575 shows as 1024.0 KB. From 1048576 they are MB with two
    // decimals: 5000000 is 4.768 MB, shown as 4.77.
    const std::pair<std::uintmax_t, const char*> sizes[] = {{0, "0 B"},          {1023, "1023 B"},
                                                            {1024, "1.0 KB"},    {1280, "1.2 KB"},
                                                            {1535, "1.5 KB"},    {1048575, "1024.0 KB"},
                                                            {1048576, "1.00 MB"}, {5000000, "4.77 MB"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(size_text(bytes), text) << bytes;
}

// With empty EditSettings the body is left as it is, so only the stamp differs from the source.
// Exactly three journal lines follow: info, ok and dim. No time display is pushed. The donation
// and size-refresh hooks each fire once on success.
TEST_F(SavePipeline, NothingRequestedRewritesOnlyTheHeaderAndWritesTheSideLog) {
    TempDir tmp;
    Loaded l = load(shared_data("rinex/ACOR00ESP_R_20213550000_01D_30S_MO.rnx"));
    Recorder rec;
    ASSERT_TRUE(_process(l.start, {}, tmp / "out.rnx", rec, &fixed_clock));
    EXPECT_EQ(without_stamp(read_file(tmp / "out.rnx")),
              without_stamp(read_file(shared_data("rinex/ACOR00ESP_R_20213550000_01D_30S_MO.rnx"))));
    ASSERT_EQ(rec.lines.size(), 3u) << rec.all();
    EXPECT_EQ(rec.lines[0], (std::pair<std::string, std::string>{"info", "[09:05:07]  Processing…\n"}));
    EXPECT_EQ(rec.lines[1].first, "ok");
    EXPECT_EQ(rec.lines[1].second.rfind("✔ File saved: " + (tmp / "out.rnx").string() + "\n  25 epochs · ", 0), 0u)
        << rec.lines[1].second;
    EXPECT_EQ(rec.lines[2], (std::pair<std::string, std::string>{"dim", "Log saved: " + (tmp / "out.log").string() + "\n"}));
    EXPECT_TRUE(rec.displays.empty());
    EXPECT_EQ(rec.donations, 1);
    EXPECT_EQ(rec.refreshes, 1);

    // A rule of 60 box-drawing characters separates the side log's sections. The log holds the
    // stamp and link lines, the loaded path with forward slashes, the version with the epoch
    // count, then the QC pane and the journal pane, each under its own heading.
    std::string rule;
    for (int i = 0; i < 60; ++i) rule += "─";
    EXPECT_EQ(read_file(tmp / "out.log"), "Kelvora v1.10.11  —  2026-12-15 09:05:07\nhttps://kelvora.org\n"
                                          "File loaded: C:/data/in.rnx\nRINEX 3.04 · 25 epochs\n" +
                                              rule + "\n== CONTRÔLE QUALITÉ ==\nQC TEXT\n\n" + rule +
                                              "\n== JOURNAL ==\nJOURNAL TEXT\n");
}

// An interval of 60 on 30 s data keeps 13 of the 25 epochs. A first-observation time before the
// data is moved to the first available epoch, with a warning.
TEST_F(SavePipeline, JournalLinesInStepOrderAndHeaderTimesFollowTheBody) {
    TempDir tmp;
    Loaded l = load(shared_data("rinex/ACOR00ESP_R_20213550000_01D_30S_MO.rnx"));
    engine::EditSettings cfg;
    cfg.interval = 60.0;
    cfg.time_first = DateTime::from_fields(2000, 1, 1);   // before the data: moved, with a warning
    cfg.phase_disabled_sys = {"R", "X"};
    cfg.phase_disabled_sats = {"G05", "E11", "C05"};
    cfg.phase_disabled_sigs = {{"G", "L1C"}};
    Recorder rec;
    ASSERT_TRUE(_process(l.start, cfg, tmp / "out.rnx", rec, &fixed_clock));
    const std::string j = rec.all();
    // Constellations and satellites are journaled in sorted order (C05, E11, G05), whatever order
    // the set literals were written in.
    const char* in_order[] = {"Processing…",
                              "Epochs: 13 kept / 25 (−12)",
                              "Constellation R (GLONASS) removed from data",
                              "Constellation X (X) removed from data",
                              "Satellite C05 supprimé des données",
                              "Satellite E11 supprimé des données",
                              "Satellite G05 supprimé des données",
                              "Signal G/L1C zeroed in data",
                              "⚠ TFO demandé (2000-01-01 00:00:00) — décalé à la première époque disponible (",
                              "TIME OF FIRST OBS → ",
                              "TIME OF LAST OBS → ",
                              "✔ File saved"};
    // `at` moves to each match, so every expected text must start at or after the previous one.
    std::size_t at = 0;
    for (const char* s : in_order) {
        const std::size_t f = j.find(s, at);
        ASSERT_NE(f, std::string::npos) << s << "\n" << j;
        at = f;
    }
    // Exactly two display updates are pushed, first then last. They are compared with bounds
    // recomputed from the body that was written.
    ASSERT_EQ(rec.displays.size(), 2u);
    const engine::RinexFile out = engine::load_rinex_file(tmp / "out.rnx");
    const engine::TimeBounds b = engine::compute_time_bounds(out.data_lines, out.version);
    EXPECT_EQ(rec.displays[0], "first " + b.first->to_string());
    EXPECT_EQ(rec.displays[1], "last " + b.last->to_string());
    // The header says what the body holds (its first epoch moved when GLONASS and the window went).
    const engine::HeaderValues hv = engine::read_header_values(out.content());
    EXPECT_EQ(hv.time_first, b.first);
    EXPECT_EQ(hv.time_last, b.last);
}


// On a file with event blocks, to_static first warns with the number of markers it drops, then
// reports the conversion. The "[warn]" and "[ok]" prefixes come from Recorder::all.
TEST_F(SavePipeline, StaticOptionCountsTheEventBlocksItDrops) {
    TempDir tmp;
    Loaded l = load(shared_data("rinex/mixed211.05o"));
    l.start.to_static = true;
    Recorder rec;
    ASSERT_TRUE(_process(l.start, {}, tmp / "out.05o", rec, &fixed_clock));
    const std::string j = rec.all();
    EXPECT_NE(j.find("[warn]  Marqueurs cinématiques supprimés : "), std::string::npos) << j;
    EXPECT_NE(j.find("[ok]  Fichier converti en statique\n"), std::string::npos) << j;
    // On a file without events only the second line comes.
    Loaded plain = load(shared_data("rinex/ACOR00ESP_R_20213550000_01D_30S_MO.rnx"));
    plain.start.to_static = true;
    Recorder rec2;
    ASSERT_TRUE(_process(plain.start, {}, tmp / "plain.rnx", rec2, &fixed_clock));
    EXPECT_EQ(rec2.all().find("Marqueurs"), std::string::npos);
    EXPECT_NE(rec2.all().find("Fichier converti en statique"), std::string::npos);
}

// The target equals the file's own version, so the downgrade step refuses. The steps before it,
// such as the GLONASS removal, have already journaled, yet no output file is created and no
// donation is counted. The error line names the failing step.
TEST_F(SavePipeline, AFailedStepIsReportedAndWritesNothing) {
    TempDir tmp;
    Loaded l = load(shared_data("rinex/ACOR00ESP_R_20213550000_01D_30S_MO.rnx"));
    l.start.rnx_convert = true;
    l.start.rnx_target = "3.04";   // not below the file's own version
    engine::EditSettings cfg;
    cfg.phase_disabled_sys = {"R"};
    Recorder rec;
    EXPECT_FALSE(_process(l.start, cfg, tmp / "out.rnx", rec, &fixed_clock));
    EXPECT_FALSE(std::filesystem::exists(tmp / "out.rnx"));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].rfind("error:La version cible doit être strictement inférieure", 0), 0u) << rec.boxes[0];
    EXPECT_EQ(rec.lines.back().first, "error");
    EXPECT_NE(rec.lines.back().second.find("in step downgrade_rinex"), std::string::npos);
    EXPECT_NE(rec.all().find("Constellation R (GLONASS) removed"), std::string::npos);
    EXPECT_EQ(rec.donations, 0);

    // A target that spells no number skips the conversion without a word.
    l.start.rnx_target = "v2";
    Recorder rec2;
    EXPECT_TRUE(_process(l.start, {}, tmp / "out.rnx", rec2, &fixed_clock));
    EXPECT_EQ(rec2.all().find("Converti"), std::string::npos);
}

TEST_F(SavePipeline, ASideLogThatCannotBeWrittenLeavesTheSaveDone) {
    TempDir tmp;
    // A folder takes the side log's name, so writing the log fails. The save still returns true,
    // the output exists, the last line is a dim failure note, the success box appears and the
    // donation is counted.
    std::filesystem::create_directory(tmp / "out.log");   // the side log's name is taken by a folder
    Loaded l = load(shared_data("rinex/ACOR00ESP_R_20213550000_01D_30S_MO.rnx"));
    Recorder rec;
    EXPECT_TRUE(_process(l.start, {}, tmp / "out.rnx", rec, &fixed_clock));
    EXPECT_TRUE(std::filesystem::exists(tmp / "out.rnx"));
    ASSERT_GE(rec.lines.size(), 2u);
    EXPECT_EQ(rec.lines[rec.lines.size() - 2].first, "ok");
    EXPECT_EQ(rec.lines.back().first, "dim");
    EXPECT_EQ(rec.lines.back().second.rfind("(log save failed: ", 0), 0u) << rec.lines.back().second;
    EXPECT_EQ(rec.donations, 1);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0], "Success:File saved:\n" + (tmp / "out.rnx").string());
}

TEST_F(SavePipeline, WritesTheSourceLineEndingAndKeepsTheDestinationsPermissions) {
    TempDir tmp;
    const std::string src = read_file(shared_data("rinex/mixed211.05o"));
    // Rebuilds the source with CRLF endings, by putting a CR before every LF.
    std::string crlf;
    for (char c : src) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    testing::write_file(tmp / "in.05o", crlf);
    testing::write_file(tmp / "out.05o", "old");
    ::chmod((tmp / "out.05o").c_str(), 0640);
    Loaded l = load(tmp / "in.05o");
    engine::EditSettings cfg;
    cfg.observer = "Dupont";
    Recorder rec;
    ASSERT_TRUE(_process(l.start, cfg, tmp / "out.05o", rec, &fixed_clock));
    const std::string out = read_file(tmp / "out.05o");
    EXPECT_NE(out.find("Dupont              ABC INSTITUTE"), std::string::npos);
    std::size_t lf = 0, crlf_ends = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
        if (out[i] == '\n') {
            ++lf;
            crlf_ends += i > 0 && out[i - 1] == '\r';
        }
    // Requiring more than 70 lines makes sure the whole header and some of the body were examined,
    // not just a few lines.
    EXPECT_GT(lf, 70u);
    EXPECT_EQ(crlf_ends, lf);
    struct stat st {};
    ASSERT_EQ(::stat((tmp / "out.05o").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The same edits through the window's pipeline and through kelvora-cli give the same file, but for the
// program stamp's time.
TEST_F(SavePipeline, SameFileAsTheCommandLine) {
    // One case per input file. `switches` are passed as they are to the command line, whose values
    // carry a leading "-" (for example "-60"). An interval of 0 means no thinning. An empty target
    // means no conversion.
    struct Case {
        const char* file;
        std::vector<std::string> switches;
        double interval;
        std::set<std::string> sys;
        const char* target;
    };
    const Case cases[] = {
        {"rinex/ACOR00ESP_R_20213550000_01D_30S_MO.rnx", {"--int", "-60", "--del", "-R"}, 60, {"R"}, "2.11"},
        {"rinex/GRAS00FRA_R_20223151700_15M_01S_MO.rnx", {"--int", "-30", "--del", "-E"}, 30, {"E"}, "3.02"},
        {"rinex/kerg1700.16o", {"--int", "-60"}, 60, {}, ""},
        {"rinex/mixed211.05o", {"--del", "-R"}, 0, {"R"}, ""},
    };
    for (const Case& c : cases) {
        TempDir tmp;
        const std::filesystem::path in = shared_data(c.file);
        std::vector<std::string> argv = {testing::bin_path("kelvora-cli").string(), "--in", "-" + in.string()};
        argv.insert(argv.end(), c.switches.begin(), c.switches.end());
        // With a target, --rnxx takes both the version and the output path; otherwise --outx takes
        // only the path.
        if (*c.target) argv.insert(argv.end(), {"--rnxx", std::string("-") + c.target, "-" + (tmp / "cli.out").string()});
        else argv.insert(argv.end(), {"--outx", "-" + (tmp / "cli.out").string()});
        const testing::ProcessResult r = testing::run_process(argv);
        ASSERT_EQ(r.exit_code, 0) << c.file << r.err;

        Loaded l = load(in);
        if (*c.target) {
            l.start.rnx_convert = true;
            l.start.rnx_target = c.target;
            // Unlike load()'s empty string, reset() lets the pipeline fall back to the settings
            // file's channel priority, which is where the command line reads it from.
            l.start.channel_priority.reset();   // the settings file's, as the command line reads it
        }
        engine::EditSettings cfg;
        if (c.interval > 0) cfg.interval = c.interval;
        cfg.phase_disabled_sys = c.sys;
        Recorder rec;
        ASSERT_TRUE(_process(l.start, cfg, tmp / "win.out", rec, &fixed_clock)) << rec.all();
        // Each case gets its own TempDir, and the two outputs are compared with their stamp lines
        // removed.
        EXPECT_EQ(without_stamp(read_file(tmp / "win.out")), without_stamp(read_file(tmp / "cli.out"))) << c.file;
    }
}

}  // namespace
}  // namespace kelvora::ui::mainwindow
