// The command-line executable run as a process: refusal messages, help texts, exit codes and streams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hpp"

namespace kelvora::cli {
namespace {

using kelvora::testing::bin_path;
using kelvora::testing::run_process;
using kelvora::testing::TempDir;

// LC_ALL, LC_MESSAGES and LANGUAGE outrank LANG in locale lookup, so emptying them leaves LANG
// alone to choose the interface language.
std::map<std::string, std::string> locale_env(const std::string& lang) {
    return {{"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANGUAGE", ""}, {"LANG", lang}};
}

// The executable path goes first as the program name; French is the default, matching the messages
// of the refusal table.
kelvora::testing::ProcessResult run_cli_process(std::vector<std::string> args, const std::string& lang = "fr_FR.UTF-8") {
    args.insert(args.begin(), bin_path("kelvora-cli").string());
    return run_process(args, locale_env(lang));
}

void replace_all(std::string& s, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // is not replaced again.
    for (auto p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// Every command starts with a switch: start-up hands a command to the command-line mode only then.
struct Refusal {
    std::vector<std::string> args;  // "{src}" stands for an existing source file, "{dir}" for a folder
    std::string message;            // the whole standard error, without its line end
};

// These message tails are shared by several refusals, each appended after the quoted value.
const std::string DASH_HINT = " (doit être précédée d'un tiret, ex. ";
const std::string XYZ_USAGE =
    "Erreur : --xyz nécessite les 3 valeurs entre parenthèses avec un tiret devant, ex. --xyz "
    "-(3381677.0832 4910158.6366 -2258516.1187)";
const std::string DEL_HINT =
    " » — attendu une lettre de constellation (ex. -G) ou une lettre suivie de 2 chiffres de PRN (ex. -G05)";
const std::string DATE_FORMATS =
    " » — formats acceptés : AAAA-MM-JJTHH:MM:SS[.ff], AAAA-MM-JJ HH:MM:SS[.ff], AAAAMMJJHHMMSS[.ff]";
const std::string QUOTE_TAIL =
    " ». C'est presque toujours un guillemet mal refermé dans la commande — vérifiez qu'il n'y en a qu'un seul "
    "en début et un seul en fin de ";

// Each entry must give exactly its message on standard error. Token errors come before the check
// for --in, so "--mna" alone reports its missing argument. A wrong order of --tfo and --int is
// reported even without --in. Lengths count characters, so 21 "é" exceed 20. Control characters
// show as "?" with their code. The quote check runs before the source is looked up, and a folder
// given as source is reported as not found.
const std::vector<Refusal> REFUSALS = {
    // token rules: missing value, missing dash, unknown commands
    {{"--kml"}, "Erreur : --in est obligatoire"},
    {{"--mna"}, "Erreur : Argument manquant pour --mna"},
    {{"--in", "-{src}", "--MNA"}, "Erreur : Argument manquant pour --mna"},
    {{"--mna", "-"}, "Erreur : Valeur manquante pour --mna"},
    {{"--mna", ""}, "Erreur : Valeur manquante pour --mna"},
    {{"--Mna", "Site"}, "Erreur : Valeur invalide pour --mna : « Site »" + DASH_HINT + "--mna -valeur)"},
    {{"--in", "{src}"}, "Erreur : Valeur invalide pour --in : « {src} »" + DASH_HINT + "--in -valeur)"},
    {{"--mna", "--mnu", "-X"}, "Erreur : Commande inconnue : « -X »"},
    {{"--wip", "-X"}, "Erreur : Commande inconnue : « -X »"},
    {{"--outx", "-"}, "Erreur : Commande inconnue : « - »"},
    {{"--kml", "-a", "-b"}, "Erreur : Commande inconnue : « -b »"},
    {{"--dmsw", "-"}, "Erreur : Commande inconnue : « - »"},
    {{"--in", "-{src}", "-mna", "-X"}, "Erreur : Commande inconnue : « -mna »"},
    {{"--in", "-{src}", "--Foo"}, "Erreur : Commande inconnue : « --Foo »"},
    {{"--wip", "-help"}, "Erreur : Commande inconnue : « -help »"},
    {{"--in", "-{src}", "/OUT"}, "Erreur : Commande inconnue : « /OUT »"},
    {{"--in", "-{src}", "--bogus", "--int", "-x"}, "Erreur : Commande inconnue : « --bogus »"},
    // conversion switches
    {{"--rnx"}, "Erreur : Argument manquant pour --rnx (version RINEX cible, ex. -2.11)"},
    {{"--RNXX"}, "Erreur : Argument manquant pour --rnxx (version RINEX cible, ex. -2.11)"},
    {{"--rnx", "2.11"}, "Erreur : Valeur invalide pour --rnx : « 2.11 »" + DASH_HINT + "--rnx -valeur)"},
    {{"--rnx", "-2,11"}, "Erreur : --rnx : version cible invalide : « 2,11 »"},
    {{"--rnx", "--kml"}, "Erreur : --rnx : version cible invalide : « -kml »"},
    {{"--rnxx", "-3.0.4"}, "Erreur : --rnxx : version cible invalide : « 3.0.4 »"},
    // header texts: length in characters after the dash, control characters
    {{"--mna", "-" + std::string(61, 'A')},
     "Erreur : --mna : « " + std::string(61, 'A') + " » dépasse la longueur maximale RINEX (61/60 caractères)"},
    {{"--age", "-" + std::string(41, 'x')},
     "Erreur : --age : « " + std::string(41, 'x') + " » dépasse la longueur maximale RINEX (41/40 caractères)"},
    {{"--OBS", "-ééééééééééééééééééééé"},
     "Erreur : --obs : « ééééééééééééééééééééé » dépasse la longueur maximale RINEX (21/20 caractères)"},
    {{"--mna", "-A\nB"},
     "Erreur : --mna : « A?B » contient un caractère de contrôle (code 10) interdit dans un champ d'en-tête RINEX"},
    {{"--obs", "-Dupont\r"},
     "Erreur : --obs : « Dupont? » contient un caractère de contrôle (code 13) interdit dans un champ d'en-tête "
     "RINEX"},
    {{"--tyax", "-\tTRM"},
     "Erreur : --tyax : « ?TRM » contient un caractère de contrôle (code 9) interdit dans un champ d'en-tête RINEX"},
    // antenna offsets and interval (a non-finite value is no number)
    {{"--adh", "-99,99991"}, "Erreur : --adh : « 99,99991 » ⚠ Hauteur antenne limitée à 99.9999 m"},
    {{"--adh", "-100"}, "Erreur : --adh : « 100 » ⚠ Hauteur antenne limitée à 99.9999 m"},
    {{"--adh", "-1,2,3"}, "Erreur : --adh invalide : « 1,2,3 »"},
    {{"--adh", "-abc"}, "Erreur : --adh invalide : « abc »"},
    {{"--adh", "-1.5m"}, "Erreur : --adh invalide : « 1.5m »"},
    {{"--adh", "-inf"}, "Erreur : --adh invalide : « inf »"},
    {{"--adh", "--inf"}, "Erreur : --adh invalide : « -inf »"},
    {{"--adh", "-nan"}, "Erreur : --adh invalide : « nan »"},
    {{"--adh", "-1e999"}, "Erreur : --adh invalide : « 1e999 »"},
    {{"--ade", "-0.0501"}, "Erreur : --ade : « 0.0501 » ⚠ Décalage E/N limité à ±50 mm (±0.0500 m)"},
    {{"--adn", "--0,06"}, "Erreur : --adn : « -0,06 » ⚠ Décalage E/N limité à ±50 mm (±0.0500 m)"},
    {{"--ade", "-x"}, "Erreur : --ade invalide : « x »"},
    {{"--ade", "-NaN"}, "Erreur : --ade invalide : « NaN »"},
    {{"--adn", "--Infinity"}, "Erreur : --adn invalide : « -Infinity »"},
    {{"--int", "-0"}, "Erreur : Intervalle invalide : « 0 » — doit être strictement positif (secondes)"},
    {{"--int", "--5"}, "Erreur : Intervalle invalide : « -5 » — doit être strictement positif (secondes)"},
    {{"--int", "-x"}, "Erreur : Intervalle invalide : « x »"},
    {{"--int", "-nan"}, "Erreur : Intervalle invalide : « nan »"},
    {{"--int", "-inf"}, "Erreur : Intervalle invalide : « inf »"},
    {{"--int", "-1e400"}, "Erreur : Intervalle invalide : « 1e400 »"},
    // time bounds
    {{"--tfo", "-2026-02-30T00:00:00"}, "Erreur : Date/heure invalide : « 2026-02-30T00:00:00" + DATE_FORMATS},
    {{"--tlo", "-2026-03-12T17:18:60"}, "Erreur : Date/heure invalide : « 2026-03-12T17:18:60" + DATE_FORMATS},
    {{"--tlo", "-2026-03-12T17:18:25.1234567"},
     "Erreur : Date/heure invalide : « 2026-03-12T17:18:25.1234567" + DATE_FORMATS},
    {{"--tlo", "-2026-03-12T17:18:25,5"}, "Erreur : Date/heure invalide : « 2026-03-12T17:18:25,5" + DATE_FORMATS},
    {{"--tfo", "- 12/03/2026 "}, "Erreur : Date/heure invalide : « 12/03/2026" + DATE_FORMATS},
    {{"--tfo", "-2026-02-30"}, "Erreur inattendue : day is out of range for month"},
    {{"--tfo", "-2026-13-01"}, "Erreur inattendue : month must be in 1..12"},
    {{"--tlo", "-0000-01-01"}, "Erreur inattendue : year 0 is out of range"},
    // position (a non-finite value is no number)
    {{"--xyz"}, XYZ_USAGE},
    {{"--xyz", "(1 2 3)"}, XYZ_USAGE},
    {{"--xyz", "-1", "2", "3"}, XYZ_USAGE},
    {{"--xyz", "-(1", "2", "3"}, "Erreur : --xyz : parenthèse fermante ')' manquante"},
    {{"--xyz", "-(1", "2", "--mna", "-A)"}, "Erreur : --xyz nécessite exactement 3 valeurs (X Y Z), 4 trouvée(s)"},
    {{"--xyz", "-()"}, "Erreur : --xyz nécessite exactement 3 valeurs (X Y Z), 0 trouvée(s)"},
    {{"--xyz", "-(1 2)"}, "Erreur : --xyz nécessite exactement 3 valeurs (X Y Z), 2 trouvée(s)"},
    {{"--xyz", "-(1;2;3)"}, "Erreur : --xyz nécessite exactement 3 valeurs (X Y Z), 1 trouvée(s)"},
    {{"--xyz", "-(1 2 x)"}, "Erreur : --xyz : valeurs numériques invalides"},
    {{"--xyz", "-(1.234,5 2 3)"}, "Erreur : --xyz : valeurs numériques invalides"},
    {{"--xyz", "-(1 2 inf)"}, "Erreur : --xyz : valeurs numériques invalides"},
    {{"--xyz", "-(nan 2 3)"}, "Erreur : --xyz : valeurs numériques invalides"},
    {{"--xyz", "-(1e999 2 3)"}, "Erreur : --xyz : valeurs numériques invalides"},
    // removals
    {{"--del"}, "Erreur : Argument manquant pour --del (ex. --del -G ou --del -G05)"},
    {{"--del", "-GR"}, "Erreur : --del : valeur invalide « -GR" + DEL_HINT},
    {{"--del", "-g5"}, "Erreur : --del : valeur invalide « -g5" + DEL_HINT},
    {{"--del", "-G005"}, "Erreur : --del : valeur invalide « -G005" + DEL_HINT},
    {{"--del", "-5"}, "Erreur : --del : valeur invalide « -5" + DEL_HINT},
    {{"--del", "--wip"}, "Erreur : --del : valeur invalide « --wip" + DEL_HINT},
    {{"--del", "G05"}, "Erreur : Valeur invalide pour --del : « G05 »" + DASH_HINT + "--del -valeur)"},
    {{"--del", "-"}, "Erreur : Valeur manquante pour --del"},
    // coordinate text exports
    {{"--dmsg", "-33"}, "Erreur : --dmsg : séparateur inconnu -33 (32/44/58/59 attendu)"},
    {{"--DMSW", "--44"}, "Erreur : --dmsw : séparateur inconnu --44 (32/44/58/59 attendu)"},
    {{"--ddw", "-032"}, "Erreur : --ddw : séparateur inconnu -032 (32/44/58/59 attendu)"},
    // cross-checks, in their order
    {{"--in", "-a\"b", "--out", "-c\"d"}, "Erreur : --in contient un guillemet (\") au milieu du chemin : « a\"b" +
                                              QUOTE_TAIL + "--in -valeur."},
    {{"--in", "-{src}", "--out", "-\"x"},
     "Erreur : --out contient un guillemet (\") au milieu du chemin : « \"x" + QUOTE_TAIL + "--out -valeur."},
    {{"--in", "-{src}", "--outx", "-x\""},
     "Erreur : --outx contient un guillemet (\") au milieu du chemin : « x\"" + QUOTE_TAIL + "--outx -valeur."},
    {{"--in", "-{src}", "--tfo", "-2026-03-12", "--int", "-30"},
     "Erreur : --tfo doit apparaître après --int sur la ligne de commande quand les deux sont présentes (ex. ... "
     "--int -30 --tfo -...)"},
    {{"--tfo", "-2026-03-12", "--int", "-30"},
     "Erreur : --tfo doit apparaître après --int sur la ligne de commande quand les deux sont présentes (ex. ... "
     "--int -30 --tfo -...)"},
    {{"--in", "-{src}", "--int", "-30", "--tfo", "-2026-03-12", "--int", "-60"},
     "Erreur : --tfo doit apparaître après --int sur la ligne de commande quand les deux sont présentes (ex. ... "
     "--int -30 --tfo -...)"},
    {{"--in", "-{src}", "--tlo", "-2026-03-13", "--int", "-30"},
     "Erreur : --tlo doit apparaître après --int sur la ligne de commande quand les deux sont présentes (ex. ... "
     "--int -30 --tlo -...)"},
    {{"--in", "-{src}", "--int", "-30", "--tlo", "-2026-03-13", "--tfo", "-2026-03-12"},
     "Erreur : --tlo doit apparaître après --tfo sur la ligne de commande quand les deux sont présentes (ex. ... "
     "--tfo -... --tlo -...)"},
    {{"--in", "-{src}", "--tfo+", "--tfo", "-2026-03-12"},
     "Erreur : --tfo+ doit apparaître après --tfo sur la ligne de commande quand les deux sont présentes (ex. ... "
     "--tfo -... --tfo+)"},
    {{"--in", "-{src}", "--TLO+", "--tlo", "-2026-03-13"},
     "Erreur : --tlo+ doit apparaître après --tlo sur la ligne de commande quand les deux sont présentes (ex. ... "
     "--tlo -... --tlo+)"},
    {{"--in", "-{src}", "--out", "-a", "--outx"}, "Erreur : --out et --outx ne peuvent pas être utilisés ensemble"},
    {{"--in", "-{src}", "--outx", "-b", "--out", "-a"},
     "Erreur : --out et --outx ne peuvent pas être utilisés ensemble"},
    {{"--in", "-{src}", "--rnx", "-2.11", "--rnxx", "-3.04"},
     "Erreur : --rnx et --rnxx ne peuvent pas être utilisés ensemble"},
    {{"--in", "-{src}", "--rnxx", "-3.04", "--rnx", "-2.11"},
     "Erreur : --rnx et --rnxx ne peuvent pas être utilisés ensemble"},
    {{"--in", "-{src}", "--rnx", "-2.11", "-Short", "--out", "-x"},
     "Erreur : Nom de destination donné à la fois par --rnx et par --out/--outx — à indiquer une seule fois"},
    {{"--in", "-{src}", "--rnxx", "-3.04", "-Short", "--outx"},
     "Erreur : Nom de destination donné à la fois par --rnxx et par --out/--outx — à indiquer une seule fois"},
    {{"--in", "-{dir}"}, "Erreur : Fichier introuvable : {dir}"},
    {{"--in", "-{dir}/missing.rnx", "--mna", "-Site"}, "Erreur : Fichier introuvable : {dir}/missing.rnx"},
};

// The source holds one header line so that it exists. The arguments and the expected text get the
// same substitutions. A refusal must write one line to standard error, nothing to standard output,
// and exit with 1.
TEST(CliProcess, EveryRefusalPrintsOneErrorLineAndExitsWithOne) {
    TempDir dir;
    const std::string src = (dir / "site.rnx").string();
    kelvora::testing::write_file(src, "     3.04           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n");
    for (const auto& r : REFUSALS) {
        std::vector<std::string> args = r.args;
        std::string want = r.message + "\n";
        for (auto* s : {&want}) {
            replace_all(*s, "{src}", src);
            replace_all(*s, "{dir}", dir.path().string());
        }
        for (auto& a : args) {
            replace_all(a, "{src}", src);
            replace_all(a, "{dir}", dir.path().string());
        }
        // Each refusal runs as its own process under the French locale.
        auto res = run_cli_process(args);
        std::string shown;
        for (const auto& a : args) shown += "[" + a + "] ";
        EXPECT_EQ(res.err, want) << shown;
        EXPECT_EQ(res.out, "") << shown;
        EXPECT_EQ(res.exit_code, 1) << shown;
    }
}

// Only the tail after the quoted value follows the locale, while the "Erreur :" prefix stays as it
// is; a German locale gets the English tail.
TEST(CliProcess, TranslatedPartsOfMessagesFollowTheInterfaceLanguage) {
    struct Case {
        std::string lang;
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"en_US.UTF-8", {"--adh", "-100"}, "Erreur : --adh : « 100 » ⚠ Antenna height limited to 99.9999 m\n"},
        {"es_ES.UTF-8", {"--ade", "--0.06"},
         "Erreur : --ade : « -0.06 » ⚠ Desplazamiento E/N limitado a ±50 mm (±0.0500 m)\n"},
        {"pt_BR.UTF-8", {"--adh", "-120"}, "Erreur : --adh : « 120 » ⚠ Altura da antena limitada a 99.9999 m\n"},
        {"de_DE.UTF-8", {"--adn", "-1"}, "Erreur : --adn : « 1 » ⚠ E/N offset limited to ±50 mm (±0.0500 m)\n"},
    };
    for (const auto& c : cases) {
        auto res = run_cli_process(c.args, c.lang);
        EXPECT_EQ(res.err, c.err) << c.lang;
        EXPECT_EQ(res.exit_code, 1);
    }
}

// Splits the text at each line end, dropping any text after the last one, so help ending in "\n\n"
// yields a final empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (auto p = text.find('\n'); p != std::string::npos; p = text.find('\n', start)) {
        lines.push_back(text.substr(start, p - start));
        start = p + 1;
    }
    return lines;
}

// The switches of the entries, in the order they appear at column 3.
std::vector<std::string> switch_column(const std::vector<std::string>& lines) {
    std::vector<std::string> out;
    // The name runs from column 3 to the next blank. With no blank, find gives npos, and the huge
    // count makes substr take the rest of the line.
    for (const auto& l : lines)
        if (l.starts_with("  --")) out.push_back(l.substr(2, l.find(' ', 2) - 2));
    return out;
}

TEST(CliProcess, HelpIsPrintedInTheInterfaceLanguageWithTheSameLayout) {
    struct Case {
        std::string lang, first_line, syntax_line;
    };
    const std::vector<Case> cases = {
        {"fr_FR.UTF-8", "Kelvora — mode ligne de commande", "  kelvora-cli --in -fichier [autres commandes...]"},
        {"en_GB.UTF-8", "Kelvora — command-line mode", "  kelvora-cli --in -file [other commands...]"},
        {"es_MX.UTF-8", "Kelvora — modo línea de comandos", "  kelvora-cli --in -archivo [otros comandos...]"},
        {"pt_PT.UTF-8", "Kelvora — modo linha de comandos", "  kelvora-cli --in -ficheiro [outros comandos...]"},
        {"pt_BR.UTF-8", "Kelvora — modo linha de comandos", "  kelvora-cli --in -arquivo [outros comandos...]"},
        {"de_DE.UTF-8", "Kelvora — command-line mode", "  kelvora-cli --in -file [other commands...]"},
        {"C", "Kelvora — command-line mode", "  kelvora-cli --in -file [other commands...]"},
    };
    // English output is the reference: more than 200 lines, and ten headings counted as lines that
    // start without a blank.
    auto english = lines_of(run_cli_process({"--help"}, "en_US.UTF-8").out);
    ASSERT_GT(english.size(), 200u);
    // a few lines of the English text as the program's documentation gives them
    for (const char* line : {"  --rnx  -X.XX [-name]  Converts the file to a LOWER RINEX version:",
                             "  --help               Shows this help and exits (return code 0)",
                             "                    channel_priority = SLXIQCPWYMN"})
        EXPECT_NE(std::find(english.begin(), english.end(), line), english.end()) << line;
    std::vector<std::string> english_headings;
    for (const auto& l : english)
        if (!l.empty() && l[0] != ' ') english_headings.push_back(l);
    ASSERT_EQ(english_headings.size(), 10u);  // the title and nine sections

    std::string portuguese;
    // Under every locale the help must exit with 0, leave standard error empty, end with a blank
    // line and keep no brace. German and the C locale get the English title and syntax line.
    for (const auto& c : cases) {
        auto res = run_cli_process({"--help"}, c.lang);
        EXPECT_EQ(res.exit_code, 0) << c.lang;
        EXPECT_EQ(res.err, "") << c.lang;
        EXPECT_TRUE(res.out.ends_with("\n\n")) << c.lang;
        EXPECT_EQ(res.out.find_first_of("{}"), std::string::npos) << c.lang;
        auto lines = lines_of(res.out);
        ASSERT_GT(lines.size(), 4u);
        EXPECT_EQ(lines[0], c.first_line) << c.lang;
        EXPECT_EQ(lines[1], "");
        EXPECT_EQ(lines[3], c.syntax_line) << c.lang;
        // same sections, same switches in the same order
        std::size_t headings = 0;
        for (const auto& l : lines) headings += !l.empty() && l[0] != ' ';
        EXPECT_EQ(headings, 10u) << c.lang;
        // The switch column must list the same switches in the same order as the English text.
        EXPECT_EQ(switch_column(lines), switch_column(english)) << c.lang;
        // pt_PT comes before pt_BR in the cases, so the European text is already held when the
        // Brazilian one is compared with it.
        if (c.lang == "pt_PT.UTF-8") portuguese = res.out;
        if (c.lang == "pt_BR.UTF-8") {
            EXPECT_NE(res.out, portuguese);
        }
    }
}

// --help in any letter case and any position wins over unknown switches, missing files, invalid
// dates and missing values. It prints the same French help with exit code 0.
TEST(CliProcess, HelpAnywhereWinsOverEverythingElse) {
    const std::string help = run_cli_process({"--help"}).out;
    ASSERT_TRUE(help.starts_with("Kelvora — mode ligne de commande\n"));
    const std::vector<std::vector<std::string>> commands = {
        {"--HELP"},
        {"--in", "-site.rnx", "--help"},
        {"--wip", "--bogus", "--Help"},
        {"--mna", "--help"},
        {"--in", "-/missing/file.rnx", "--tfo", "-2026-02-30", "--hElP", "--adh", "-x"},
    };
    for (const auto& args : commands) {
        auto res = run_cli_process(args);
        // Every command must print, byte for byte, the help of a plain --help run.
        EXPECT_EQ(res.out, help) << args[0];
        EXPECT_EQ(res.err, "");
        EXPECT_EQ(res.exit_code, 0);
    }
}

// Runs a bash line with the executable as $0, SIGPIPE restored to its default for it.
kelvora::testing::ProcessResult run_shell(const std::string& line) {
    // bash receives the executable path as $0, so the shell line can start it as "$0".
    return run_process({"bash", "-c", line, bin_path("kelvora-cli").string()}, locale_env("en_US.UTF-8"));
}

// env --default-signal=PIPE restores the default SIGPIPE action, so a write to a closed pipe could
// end the process. PIPESTATUS[0] reports the executable's code rather than that of head or true.
TEST(CliProcess, ClosedOrMissingStreamsNeverFailTheRun) {
    auto head = run_shell("env --default-signal=PIPE \"$0\" --help | head -1; exit ${PIPESTATUS[0]}");
    // head keeps the first line and closes the pipe while the rest of the help is still being
    // written.
    EXPECT_EQ(head.out, "Kelvora — command-line mode\n");
    EXPECT_EQ(head.err, "");
    EXPECT_EQ(head.exit_code, 0);
    // the reader is gone before the first line is written
    auto closed = run_shell("(sleep 0.3; env --default-signal=PIPE \"$0\" --help) | true; exit ${PIPESTATUS[0]}");
    // An exit code of 0 with empty standard error shows the failed write neither ended the process
    // nor was reported.
    EXPECT_EQ(closed.err, "");
    EXPECT_EQ(closed.exit_code, 0);
    // With standard output closed before the start, the help run still exits with 0.
    auto no_stdout = run_shell("env --default-signal=PIPE \"$0\" --help >&-");
    EXPECT_EQ(no_stdout.exit_code, 0);
    // With standard error closed, the refusal of --bogus still exits with 1.
    auto no_stderr = run_shell("env --default-signal=PIPE \"$0\" --in -x --bogus 2>&-");
    EXPECT_EQ(no_stderr.exit_code, 1);
}

}  // namespace
}  // namespace kelvora::cli
