// The command-line executable on small files of our own: destinations and output decisions, reading the
// source and the conversion target, checks against the file, the editing pipeline with its removals,
// writing, and the position exports. Each run gets its own HOME so that the data folder is a temporary one.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bench/rinex_generator.hpp"
#include "test_support.hpp"

namespace kelvora::cli {
namespace {

namespace fs = std::filesystem;
using kelvora::testing::read_file;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;

// Runs the kelvora-cli binary as a child process over RINEX texts built in memory, then compares
// its exit code, standard output, standard error and the files it left in the data folder with
// exact expected text. The builders rinex3, rinex2 and with_marker assemble header lines through
// hl, which forwards to header_line. CliFileRun writes each text into a fresh TempDir with src,
// starts the binary through run with a fixed environment, and lists what a run left behind with
// data_files. Most tests loop over a table of cases that share one source, so an earlier case can
// create a file that a later one runs into. CliFidelity adds copies of files from the test data
// folder and a scanner for epoch lines.
std::string hl(const std::string& value, const std::string& label) { return kelvora::testing::header_line(value, label); }

// A RINEX 3.04 file: GPS, Galileo and GLONASS declared, four epochs 30 s apart (the last one GPS only),
// an event block between the second and third epoch.
std::string rinex3(const std::string& version = "3.04", bool with_xyz = true) {
    // Header lines are concatenated in this order. The version string goes into the first line, so
    // the same builder also produces the 4.01 source used to test conversion targets.
    std::string h = hl("     " + version + "           OBSERVATION DATA    M", "RINEX VERSION / TYPE") +
                    hl("prog                run by              20260312 000000 UTC", "PGM / RUN BY / DATE") +
                    hl("SITE", "MARKER NAME") + hl("20                  ANTTYPE", "ANT # / TYPE");
    // This line is left out when with_xyz is false. The exports that need a position then have
    // none to read unless --xyz supplies one.
    if (with_xyz) h += hl("  4201577.2090   189859.9170  4779064.7610", "APPROX POSITION XYZ");
    h += hl("        1.5000        0.0000        0.0000", "ANTENNA: DELTA H/E/N") +
         hl("G    2 C1C L1C", "SYS / # / OBS TYPES") + hl("E    2 C1C L1C", "SYS / # / OBS TYPES") +
         hl("R    2 C1C L1C", "SYS / # / OBS TYPES") + hl("    30.000", "INTERVAL") +
         hl("  2026     3    12    10     0    0.0000000     GPS", "TIME OF FIRST OBS") +
         hl("  2026     3    12    10     1   30.0000000     GPS", "TIME OF LAST OBS") + hl("     4", "# OF EPOCHS") +
         hl("", "END OF HEADER");
    // A record line is the satellite, two blanks, the code value, three blanks and the phase
    // value, ended by a newline.
    auto rec = [](const std::string& sat, const std::string& c, const std::string& l) {
        return sat + "  " + c + "   " + l + "\n";
    };
    std::string b;
    // Each epoch line carries flag 0 and a satellite count equal to the number of records that
    // follow it, here three.
    b += "> 2026 03 12 10 00  0.0000000  0  3\n" + rec("G05", "20000000.001", "100000000.001") +
         rec("E11", "21000000.001", "110000000.001") + rec("R07", "22000000.001", "120000000.001");
    b += "> 2026 03 12 10 00 30.0000000  0  3\n" + rec("G05", "20000000.002", "100000000.002") +
         rec("E11", "21000000.002", "110000000.002") + rec("R07", "22000000.002", "120000000.002");
    // Flag 4 with a count of 1 announces one following header line, a COMMENT, instead of
    // satellite records. It sits at 10:00:45, off the 30 s grid, and is not counted among the four
    // epochs of the header.
    b += "> 2026 03 12 10 00 45.0000000  4  1\n" + hl("EVENT", "COMMENT");
    // GLONASS is absent from this epoch, so the count drops to 2.
    b += "> 2026 03 12 10 01  0.0000000  0  2\n" + rec("G05", "20000000.003", "100000000.003") +
         rec("E11", "21000000.003", "110000000.003");
    // G07 appears only here and is the only satellite of the last epoch. Deleting G07 therefore
    // removes the whole epoch, and a window starting at 10:01:30 keeps GPS alone.
    b += "> 2026 03 12 10 01 30.0000000  0  1\n" + rec("G07", "20000000.004", "100000000.004");
    return h + b;
}

// A RINEX 2.11 GPS file without INTERVAL line, epochs 30 s apart.
std::string rinex2() {
    // With no INTERVAL line, the 30 s that the checks report for this file has to come from the
    // spacing of its epochs.
    std::string h = hl("     2.11           OBSERVATION DATA    G (GPS)", "RINEX VERSION / TYPE") +
                    hl("OLD2", "MARKER NAME") + hl("  4201577.2090   189859.9170  4779064.7610", "APPROX POSITION XYZ") +
                    hl("     2    C1    L1", "# / TYPES OF OBSERV") +
                    hl("  2026     3    12    10     0    0.0000000     GPS", "TIME OF FIRST OBS") +
                    hl("", "END OF HEADER");
    std::string b;
    // i / 2 gives minutes 0, 0, 1, 1 and (i % 2) * 30 gives seconds 0, 30, 0, 30, so the epochs
    // are 10:00:00, 10:00:30, 10:01:00 and 10:01:30. Each has flag 0 and lists G05 and G07 on the
    // epoch line.
    for (int i = 0; i < 4; ++i) {
        char line[100];
        std::snprintf(line, sizeof line, " 26  3 12 10 %2d %10.7f  0  2G05G07\n", i / 2, (i % 2) * 30.0);
        b += line;
        // The last digit of every value is i, so the records of each epoch differ. For i = 2 the
        // first value is 20000000.002.
        b += "  20000000.00" + std::to_string(i) + "   100000000.00" + std::to_string(i) + "\n";
        b += "  20000001.00" + std::to_string(i) + "   100000001.00" + std::to_string(i) + "\n";
    }
    return h + b;
}

// A switch value: the convention dash, then the text.
std::string dash(const std::string& v) {
    // Option values on this command line carry a leading dash. A path /x/site.rnx is passed as
    // -/x/site.rnx, and a negative height -0.5 as --0.5.
    std::string s(1, '-');
    s += v;
    return s;
}

// The exit code and the two captured streams of one run of the binary.
struct RunResult {
    int code;
    std::string out, err;
};

// One folder for the sources and a HOME of its own: its data folder is <home>/Documents/Kelvora/Datas.
class CliFileRun : public ::testing::Test {
protected:
    // Member initializers run in declaration order, so dir has to stay declared before home and
    // datas, which are derived from it.
    TempDir dir;
    fs::path home = dir / "home";
    // Nothing in the fixture creates this folder. A refused run that leaves it absent still gives
    // an empty data_files().
    fs::path datas = home / "Documents" / "Kelvora" / "Datas";

    // Only home/Documents is created. The data folder below it is left to the program, and tests
    // that need a file there beforehand create the folder themselves.
    void SetUp() override { fs::create_directories(home / "Documents"); }

    // Writes text under dir and returns its full path. A second call with the same name overwrites
    // the earlier file.
    std::string src(const std::string& name, const std::string& text) {
        write_file(dir / name, text);
        return (dir / name).string();
    }

    // The binary path becomes argv[0]. HOME and XDG_CONFIG_HOME point into the temporary home.
    // LANG is French while LC_ALL, LC_MESSAGES and LANGUAGE are empty, so LANG decides the
    // language and the messages match the French strings expected below.
    RunResult run(std::vector<std::string> args) {
        args.insert(args.begin(), kelvora::testing::bin_path("kelvora-cli").string());
        auto r = kelvora::testing::run_process(
            args, {{"HOME", home.string()}, {"LC_ALL", ""}, {"LANGUAGE", ""}, {"LC_MESSAGES", ""}, {"LANG", "fr_FR.UTF-8"},
                   {"XDG_CONFIG_HOME", (home / ".config").string()}});
        return {r.exit_code, r.out, r.err};
    }

    // Names are sorted so that a comparison with an expected vector does not depend on directory
    // order. A missing folder gives an empty vector.
    std::vector<std::string> data_files() const {
        std::vector<std::string> names;
        if (fs::exists(datas))
            for (const auto& e : fs::directory_iterator(datas)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(CliFileRun, DestinationRulesAndOutputDecisions) {
    const std::string s = src("site.rnx", rinex3());
    fs::create_directories(dir / "sub");
    struct Case {
        std::vector<std::string> args;
        // A non-empty path is checked both in the "Fichier écrit" line and on disk.
        std::string written;  // path of the output, or "" when no RINEX file is written
    };
    // In order: an edit alone writes <stem>_edited plus the source suffix into the data folder. A
    // bare name gets .rnx. A path whose parent exists is used as given. A path whose parent is
    // missing falls back to the data folder under its file name. An existing folder gives a .rnx
    // file beside it. --ddw alone, or no option at all, writes no RINEX.
    const std::vector<Case> cases = {
        {{"--mna", "-X"}, (datas / "site_edited.rnx").string()},
        {{"--out", "-result"}, (datas / "result.rnx").string()},
        {{"--out", "-result.obs"}, (datas / "result.obs").string()},
        {{"--out", dash((dir / "sub" / "r.rnx").string())}, (dir / "sub" / "r.rnx").string()},
        {{"--out", dash((dir / "nosub" / "r2.rnx").string())}, (datas / "r2.rnx").string()},
        {{"--out", dash((dir / "sub").string())}, (dir / "sub.rnx").string()},  // a folder names a file beside it
        {{"--ddw"}, ""},
        {{}, ""},
    };
    // The cases run in order against one source. The first one leaves site_edited.rnx behind,
    // which the refusal below depends on.
    for (const auto& c : cases) {
        std::vector<std::string> args{"--in", dash(s)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run(args);
        ASSERT_EQ(r.code, 0) << r.err;
        if (c.written.empty()) {
            // The output is checked only for the absence of the written-file line, not for being
            // empty.
            EXPECT_EQ(r.out.find("Fichier écrit"), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.out.find("Fichier écrit : " + c.written + "\n"), std::string::npos) << r.out;
            EXPECT_TRUE(fs::is_regular_file(c.written)) << c.written;
        }
    }
    // a name without suffix takes the source's and says so first
    auto again = run({"--in", dash(s), "--outx", "-result"});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(again.out.starts_with("Extension absente de la destination — reprise du fichier source : " +
                                      (datas / "result.rnx").string() + "\n"))
        << again.out;
    // an existing output is refused unless forced, with the hint of the command form
    auto refused = run({"--in", dash(s), "--mna", "-X"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(refused.err, "Erreur : Le fichier de destination existe déjà (utiliser --outx pour forcer l'écrasement) : " +
                               (datas / "site_edited.rnx").string() + "\n");
    // --outx without a value forces the overwrite while the destination stays the default one.
    EXPECT_EQ(run({"--in", dash(s), "--mna", "-X", "--outx"}).code, 0);
}

// Every case here must exit with code 1, print nothing on standard output and leave the data
// folder empty.
TEST_F(CliFileRun, RefusalsBeforeTheSourceIsReadOrWritten) {
    const std::string s = src("site.rnx", rinex3());
    const std::string s4 = src("v4.rnx", rinex3("4.01"));
    const std::string s2 = src("v2.11o", rinex2());
    const std::string empty = src("empty.rnx", "");
    // This source holds only the version line, so reading it stops at the missing END OF HEADER.
    const std::string no_end = src("noend.rnx", hl("     3.04           OBSERVATION DATA    M", "RINEX VERSION / TYPE"));
    // Messages about the source are prefixed with its bracketed path. Invalid destination names
    // and reading failures carry no prefix.
    const std::string in = "[" + s + "] ";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // The second case also has a reversed time window, yet it reports the invalid name, so names
    // are checked before the window. --rnx -3.0399 rounds to 3.04, equal to the source, and is
    // refused as not strictly lower. -5 is echoed as -5.0. For the 4.01 source, 3.06 is outside
    // the listed versions. The --del case counts four starting epochs, not the event block.
    const std::vector<Case> cases = {
        {{"--in", dash(s), "--out", "-x?.rnx"},
         "Nom de destination invalide : « x?.rnx » contient un caractère interdit dans un nom de fichier"},
        {{"--in", dash(s), "--outx", "-a|b", "--tfo", "-2026-03-12T11:00:00", "--tlo", "-2026-03-12T10:00:00"},
         "Nom de destination invalide : « a|b » contient un caractère interdit dans un nom de fichier"},
        {{"--in", dash(s), "--tfo", "-2026-03-12T11:00:00", "--tlo", "-2026-03-12T10:00:00"},
         in + "--tfo (2026-03-12 11:00:00) postérieur à --tlo (2026-03-12 10:00:00) : plage temporelle vide"},
        {{"--in", dash(empty), "--mna", "-X"}, "Lecture RINEX impossible : Label 'RINEX VERSION / TYPE' not found."},
        {{"--in", dash(no_end)}, "Lecture RINEX impossible : Label 'END OF HEADER' not found."},
        // the target is rounded to two decimals before it is tested
        {{"--in", dash(s), "--rnx", "-3.0399"},
         in + "--rnx -3.04 : la version cible doit être strictement inférieure à la version source (3.04)"},
        {{"--in", dash(s), "--rnx", "-5"},
         in + "--rnx -5.0 : la version cible doit être strictement inférieure à la version source (3.04)"},
        {{"--in", dash(s4), "--rnxx", "-3.06"},
         "[" + s4 + "] --rnxX -3.06 : version cible non gérée par ce moteur de conversion. Versions acceptées : 2.10, "
                    "2.11, 3.00, 3.01, 3.02, 3.03, 3.04, 3.05, 4.00, 4.01, 4.02"},
        {{"--in", dash(s2), "--rnx", "-2.11"},
         "[" + s2 + "] --rnx -2.11 : la version cible doit être strictement inférieure à la version source (2.11)"},
        // against the file
        {{"--in", dash(s), "--int", "-45"}, in + "INTERVAL 45.000 s n'est pas multiple de 30.000 s"},
        {{"--in", dash(s), "--int", "-15"}, in + "INTERVAL 15.000 s < intervalle origine 30.000 s"},
        {{"--in", dash(s2), "--int", "-45"}, "[" + s2 + "] INTERVAL 45.000 s n'est pas multiple de 30.000 s"},
        {{"--in", dash(s), "--tfo", "-2026-03-13"}, in + "--tfo -2026-03-13 : aucune epoch trouvée ce jour-là dans le fichier"},
        {{"--in", dash(s), "--tlo", "-2026-03-12T10:00:30.5"},
         in + "--tlo : fraction de seconde sans effet — l'intervalle natif du fichier (30.000 s) est entier, aucune "
              "epoch ne peut tomber sur une fraction de seconde"},
        {{"--in", dash(s2), "--mty", "-GEODETIC"},
         "[" + s2 + "] --mty : MARKER TYPE n'existe pas en RINEX 2.11 (2.11) — champ réservé à RINEX 3/4"},
        {{"--in", dash(s), "--del", "-G", "--del", "-E", "--del", "-R"},
         in + "Aucune époque restante après filtrage (4 au départ) — constellations supprimées=['E', 'G', 'R']. "
              "Fichier de sortie NON écrit."},
    };
    // Streaming c.args[2] names the option under test when an assertion fails.
    for (const auto& c : cases) {
        auto r = run(c.args);
        // The whole of standard error must be the single "Erreur : " line with its trailing
        // newline.
        EXPECT_EQ(r.err, "Erreur : " + c.err + "\n") << c.args[2];
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.out, "");
        // An empty list shows that no output, and no partial or temporary file, was created before
        // the refusal.
        EXPECT_EQ(data_files(), std::vector<std::string>{}) << c.args.back();
    }
}

TEST_F(CliFileRun, ExportRefusalsComeBeforeTheRinexOutputIsWritten) {
    const std::string no_xyz = src("noxyz.rnx", rinex3("3.04", false));
    const std::string s = src("site.rnx", rinex3());
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    // Each case asks for a RINEX edit with --mna, so an output would normally be written. The
    // empty data folder shows that the export checks run first. In the second case, --kml -ok is
    // accepted and only the quote inside the --kmz value is refused.
    const std::vector<Case> cases = {
        {{"--in", dash(no_xyz), "--mna", "-X", "--kml"},
         "Position XYZ inconnue (absente de l'en-tête et non fournie via --xyz) : --kml, --kmz et "
         "--dmsw/--dmsg/--ddw/--ddg impossibles"},
        {{"--in", dash(s), "--mna", "-X", "--kml", "-ok", "--kmz", "-a\"b"},
         "--kmz contient un guillemet (\") au milieu du nom : « a\"b ». Vérifiez qu'il n'y en a qu'un seul en début et "
         "un seul en fin de valeur."},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.err, "Erreur : " + c.err + "\n");
        EXPECT_EQ(r.code, 1);
        // The same check also covers --kml -ok: its file must not exist either.
        EXPECT_EQ(data_files(), std::vector<std::string>{});
    }
}

TEST_F(CliFileRun, WarningsAndValuesTakenFromTheFile) {
    const std::string s = src("site.rnx", rinex3());
    // Warnings name the source in brackets and go to standard error.
    const std::string warn = "Avertissement [" + s + "] : ";
    struct Case {
        std::vector<std::string> args;
        std::string out, err;
        std::vector<std::string> lines;  // header lines the output must hold
    };
    // --ade and --adh alone keep N at 0.0000 from the file and give H -0.5 and E 0.01. A --tya
    // value equal to the file's apart from a trailing blank raises no warning, a change of case
    // does, and the forcing form --tyax stays silent. With --wip, the window from 10:01:30 keeps
    // one epoch with GPS only, so E and R are purged from the header.
    const std::vector<Case> cases = {
        // whole days: the earliest and latest observation epochs of the day
        {{"--tfo", "-2026-03-12", "--tlo", "-2026-03-12"},
         "",
         "",
         {hl("  2026     3    12    10     0    0.0000000     GPS", "TIME OF FIRST OBS"),
          hl("  2026     3    12    10     1   30.0000000     GPS", "TIME OF LAST OBS")}},
        // an antenna offset alone keeps the file's other two
        {{"--ade", "-0.01", "--adh", "--0.5"},
         "",
         warn + "--adh négatif (-0.5000 m) — hauteur d'antenne inhabituelle, vérifiez qu'il ne s'agit pas d'une erreur "
                "de signe\n",
         {hl("       -0.5000        0.0100        0.0000", "ANTENNA: DELTA H/E/N")}},
        {{"--tya", "-ANTTYPE "}, "", "", {}},
        {{"--tya", "-anttype"}, "", warn + "--tya : changement de type d'antenne détecté (« ANTTYPE » → « anttype »)\n", {}},
        {{"--tyax", "-OTHER"}, "", "", {}},
        // a window that leaves declared constellations without data, purged by --wip
        {{"--tfo", "-2026-03-12T10:01:30", "--wip"},
         "Époques conservées : 1/4\nConstellation purgée (déclarée mais vide) : E (Galileo)\n"
         "Constellation purgée (déclarée mais vide) : R (GLONASS)\n",
         warn + "constellation E (Galileo) absente du fichier — rien à supprimer\n" + warn +
             "constellation R (GLONASS) absente du fichier — rien à supprimer\n",
         {hl("G    2 C1C L1C", "SYS / # / OBS TYPES"), hl("     1", "# OF EPOCHS")}},
        {{"--tlo", "-2026-03-12T09:00:00", "--tfo+"},
         "",
         warn + "plage --tfo---tlo demandée (2026-03-12 10:00:00 → 2026-03-12 09:00:00) hors de la plage réelle du fichier "
                "(2026-03-12 10:00:00 → 2026-03-12 10:01:30)\n",
         {}},
    };
    // n numbers the outputs w0.rnx, w1.rnx and so on, so no case needs --outx.
    int n = 0;
    for (const auto& c : cases) {
        std::string out_name(1, 'w');
        out_name += std::to_string(n++);
        out_name += ".rnx";
        std::vector<std::string> args{"--in", dash(s)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"--out", dash(out_name)});
        auto r = run(args);
        // Every case has at least two arguments, the option and its value, and these label the
        // failure messages.
        const std::string shown = c.args[0] + " " + c.args[1];
        // Only the last case starts with --tlo. Its window ends before the file begins, so the run
        // fails after the warning, and only the start of standard error is compared.
        if (c.args[0] == "--tlo") {  // the window misses the file: nothing left
            EXPECT_EQ(r.code, 1) << shown;
            EXPECT_TRUE(r.err.starts_with(c.err)) << r.err;
            continue;
        }
        ASSERT_EQ(r.code, 0) << shown << r.err;
        // Standard output must be exactly the case's report lines followed by the written-file
        // line.
        EXPECT_EQ(r.out, c.out + "Fichier écrit : " + (datas / out_name).string() + "\n") << shown;
        EXPECT_EQ(r.err, c.err) << shown;
        const std::string text = read_file(datas / out_name);
        // Each expected header line must appear somewhere in the output as a whole padded line.
        for (const auto& line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << shown << "\n" << line;
    }
}

TEST_F(CliFileRun, ImplausiblePositionWarnsForTheOutputAndRefusesTheExports) {
    const std::string s = src("site.rnx", rinex3());
    const std::string too_small = "⚠ Distance au centre de la Terre trop faible (";
    // exports asked: refused before anything is written
    auto refused = run({"--in", dash(s), "--xyz", "-(0 0 0)", "--mna", "-X", "--kml"});
    EXPECT_EQ(refused.code, 1);
    EXPECT_TRUE(refused.err.starts_with("Avertissement [" + s + "] : " + too_small)) << refused.err;
    // The error comes on a later line, so the search includes the newline before "Erreur".
    EXPECT_NE(refused.err.find("\nErreur : [" + s + "] " + too_small), std::string::npos) << refused.err;
    EXPECT_EQ(data_files(), std::vector<std::string>{});
    // no export: only a warning, and the output carries the position
    auto written = run({"--in", dash(s), "--xyz", "-(0 0 0)", "--out", "-o.rnx"});
    EXPECT_EQ(written.code, 0) << written.err;
    EXPECT_TRUE(written.err.starts_with("Avertissement [" + s + "] : " + too_small)) << written.err;
    EXPECT_NE(read_file(datas / "o.rnx").find("        0.0000        0.0000        0.0000"), std::string::npos);
    // a position read from the header is not checked unless it is exported
    const std::string far = src("far.rnx", [] {
        std::string t = rinex3();
        t.replace(t.find("  4201577.2090"), 14, "  9201577.2090");
        return t;
    }());
    // With no --xyz and no export the far position is never checked, so standard error stays
    // empty.
    auto header_only = run({"--in", dash(far), "--mna", "-Y", "--out", "-f.rnx"});
    EXPECT_EQ(header_only.code, 0);
    EXPECT_EQ(header_only.err, "");
}

TEST_F(CliFileRun, PipelineReportsRemovalsAndKeepsTheHeaderInStepWithTheBody) {
    const std::string s = src("site.rnx", rinex3());
    // -60 keeps 10:00:00 and 10:01:00 and drops 10:00:30 and 10:01:30, hence 2/4. R07 is the only
    // GLONASS satellite in the file, so deleting it empties R as a whole.
    auto r = run({"--in", dash(s), "--int", "-60", "--del", "-E", "--del", "-R07", "--out", "-o.rnx"});
    ASSERT_EQ(r.code, 0) << r.err;
    // The report lists the kept epochs, then the constellation emptied by single deletions, then
    // the removed constellations in letter order, then the removed satellites.
    EXPECT_EQ(r.out, "Époques conservées : 2/4\n"
                     "Constellation R (GLONASS) : tous ses satellites ont été supprimés individuellement — en-tête "
                     "nettoyé comme pour --del -R\n"
                     "Constellation supprimée : E (Galileo)\n"
                     "Constellation supprimée : R (GLONASS)\n"
                     "Satellite supprimé : R07\n"
                     "Fichier écrit : " + (datas / "o.rnx").string() + "\n")
        << r.out;
    EXPECT_EQ(r.err, "");
    const std::string out = read_file(datas / "o.rnx");
    EXPECT_EQ(out.find("E    2 C1C L1C"), std::string::npos);
    EXPECT_EQ(out.find("E11"), std::string::npos);
    EXPECT_EQ(out.find("R    2 C1C L1C"), std::string::npos);
    // With 10:01:30 thinned away, the last kept epoch at 10:01:00 becomes TIME OF LAST OBS.
    EXPECT_NE(out.find(hl("  2026     3    12    10     1    0.0000000     GPS", "TIME OF LAST OBS")), std::string::npos);
    EXPECT_NE(out.find(hl("     2", "# OF EPOCHS")), std::string::npos);
    // The satellite count on the epoch line drops from 2 to 1 once E11 is removed.
    EXPECT_NE(out.find("> 2026 03 12 10 01  0.0000000  0  1\nG05"), std::string::npos);  // E11 gone from its epoch

    // one satellite among several keeps its constellation; what is absent is only announced
    auto sats = run({"--in", dash(s), "--del", "-G07", "--del", "-C01", "--del", "-J", "--out", "-p.rnx"});
    ASSERT_EQ(sats.code, 0) << sats.err;
    EXPECT_EQ(sats.out, "Satellite supprimé : G07\nFichier écrit : " + (datas / "p.rnx").string() + "\n");
    EXPECT_EQ(sats.err, "Avertissement [" + s + "] : constellation J (QZSS) absente du fichier — rien à supprimer\n" +
                            "Avertissement [" + s + "] : satellite C01 absent du fichier — rien à supprimer\n");
    const std::string p = read_file(datas / "p.rnx");
    EXPECT_NE(p.find("G    2 C1C L1C"), std::string::npos);
    // The flag-4 event block survives a satellite deletion together with its COMMENT line.
    EXPECT_NE(p.find("> 2026 03 12 10 00 45.0000000  4  1\n"), std::string::npos);  // events stay
    EXPECT_EQ(p.find("G07"), std::string::npos);
    // The epoch at 10:01:30 held only G07, so it disappears and the count falls from 4 to 3.
    EXPECT_NE(p.find(hl("     3", "# OF EPOCHS")), std::string::npos);  // the epoch of G07 alone is gone
}

TEST_F(CliFileRun, OutputKeepsTheSourceLineEnding) {
    std::string crlf;
    // Every LF becomes CR LF, so the whole source, header and body, uses CRLF line ends.
    for (char ch : rinex3()) {
        if (ch == '\n') crlf.push_back('\r');
        crlf.push_back(ch);
    }
    const std::string s = src("crlf.rnx", crlf);
    auto r = run({"--in", dash(s), "--mna", "-NEW", "--out", "-o.rnx"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string out = read_file(datas / "o.rnx");
    std::string marker_line = hl("NEW", "MARKER NAME");
    // hl ends its line with '\n'. Turning that into '\r' and appending '\n' gives the CRLF form of
    // the edited line.
    marker_line.back() = '\r';
    marker_line.push_back('\n');
    EXPECT_NE(out.find(marker_line), std::string::npos);
    EXPECT_NE(out.find("\r\nG05  20000000.001"), std::string::npos);
    std::size_t lone_lf = 0;
    // Counts LFs not preceded by a CR. An LF at index 0 counts as lone, since there is nothing
    // before it.
    for (std::size_t i = 0; i < out.size(); ++i) lone_lf += out[i] == '\n' && (i == 0 || out[i - 1] != '\r');
    EXPECT_EQ(lone_lf, 0u);
}

TEST_F(CliFileRun, FailedWriteLeavesTheReplacedFileWhole) {
    const std::string s = src("site.rnx", rinex3());
    // A pre-existing o.rnx holding "OLD" has to survive the failed overwrite unchanged.
    fs::create_directories(datas);
    write_file(datas / "o.rnx", "OLD");
    // a file size limit makes the write fail after its first kilobyte
    auto r = kelvora::testing::run_process(
        {"bash", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" --in -\"$1\" --mna -NEW --outx -o.rnx",
         kelvora::testing::bin_path("kelvora-cli").string(), s},
        {{"HOME", home.string()}, {"LANG", "fr_FR.UTF-8"}, {"LC_ALL", ""}});
    EXPECT_EQ(r.exit_code, 1);
    // The failure is reported under the generic unexpected-error prefix with exit code 1.
    EXPECT_TRUE(r.err.starts_with("Erreur inattendue : ")) << r.err;
    EXPECT_EQ(read_file(datas / "o.rnx"), "OLD");
    EXPECT_EQ(data_files(), std::vector<std::string>{"o.rnx"});  // no temporary file left behind
}

// A header edit of a source of several MB, with "\r\n" or "\n" line ends, has its output's body copied
// while the source is read and checked. The output is the header the same edit gives a short file and
// the source's body byte for byte;
// a run refused after the source was read, or whose write fails, leaves no file behind.
TEST_F(CliFileRun, HeaderEditOfALargeSourceKeepsItsBodyByteForByte) {
    // Returns the offset just after the newline that ends the END OF HEADER line, or npos when the
    // label is absent.
    auto end_of_header = [](const std::string& text) {
        const std::size_t at = text.find("END OF HEADER");
        return at == std::string::npos ? at : text.find('\n', at) + 1;
    };
    // The header but for the lines that differ between two runs over two lengths of body.
    auto stable_header = [&](const std::string& text) {
        std::string out;
        // Walks the header line by line and keeps every line except the epoch count and the "File
        // modified by" line.
        for (std::size_t at = 0, end = end_of_header(text); at < end;) {
            const std::size_t next = text.find('\n', at) + 1;
            const std::string line = text.substr(at, next - at);
            if (line.find("# OF EPOCHS") == std::string::npos && line.find("File modified by") == std::string::npos)
                out += line;
            at = next;
        }
        return out;
    };
    bench::RinexGenOptions opt;
    // 6 << 20 is 6,291,456 bytes, a target of about 6 MiB.
    opt.target_bytes = std::uint64_t{6} << 20;
    bench::generate_rinex_obs(dir / "big.rnx", opt);
    // The same options are reused for each file. newline is reset to "\n" before the 2.11 file, so
    // only big_crlf.rnx uses CRLF.
    opt.newline = "\r\n";
    bench::generate_rinex_obs(dir / "big_crlf.rnx", opt);
    opt.newline = "\n";
    opt.version = 2.11;
    bench::generate_rinex_obs(dir / "big.11o", opt);
    fs::create_directories(datas);
    // o.rnx already exists, so both loop runs need --outx, and the failed write below has a
    // previous output to keep.
    write_file(datas / "o.rnx", "OLD");
    std::string out;
    // The CRLF file runs first. The final out is the LF file's output, which the failed write must
    // leave in place.
    for (const std::string name : {"big_crlf.rnx", "big.rnx"}) {
        SCOPED_TRACE(name);
        const std::string big = read_file(dir / name);
        const std::size_t body_at = end_of_header(big);
        // small.rnx keeps the header and the first epoch, up to and including the newline before
        // the second ">". With CRLF, the CR before that newline stays in the first epoch.
        const std::string small = src("small.rnx", big.substr(0, big.find("\n>", body_at + 1) + 1));
        auto r = run({"--in", dash((dir / name).string()), "--mna", "-NEW", "--adh", "-1.25", "--outx", "-o.rnx"});
        ASSERT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(run({"--in", dash(small), "--mna", "-NEW", "--adh", "-1.25", "--outx", "-small_o.rnx"}).code, 0);
        out = read_file(datas / "o.rnx");
        // The same edit must give the same header for 6 MiB and for one epoch, apart from the
        // epoch count and the modification line.
        EXPECT_EQ(stable_header(out), stable_header(read_file(datas / "small_o.rnx")));
        EXPECT_NE(out.find("NEW                                                         MARKER NAME"), std::string::npos);
        // Compared from each file's own end of header, the body has to match byte for byte, line
        // ends included.
        EXPECT_TRUE(out.substr(end_of_header(out)) == big.substr(body_at)) << "the body differs from the source's";
        // Only the two outputs exist. No temporary file from the large copy is left beside them.
        EXPECT_EQ(data_files(), (std::vector<std::string>{"o.rnx", "small_o.rnx"}));
    }

    // Refused once the source is read: MARKER TYPE does not exist in RINEX 2.
    const RunResult r = run({"--in", dash((dir / "big.11o").string()), "--mty", "-GEODETIC", "--outx", "-o2.11o"});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("MARKER TYPE n'existe pas en RINEX"), std::string::npos) << r.err;
    // The write fails past its first megabyte, the copy made ahead as the writer's own.
    const auto failed = kelvora::testing::run_process(
        {"bash", "-c", "trap '' XFSZ; ulimit -f 1024; exec \"$0\" --in -\"$1\" --mna -NEW --outx -o.rnx",
         kelvora::testing::bin_path("kelvora-cli").string(), (dir / "big.rnx").string()},
        {{"HOME", home.string()}, {"LANG", "fr_FR.UTF-8"}, {"LC_ALL", ""}});
    EXPECT_EQ(failed.exit_code, 1);
    EXPECT_TRUE(failed.err.starts_with("Erreur inattendue : ")) << failed.err;
    // o.rnx must still hold the previous output, compared in full.
    EXPECT_TRUE(read_file(datas / "o.rnx") == out);
    EXPECT_EQ(data_files(), (std::vector<std::string>{"o.rnx", "small_o.rnx"}));
}

TEST_F(CliFileRun, PositionExportsWriteTheirFilesAfterTheOutput) {
    const std::string s = src("site.rnx", rinex3());
    // No RINEX edit is asked, so only exports are written. --kml -pt.KMZ keeps the given name, and
    // its report says KMZ. --kmz with a path under dir gets .kmz appended.
    auto r = run({"--in", dash(s), "--dmsg", "-59", "--ddw", "--kml", "-pt.KMZ", "--kmz", dash((dir / "here").string())});
    ASSERT_EQ(r.code, 0) << r.err;
    // Reports come in a fixed order, KML/KMZ first and then DMSG and DDW, although --dmsg comes
    // first on the command line. Default export names start with the marker name SITE.
    EXPECT_EQ(r.out, "KMZ écrit : " + (datas / "pt.KMZ").string() + "\n" + "KMZ écrit : " + (dir / "here.kmz").string() +
                         "\n" + "DMSG écrit : " + (datas / "SITE_DMSG.txt").string() + "\n" +
                         "DDW écrit : " + (datas / "SITE_DDW.txt").string() + "\n");
    EXPECT_EQ(data_files(), (std::vector<std::string>{"SITE_DDW.txt", "SITE_DMSG.txt", "pt.KMZ"}));
    // A KMZ is a ZIP archive, and ZIP files begin with "PK".
    EXPECT_TRUE(read_file(datas / "pt.KMZ").starts_with("PK"));
    // position 4201577.209 189859.917 4779064.761 on GRS80: 48.8566 N, 2.5874 E
    const std::string dmsg = read_file(datas / "SITE_DMSG.txt");
    // Fields are separated by semicolons and start with the marker name, then the latitude in
    // degrees. The hemisphere follows the seconds mark, then the longitude.
    EXPECT_TRUE(dmsg.starts_with("SITE;48°")) << dmsg;
    EXPECT_TRUE(dmsg.ends_with("\n"));
    EXPECT_NE(dmsg.find("\";N;2°"), std::string::npos) << dmsg;
    const std::string ddw = read_file(datas / "SITE_DDW.txt");
    // DDW output is checked only by its count of exactly three blanks.
    EXPECT_EQ(std::count(ddw.begin(), ddw.end(), ' '), 3) << ddw;
}

// The header's MARKER NAME replaced by raw bytes.
std::string with_marker(std::string text, const std::string& raw) {
    // Replaces the first MARKER NAME line of the text with one built from raw, padded again by hl.
    const std::string line = hl("SITE", "MARKER NAME");
    return text.replace(text.find(line), line.size(), hl(raw, "MARKER NAME"));
}

// Header bytes from 0x80 up are one character each (U+FFFD) and control characters give "_", in the
// placemark name, the export file names and the short name of a conversion alike; a NUL no longer makes
// the default export name impossible to create. Printed lines show control characters escaped.
TEST_F(CliFileRun, MarkerNamesWithBytesAboveAsciiOrControlCharacters) {
    struct Case {
        std::string raw, name, station;
    };
    // 0xE9 becomes one U+FFFD. \x01, ESC and TAB each become "_", while "[2J" stays. The station
    // part of the short name is the first four characters, counting U+FFFD as one, as in "AB_X".
    // The NUL case builds its string with an explicit length of 5 so that the NUL is kept.
    const Case cases[] = {
        {"ST\xE9" "A", "ST\uFFFDA", "ST\uFFFDA"},
        {"AB\x01X\x1b[2J\tZ", "AB_X_[2J_Z", "AB_X"},
        {std::string("ab\0cd", 5), "ab_cd", "ab_c"},
    };
    // Each case gets its own source file a.rnx, b.rnx or c.rnx.
    char n = 'a';
    for (const auto& c : cases) {
        const std::string s = src(std::string(1, n++) + ".rnx", with_marker(rinex3(), c.raw));
        // --kml, --kmz and --dmsw with no value take default names derived from the marker name.
        // The conversion to 2.11 takes the short name.
        auto r = run({"--in", dash(s), "--kml", "--kmz", "--dmsw", "--rnx", "-2.11"});
        ASSERT_EQ(r.code, 0) << r.err;
        // In SITE0711.26O, 071 is the day of year of 12 March 2026 (31 + 28 + 12) and 26 is the
        // year.
        const std::string short_name = c.station + "0711.26O";
        EXPECT_EQ(r.out, "Converti en RINEX 2.11\nFichier écrit : " + (datas / short_name).string() +
                             "\nKML écrit : " + (datas / (c.name + ".kml")).string() +
                             "\nKMZ écrit : " + (datas / (c.name + ".kmz")).string() +
                             "\nDMSW écrit : " + (datas / (c.name + "_DMSW.txt")).string() + "\n");
        const std::string kml = read_file(datas / (c.name + ".kml"));
        EXPECT_NE(kml.find("<name>" + c.name + "</name>"), std::string::npos) << kml;
        EXPECT_TRUE(read_file(datas / (c.name + "_DMSW.txt")).starts_with(c.name + " ")) << c.name;
        // The data folder is emptied after each case, so every case starts with no files.
        for (const auto& e : fs::directory_iterator(datas)) fs::remove(e.path());
    }
    // a printed line quoting a header value with an escape sequence
    const std::string ant = hl("20                  ANTTYPE", "ANT # / TYPE");
    std::string text = rinex3();
    // The antenna type now ends in an ANSI colour sequence starting with ESC.
    text.replace(text.find(ant), ant.size(), hl("20                  ANT\x1b[31m", "ANT # / TYPE"));
    const std::string s = src("ant.rnx", text);
    auto r = run({"--in", dash(s), "--tya", "-NEW"});
    ASSERT_EQ(r.code, 0) << r.err;
    // In the printed warning, ESC appears as the four characters \x1B, while the rest of the value
    // is kept.
    EXPECT_EQ(r.err, "Avertissement [" + s + "] : --tya : changement de type d'antenne détecté (« ANT\\x1B[31m » → « NEW »)\n");
}

TEST_F(CliFileRun, ConversionBelowThreeTakesTheShortNameAndGuardsIt) {
    const std::string s = src("site.rnx", rinex3());
    // A target below 3 with no --out takes the short name in the data folder.
    const std::string name = (datas / "SITE0711.26O").string();
    auto r = run({"--in", dash(s), "--rnx", "-2.11"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "Converti en RINEX 2.11\nFichier écrit : " + name + "\n");
    // Galileo has no RINEX 2 counterpart, so the warning names E. Only the part up to E is
    // compared.
    EXPECT_NE(r.err.find("Avertissement [" + s + "] : Constellation(s) supprimée(s) (non gérées par RINEX 2) : E"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(read_file(name).starts_with("     2.11"));
    // The short name now exists, so a second conversion fails, and the hint names --rnxx.
    auto again = run({"--in", dash(s), "--rnx", "-2.11"});
    EXPECT_EQ(again.code, 1);
    EXPECT_EQ(again.err,
              "Erreur : Le fichier de destination existe déjà (utiliser --rnxx pour forcer l'écrasement) : " + name + "\n");
    EXPECT_EQ(run({"--in", dash(s), "--rnxx", "-2.11"}).code, 0);
    // a RINEX 2 source keeps the default name; 2.10 is reported as 2.1
    const std::string s2 = src("old.11o", rinex2());
    // 2.1 is below the source's 2.11, so it is accepted.
    auto v2 = run({"--in", dash(s2), "--rnx", "-2.1"});
    ASSERT_EQ(v2.code, 0) << v2.err;
    EXPECT_EQ(v2.out, "Converti en RINEX 2.1\nFichier écrit : " + (datas / "old_edited.11o").string() + "\n");
}


// Small files of tests/data/rinex, each showing a fault of an earlier build: a header that lies about its
// body after an edit, a bound refused on a file whose epochs do fall on fractions, data silently lost.
class CliFidelity : public CliFileRun {
protected:
    // The run reads a copy under dir, so bracketed messages name that copy. copy_file with default
    // options fails when the target exists, so each fixture name is copied once per test.
    std::string fixture(const std::string& name) {
        const fs::path copy = dir / name;
        fs::copy_file(kelvora::testing::test_data("rinex/" + name), copy);
        return copy.string();
    }
    // Every epoch line of an output, from the first ">" (RINEX 3) or dated line on.
    static std::vector<std::string> epoch_lines(const std::string& text, bool v2) {
        std::vector<std::string> out;
        std::size_t body = text.find("END OF HEADER");
        std::size_t pos = text.find('\n', body) + 1;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            std::string l = text.substr(pos, end - pos);
            // For RINEX 2, a blank at 0 and at 3 and a non-blank at 28 pick out epoch lines. In "
            // 23 11  7  0  0 15.0002739  0  1G05", index 28 holds the flag 0, while a data line
            // such as "  20000000.001" has a digit at 3.
            if (v2 ? (l.size() > 26 && l[0] == ' ' && l[3] == ' ' && l[28] != ' ') : (!l.empty() && l[0] == '>'))
                out.push_back(l);
            pos = end + 1;
        }
        return out;
    }
};

TEST_F(CliFidelity, GivenAgencyReplacesTheWholeFieldAndGivenPositionIsInserted) {
    const std::string s = fixture("drift_mixed.rnx");
    // The --xyz value is written with six significant digits after the decimal point in the
    // header, as shown below with four decimals per field.
    auto r = run({"--in", dash(s), "--age", "-Audit Agency Ltd", "--xyz", "-(4201577.209 189859.917 4779064.761)",
                  "--out", "-o.rnx"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string out = read_file(datas / "o.rnx");
    // The observer part SURVEYOR stays, and the agency field holds the new value alone.
    EXPECT_NE(out.find(hl("SURVEYOR            Audit Agency Ltd", "OBSERVER / AGENCY")), std::string::npos) << out;
    // The expected block places APPROX POSITION XYZ between the antenna type line and the antenna
    // delta line.
    EXPECT_NE(out.find(hl("20                  ANTTYPE", "ANT # / TYPE") +
                       hl("  4201577.2090   189859.9170  4779064.7610", "APPROX POSITION XYZ") +
                       hl("        1.5000        0.0000        0.0000", "ANTENNA: DELTA H/E/N")),
              std::string::npos)
        << out;
    // nothing but the header changed: the satellite count lines still hold
    EXPECT_NE(out.find("PRN / # OF OBS"), std::string::npos);
}

TEST_F(CliFidelity, FractionalBoundsOnFilesWhoseEpochsFallOnFractions) {
    const std::string drift = fixture("drift_mixed.rnx"), half = fixture("half_second.rnx");
    // an epoch of a receiver whose epochs drift, the whole-day forms on it, a half second of a 1.5 s file
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"--in", dash(drift), "--tfo", "-2023-11-07T00:00:30.000272", "--out", "-a.rnx"},
             {"--in", dash(drift), "--tfo", "-2023-11-07", "--tlo", "-2023-11-07", "--out", "-b.rnx"},
             {"--in", dash(half), "--tfo", "-2023-11-07T04:58:25.5", "--out", "-c.rnx"}}) {
        auto r = run(args);
        // args[3] is the bound under test, shown when a run fails.
        EXPECT_EQ(r.code, 0) << args[3] << " " << r.err;
    }
    // The six-decimal bound selects the epoch stored as 30.0002723.
    EXPECT_EQ(epoch_lines(read_file(datas / "a.rnx"), false).front(), "> 2023 11 07 00 00 30.0002723  0  3");
    // The first kept epoch is 26.5 s, the first one of the file at or after the bound 25.5 s.
    EXPECT_EQ(epoch_lines(read_file(datas / "c.rnx"), false).front(), "> 2023 11 07 04 58 26.5000000  0  1");
}

TEST_F(CliFidelity, RemovalsAndThinningKeepTheHeaderTrueToTheBody) {
    const std::string s = fixture("drift_mixed.rnx");
    // Galileo alone opens and closes the file: without it the first and last epochs move
    auto del = run({"--in", dash(s), "--del", "-E", "--out", "-del.rnx"});
    ASSERT_EQ(del.code, 0) << del.err;
    const std::string out = read_file(datas / "del.rnx");
    // TIME OF FIRST OBS and TIME OF LAST OBS keep the seven decimals of the drifting epochs.
    EXPECT_NE(out.find(hl("  2023    11     7     0     0   15.0002739     GPS", "TIME OF FIRST OBS")), std::string::npos)
        << out;
    EXPECT_NE(out.find(hl("  2023    11     7     0     1   45.0002659     GPS", "TIME OF LAST OBS")), std::string::npos);
    EXPECT_NE(out.find(hl("     6", "# OF EPOCHS")), std::string::npos);
    // The satellite count lines disappear instead of staying behind with counts that no longer
    // match the body.
    EXPECT_EQ(out.find("# OF SATELLITES"), std::string::npos);
    EXPECT_EQ(out.find("PRN / # OF OBS"), std::string::npos);

    // thinned to 30 s across the missing epoch of 00:01:00: every kept epoch on :00 or :30
    auto thin = run({"--in", dash(s), "--int", "-30", "--out", "-thin.rnx"});
    ASSERT_EQ(thin.code, 0) << thin.err;
    // The epochs that are kept lie about 0.27 ms past :00 or :30. 00:01:00 is missing, so 00:01:30
    // follows 00:00:30 directly.
    EXPECT_EQ(epoch_lines(read_file(datas / "thin.rnx"), false),
              (std::vector<std::string>{"> 2023 11 07 00 00  0.0002755  0  1", "> 2023 11 07 00 00 30.0002723  0  3",
                                        "> 2023 11 07 00 01 30.0002675  0  3", "> 2023 11 07 00 02  0.0002643  0  1"}));
}

TEST_F(CliFidelity, ConversionDropsTheEpochsItEmptiesAndKeepsTheSourceSeconds) {
    const std::string s = fixture("drift_mixed.rnx");
    auto r = run({"--in", dash(s), "--rnx", "-2.11", "--out", "-o.11o"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string out = read_file(datas / "o.11o");
    // The 00:00:00 and 00:02:00 epochs, emptied by the conversion, are gone. The count and the
    // satellite list shrink to what remains, and the seconds keep the source's seven decimals.
    EXPECT_EQ(epoch_lines(out, true),
              (std::vector<std::string>{" 23 11  7  0  0 15.0002739  0  1G05", " 23 11  7  0  0 30.0002723  0  2G05R07",
                                        " 23 11  7  0  0 45.0002707  0  2G05R07", " 23 11  7  0  1 15.0002691  0  2G05R07",
                                        " 23 11  7  0  1 30.0002675  0  2G05R07", " 23 11  7  0  1 45.0002659  0  1G05"}));
    EXPECT_NE(out.find(hl("  2023    11     7     0     0   15.0002739     GPS", "TIME OF FIRST OBS")), std::string::npos)
        << out;
    EXPECT_NE(out.find(hl("  2023    11     7     0     1   45.0002659     GPS", "TIME OF LAST OBS")), std::string::npos);
    EXPECT_NE(out.find(hl("     6", "# OF EPOCHS")), std::string::npos);
}

TEST_F(CliFidelity, RinexTwoTenLosesWhatItDoesNotKnow) {
    const std::string s = fixture("v211_types.11o");
    auto r = run({"--in", dash(s), "--rnx", "-2.10", "--out", "-o.10o"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string w = "Avertissement [" + s + "] : ";
    // Warnings come in order: the observation types C2 and L5 first, then the Galileo
    // constellation.
    EXPECT_EQ(r.err, w + "Type d'observation C2 sans équivalent RINEX 2.10 — supprimé\n" + w +
                         "Type d'observation L5 sans équivalent RINEX 2.10 — supprimé\n" + w +
                         "Constellation E (Galileo) sans équivalent RINEX 2.10 — supprimée\n");
    const std::string out = read_file(datas / "o.10o");
    EXPECT_NE(out.find(hl("     3    C1    L1    L2", "# / TYPES OF OBSERV")), std::string::npos) << out;
    EXPECT_EQ(out.find("E11"), std::string::npos);
    EXPECT_EQ(out.find("PRN / # OF OBS"), std::string::npos);
    EXPECT_NE(out.find(hl("     2", "# OF EPOCHS")), std::string::npos);
    // The epoch line is padded to 68 columns, 35 characters plus 33 blanks. Each record keeps the
    // three values of C1, L1 and L2.
    EXPECT_NE(out.find(" 23 11  7  0  0  0.0000000  0  1G05" + std::string(33, ' ') +
                       "\n  20000000.001   100000000.001   100000001.001\n"
                       " 23 11  7  0  1  0.0000000  0  1G05"),
              std::string::npos)
        << out;
}

TEST_F(CliFidelity, TruncatedEpochsAreNamedAndLeftAsTheyAre) {
    const std::string v3 = fixture("truncated.rnx"), v2 = fixture("truncated.10o");
    auto r = run({"--in", dash(v3), "--out", "-o.rnx"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string w = "Avertissement [" + v3 + "] : ";
    // Each inconsistent epoch is named with its announced and present counts, and the run still
    // succeeds.
    EXPECT_EQ(r.err, w + "époque 2023-11-07 00:00:30 incohérente : 42 satellite(s) annoncé(s), 3 enregistrement(s) "
                         "présent(s) — données laissées telles quelles\n" +
                         w + "époque 2023-11-07 00:01:00 incohérente : 999 satellite(s) annoncé(s), 2 "
                             "enregistrement(s) présent(s) — données laissées telles quelles\n");
    // The epoch line is written unchanged, still announcing 42 satellites.
    EXPECT_NE(read_file(datas / "o.rnx").find("> 2023 11 07 00 00 30.0000000  0 42\n"), std::string::npos);
    auto r2 = run({"--in", dash(v2), "--out", "-o.10o"});
    ASSERT_EQ(r2.code, 0) << r2.err;
    // The RINEX 2.10 file gets the same check with its own counts.
    EXPECT_EQ(r2.err, "Avertissement [" + v2 + "] : époque 2023-11-07 00:00:30 incohérente : 3 satellite(s) "
                      "annoncé(s), 1 enregistrement(s) présent(s) — données laissées telles quelles\n");
}

}  // namespace
}  // namespace kelvora::cli
