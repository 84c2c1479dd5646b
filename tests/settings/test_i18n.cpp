// Interface language, text lookup and the translation table.
#include <gtest/gtest.h>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/calendar_names.hpp"
#include "settings/i18n.hpp"
#include "settings/translation_table.hpp"
#include "test_support.hpp"

namespace {

using namespace kelvora::settings;

// The fields of a text, "{name}" or "{name:spec}", in order of appearance.
std::vector<std::string> fields_of(std::string_view text) {
    // Collects the text between each '{' and the next '}', so "{val:.4f}" yields "val:.4f". "{{"
    // is not treated as an escape, so "{{x}}" yields "{x". The table texts are checked against
    // English with this same scan, so any escape would be read the same way on both sides.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        auto close = text.find('}', i);
        // A '{' with no '}' after it ends the scan: it and everything after it add no field.
        if (close == std::string_view::npos) break;
        out.emplace_back(text.substr(i + 1, close - i - 1));
        // Jumping to the '}' lets the loop's ++i resume just past it. A '{' inside a field is then
        // kept as part of that field rather than starting a new one.
        i = close;
    }
    return out;
}

// A multiset keeps how often each field appears but not where. A translation may reorder its
// fields, but it must repeat a field exactly as often as English and keep the same format spec.
std::multiset<std::string> field_set(std::string_view text) {
    auto f = fields_of(text);
    return {f.begin(), f.end()};
}

// Drops the spec after ':' and any repeats, so "{val:.4f} {val}" gives just {"val"}. This matches
// the key list, which holds bare names only.
std::set<std::string> names_of(std::string_view text) {
    std::set<std::string> names;
    for (const auto& f : fields_of(text)) names.insert(f.substr(0, f.find(':')));
    return names;
}

// The key list with placeholder names that every language table must hold.
std::map<std::string, std::set<std::string>> expected_keys() {
    // If the file cannot be opened, getline fails at once and the map comes back empty. The size
    // assertion in the first test then catches it. A key listed twice keeps only the names from
    // its last line.
    std::ifstream in(kelvora::testing::test_data("i18n/keys.txt"));
    std::map<std::string, std::set<std::string>> keys;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key, name;
        words >> key;
        std::set<std::string> names;
        while (words >> name) names.insert(name);
        keys[key] = names;
    }
    return keys;
}

// Counts only ' ', not tabs. For a text made only of spaces, this and trailing_spaces both return
// its full length.
std::size_t leading_spaces(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[n] == ' ') ++n;
    return n;
}

std::size_t trailing_spaces(std::string_view s) {
    std::size_t n = 0;
    while (n < s.size() && s[s.size() - 1 - n] == ' ') ++n;
    return n;
}

// Reads each row once and checks it against the key list, which maps a key to its placeholder
// names. A duplicate key only adds a failure and the loop goes on. A key not in the list aborts
// the test at once.
TEST(TranslationTable, HoldsExactlyTheListedKeysWithTheirPlaceholdersInEveryLanguage) {
    auto expected = expected_keys();
    // ASSERT stops the test here, so a misread or truncated list fails before any per-row checks.
    ASSERT_EQ(expected.size(), 402u);
    std::set<std::string_view> seen;
    for (const auto& row : translation_rows()) {
        SCOPED_TRACE(std::string(row.key));
        EXPECT_TRUE(seen.insert(row.key).second) << "duplicate key";
        auto it = expected.find(std::string(row.key));
        ASSERT_NE(it, expected.end()) << "key not in the list";
        // Column 1 is English, since the order test below proves supported_langs() follows table
        // order with "en" second.
        auto reference = field_set(row.text[1]);
        for (std::size_t lang = 0; lang < LANG_COUNT; ++lang) {
            SCOPED_TRACE(std::string(TABLE_LANGS[lang]));
            EXPECT_FALSE(row.text[lang].empty());
            EXPECT_EQ(field_set(row.text[lang]), reference) << "placeholders differ from English";
            EXPECT_EQ(names_of(row.text[lang]), it->second) << "placeholder names differ from the list";
        }
    }
    // Every row key was found in the list and no row key repeated. With equal sizes, every listed
    // key therefore has a row.
    EXPECT_EQ(seen.size(), expected.size());
}

TEST(TranslationTable, KeysAreLowerCaseWordsAndSupportedLangsFollowTableOrder) {
    for (const auto& row : translation_rows())
        for (char c : row.key) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') << row.key;
    EXPECT_EQ(supported_langs(), (std::vector<std::string>{"fr", "en", "es", "pt", "pt_br"}));
}

// Each listed key's English text starts or ends with spaces. Every language must keep exactly the
// same counts at each end.
TEST(TranslationTable, PrefixesSuffixesAndIndentedLinesKeepTheirSpacesInEveryLanguage) {
    for (std::string_view key :
         {"qc_epoch_gap_prefix", "qc_epoch_gap_more", "lbl_utm_zone_info", "geoid_flag_uncertain_sfx",
          "geoid_flag_marine_sfx", "geoid_code_sfx", "lbl_n_hae_geoid", "lbl_n_hae_const", "lbl_n_msl_geoid",
          "lbl_n_msl_const", "sat_dlg_title_suffix", "file_saved_detail", "log_sys_removed", "log_sig_zeroed"}) {
        std::string en = T_lang("en", key);
        // Fails if the English text itself loses its padding, which would make the comparisons
        // below trivially true.
        EXPECT_GT(leading_spaces(en) + trailing_spaces(en), 0u) << key;
        for (const auto& lang : supported_langs()) {
            std::string text = T_lang(lang, key);
            EXPECT_EQ(leading_spaces(text), leading_spaces(en)) << key << " " << lang;
            EXPECT_EQ(trailing_spaces(text), trailing_spaces(en)) << key << " " << lang;
        }
    }
}

// These texts must be identical in every language, whatever the table column holds.
TEST(TranslationTable, HeaderLabelsAndFormulaLinesAreTheSameInEveryLanguage) {
    for (std::string_view key :
         {"marker_name", "marker_number", "marker_type", "interval_lbl", "time_first", "time_last",
          "cal_title_first", "cal_title_last", "err_first_gt_last", "err_last_lt_first", "xyz_btn_geo",
          "xyz_btn_proj", "xyz_proj_easting", "xyz_proj_northing", "xyz_col_header", "sig_tooltip_fmt",
          "lbl_n_hae_geoid", "lbl_n_msl_geoid", "err_generic", "window_title", "about_title"}) {
        for (const auto& lang : supported_langs()) EXPECT_EQ(T_lang(lang, key), T_lang("en", key)) << key << lang;
    }
    // Equality alone would pass if all languages changed together. These two pin the exact text.
    EXPECT_EQ(T_lang("pt", "window_title"), "Kelvora  v1.10");
    EXPECT_EQ(T_lang("fr", "about_title"), "Kelvora  v1.10");
}

// Holds pointers to string literals, so the array needs no owned storage.
struct Sample {
    const char* lang;
    const char* key;
    const char* expected;
};

// Texts as the other subsystems quote them, one or more per area of the program.
TEST(TranslationTable, TextsQuotedByTheirUsers) {
    const Sample samples[] = {
        {"fr", "disclaimer_accept", "Accepter"},
        {"es", "disclaimer_dont_show_again", "No volver a mostrar este mensaje"},
        {"en", "qc_epoch_gap_prefix", "Time gaps: "},
        {"fr", "qc_epoch_gap_more", " + {n} autres"},
        {"en", "sig_ca", "Civil C/A code"},
        {"fr", "btn_copy_all", "⧉ Tout copier"},
        {"fr", "dat_file_lbl", "Fichier : {filename}"},
        {"pt_br", "no_file", "Nenhum arquivo carregado"},
        {"pt", "no_file", "Nenhum ficheiro carregado"},
        {"en", "sec_xyz", "🌐  APPROX POSITION XYZ  (metres, ECEF)"},
        {"fr", "sec_source", "📂  Fichier source"},
        {"en", "err_first_gt_last", "⚠ TIME FIRST OBS > TIME LAST OBS"},
        {"en", "already_running_msg",
         "Kelvora is already open.\n\nOnly one instance of the application can be running at a time."},
        {"en", "wrong_exe_gui", "This version is for command-line use only. For the graphical interface, run Kelvora.exe."},
        {"fr", "kml_desc_elevation", "Hauteur ellipsoïdale (GRS80) : {h:.3f} m"},
        {"en", "xyz_col_header", "Col {n}"},
        {"fr", "warn_den_50mm",
         "Le décalage {axis} ({val:.4f} m) dépasse 50 mm (limite RINEX).\nValeur refusée, retour à la valeur "
         "d’origine."},
        {"fr", "overwrite_msg", "Le fichier « {p} » existe déjà.\nL'écraser ?"},
        {"en", "log_sig_zeroed", "  Signal {sys}/{sig} zeroed in data"},
        {"fr", "warn_ant_type_title", "Type d’antenne"},
        {"en", "lbl_none_disabled", "None"},
        {"fr", "iv_lt_orig", "INTERVAL {v:.3f} s < intervalle origine {o:.3f} s"},
        {"fr", "xyz_warn_axis", "⚠ Composante {axis} hors limites ({v} m)\nVeuillez vérifier les coordonnées."},
        {"pt", "warn_den_20mm", "O desvio {axis} ({val:.4f} m) excede 20 mm.\nVerifique o valor."},
        {"pt_br", "new_file_confirm_title", "Novo arquivo"},
        {"es", "lang_change_msg", "Cambiar de idioma descargará el archivo actual.\n¿Continuar?"},
        {"fr", "lbl_none_disabled", "Aucune"},
        {"en", "wrong_exe_cli",
         "Command-line switches are not accepted by this version.\n\nPlease use {exe}, located in the same "
         "folder.\n\nExample:\n    {exe} --in -C:\\Data\\file.rnx --outx"},
        // Three texts mended because they said something false: the numbers are distances to the Earth's
        // centre (not heights), the file keeps its own time scale (GPS time is not UTC), and the French
        // antenna warning also says that nothing is recomputed.
        {"en", "xyz_warn_above_ell",
         "⚠ Position far above the ellipsoid: distance to Earth centre {r} m > {thr} m\nPlease check coordinates."},
        {"fr", "xyz_warn_above_ell",
         "⚠ Position très au-dessus de l'ellipsoïde : distance au centre de la Terre {r} m > {thr} m\nVeuillez "
         "vérifier les coordonnées."},
        {"en", "local_time_popup_msg",
         "The display now shows local time ({off}) to make entry easier.\n\nThe saved RINEX file always keeps the "
         "time system of the source file (the one in its header, usually GPS time, which is not UTC) — this display "
         "change does not modify any data in the file."},
        {"fr", "local_time_popup_msg",
         "L’affichage est maintenant en heure locale ({off}) pour faciliter la saisie.\n\nLe fichier RINEX "
         "enregistré garde toujours l’échelle de temps du fichier d’origine (celle de son en-tête, le plus souvent "
         "le temps GPS, qui n’est pas l’UTC) — ce changement d’affichage ne modifie aucune donnée du fichier."},
        {"fr", "warn_ant_type_msg",
         "Modification délicate. Changer le type d’antenne ne recalcule rien dans ce logiciel : la valeur saisie "
         "est simplement réécrite telle quelle dans l’en-tête RINEX.\n\nSi le type indiqué ne correspond pas "
         "exactement au modèle réellement utilisé sur le terrain, ou à un type reconnu par le logiciel de "
         "traitement utilisé en aval, celui-ci risque d’appliquer un mauvais décalage — notamment vertical — du "
         "centre de phase, ce qui fausserait la hauteur / l’altitude des points calculés à partir de ce fichier."},
        {"en", "warn_ant_type_msg",
         "Changing the antenna type does not recalculate anything in this software: the value entered is simply "
         "rewritten as-is into the RINEX header.\n\nIf it does not exactly match the antenna model actually used "
         "in the field, or is a type unrecognised by the downstream processing software, the latter may apply the "
         "wrong phase-center offset — particularly vertical — which would distort the height / elevation of "
         "points computed from this file."},
    };
    // Compares each whole text exactly, so spacing, punctuation and the typographic quotes in the
    // samples all count.
    for (const auto& s : samples) EXPECT_EQ(T_lang(s.lang, s.key), s.expected) << s.lang << " " << s.key;
    // No language may still call GPS time UTC or those distances an altitude.
    for (const char* lang : {"fr", "en", "es", "pt", "pt_br"}) {
        // find returns npos only when the fragment is absent anywhere in the text of that
        // language.
        EXPECT_EQ(T_lang(lang, "local_time_popup_msg").find("GPS (UTC)"), std::string::npos) << lang;
        // "ltitud" is contained in both "altitude" and "altitud", so one search covers the
        // spellings those languages use.
        EXPECT_EQ(T_lang(lang, "xyz_warn_above_ell").find("ltitud"), std::string::npos) << lang;
    }
}

// One lookup with its named values and the exact output expected.
struct FormatCase {
    const char* lang;
    const char* key;
    std::vector<TArg> values;
    const char* expected;
};

TEST(TextLookup, FillsNamedFieldsWithTheirFormats) {
    // With a '+' sign spec, -0.0 keeps its minus sign while 0.0 prints "+0.0000". An extra value
    // such as "unused" is ignored. An unknown key comes back as the key, even with values. For
    // 7.35, the stored double is slightly below 7.35, so one decimal gives 7.3 rather than 7.4. An
    // int and a string both print "42" in a plain field. 41 prints "41" but 41.0 prints "41.0".
    const std::vector<FormatCase> cases = {
        {"en", "epochs_kept", {{"n", 2875}, {"o", 2880}, {"d", 5}}, "Epochs: 2875 kept / 2880 (−5)"},
        {"en", "lbl_n_hae_const", {{"n", 48.2}, {"hae", 312.45}},
         "  N = +48.2000 m (constant)  →  HAE = 312.4500 m"},
        {"en", "lbl_n_hae_const", {{"n", -0.0}, {"hae", 0.0}}, "  N = -0.0000 m (constant)  →  HAE = 0.0000 m"},
        {"en", "lbl_n_hae_const", {{"n", 0.0}, {"hae", 1.0}}, "  N = +0.0000 m (constant)  →  HAE = 1.0000 m"},
        {"en", "file_info", {{"v", 3.04}, {"n", 2880}}, "RINEX 3.04 · 2880 epochs"},
        // an exact tie of the stored value goes to the even digit; 7.25 is exact in binary
        {"en", "qc_snr_low", {{"thresh", 20.0}, {"pct", 7.25}, {"unused", "x"}},
         "SNR < 20 dBHz (7.2% of epochs) — weak signal"},
        {"en", "qc_snr_low", {{"thresh", 20}, {"pct", 7.35}}, "SNR < 20 dBHz (7.3% of epochs) — weak signal"},
        // plain form: texts as they are, integers in decimal, reals in shortest form with ".0"
        {"en", "err_lat_outside_cc", {{"lat", 41.2}, {"cc", 42}, {"lo", 41}, {"hi", 43}},
         "⚠ Lat 41.200° outside CC42 range [41°–43°]"},
        {"en", "err_lat_outside_cc", {{"lat", 41.2}, {"cc", "42"}, {"lo", 41.0}, {"hi", 0.1 + 0.2}},
         "⚠ Lat 41.200° outside CC42 range [41.0°–0.30000000000000004°]"},
        {"en", "lbl_utm_zone_info", {{"zone", 20}, {"hemi", "N"}, {"ell", "GRS80"}}, "  Zone 20N  —  GRS80"},
        {"fr", "dat_file_lbl", {{"filename", "RAF20.tac"}}, "Fichier : RAF20.tac"},
        {"en", "no_such_key_here", {{"n", 1}}, "no_such_key_here"},
    };
    // A span is a view only, so the vector of each case must outlive the call, which it does here.
    for (const auto& c : cases) EXPECT_EQ(T_lang(c.lang, c.key, std::span<const TArg>(c.values)), c.expected) << c.key;
}

// The named values stay stored apart from the text, and the text is built only at this call.
TEST(TextLookup, StoredNamedValuesFillTheTextLater) {
    // a check result keeps its key and values; the text is made when it is shown
    TNamedValues stored = {{"axis", std::string("E")}, {"val", 0.0312}};
    EXPECT_EQ(T_lang("en", "warn_den_20mm", stored), "The E offset (0.0312 m) exceeds 20 mm.\nPlease check the value.");
    // With no values at all, the text is returned with its fields untouched. A partial set of
    // values throws instead, as the next tests show.
    EXPECT_EQ(T_lang("en", "warn_den_20mm", TNamedValues{}), "The {axis} offset ({val:.4f} m) exceeds 20 mm.\nPlease check the value.");
}

TEST(TextLookup, MissingKeysUnknownLanguagesAndTextsWithoutValues) {
    EXPECT_EQ(T_lang("fr", "not_a_key"), "not_a_key");
    // An unknown or empty language code falls back to the English column rather than failing.
    EXPECT_EQ(T_lang("de", "theme_dark"), "Dark");
    EXPECT_EQ(T_lang("", "theme_dark"), "Dark");
    // The "{d}" field stays as written because no values were passed.
    EXPECT_EQ(T_lang("en", "epochs_kept"), "Epochs: {n} kept / {o} (−{d})");
    // a message that is not a key comes back as it is
    EXPECT_EQ(T_lang("en", "Permission denied: /tmp/x"), "Permission denied: /tmp/x");
    // In format_named, "{{" and "}}" produce literal braces: "{{x}} {x}" with x=1 gives "{x} 1".
    EXPECT_EQ(format_named("{{x}} {x}", {{"x", 1}}), "{x} 1");
}

TEST(TextLookup, AFieldWithoutValueOrAMismatchedFormatIsAnError) {
    // "{d}" has no value, so formatting throws rather than leaving it unfilled.
    EXPECT_THROW(T_lang("en", "epochs_kept", {{"n", 1}, {"o", 2}}), TFormatError);
    // A string given where the text applies a numeric format is rejected, even though 3.04 as a
    // number prints fine.
    EXPECT_THROW(T_lang("en", "file_info", {{"v", "3.04"}, {"n", 1}}), TFormatError);
    // An unclosed '{' and a lone '}' are both syntax errors, unlike fields_of above, which
    // silently stops.
    EXPECT_THROW(format_named("{x", {{"x", 1}}), TFormatError);
    EXPECT_THROW(format_named("x}", {{"x", 1}}), TFormatError);
}

TEST(TextLookup, CurrentLanguageDrivesT) {
    // The language is process-wide, so the test restores it at the end to keep other tests
    // unaffected.
    std::string saved = current_lang();
    set_lang("fr");
    EXPECT_EQ(T("theme_dark"), "Sombre");
    EXPECT_EQ(T("qc_file_level_count", {{"cnt", 3}, {"tot", 10}}), "3/10 époques");
    // The unknown code is stored as given, and current_lang returns it, but every lookup uses
    // English.
    set_lang("xx");  // no table: English texts
    EXPECT_EQ(current_lang(), "xx");
    EXPECT_EQ(T("theme_dark"), "Dark");
    set_lang(saved);
}

// Each reader must always get a whole French or a whole English text. Any mixed or broken result
// counts in bad.
TEST(TextLookup, LanguageSwitchesWhileOtherThreadsTranslate) {
    std::string saved = current_lang();
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&] {
            while (!stop.load()) {
                std::string s = T("qc_epoch_gap_more", {{"n", 7}});
                if (s != " + 7 autres" && s != " + 7 more") ++bad;
            }
        });
    // 20000 alternating switches give the readers many chances to run into a change mid-lookup.
    for (int i = 0; i < 20000; ++i) set_lang(i % 2 ? "fr" : "en");
    stop = true;
    // Joining before reading bad makes sure every reader's increments are counted.
    for (auto& r : readers) r.join();
    EXPECT_EQ(bad.load(), 0);
    set_lang(saved);
}

// Sets the locale variables for one test and restores them afterwards.
class LocaleEnv : public ::testing::Test {
protected:
    // The five variables the detection code reads. Clearing all of them first keeps the
    // developer's own environment out of each case.
    static constexpr const char* VARS[5] = {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE", "LC_CTYPE"};
    // Exactly the locale variables of `env` set, the others unset.
    void apply(const std::map<std::string, std::string>& env) {
        // Passing nullopt unsets the variable, and ScopedEnv puts the old values back when the
        // fixture ends.
        for (const char* v : VARS) env_.set(v, std::nullopt);
        for (const auto& [k, val] : env) env_.set(k, val);
    }
    kelvora::testing::ScopedEnv env_;
};

TEST_F(LocaleEnv, LanguageFollowsTheLocaleVariables) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* locale;
        const char* lang;
    };
    // From these cases: a plain "C" or "POSIX" in LC_ALL is passed over for the next variable, but
    // "C.UTF-8" yields "C" and English. LC_MESSAGES wins over LANG. The first LANGUAGE entry is
    // used. Blanks are trimmed, and a value of only spaces is skipped. The encoding after '.' and
    // the modifier after '@' are dropped, and "-" is kept in the name. pt_BR maps to pt_br and
    // other pt regions to pt. Languages without a table map to English.
    const std::vector<Case> cases = {
        {{{"LANG", "pt_BR.UTF-8"}}, "pt_BR", "pt_br"},
        {{{"LANG", "pt_PT.UTF-8"}}, "pt_PT", "pt"},
        {{{"LANG", "pt_AO"}}, "pt_AO", "pt"},
        {{{"LANG", "fr_CA.UTF-8"}}, "fr_CA", "fr"},
        {{{"LANG", "es_MX"}}, "es_MX", "es"},
        {{{"LANG", "de_DE.UTF-8"}}, "de_DE", "en"},
        {{{"LC_ALL", "C"}, {"LANG", "es_ES.UTF-8"}}, "es_ES", "es"},
        {{{"LC_ALL", "POSIX"}, {"LC_MESSAGES", "fr_FR"}, {"LANG", "es_ES"}}, "fr_FR", "fr"},
        {{{"LC_ALL", "C.UTF-8"}, {"LANG", "fr_FR.UTF-8"}}, "C", "en"},
        {{{"LANGUAGE", "pt_BR:pt:en"}}, "pt_BR", "pt_br"},
        {{{"LANG", "en-GB"}}, "en-GB", "en"},
        {{{"LANG", "sr_RS@latin"}}, "sr_RS", "en"},
        {{{"LANG", "   "}, {"LANGUAGE", "es"}}, "es", "es"},
        {{{"LANG", " PT_br.utf8 "}}, "PT_br", "pt_br"},
        {{}, "", "en"},  // the process locale stays "C": no platform locale
        // the platform's own locale for character handling: a "C" one or one not installed gives nothing
        {{{"LC_CTYPE", "C.UTF-8"}}, "", "en"},
        {{{"LC_CTYPE", "xx_YY.UTF-8"}}, "", "en"},
    };
    for (const auto& c : cases) {
        apply(c.env);
        // The name keeps its case as found ("PT_br"). Only the language code is lowered.
        EXPECT_EQ(_system_locale_name(), c.locale) << c.lang;
        EXPECT_EQ(_detect_lang(), c.lang) << c.locale;
    }
    // Querying with nullptr reads the locale without setting it. The detection must never have
    // called setlocale to change it.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C") << "the process locale must never change";
}

TEST(LanguageChoice, RegionalTablesAreFoundFromTheLanguageAlone) {
    // Case does not matter, '-' works like '_', and parts after the region are ignored. An empty
    // language part gives English.
    EXPECT_EQ(lang_for_locale("pt"), "pt");
    EXPECT_EQ(lang_for_locale("PT-BR"), "pt_br");
    EXPECT_EQ(lang_for_locale("fr_FR_euro"), "fr");
    EXPECT_EQ(lang_for_locale(""), "en");
    EXPECT_EQ(lang_for_locale("_"), "en");
}

TEST(CalendarNames, WeekdaysAndMonthsPerLanguageWithEnglishFallback) {
    // Day names are indexed 0 to 6 in the order of the table. A language without a table, such as
    // "de", gets the English names.
    EXPECT_EQ(day_names("fr")[0], "Lu");
    EXPECT_EQ(day_names("fr")[6], "Di");
    EXPECT_EQ(day_names("es")[5], "Sá");
    EXPECT_EQ(day_names("pt_br")[0], "Seg");
    EXPECT_EQ(day_names("de")[6], "Su");
    EXPECT_EQ(month_names("fr")[3], "Mars");
    EXPECT_EQ(month_names("pt")[3], "Março");
    // Month names are indexed by month number 1 to 12, and slot 0 is empty, so index 12 exists and
    // holds the last month.
    EXPECT_EQ(month_names("en")[0], "");
    EXPECT_EQ(month_names("xx")[12], "December");
}

}  // namespace
