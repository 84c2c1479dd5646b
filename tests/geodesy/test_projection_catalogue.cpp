// The projection catalogue: its tables exact to the character, the conic zones, the display labels in
// the five languages and the accent- and case-insensitive sort of the overseas menu.
#include <gtest/gtest.h>

#include "geodesy/projection_catalogue.hpp"
#include "geodesy/projection_labels.hpp"
#include "settings/i18n.hpp"

namespace kelvora::geodesy {
namespace {

// Each entry pairs the label with its system; indexes and labels are compared byte for byte,
// dashes and double spaces included, so reordering or retyping the table breaks these checks.
TEST(ProjectionCatalogue, SystemsAndCategories) {
    const auto& systems = PROJ_SYSTEMS();
    ASSERT_EQ(systems.size(), 19u);
    EXPECT_EQ(systems[0].first, "UTM");
    EXPECT_EQ(systems[2].first, "France m\u00e9tropolitaine  (RGF93 / L93)");
    EXPECT_EQ(systems[4].first, "Guadeloupe  (RGAF09 \u2014 UTM 20N)");
    EXPECT_EQ(systems[16].first, "Belgique  (ETRF2000 / Lambert 2008)");
    EXPECT_EQ(systems[18].first, "Lambert conique conforme");
    EXPECT_EQ(kind_name(systems[18].second.kind), "lcc_custom");
    EXPECT_EQ(kind_name(systems[3].second.kind), "cc_zone");

    const ProjSystem* reunion = find_system("La R\u00e9union  (RGR92 \u2014 UTM 40S)");
    // ASSERT stops the test before the preset is dereferenced when the system or its preset is
    // missing.
    ASSERT_TRUE(reunion && reunion->preset);
    EXPECT_EQ(reunion->kind, SystemKind::utm_preset);
    EXPECT_EQ(reunion->preset->zone, 40);
    EXPECT_FALSE(reunion->preset->north);
    EXPECT_EQ(reunion->preset->ellipsoid, "GRS80");
    EXPECT_TRUE(find_system("Polyn\u00e9sie Fr. (RGPF \u2014 UTM 5S)"));   // one space before "("
    // Lookup is exact, not normalised: the same label with two spaces before "(" is not found.
    EXPECT_FALSE(find_system("Polyn\u00e9sie Fr.  (RGPF \u2014 UTM 5S)"));

    // Six categories in a fixed order; the last one carries the Belgian system's own label.
    const auto& cats = PROJ_CATEGORIES();
    ASSERT_EQ(cats.size(), 6u);
    const char* names[] = {"UTM", "Transverse Mercator", "Lambert conique", "France \u2013 m\u00e9tropole",
                           "France \u2013 Outre-mer", "Belgique  (ETRF2000 / Lambert 2008)"};
    for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(cats[i].category, names[i]);
    // The stored menu of the overseas category is not alphabetical (New Caledonia comes first);
    // the display sorts it with sort_by_alpha_key.
    const ProjCategory* overseas = find_category("France \u2013 Outre-mer");
    ASSERT_EQ(overseas->menu.size(), 13u);
    EXPECT_EQ(overseas->menu[0].second, "Nouvelle-Cal\u00e9donie  (RGNC91-93 / Lambert NC)");
    // Every menu label leads to a system of the catalogue.
    for (const auto& c : cats)
        for (const auto& [label, system] : c.menu) EXPECT_TRUE(find_system(system)) << label;
    // The second menu entry of the metropolitan category is the conic zones, with an en dash in
    // "CC42–50".
    EXPECT_EQ(cats[3].menu[1].first, "Coniques Conformes  (RGF93v2b / CC42\u201350)");

    // Only the two free-projection categories map to a custom kind; UTM yields an empty result.
    EXPECT_EQ(custom_kind_of_category("Lambert conique"), "lcc");
    EXPECT_EQ(custom_kind_of_category("Transverse Mercator"), "tm");
    EXPECT_FALSE(custom_kind_of_category("UTM"));
    EXPECT_TRUE(is_alpha_sorted_category("France \u2013 Outre-mer"));
    EXPECT_FALSE(is_alpha_sorted_category("France \u2013 m\u00e9tropole"));
}

// Zone z has lat0 = z, standard parallels z - 0.75 and z + 0.75, E0 = 1700000 and N0 = (z - 41) *
// 1000000 + 200000: zone 42 gives N0 1200000 and lat1 41.25, zone 50 gives 9200000.
TEST(ProjectionCatalogue, ConicZones) {
    const ProjParams expected{{"lat0", 46.0}, {"lon0", 3.0},       {"lat1", 45.25},
                              {"lat2", 46.75}, {"E0", 1700000.0}, {"N0", 5200000.0}};
    EXPECT_EQ(_cc_params(46), expected);
    EXPECT_EQ(_cc_params_for(46), expected);
    EXPECT_EQ(_cc_params(42).value_or("N0", 0), 1200000.0);
    EXPECT_EQ(_cc_params(50).value_or("N0", 0), 9200000.0);
    EXPECT_EQ(_cc_params(42).value_or("lat1", 0), 41.25);
}

// A language with no translation (de) and a label with no translation both come back unchanged.
TEST(ProjectionLabels, Categories) {
    EXPECT_EQ(_localize_zone_label("France \u2013 Outre-mer", "pt_br"), "Fran\u00e7a \u2013 Ultramar");
    EXPECT_EQ(_localize_zone_label("France \u2013 Outre-mer", "de"), "France \u2013 Outre-mer");
    EXPECT_EQ(_localize_zone_label("Lambert conique", "es"), "Lambert c\u00f3nica");
    EXPECT_EQ(_localize_zone_label("Belgique  (ETRF2000 / Lambert 2008)", "en"), "Belgium  (ETRF2000 / Lambert 2008)");
    EXPECT_EQ(_localize_zone_label("Unknown", "en"), "Unknown");
}

// Menu labels come back padded with one space on each side. The part in parentheses is kept as
// written, a label that only begins with a known place ("Guyane perso") gets that place
// translated, and pt and pt_br have separate translations.
TEST(ProjectionLabels, MenuLabels) {
    const struct {
        const char* lang;
        const char* text;
        const char* shown;
    } cases[] = {
        {"en", "Coniques Conformes  (RGF93v2b / CC42\u201350)", " Conformal Conics  (RGF93v2b / CC42\u201350) "},
        {"en", "Nouvelle projection", " New projection "},
        {"en", "Belgique  (ETRF2000 / Lambert 2008)", " Belgium  (ETRF2000 / Lambert 2008) "},
        {"en", "Polyn\u00e9sie Fr. (RGPF \u2014 UTM 5S)", " French Polynesia (RGPF \u2014 UTM 5S) "},
        {"en", "Lambert 93  (RGF93v2b)", " Lambert 93  (RGF93v2b) "},
        {"en", "UTM", " UTM "},
        {"en", "Guyane perso", " French Guiana perso "},
        {"pt_br", "Nouvelle projection", " Nova proje\u00e7\u00e3o "},
        {"pt", "Nouvelle-Cal\u00e9donie \u2014 zone maritime  (RGNC91-93 \u2014 UTM 57S)",
         " Nova Caled\u00f3nia \u2014 zona mar\u00edtima  (RGNC91-93 \u2014 UTM 57S) "},
        {"de", "Guyane  (RGFG95 \u2014 UTM 22N)", " Guyane  (RGFG95 \u2014 UTM 22N) "},
        {"de", "Nouvelle projection", " Nouvelle projection "},
    };
    for (const auto& c : cases) EXPECT_EQ(_localize_subsys_label(c.text, c.lang), c.shown) << c.lang << c.text;
}

// Without a language argument the labels follow settings::current_lang(); the language is saved
// and restored so later tests see the one they started with.
TEST(ProjectionLabels, FollowTheInterfaceLanguage) {
    const std::string saved = settings::current_lang();
    settings::set_lang("es");
    EXPECT_EQ(_localize_zone_label("France \u2013 m\u00e9tropole"), "Francia \u2013 metropolitana");
    EXPECT_EQ(_localize_subsys_label("Guyane  (RGFG95 \u2014 UTM 22N)"), " Guayana Francesa  (RGFG95 \u2014 UTM 22N) ");
    settings::set_lang("pt_br");
    EXPECT_EQ(_localize_zone_label("Lambert conique"), "Lambert c\u00f4nica");
    settings::set_lang(saved);
}

// The key folds case and accents and keeps the surrounding spaces: "ß" becomes "ss" and the "ﬁ"
// ligature becomes "fi".
TEST(ProjectionLabels, SortKey) {
    EXPECT_EQ(_alpha_sort_key(" \u00cele de Test "), " ile de test ");
    EXPECT_EQ(_alpha_sort_key("Stra\u00dfe"), "strasse");
    EXPECT_EQ(_alpha_sort_key("guadeloupe"), _alpha_sort_key("Guadeloupe"));
    EXPECT_EQ(_alpha_sort_key("\u00c9LAN na\u00efve"), "elan naive");
    EXPECT_EQ(_alpha_sort_key("\ufb01n"), "fin");  // compatibility ligature
}

// Labels are translated before sorting, so the order depends on the language.
std::vector<std::string> overseas_sorted(const char* lang) {
    std::vector<std::string> shown;
    for (const auto& [label, system] : find_category("France \u2013 Outre-mer")->menu)
        shown.push_back(_localize_subsys_label(label, lang));
    sort_by_alpha_key(shown);
    return shown;
}

TEST(ProjectionLabels, OverseasMenuOrder) {
    // In French the accent-free key puts "La Réunion" under L, and the New Caledonia entry with an
    // en dash sorts before the three with an em dash.
    const std::vector<std::string> fr = overseas_sorted("fr");
    const char* fr_expected[] = {
        " Guadeloupe  (RGAF09 \u2014 UTM 20N) ",
        " Guyane  (RGFG95 \u2014 UTM 22N) ",
        " La R\u00e9union  (RGR92 \u2014 UTM 40S) ",
        " Martinique  (RGAF09 \u2014 UTM 20N) ",
        " Mayotte  (RGM04 \u2014 UTM 38S) ",
        " Nouvelle-Cal\u00e9donie \u2013 Grande Terre et \u00eeles Loyaut\u00e9  (RGNC91-93 / Lambert NC) ",
        " Nouvelle-Cal\u00e9donie \u2014 zone maritime  (RGNC91-93 \u2014 UTM 57S) ",
        " Nouvelle-Cal\u00e9donie \u2014 zone maritime  (RGNC91-93 \u2014 UTM 58S) ",
        " Nouvelle-Cal\u00e9donie \u2014 zone maritime  (RGNC91-93 \u2014 UTM 59S) ",
        " Polyn\u00e9sie Fr. (RGPF \u2014 UTM 5S) ",
        " Polyn\u00e9sie Fr. (RGPF \u2014 UTM 6S) ",
        " Polyn\u00e9sie Fr. (RGPF \u2014 UTM 7S) ",
        " Polyn\u00e9sie Fr. (RGPF \u2014 UTM 8S) ",
    };
    ASSERT_EQ(fr.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) EXPECT_EQ(fr[i], fr_expected[i]) << i;

    // In English "French Guiana" and "French Polynesia" come first and Réunion last; the checks on
    // 5S and 8S show the Polynesian zones in numeric order.
    const std::vector<std::string> en = overseas_sorted("en");
    const char* en_prefixes[] = {" French Guiana", " French Polynesia", " French Polynesia", " French Polynesia",
                                 " French Polynesia", " Guadeloupe", " Martinique", " Mayotte",
                                 " New Caledonia \u2013", " New Caledonia \u2014", " New Caledonia \u2014",
                                 " New Caledonia \u2014", " R\u00e9union"};
    ASSERT_EQ(en.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) EXPECT_TRUE(en[i].starts_with(en_prefixes[i])) << i << en[i];
    EXPECT_NE(en[1].find("5S"), std::string::npos);
    EXPECT_NE(en[4].find("8S"), std::string::npos);
}

}  // namespace
}  // namespace kelvora::geodesy
