// Conversion of every shared RINEX 3/4 file to RINEX 2.11, checked field by field against the source with
// readers written here for both layouts, plus the refusals and header-only paths of the entry.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/numbers.hpp"
#include "bench/rinex_generator.hpp"
#include "base/text.hpp"
#include "engine/downgrade.hpp"
#include "engine/downgrade_plan.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/rinex_file.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

const std::string PRIORITY = "CPWYMNSLXIQ";

// Header label as the editors and readers here use it: the text from column 61 on, line end
// stripped and blanks trimmed, so "…END OF HEADER   \n" gives "END OF HEADER".
std::string label_of(std::string_view line) { return std::string(trim(col_from(strip_eol(line), 61))); }

// One epoch in a shape both readers fill, so the RINEX 3/4 source and the RINEX 2 output can be
// compared member by member.
struct Epoch {
    std::string time;                                 // the date-time text
    // Epoch flag; read_v3 stores 0 when the field is unreadable, read_v2 stores -1 and stops
    // reading.
    int flag = 0;
    std::vector<std::string> sats;                    // listed satellites in order
    std::map<std::string, std::vector<std::string>> fields;  // satellite -> 16-character fields (blank-padded)
    // Lines of an epoch whose flag is 2 or more, kept raw with their line ends so they must come
    // through byte for byte.
    std::vector<std::string> event_records;
};

// Fields are padded to 16 columns. A short last field of a source line then equals the fixed
// 16-column field of the RINEX 2 record, so "  1.000" becomes "  1.000" plus nine blanks.
std::string pad16(std::string_view f) { return ljust(f, 16); }

// RINEX 3/4 body as the test reads it: epochs opened by ">", records until the next ">".
std::vector<Epoch> read_v3(const RinexFile& f) {
    // Lines before the first ">" belong to no epoch and are dropped by the out.empty() test below.
    std::vector<Epoch> out;
    for (std::string_view raw : f.data_lines) {
        std::string_view line = strip_eol(raw);
        // Only an epoch line starts with ">". Its time is kept as text, empty when unreadable, and
        // its flag comes from columns 30-32.
        if (!line.empty() && line[0] == '>') {
            Epoch e;
            auto dt = parse_epoch_header_v3v4(line);
            e.time = dt ? dt->to_string() : "";
            e.flag = static_cast<int>(parse_int(col(line, 30, 32)).value_or(0));
            out.push_back(std::move(e));
            continue;
        }
        if (out.empty()) continue;
        Epoch& e = out.back();
        // In an event epoch every line up to the next ">" is kept raw, blank ones included,
        // because event records carry no satellite layout.
        if (e.flag >= 2) {
            e.event_records.emplace_back(raw);
            continue;
        }
        // In observation epochs blank lines carry nothing and are skipped.
        if (trim(line).empty()) continue;
        // A satellite listed twice appears twice in sats but keeps only the fields of its last
        // record.
        std::string sat(line.substr(0, 3));
        e.sats.push_back(sat);
        std::vector<std::string> fields;
        // Fields start at column 4 and take 16 columns each. "G01  1.000" (10 characters) gives
        // one field; a 40-character line gives three, the last padded.
        for (std::size_t start = 3; start < line.size(); start += 16) fields.push_back(pad16(line.substr(start, 16)));
        e.fields[sat] = fields;
    }
    return out;
}

// RINEX 2 file as a RINEX 2 reader sees it; fails the test on any layout fault.
std::vector<Epoch> read_v2(const RinexFile& f, std::vector<std::string>& types) {
    // types collects every code from the "# / TYPES OF OBSERV" lines in order, across continuation
    // lines.
    types.clear();
    // declared stays -1 until a types line is seen, so a file with no such line fails the count
    // check below.
    int declared = -1;
    for (std::string_view h : f.header_lines) {
        // Every header line must fit the 80 columns of a RINEX 2 line, not counting its line end.
        EXPECT_LE(strip_eol(h).size(), 80u) << h;
        if (label_of(h) != "# / TYPES OF OBSERV") continue;
        // Only the first types line carries the count (columns 1-6). The lines after it add codes
        // from columns 7-60.
        if (declared < 0) declared = static_cast<int>(*parse_int(col(h, 1, 6)));
        for (auto w : split_ws(col(strip_eol(h), 7, 60))) types.emplace_back(w);
    }
    // The declared count must equal the codes actually listed.
    EXPECT_EQ(declared, static_cast<int>(types.size()));
    // Each satellite takes one record line per five types: 7 types give (7+4)/5 = 2 lines, 10 give
    // 2, 11 give 3. With no types, one line is read.
    std::size_t rec_len = types.empty() ? 1 : (types.size() + 4) / 5;
    std::vector<Epoch> out;
    const auto& d = f.data_lines;
    std::size_t i = 0;
    while (i < d.size()) {
        std::string_view line = strip_eol(d[i]);
        EXPECT_LE(line.size(), 80u) << line;
        Epoch e;
        // Flag from columns 27-29 and count from columns 30-32, both -1 when unreadable. Any line
        // the walk lands on must be an epoch line, so a wrong record count in the output shows up
        // here.
        e.flag = static_cast<int>(parse_int(col(line, 27, 29)).value_or(-1));
        int n = static_cast<int>(parse_int(col(line, 30, 32)).value_or(-1));
        EXPECT_GE(e.flag, 0) << "not an epoch line: " << line;
        EXPECT_GE(n, 0) << line;
        // After a misplaced line nothing further can be aligned, so the epochs read so far are
        // returned.
        if (e.flag < 0 || n < 0) return out;
        auto dt = parse_epoch_header_v2(line);
        e.time = dt ? dt->to_string() : "";
        ++i;
        // An event epoch is followed by exactly n raw records. Reading stops at the end of the
        // data if fewer are present.
        if (e.flag >= 2) {
            for (int k = 0; k < n && i < d.size(); ++k) e.event_records.emplace_back(d[i++]);
            out.push_back(std::move(e));
            continue;
        }
        // Observation epochs must have a readable date, unlike events whose date may be blank.
        EXPECT_TRUE(dt) << line;
        std::string_view list_line = line;
        // Satellites sit 12 to a line in columns 33-35, 36-38 and on. The 13th (k = 12) opens the
        // next line and is read again from column 33, and k = 13 reads columns 36-38 of that line.
        for (int k = 0; k < n; ++k) {
            if (k > 0 && k % 12 == 0) list_line = strip_eol(d[i++]);
            e.sats.emplace_back(col(list_line, 33 + 3 * (k % 12), 35 + 3 * (k % 12)));
        }
        // Records follow in list order, rec_len lines per satellite, each holding up to five
        // 16-column fields. With 7 types the second line is read for 2 fields only. A line past
        // the end of data is read as empty.
        for (const auto& sat : e.sats) {
            std::vector<std::string> fields;
            for (std::size_t r = 0; r < rec_len; ++r) {
                std::string_view rl = i < d.size() ? strip_eol(d[i++]) : std::string_view{};
                for (std::size_t k = 0; k < 5 && fields.size() < types.size(); ++k)
                    fields.push_back(pad16(col(rl, 1 + 16 * k, 16 + 16 * k)));
            }
            e.fields[sat] = fields;
        }
        out.push_back(std::move(e));
    }
    return out;
}

// Converts `path` (a RINEX 3/4 file whose plan is not refused) to 2.11 in `dir` and compares the result with
// the source field by field.
void check_conversion(const std::filesystem::path& path, const RinexFile& src, const DowngradePlan& plan,
                      const std::filesystem::path& dir) {
    {
        // Failures inside this block name the source file, since one test walks many files.
        SCOPED_TRACE(path.filename().string());
        // Conversion runs in memory with the same PRIORITY string the plan was built with, then is
        // written with the source's line ends and loaded again. The file on disk is what gets
        // checked, not the in-memory lines.
        DowngradeResult r = downgrade_rinex(src.header_lines, src.data_lines, src.version, 2.11, PRIORITY);
        auto out_path = dir / (path.filename().string() + ".v2");
        write_rinex_lines(out_path, r.header.views(), r.data.views(), src.src_newline);
        RinexFile out = load_rinex_file(out_path);
        EXPECT_EQ(out.src_newline, src.src_newline);
        EXPECT_NEAR(out.version, 2.11, 1e-9);
        std::vector<std::string> types;
        // The output is read back with the local RINEX 2 reader, which also checks line lengths
        // and the layout of epoch lines.
        auto v2 = read_v2(out, types);
        auto v3 = read_v3(src);
        // The declared RINEX 2 types must be exactly the plan's codes, in the plan's order.
        EXPECT_EQ(types, plan.v2_codes);
        // Epochs are matched by position, so the counts must agree before any pairing.
        ASSERT_EQ(v2.size(), v3.size());
        for (std::size_t e = 0; e < v3.size(); ++e) {
            const Epoch& a = v3[e];
            const Epoch& b = v2[e];
            ASSERT_EQ(b.time, a.time) << "epoch " << e;
            ASSERT_EQ(b.flag, a.flag);
            // Event epochs are compared as raw lines only; they have no satellites or fields.
            if (a.flag >= 2) {
                EXPECT_EQ(b.event_records, a.event_records);
                continue;
            }
            // The expected satellite list is the source list in its order, less satellites whose
            // system letter has no entry in the plan.
            std::vector<std::string> kept;
            for (const auto& s : a.sats)
                if (plan.system(s[0])) kept.push_back(s);
            ASSERT_EQ(b.sats, kept) << a.time;
            for (const auto& sat : kept) {
                const auto* sys = plan.system(sat[0]);
                const auto& src_fields = a.fields.at(sat);
                const auto& dst_fields = b.fields.at(sat);
                // For each RINEX 2 type, index_of gives the position of the source field it must
                // carry. A negative index, or one past the source record or the system's code
                // list, means the value must be 16 blanks. A GLONASS satellite without a source
                // code for P2 expects blanks under P2.
                for (std::size_t k = 0; k < types.size(); ++k) {
                    int idx = sys->index_of(types[k]);
                    std::string want = (idx >= 0 && static_cast<std::size_t>(idx) < src_fields.size() &&
                                        static_cast<std::size_t>(idx) < sys->codes.size())
                                           ? src_fields[static_cast<std::size_t>(idx)]
                                           : std::string(16, ' ');
                    ASSERT_EQ(dst_fields[k], want) << a.time << " " << sat << " " << types[k];
                }
            }
        }
    }
}

// Files below version 3 and files whose plan is refused are skipped. At least 10 must still
// convert, so a run that skips everything cannot pass.
TEST(DowngradeRealFiles, EveryRinex3And4FileConvertsFieldForField) {
    testing::TempDir dir;
    int converted = 0;
    for (const auto& path : testing::shared_rinex_files(dir.path())) {
        RinexFile src = load_rinex_file(path);
        if (src.version < 3.0) continue;
        // The plan is built from the header alone, before conversion, to give the expected type
        // list and systems.
        auto plan = _build_v2_downgrade_plan(src.header_lines.views(), PRIORITY);
        if (plan.refused) continue;
        check_conversion(path, src, plan, dir.path());
        ++converted;
    }
    EXPECT_GE(converted, 10);
}

// A generated multi-GNSS file with power-failure, new-occupation and comment events, CRLF line ends.
TEST(DowngradeRealFiles, GeneratedFileConvertsFieldForField) {
    // One hour at 30 s with CRLF ends also checks that the conversion keeps Windows line ends and
    // carries the generator's event epochs.
    testing::TempDir dir;
    bench::RinexGenOptions opt;
    opt.hours = 1.0;
    opt.interval_s = 30;
    opt.newline = "\r\n";
    auto path = dir / "GENE00FRA_R_20240610000_01H_30S_MO.rnx";
    bench::generate_rinex_obs(path, opt);
    RinexFile src = load_rinex_file(path);
    auto plan = _build_v2_downgrade_plan(src.header_lines.views(), PRIORITY);
    // This file's systems must give a usable plan, or the comparison would check nothing.
    ASSERT_FALSE(plan.refused);
    check_conversion(path, src, plan, dir.path());
}

// The header has no observation types. A target that is both lower and accepted therefore reaches
// the last refusal, which shows the order in which the checks run.
TEST(DowngradeEntry, RefusalsInTheirOrder) {
    auto h = Lines::from_texts({"     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n",
                                "                                                            END OF HEADER\n"});
    Lines d;
    // Returns the text of the std::invalid_argument thrown, or "no refusal" when the call returns
    // normally.
    auto message = [&](double src, double target) {
        try {
            downgrade_rinex(h, d, src, target, PRIORITY);
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no refusal");
    };
    const std::string lower =
        "La version cible doit être strictement inférieure à la version source (conversion descendante uniquement).";
    EXPECT_EQ(message(3.04, 3.04), lower);
    EXPECT_EQ(message(2.10, 2.11), lower);
    // 5.0 fails both the "lower" and the "accepted" test, and the "lower" message wins, so that
    // check runs first.
    EXPECT_EQ(message(3.04, 5.0), lower);  // neither below nor accepted: the first message
    EXPECT_EQ(message(3.04, 2.12),
              "Version cible 2.12 non gérée par ce moteur de conversion. Versions acceptées : "
              "2.10, 2.11, 3.00, 3.01, 3.02, 3.03, 3.04, 3.05, 4.00, 4.01, 4.02");
    // Only the start is compared, which pins the formatting of the target as "2.0 ".
    EXPECT_EQ(message(3.04, 2.0).substr(0, 18), "Version cible 2.0 ");
    // A lower, accepted RINEX 2 target with no GPS or GLONASS types gets this refusal.
    EXPECT_EQ(message(3.04, 2.11), std::string(V2_NO_GPS_GLONASS_MESSAGE));
    // Targets are compared with a tolerance: 2.1 counts as 2.10 and 3.0399999 as 3.04.
    EXPECT_TRUE(is_valid_rnx_target(2.1));
    EXPECT_TRUE(is_valid_rnx_target(3.0399999));
}

// Targets in RINEX 3/4 only rewrite the header. The body comes back unchanged with no warnings,
// and the version line gets the target written with two decimals and "G (GPS)".
TEST(DowngradeEntry, HeaderOnlyPaths) {
    // A header line as written here: value in 60 columns, label in 20, then "\n".
    auto hl = [](std::string_view v, std::string_view l) { return ljust(v, 60) + ljust(l, 20) + "\n"; };
    std::vector<std::string> in{hl("     4.02           OBSERVATION DATA    G", "RINEX VERSION / TYPE"),
                                hl("G L1C", "SYS / PHASE SHIFT"), hl("", "GLONASS SLOT / FRQ #"),
                                hl("", "GLONASS COD/PHS/BIS"), hl("x", "DOI"), hl("y", "STATION INFORMATION"),
                                hl("c", "COMMENT"), hl("", "END OF HEADER")};
    auto header = Lines::from_texts(in);
    auto body = Lines::from_texts({"> 2024 01 01 00 00  0.0000000  0  1\n", "G01  1.000\n"});
    auto labels = [&](double target) {
        auto r = downgrade_rinex(header, body, 4.02, target, PRIORITY);
        EXPECT_EQ(r.data.to_strings(), body.to_strings());
        EXPECT_TRUE(r.warnings.empty());
        std::vector<std::string> out;
        for (auto l : r.header) out.push_back(label_of(l));
        EXPECT_EQ(r.header[0].substr(0, 47), "     " + format_fixed(target, 2) + "           OBSERVATION DATA    G (GPS)");
        return out;
    };
    using V = std::vector<std::string>;
    // 4.01 keeps every line. The lower targets drop labels as each expectation lists: 3.02 loses
    // DOI and STATION INFORMATION, 3.01 also loses both GLONASS lines, and 3.00 keeps none of the
    // five.
    EXPECT_EQ(labels(4.01), (V{"RINEX VERSION / TYPE", "SYS / PHASE SHIFT", "GLONASS SLOT / FRQ #", "GLONASS COD/PHS/BIS",
                               "DOI", "STATION INFORMATION", "COMMENT", "END OF HEADER"}));
    EXPECT_EQ(labels(3.00), (V{"RINEX VERSION / TYPE", "COMMENT", "END OF HEADER"}));
    EXPECT_EQ(labels(3.02), (V{"RINEX VERSION / TYPE", "SYS / PHASE SHIFT", "GLONASS SLOT / FRQ #", "GLONASS COD/PHS/BIS",
                               "COMMENT", "END OF HEADER"}));
    EXPECT_EQ(labels(3.01), (V{"RINEX VERSION / TYPE", "SYS / PHASE SHIFT", "COMMENT", "END OF HEADER"}));
    // A version line whose column 41 is blank is rebuilt with M.
    auto short_v = Lines::from_texts({hl("     2.11           OBSERVATION DATA", "RINEX VERSION / TYPE"), hl("", "END OF HEADER")});
    // RINEX 2 to RINEX 2 with an empty body is also a header-only path.
    auto r = downgrade_rinex(short_v, Lines{}, 2.11, 2.10, PRIORITY);
    EXPECT_EQ(r.header[0].substr(0, 49), "     2.10           OBSERVATION DATA    M (MIXED)");
}

// Only GLONASS survives: E is dropped even with a types line, GPS for lack of types and C for lack
// of both. The warning names them in letter order and comes first.
TEST(DowngradeEntry, RemovedSystemsWarnFirst) {
    auto hl = [](std::string_view v, std::string_view l) { return ljust(v, 60) + ljust(l, 20) + "\n"; };
    auto header = Lines::from_texts({hl("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE"),
                                     hl("R    1 C1C", "SYS / # / OBS TYPES"), hl("E    1 C1C", "SYS / # / OBS TYPES"),
                                     hl("", "END OF HEADER")});
    auto body = Lines::from_texts({"> 2024 01 01 00 00  0.0000000  0  4\n", "G01  1.000\n", "R02  2.000\n", "E03  3.000\n",
                                   "C04  4.000\n"});
    auto r = downgrade_rinex(header, body, 3.04, 2.11, PRIORITY);
    // GPS has records but no observation types: it is removed and named with the other systems.
    ASSERT_FALSE(r.warnings.empty());
    // The epoch line is rebuilt in RINEX 2 form with the count cut from 4 to 1, and R02 is listed
    // in columns 33-35.
    EXPECT_EQ(r.warnings[0], "Constellation(s) supprimée(s) (non gérées par RINEX 2) : C, E, G");
    EXPECT_EQ(r.data.to_strings(),
              (std::vector<std::string>{" 24  1  1  0  0  0.0000000  0  1R02\n", "  2.000\n"}));
}

}  // namespace
}  // namespace kelvora::engine
