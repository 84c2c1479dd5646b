// The command-line parser used directly: token rules, what each switch records, the date-time reader and
// the cross-checks that pass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/utf8.hpp"
#include "cli/cli_error.hpp"
#include "cli/command.hpp"
#include "cli/cross_checks.hpp"
#include "cli/help_texts.hpp"
#include "cli/parse_switches.hpp"
#include "cli/run_cli.hpp"
#include "cli/value_readers.hpp"
#include "cli/vocabulary.hpp"
#include "settings/i18n.hpp"
#include "test_support.hpp"

namespace kelvora::cli {
namespace {

using Args = std::vector<std::string>;

// Each is_known_switch result is a bool, so n counts only the entries the vocabulary recognises.
// The two tables together must give 34, and no switch of the second table may have a header key.
TEST(CliVocabulary, TablesHoldTheThirtyFourSwitches) {
    std::size_t n = 0;
    for (const auto& [sw, key] : CLI_ARG_SWITCHES) n += is_known_switch(sw);
    for (auto sw : CLI_OTHER_SWITCHES) {
        n += is_known_switch(sw);
        EXPECT_FALSE(cli_arg_switch_key(sw)) << sw;
    }
    EXPECT_EQ(n, 34u);
    EXPECT_EQ(*cli_arg_switch_key("--tyax"), "ant_type");
    // Only some switches carry a length limit: --mna allows 60 characters, --age 40, and --in
    // none.
    EXPECT_EQ(*cli_max_len("--mna"), 60u);
    EXPECT_EQ(*cli_max_len("--age"), 40u);
    EXPECT_FALSE(cli_max_len("--in"));
    EXPECT_EQ(_cli_exe_display_name(), "kelvora-cli");
}

// The help is read on terminals of 80 columns: no line of any language may wrap there, and an option's
// description starts in the column of the others (a long option name takes a line of its own).
TEST(CliHelp, FitsEightyColumnsWithDescriptionsAligned) {
    // Each language's rendered help is walked line by line; a last line without a line end is
    // taken up to the end of the text.
    for (const auto& [lang, raw] : CLI_HELP_TEXTS) {
        const std::string text = cli_help_text(lang);
        std::size_t start = 0, line_no = 1;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string_view line(text.data() + start, end - start);
            // utf8_length counts characters rather than bytes, so an accented letter takes one
            // column.
            EXPECT_LE(utf8_length(line), 80u) << lang << " line " << line_no << ": " << line;
            // For these three options the byte at index 19 must be a blank, so the option text
            // ends before it. A line of 20 bytes or less is exempt, which lets a long option name
            // stand on a line of its own.
            if (line.starts_with("  --outx") || line.starts_with("  --out ") || line.starts_with("  --in ")) {
                EXPECT_TRUE(line.size() <= 20 || line[19] == ' ') << lang << " line " << line_no << ": " << line;
            }
            start = end + 1;
            ++line_no;
        }
    }
}

// _looks_like_cli needs two dashes and a known switch after lowering; paths, a single dash, the
// slash form and the empty token are not switches.
TEST(CliVocabulary, TokenRules) {
    EXPECT_EQ(_cli_canon("--OUT"), "--out");
    EXPECT_EQ(_cli_canon("--TFO+"), "--tfo+");
    EXPECT_EQ(_cli_canon("--\xC3\x89"), "--\xC3\xA9");  // Unicode case mapping: É -> é
    for (const char* t : {"--KML", "--help", "--Tlo+", "--\xE2\x84\xAAml"})  // U+212A KELVIN SIGN lowers to k
        EXPECT_TRUE(_looks_like_cli(t)) << t;
    for (const char* t : {"/home/user/site1.rnx", "C:\\data\\site1.rnx", "-mna", "/OUT", "", "--\xC4\xB0n"})
        EXPECT_FALSE(_looks_like_cli(t)) << t;  // U+0130 lowers to "i" + combining dot: not --in
    EXPECT_TRUE(is_cli_switch("--Rnxx"));

    // A value is a token that starts with a dash, has more after it and is no switch once lowered.
    // So "--kmlx" and "--0.5" are values, while "--Kml" is not.
    for (const char* t : {"", "-", "Site", "--kml", "--Kml"}) EXPECT_FALSE(_cli_is_value(t)) << t;
    for (const char* t : {"-Site", "--0.5", "--kmlx", "-(1 2 3)"}) EXPECT_TRUE(_cli_is_value(t)) << t;

    // Exactly one dash is removed, so a second dash or a space after it stays in the value; a lone
    // dash leaves nothing and throws CliError.
    EXPECT_EQ(_cli_strip_dash("-Site", "--mna"), "Site");
    EXPECT_EQ(_cli_strip_dash("--0.5", "--adh"), "-0.5");
    EXPECT_EQ(_cli_strip_dash("--kml", "--mna"), "-kml");
    EXPECT_EQ(_cli_strip_dash("- Site", "--mna"), " Site");
    EXPECT_THROW(_cli_strip_dash("-", "--mna"), CliError);
}

// A slash switch maps to its double-dash spelling only to explain it. "/-" followed by a lone
// letter, or by a letter and exactly two digits, maps to --del in capitals. One or three digits,
// several letters, a lone or double slash, or a token already in double-dash form map to nothing.
TEST(CliVocabulary, LegacySlashSyntaxIsRecognisedOnlyToExplainIt) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/MNA", "--mna"},        {"/tfo+", "--tfo+"}, {"/?", "--help"},  {"/help", "--help"},
        {"/HELP", "--help"},      {"/-g05", "--del -G05"}, {"/-R", "--del -R"}, {"/-G5", std::nullopt},
        {"/-GPS", std::nullopt},  {"/-G123", std::nullopt}, {"/--mna", std::nullopt}, {"/foo", std::nullopt},
        {"/", std::nullopt},      {"//server/share", std::nullopt}, {"--mna", std::nullopt},
    };
    for (const auto& [token, want] : cases) EXPECT_EQ(_cli_legacy_switch(token), want) << token;
}

// What one command records, checked by a function of the resulting state.
struct Recorded {
    Args args;
    // Receives the parsed command and holds this case's expectations.
    std::function<void(const CliCommand&)> check;
};

TEST(CliParse, EachSwitchRecordsItsRequest) {
    // The interface language is set first so the offset warnings below come out as their English
    // texts.
    settings::set_lang("en");
    const std::vector<Recorded> cases = {
        {{"--wip", "--WIP"}, [](const CliCommand& c) { EXPECT_TRUE(c.force_wipe); }},
        {{"--tfo+", "--TLO+"},
         [](const CliCommand& c) {
             // Positions count tokens from zero: --tfo+ is token 0 and --TLO+ token 1, whatever
             // their letter case.
             EXPECT_TRUE(c.force_add_tfo && c.force_add_tlo);
             EXPECT_EQ(c.pos_tfo_plus, 0u);
             EXPECT_EQ(c.pos_tlo_plus, 1u);
         }},
        {{"--rnx", "-2.11", "--kml"},
         [](const CliCommand& c) {
             // --kml is a switch, so it is not taken as the optional name of --rnx; it adds an
             // unnamed KML job instead.
             EXPECT_EQ(c.rnx_ver, 2.11);
             EXPECT_FALSE(c.rnx_name);
             EXPECT_EQ(c.kml_jobs, (std::vector<KmlJob>{{"kml", std::nullopt}}));
         }},
        {{"--rnxx", "-3.04", "-Site"},
         [](const CliCommand& c) {
             EXPECT_EQ(c.rnxx_ver, 3.04);
             EXPECT_EQ(c.rnxx_name, "Site");
         }},
        {{"--rnx", "-2.11", "-A", "--rnx", "-2.10"},
         [](const CliCommand& c) {
             // A repeated --rnx replaces the version and also drops the name "A" given with the
             // first one.
             EXPECT_EQ(c.rnx_ver, 2.10);
             EXPECT_FALSE(c.rnx_name);
         }},
        {{"--rnx", "-2.11", "-2.10"}, [](const CliCommand& c) { EXPECT_EQ(c.rnx_name, "2.10"); }},
        {{"--outx"}, [](const CliCommand& c) { EXPECT_EQ(c.outx_path, ""); }},
        {{"--outx", "--kml"},
         [](const CliCommand& c) {
             // --outx may stand alone with an empty path, and the switch after it is still parsed
             // on its own.
             EXPECT_EQ(c.outx_path, "");
             EXPECT_EQ(c.kml_jobs.size(), 1u);
         }},
        {{"--outx", "--outx", "-b"}, [](const CliCommand& c) { EXPECT_EQ(c.outx_path, "b"); }},
        {{"--mna", "--kml"},
         [](const CliCommand& c) {
             // --mna needs a value, so it takes "--kml" as one, strips a single dash and records
             // "-kml"; no KML job results.
             EXPECT_EQ(c.cfg.marker_name, "-kml");
             EXPECT_TRUE(c.kml_jobs.empty());
         }},
        {{"--Mna", "-" + std::string(60, 'S'), "--in", "- x"},
         [](const CliCommand& c) {
             // Sixty characters is exactly the --mna limit, and the leading space of the --in
             // value raises no warning.
             EXPECT_EQ(c.cfg.marker_name, std::string(60, 'S'));
             EXPECT_EQ(c.in_path, " x");
             EXPECT_TRUE(c.ws_warnings.empty());  // no warning for --in
         }},
        {{"--obs", "- Dupont", "--age", "-IGN  ", "--ver", "-\xC2\xA0" "1.2"},
         [](const CliCommand& c) {
             // Only a leading space warns; the trailing spaces of the --age value pass silently.
             // Each warning quotes the value between « and ».
             EXPECT_EQ(c.cfg.observer, " Dupont");
             EXPECT_EQ(c.cfg.agency, "IGN  ");
             EXPECT_EQ(c.ws_warnings,
                       (std::vector<std::string>{
                           "--obs : «  Dupont » contient un espace en début de valeur — décale le contenu dans le champ",
                           "--ver : « \xC2\xA0" "1.2 » contient un espace en début de valeur — décale le contenu dans "
                           "le champ"}));
         }},
        {{"--tya", "-X", "--tyax", "-Y"},
         [](const CliCommand& c) {
             // Of --tya and --tyax, the later one sets the antenna type, and tya_forced tells
             // whether that was --tyax.
             EXPECT_EQ(c.cfg.ant_type, "Y");
             EXPECT_EQ(c.tya_forced, true);
         }},
        {{"--tyax", "-Y", "--tya", "-X"},
         [](const CliCommand& c) {
             EXPECT_EQ(c.cfg.ant_type, "X");
             EXPECT_EQ(c.tya_forced, false);
         }},
        {{"--adh", "-99.9999", "--ade", "-0.02", "--adn", "-0,0201"},
         [](const CliCommand& c) {
             // 99.9999 is accepted as the height. "0,0201" reads with its comma as 0.0201, which
             // is above 0.020 and so warns, while 0.02 itself does not.
             EXPECT_EQ(c.cfg.delta_h, 99.9999);
             EXPECT_EQ(c.cfg.delta_e, 0.02);
             EXPECT_EQ(c.cfg.delta_n, 0.0201);
             EXPECT_EQ(c.ws_warnings,
                       (std::vector<std::string>{"The N offset (0.0201 m) exceeds 20 mm.\nPlease check the value."}));
         }},
        {{"--adn", "--0.03", "--ade", "-0.05"},
         [](const CliCommand& c) {
             // "--0.03" strips to -0.03, shown with four decimals as -0.0300. 0.05 still passes
             // but with a warning, and warnings keep the order of the command.
             EXPECT_EQ(c.ws_warnings, (std::vector<std::string>{
                                          "The N offset (-0.0300 m) exceeds 20 mm.\nPlease check the value.",
                                          "The E offset (0.0500 m) exceeds 20 mm.\nPlease check the value."}));
         }},
        {{"--adh", "-1,5"}, [](const CliCommand& c) { EXPECT_EQ(c.cfg.delta_h, 1.5); }},
        {{"--adh", "--2"}, [](const CliCommand& c) { EXPECT_EQ(c.cfg.delta_h, -2.0); }},
        {{"--adh", "--0"},
         [](const CliCommand& c) {
             ASSERT_TRUE(c.cfg.delta_h);
             // The stripped text "-0" reads as negative zero and keeps its sign bit.
             EXPECT_TRUE(*c.cfg.delta_h == 0.0 && std::signbit(*c.cfg.delta_h));
         }},
        {{"--wip", "--int", "-0,5"},
         [](const CliCommand& c) {
             EXPECT_EQ(c.cfg.interval, 0.5);
             // The tokens are --wip at 0, --int at 1 and its value at 2, so pos_int is 3.
             EXPECT_EQ(c.pos_int, 3u);  // the index after the value
         }},
        {{"--int", "-1_0", "--ade", "- 2e-2 "}, [](const CliCommand& c) {
             // An underscore between digits is dropped, so "1_0" gives 10, and the spaces around
             // "2e-2" are trimmed.
             EXPECT_EQ(c.cfg.interval, 10.0);
             EXPECT_EQ(c.cfg.delta_e, 0.02);
         }},
        {{"--tfo", "-2026-03-12"},
         [](const CliCommand& c) {
             // The bare ten-character date lands in tfo_date_only and leaves time_first empty;
             // pos_tfo is 2, the index after the value.
             EXPECT_EQ(c.cfg.tfo_date_only, DateTime::from_fields(2026, 3, 12));
             EXPECT_FALSE(c.cfg.time_first);
             EXPECT_EQ(c.pos_tfo, 2u);
         }},
        {{"--tfo", "-2026-3-12", "--tlo", "- 2026-03-13 "},
         [](const CliCommand& c) {
             // A one-digit month, or spaces around the text, make a moment rather than a whole
             // day, so both bounds go to time_first and time_last.
             EXPECT_EQ(c.cfg.time_first, DateTime::from_fields(2026, 3, 12));  // a moment, not a whole day
             EXPECT_EQ(c.cfg.time_last, DateTime::from_fields(2026, 3, 13));
             EXPECT_FALSE(c.cfg.tfo_date_only || c.cfg.tlo_date_only);
         }},
        {{"--tfo", "-2026-03-12", "--tfo", "-2026-03-12T10:00:00"},
         [](const CliCommand& c) {
             // The later --tfo sets time_first but does not clear the whole-day date of the first
             // one.
             EXPECT_TRUE(c.cfg.tfo_date_only);
             EXPECT_EQ(c.cfg.time_first, DateTime::from_fields(2026, 3, 12, 10));
         }},
        {{"--xyz", "-(3381677.0832 4910158.6366 -2258516.1187)", "--wip"},
         [](const CliCommand& c) {
             EXPECT_EQ(c.cfg.xyz, (std::array<double, 3>{3381677.0832, 4910158.6366, -2258516.1187}));
             EXPECT_TRUE(c.force_wipe);
         }},
        {{"--xyz", "-(3381677,0832", "4910158,6366", "-2258516,1187)", "--kml"},
         [](const CliCommand& c) {
             // The bracketed position may span tokens, with comma decimals, up to the token ending
             // with ")"; the --kml after it is parsed normally.
             EXPECT_EQ(c.cfg.xyz, (std::array<double, 3>{3381677.0832, 4910158.6366, -2258516.1187}));
             EXPECT_EQ(c.kml_jobs.size(), 1u);
         }},
        {{"--xyz", "-(", "1", "2.5e1", "3", ")", "--xyz", "-(4\t5 6)"},
         [](const CliCommand& c) { EXPECT_EQ(c.cfg.xyz, (std::array<double, 3>{4, 5, 6})); }},
        {{"--kml", "--kmz", "-Leve", "--kml", "--kml"},
         [](const CliCommand& c) {
             // Every --kml or --kmz adds a job in command order, repeats included; only --kmz
             // takes a name here, "Leve".
             EXPECT_EQ(c.kml_jobs, (std::vector<KmlJob>{{"kml", std::nullopt},
                                                        {"kmz", "Leve"},
                                                        {"kml", std::nullopt},
                                                        {"kml", std::nullopt}}));
         }},
        {{"--del", "-g05", "--DEL", "-r", "--del", "-G05", "--del", "-G"},
         [](const CliCommand& c) {
             // Switch and value are both case-insensitive, so "g05" and "G05" collapse into one
             // satellite and "r" becomes the system R.
             EXPECT_EQ(c.disabled_sats, (std::set<std::string>{"G05"}));
             EXPECT_EQ(c.disabled_sys, (std::set<std::string>{"G", "R"}));
         }},
        {{"--dmsw", "--DDG", "-59", "--ddw", "-44", "--dmsg", "-58", "--ddw", "--kml"},
         [](const CliCommand& c) {
             // Each coordinate switch records its name in capitals and a separator from its code:
             // 59 gives ';', 44 gives ',', 58 gives ':', and no code gives a space.
             EXPECT_EQ(c.dms_dd_jobs,
                       (std::vector<DmsDdJob>{{"DMSW", ' '}, {"DDG", ';'}, {"DDW", ','}, {"DMSG", ':'}, {"DDW", ' '}}));
             EXPECT_EQ(c.kml_jobs.size(), 1u);
         }},
    };
    for (const auto& r : cases) {
        std::string shown;
        for (const auto& a : r.args) shown += "[" + a + "] ";
        // The bracketed token list labels each failure so that empty values and spaces stay
        // visible.
        SCOPED_TRACE(shown);
        r.check(parse_cli_tokens(r.args));
    }
}

// Accepted forms put T, t or blanks between date and time, and allow a compact digit form,
// one-digit fields and up to six fractional digits, printed with six decimals. Refused are
// impossible dates, second 60, seven fractional digits, a comma fraction, year 0, a non-leap 29
// February, a trailing T, slashes and 15 digits.
TEST(CliParse, DateTimeForms) {
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"2026-03-12T17:18:25.32", "2026-03-12 17:18:25.320000"},
        {"2026-03-12 17:18:25.32", "2026-03-12 17:18:25.320000"},
        {"2026-03-12 \t 17:18:25", "2026-03-12 17:18:25"},
        {"20260312171825.32", "2026-03-12 17:18:25.320000"},
        {"20260312171825", "2026-03-12 17:18:25"},
        {"2026-03-12t17:18:25", "2026-03-12 17:18:25"},
        {"2026-03-12T17:18:25.000005", "2026-03-12 17:18:25.000005"},
        {"2026-3-2T7:8:9", "2026-03-02 07:08:09"},
        {"2026-03- 2 07:08:09", "2026-03-02 07:08:09"},
        {"2026312171825", "2026-03-12 17:18:25"},  // single-digit month: one reading uses every character
        {"  2024-02-29  ", "2024-02-29 00:00:00"},
    };
    for (const auto& [text, want] : accepted) EXPECT_EQ(_cli_parse_datetime(text).to_string(), want) << text;
    for (const char* text : {"2026-02-30T00:00:00", "2026-03-12T17:18:60", "2026-03-12T17:18:25.1234567",
                             "2026-03-12T17:18:25,5", "0000-01-01T00:00:00", "2025-02-29", "2026-03-12T", "",
                             "2026/03/12", "202603121718256"})
        EXPECT_THROW(_cli_parse_datetime(text), CliError) << text;
}

TEST(CliParse, NumbersAndTargetList) {
    // Surrounding spaces are trimmed and single underscores between digits dropped, so " 1_000.5 "
    // reads as 1000.5. Doubled, leading, trailing or dot-adjacent underscores, hex and commas read
    // as nothing.
    EXPECT_EQ(cli_read_number(" 1_000.5 ", false, NonFinite::refuse), 1000.5);
    for (const char* bad : {"1__0", "_1", "1_", "1_.5", "", "1.2.3", "0x10", "1,5"})
        EXPECT_FALSE(cli_read_number(bad, false, NonFinite::accept)) << bad;
    // With NonFinite::accept, "NaN" reads as NaN and the overflowing 1e400 as infinity. With
    // NonFinite::refuse and true as second argument, the same kind of text reads as nothing.
    EXPECT_TRUE(std::isnan(*cli_read_number("NaN", false, NonFinite::accept)));
    EXPECT_TRUE(std::isinf(*cli_read_number("1e400", false, NonFinite::accept)));
    for (const char* nonfinite : {"nan", "-inf", "Infinity", "1e400"})
        EXPECT_FALSE(cli_read_number(nonfinite, true, NonFinite::refuse)) << nonfinite;
    const double targets[] = {4.02, 2.1, 3.0, 2.11, 4.0};
    // The targets come back sorted ascending, each with two decimals, joined by ", ".
    EXPECT_EQ(_cli_targets_str(targets), "2.10, 2.11, 3.00, 4.00, 4.02");
}

// The source must exist, so a one-byte file is written first.
TEST(CliCrossChecks, AcceptedCommandsSettleTheConversionAndTheDestination) {
    kelvora::testing::TempDir dir;
    const std::string src = (dir / "site.rnx").string();
    kelvora::testing::write_file(src, "x");
    auto checked = [&](Args args) {
        // "--in" and the dash-prefixed source go in front, shifting every recorded position by
        // two.
        args.insert(args.begin(), {"--in", "-" + src});
        CliCommand c = parse_cli_tokens(args);
        cli_cross_checks(c);
        return c;
    };
    auto c = checked({"--int", "-30", "--tfo", "-2026-03-12", "--tlo", "-2026-03-13", "--tfo+", "--tlo+"});
    // Time bounds and an interval alone settle no conversion target.
    EXPECT_FALSE(c.rnx_target_version);

    // The name given to --rnx becomes the --out destination, and --rnx leaves rnx_force false.
    c = checked({"--rnx", "-2.11", "-Sh\"ort"});  // a conversion name is not checked for quotes
    EXPECT_EQ(c.out_path, "Sh\"ort");
    EXPECT_EQ(c.rnx_target_version, 2.11);
    EXPECT_FALSE(c.rnx_force);

    // --rnxx sends its name to the --outx destination instead, leaves out_path empty and sets
    // rnx_force.
    c = checked({"--rnxx", "-3.04", "-Short"});
    EXPECT_EQ(c.outx_path, "Short");
    EXPECT_FALSE(c.out_path);
    EXPECT_EQ(c.rnx_target_version, 3.04);
    EXPECT_TRUE(c.rnx_force);

    c = checked({"--rnx", "-2.11", "--out", "-x"});
    EXPECT_EQ(c.out_path, "x");
    c = checked({"--tfo", "-2026-03-12", "--tfo+", "--outx"});
    EXPECT_EQ(c.outx_path, "");
    // After the two prepended tokens, --tfo is token 2 and its value token 3, so pos_tfo is 4, and
    // --tfo+ also sits at index 4.
    EXPECT_EQ(c.pos_tfo, 4u);
    EXPECT_EQ(c.pos_tfo_plus, 4u);  // equal positions are in order
}

// run_cli in this process: the commands that start-up never hands over as they stand (no switch first).
TEST(CliRun, CommandsWithoutALeadingSwitch) {
    // Only --help, wherever it stands, ends the run with code 0 and prints the help plus a line
    // end. An empty command reports the missing --in, and a first token that is no switch, even
    // "-help", is an unknown command.
    settings::set_lang("en");
    struct Case {
        Args args;
        int code;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{}, 1, "", "Erreur : --in est obligatoire\n"},
        {{"-help"}, 1, "", "Erreur : Commande inconnue : « -help »\n"},
        {{"site.rnx", "--mna", "-A"}, 1, "", "Erreur : Commande inconnue : « site.rnx »\n"},
        {{"--bogus", "--help"}, 0, cli_help_text("en") + "\n", ""},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStdout();
        ::testing::internal::CaptureStderr();
        int code = run_cli(c.args);
        // stdout is flushed so that text still buffered by the C stream is in the capture.
        std::fflush(stdout);
        std::string out = ::testing::internal::GetCapturedStdout();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(err, c.err);
    }
}

}  // namespace
}  // namespace kelvora::cli
