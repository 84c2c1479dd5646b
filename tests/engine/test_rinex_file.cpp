// The file in memory: line-ending detection, version, header/data split, the writer, and the round trip
// of every shared real file.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "base/utf8.hpp"
#include "engine/rinex_file.hpp"
#include "engine/time_bounds.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

using kelvora::testing::read_file;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;

const std::string VERSION_304 =
    "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n";
const std::string EOH = "                                                            END OF HEADER\n";

TEST(DetectNewline, FirstLineFeedDecides) {
    const std::string long_line(70'000, 'x');
    struct Case {
        std::string bytes;
        std::string_view want;
    } cases[] = {
        {"a\r\nb\r\n", "\r\n"},
        {"\nabc\r\n", "\n"},
        {"a\rb\rc\r", "\r"},
        {"a\rb\rc\nd\r", "\n"},  // lone CRs with one bare LF: the LF decides
        {"", "\r\n"},
        {"no line end", "\r\n"},
        {long_line + "\r\n", "\r\n"},  // end beyond the probe: fallback
        {"x\r" + long_line + "\n", "\r"},
    };
    TempDir dir;
    int i = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(detect_newline_of_bytes(c.bytes), c.want) << "case " << i;
        auto p = dir / ("f" + std::to_string(i++));
        write_file(p, c.bytes);
        EXPECT_EQ(_detect_file_newline(p), c.want) << p;
    }
    EXPECT_EQ(_detect_file_newline(dir / "missing"), "\r\n");
    EXPECT_EQ(_detect_file_newline(dir / "missing", "\n"), "\n");
}

TEST(DetectVersion, FirstReadableLabelLine) {
    std::string_view good = "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE";
    std::string_view blank = "                    OBSERVATION DATA    M                   RINEX VERSION / TYPE";
    std::string_view other = "     2.11                                                   COMMENT";
    std::vector<std::string_view> a{good};
    std::vector<std::string_view> b{other, blank, good};
    EXPECT_DOUBLE_EQ(detect_version(a), 3.04);
    EXPECT_DOUBLE_EQ(detect_version(b), 3.04);
    std::vector<std::string_view> none{other, blank};
    try {
        detect_version(none);
        FAIL() << "no version expected";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Label 'RINEX VERSION / TYPE' not found.");
    }
}

TEST(LoadRinex, SplitsAtFirstEndOfHeader) {
    const std::string comment_eoh = "END OF HEADER in a comment                                  COMMENT\n";
    struct Case {
        std::string text;
        std::vector<std::string> header, data;
    } cases[] = {
        {VERSION_304 + EOH, {VERSION_304, EOH}, {}},
        {VERSION_304 + EOH + "> 1\n  x", {VERSION_304, EOH}, {"> 1\n", "  x"}},
        {VERSION_304 + comment_eoh + EOH, {VERSION_304, comment_eoh}, {EOH}},
        {VERSION_304 + EOH + "ab\fcd\n", {VERSION_304, EOH}, {"ab\f", "cd\n"}},
        {VERSION_304 + EOH + "a\x1d" "b\vc\n", {VERSION_304, EOH}, {"a\x1d", "b\v", "c\n"}},
    };
    for (const Case& c : cases) {
        RinexFile f = load_rinex_text(c.text);
        EXPECT_EQ(f.header_lines.to_strings(), c.header);
        EXPECT_EQ(f.data_lines.to_strings(), c.data);
        EXPECT_EQ(f.header_lines.join() + f.data_lines.join(), f.content());
        EXPECT_DOUBLE_EQ(f.version, 3.04);
    }
}

TEST(LoadRinex, RefusesWhatIsNotRinex) {
    std::string twenty_lines;
    for (int i = 0; i < 20; ++i) twenty_lines += "COMMENT LINE\n";
    struct Case {
        std::string text, message;
    } cases[] = {
        {VERSION_304 + "no end\n", "Label 'END OF HEADER' not found."},
        {"just text\n" + EOH, "Label 'RINEX VERSION / TYPE' not found."},
        {twenty_lines + VERSION_304 + EOH, "Label 'RINEX VERSION / TYPE' not found."},  // after line 20
    };
    for (const Case& c : cases) {
        try {
            load_rinex_text(c.text);
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 40);
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), c.message);
        }
    }
    TempDir dir;
    EXPECT_THROW(load_rinex_file(dir / "missing.rnx"), std::runtime_error);
}

TEST(LoadRinex, LineEndsBecomeLineFeedsAndComeBackOnWriting) {
    struct Case {
        std::string bytes;
        std::string_view newline;
    } cases[] = {
        {"     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\r\n"
         "                                                            END OF HEADER\r\n> 1\r\n  x\r\n",
         "\r\n"},
        {"     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\r"
         "                                                            END OF HEADER\r> 1\r  x",
         "\r"},
        {VERSION_304 + EOH + "> 1\n  x\n", "\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        RinexFile f = load_rinex_text(c.bytes);
        EXPECT_EQ(f.src_newline, c.newline);
        EXPECT_EQ(f.content().find('\r'), std::string_view::npos);
        ASSERT_EQ(f.header_lines.size(), 2u);
        EXPECT_EQ(f.header_lines[1], EOH);
        write_rinex_file(dir / "out.rnx", f);
        EXPECT_EQ(read_file(dir / "out.rnx"), c.bytes);
    }
}

// A file loaded with its origin (the command line's load) gives the same lines, line ending and written
// bytes as the window's load, whatever its line ends and bytes; only a file that needs no change on the
// way out keeps its origin, so that its body (a few hundred KB here) is copied by the kernel.
TEST(LoadRinex, FileWithOriginLoadsAndWritesAsTheWindowsLoad) {
    std::string body;
    for (int i = 0; i < 4000; ++i)
        body += "> 2024 01 01 00 00 " + std::to_string(10 + i % 50) + ".0000000  0  1\nG01  20000000.000\n";
    const std::string lf = VERSION_304 + EOH + body;
    std::string crlf;
    for (char ch : lf) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string high = lf;
    high[lf.size() / 2] = '\xe9';
    std::string form_feed = lf;
    form_feed[lf.size() / 3] = '\f';
    std::string late_cr = lf;  // "\n" line ends as far as the line-ending probe sees, one "\r" further on
    late_cr.insert(lf.size() * 2 / 3, "\r");
    struct Case {
        const char* name;
        std::string bytes;
        bool origin;
    } cases[] = {
        {"line feeds", lf, true},
        {"no final line end", lf.substr(0, lf.size() - 1), true},
        {"empty body", VERSION_304 + EOH, true},
        {"short body", VERSION_304 + EOH + "> 1\n  x", true},
        {"carriage returns and line feeds", crlf, false},
        {"byte 0xE9 in the body", high, false},
        {"form feed in the body", form_feed, true},
        {"a carriage return past the line-ending probe", late_cr, false},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = dir / "in.rnx";
        write_file(in, c.bytes);
        const RinexFile copied = load_rinex_file(in);
        const RinexFile kept = load_rinex_file_mapped(in);
        EXPECT_FALSE(copied.origin);
        EXPECT_EQ(static_cast<bool>(kept.origin), c.origin);
        EXPECT_EQ(kept.src_newline, copied.src_newline);
        EXPECT_EQ(kept.header_lines.to_strings(), copied.header_lines.to_strings());
        EXPECT_EQ(kept.data_lines.to_strings(), copied.data_lines.to_strings());
        write_rinex_file(dir / "copied.rnx", copied);
        write_rinex_file(dir / "kept.rnx", kept);
        EXPECT_TRUE(read_file(dir / "kept.rnx") == read_file(dir / "copied.rnx"));
        // A header edited in memory beside the unchanged body from the file.
        Lines header = derive_lines(kept.header_lines);
        header.set(0, header.arena().add("     3.04           OBSERVATION DATA    M   (edited)        RINEX VERSION / TYPE\n"));
        write_rinex_lines(dir / "edited.rnx", header, kept.data_lines, kept.src_newline, kept.origin.get());
        const std::string want = encode_lines(header.views(), copied.src_newline) +
                                 encode_lines(copied.data_lines.views(), copied.src_newline);
        EXPECT_TRUE(read_file(dir / "edited.rnx") == want);
    }
}

// The resident size of the mapping holding `p`, from /proc/self/smaps (0 when none holds it).
std::size_t resident_kb_of_mapping(const void* p) {
    std::ifstream smaps("/proc/self/smaps");
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long from = 0, to = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx", &from, &to) == 2) {  // a mapping's first line
            inside = at >= from && at < to;
            continue;
        }
        std::size_t kb = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %zu kB", &kb) == 1) return kb;
    }
    return 0;
}

// Letting go of the pages of a mapped text behind a pass: they leave the process's memory and the lines
// read the same bytes afterwards. A text in memory of its own is never let go of (that would clear it).
TEST(LoadRinex, ReleasedPagesOfAMappedTextReadTheSameBytes) {
    std::string text = VERSION_304 + EOH;
    for (int i = 0; i < 40'000; ++i)
        text += "> 2024 01 01 00 00 " + std::to_string(10 + i % 50) + ".0000000  0  1\nG01  20000000.000  " +
                std::to_string(i) + "\n";
    TempDir dir;
    const auto in = dir / "in.rnx";
    write_file(in, text);
    const RinexFile kept = load_rinex_file_mapped(in);
    ASSERT_TRUE(kept.origin);
    const std::vector<std::string> lines = kept.data_lines.to_strings();  // every page read
    const std::size_t resident = resident_kb_of_mapping(kept.data_lines.front().data());
    ASSERT_GT(resident, 1500u);
    kept.origin->release(kept.origin->stretch_of(kept.data_lines.views()));
    EXPECT_LT(resident_kb_of_mapping(kept.data_lines.front().data()), 100u);
    EXPECT_EQ(kept.data_lines.to_strings(), lines);
    write_rinex_file(dir / "out.rnx", kept);
    EXPECT_TRUE(read_file(dir / "out.rnx") == text);

    std::string own = text;
    const FileOrigin over_own(::open(in.c_str(), O_RDONLY | O_CLOEXEC), own.data(), own.size());
    over_own.release(own);
    EXPECT_TRUE(own == text);
}

// A long body (written in pieces on all cores, each encoded into a buffer that the next pieces reuse)
// comes back with its own line ends and a "?" for each byte 0x80-0xFF, a line longer than a piece
// included.
TEST(LoadRinex, LongBodyComesBackInItsOutputForm) {
    std::string lf = VERSION_304 + EOH;
    for (int i = 0; i < 150'000; ++i) lf += "> 2024 01 01 00 00 00.0000000  0  1\nG01  20000000.000  " + std::to_string(i) + "\n";
    lf += std::string(5'000'000, 'x') + "\n";
    for (int i = 0; i < 20'000; ++i) lf += "G02  " + std::to_string(i) + "\n";
    lf[lf.size() / 3] = '\xe9';
    std::string crlf, want_crlf;
    for (char ch : lf) {
        crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        want_crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch == '\xe9' ? '?' : ch);
    }
    std::string want_lf = lf;
    want_lf[lf.size() / 3] = '?';
    TempDir dir;
    for (const auto& [bytes, want] : {std::pair{crlf, want_crlf}, std::pair{lf, want_lf}}) {
        write_file(dir / "in.rnx", bytes);
        write_rinex_file(dir / "out.rnx", load_rinex_file_mapped(dir / "in.rnx"));
        EXPECT_TRUE(read_file(dir / "out.rnx") == want);
    }
}

// A long list is put in its output form in pieces of about 4 MB: a last piece of a few bytes, whose
// encoded text fits inside its string, is written as it is (not from the string it was moved out of).
TEST(LoadRinex, ShortLastPieceOfALongListIsWrittenWhole) {
    const std::string big(std::size_t{4} << 20, 'x');
    const Lines data = Lines::from_texts({big.substr(1) + "\n", big.substr(1) + "\n", "z\n"});
    TempDir dir;
    write_rinex_lines(dir / "out.rnx", Lines::from_texts({EOH}).views(), data.views(), "\r\n");
    std::string want = EOH;
    for (std::string_view l : data) want += std::string(l.substr(0, l.size() - 1)) + "\r\n";
    want.insert(want.find('\n'), "\r");
    EXPECT_TRUE(read_file(dir / "out.rnx") == want);
}

TEST(WriteTextLines, AppliesLineEndingAndQuestionMarks) {
    TempDir dir;
    auto out = dir / "o.txt";
    struct Case {
        std::string text;
        std::string_view newline;
        std::string want;
    } cases[] = {
        {"a\nb\n", "\r\n", "a\r\nb\r\n"},
        {"a\nb\n", "\n", "a\nb\n"},
        {"a\nb", "\r", "a\rb"},
        {"x\r\n", "\r\n", "x\r\r\n"},  // a carriage return already in the text goes out unchanged
        {"caf\xff\n", "\n", "caf?\n"},  // a byte read from a file: one character, one "?"
        {"OBS " + to_ascii_qmark("Jos\xc3\xa9") + "\n", "\n", "OBS Jos?\n"},  // typed UTF-8: one "?"
    };
    for (const Case& c : cases) {
        _write_text_lines(out, c.text, c.newline);
        EXPECT_EQ(read_file(out), c.want);
    }
    // Long texts go through the buffer in several steps.
    std::string big;
    for (int i = 0; i < 200'000; ++i) big += "line " + std::to_string(i) + "\n";
    _write_text_lines(out, big, "\r\n");
    std::string want;
    for (int i = 0; i < 200'000; ++i) want += "line " + std::to_string(i) + "\r\n";
    EXPECT_EQ(read_file(out), want);
}

TEST(WriteTextLines, FailureKeepsTheDestination) {
    TempDir dir;
    EXPECT_THROW(_write_text_lines(dir / "no" / "such" / "folder.rnx", "x\n", "\n"), std::runtime_error);
    auto dest = dir / "keep.rnx";
    write_file(dest, "old\n");
    EXPECT_THROW(_write_text_lines(dest, "new\n", "\t"), std::invalid_argument);
    EXPECT_EQ(read_file(dest), "old\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);  // no temporary left
}

TEST(Lines, DerivedListsKeepTheirStorage) {
    Lines kept;
    {
        RinexFile f = load_rinex_text(VERSION_304 + EOH + "> 1\n");
        kept = derive_lines(f.data_lines);
        kept.push_new("  added\n");
    }
    EXPECT_EQ(kept.to_strings(), (std::vector<std::string>{"> 1\n", "  added\n"}));

    // A copy (as handed to another thread) writes its new lines into an arena of its own.
    Lines copy = kept;
    EXPECT_NE(&copy.arena(), &kept.arena());
    copy.push_new("  more\n");
    EXPECT_EQ(kept.size(), 2u);
    EXPECT_EQ(copy.to_strings().back(), "  more\n");
}

// Every shared real file: version and line ending as written in it, the counts and bounds an independent
// reading gives, and a byte-exact round trip.
TEST(RealFiles, LoadCountAndRoundTrip) {
    struct Want {
        double version;
        std::string_view newline;
        std::int64_t epochs;
        std::string first, last;
    };
    const std::map<std::string, Want> want = {
        {"07590920.05o", {2.10, "\n", 120, "2005-04-02 00:00:00", "2005-04-02 00:59:30.005000"}},
        {"14601736.18o", {2.11, "\r\n", 3, "2018-06-22 06:17:30", "2018-06-22 06:18:00"}},
        {"ACOR00ESP_R_20213550000_01D_30S_MO.rnx", {3.04, "\n", 25, "2021-12-21 00:00:00", "2021-12-21 00:12:00"}},
        {"BadEpochFlag.06o", {2.10, "\n", 5, "2006-04-12 00:00:30", "2006-04-12 00:02:30"}},
        {"FAA100PYF_R_20161700100_15M_01S_MO", {3.02, "\n", 5, "2016-06-18 01:00:00", "2016-06-18 01:00:04"}},
        {"GEOP092I.24o", {3.03, "\n", 599, "2024-04-01 08:31:16.442760", "2024-04-01 08:41:14.442763"}},
        {"GRAS00FRA_R_20223151700_15M_01S_MO.rnx", {3.04, "\n", 900, "2022-11-11 17:00:00", "2022-11-11 17:14:59"}},
        {"INS_1581.19O", {3.04, "\n", 1, "2019-06-07 00:00:00", "2019-06-07 00:00:00"}},
        {"KMS300DNK_R_20221591000_01H_30S_MO.rnx", {4.00, "\n", 19, "2022-06-08 10:00:00", "2022-06-08 10:09:00"}},
        {"KOSG0010.95O", {2.0, "\n", 3, "1995-01-01 00:00:00", "1995-01-01 20:44:30"}},
        {"NYA100NOR_S_20241280000_01D_30S_MO.rnx", {3.05, "\n", 2880, "2024-05-07 00:00:00", "2024-05-07 23:59:30"}},
        {"P43300USA_R_20190012056_17M_15S_MO.rnx", {3.03, "\n", 70, "2019-01-01 20:56:45", "2019-01-01 21:14:00"}},
        {"arlm200a.15o", {2.11, "\n", 120, "2015-07-19 00:00:00", "2015-07-19 00:59:30"}},
        {"delf0010.21o", {2.11, "\n", 105, "2021-01-01 00:00:00", "2021-01-01 00:52:00"}},
        {"kerg1700.16o", {2.11, "\n", 6, "2016-06-18 00:00:00", "2016-06-18 00:02:30"}},
        {"mixed211.05o", {2.10, "\n", 6, "2005-03-24 13:10:36", "2005-03-24 13:14:48"}},
        {"pdel0010.21o", {3.02, "\n", 67, "2021-01-01 00:00:00", "2021-01-01 00:33:00"}},
        {"rinex_obs_mixed_types.20o", {3.03, "\n", 5, "2020-05-21 21:22:20.443598", "2020-05-21 21:22:24.443599"}},
        {"rovn0010.21o", {2.11, "\n", 6, "2021-01-01 00:00:00", "2021-01-01 02:26:00"}},
        {"sptu0150.16o", {3.00, "\n", 5, "2016-01-15 01:22:30", "2016-01-15 01:24:30"}},
        {"z_tracking.rnx", {3.04, "\r\n", 2, "2023-09-06 00:00:00", "2023-09-06 00:00:30"}},
    };
    TempDir dir;
    auto files = kelvora::testing::shared_rinex_files(dir.path());
    std::size_t known = 0;
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        RinexFile f = load_rinex_file(path);
        EXPECT_TRUE(f.header_lines.back().find("END OF HEADER") != std::string_view::npos);
        auto out = dir / ("copy-" + path.filename().string());
        write_rinex_file(out, f);
        EXPECT_TRUE(read_file(out) == read_file(path)) << "round trip differs";
        // Loaded as the command line does, with its unchanged body copied from the file when it can be.
        const RinexFile kept = load_rinex_file_mapped(path);
        EXPECT_EQ(kept.data_lines.size(), f.data_lines.size());
        write_rinex_file(out, kept);
        EXPECT_TRUE(read_file(out) == read_file(path)) << "round trip through the file's origin differs";

        auto it = want.find(path.filename().string());
        if (it == want.end()) continue;  // a file added later: loads and round-trips, nothing more known
        ++known;
        const Want& w = it->second;
        EXPECT_DOUBLE_EQ(f.version, w.version);
        EXPECT_EQ(f.src_newline, w.newline);
        EXPECT_EQ(_detect_file_newline(path), w.newline);
        EXPECT_EQ(count_epochs(f.data_lines, f.version), w.epochs);
        TimeBounds b = compute_time_bounds(f.data_lines, f.version);
        ASSERT_TRUE(b.first && b.last);
        EXPECT_EQ(b.first->to_string(), w.first);
        EXPECT_EQ(b.last->to_string(), w.last);
    }
    EXPECT_EQ(known, want.size());  // every file of the table was found
}

}  // namespace
}  // namespace kelvora::engine
