/*
 * Builds the static label tables behind the projection menus and looks labels up in them. Each
 * table is a function-local static, built once on first use and then shared, so pointers returned
 * by lookups stay valid. Categories map menu labels to system labels, and every system label they
 * use is a key of PROJ_SYSTEMS, so find_system resolves each menu entry. Lookups are linear and
 * return the first match.
 */
#include "geodesy/projection_catalogue.hpp"

#include <algorithm>

namespace kelvora::geodesy {
namespace {

template <class V>
const V* find_in(const LabelMap<V>& map, std::string_view label) {
    for (const auto& [k, v] : map)
        if (k == label) return &v;
    return nullptr;
}

}  // namespace

std::string_view kind_name(SystemKind kind) noexcept {
    switch (kind) {
        case SystemKind::utm: return "utm";
        case SystemKind::utm_preset: return "utm_preset";
        case SystemKind::tm_custom: return "tm_custom";
        case SystemKind::lcc: return "lcc";
        case SystemKind::cc_zone: return "cc_zone";
        case SystemKind::lcc_custom: return "lcc_custom";
    }
    // Reached only for a value outside the listed enumerators.
    return "";
}

const LabelMap<UtmPreset>& UTM_PRESET() {
    // The boolean is true exactly for the labels marked N (zones 20 and 22) and false for those
    // marked S.
    static const LabelMap<UtmPreset> table{
        {"Guadeloupe  (RGAF09 — UTM 20N)", {20, true, "GRS80"}},
        {"Martinique  (RGAF09 — UTM 20N)", {20, true, "GRS80"}},
        {"Guyane  (RGFG95 — UTM 22N)", {22, true, "GRS80"}},
        {"La Réunion  (RGR92 — UTM 40S)", {40, false, "GRS80"}},
        {"Mayotte  (RGM04 — UTM 38S)", {38, false, "GRS80"}},
        {"Polynésie Fr. (RGPF — UTM 5S)", {5, false, "GRS80"}},
        {"Polynésie Fr. (RGPF — UTM 6S)", {6, false, "GRS80"}},
        {"Polynésie Fr. (RGPF — UTM 7S)", {7, false, "GRS80"}},
        {"Polynésie Fr. (RGPF — UTM 8S)", {8, false, "GRS80"}},
        {"Nouvelle-Calédonie — zone maritime  (RGNC91-93 — UTM 57S)", {57, false, "GRS80"}},
        {"Nouvelle-Calédonie — zone maritime  (RGNC91-93 — UTM 58S)", {58, false, "GRS80"}},
        {"Nouvelle-Calédonie — zone maritime  (RGNC91-93 — UTM 59S)", {59, false, "GRS80"}},
    };
    return table;
}

const LabelMap<ProjSystem>& PROJ_SYSTEMS() {
    static const LabelMap<ProjSystem> table = [] {
        LabelMap<ProjSystem> t;
        // Only the lcc entries carry parameters here; every other kind has an empty set.
        t.push_back({"UTM", {SystemKind::utm, {}, std::nullopt}});
        t.push_back({"Transverse Mercator", {SystemKind::tm_custom, {}, std::nullopt}});
        // Lambert 93: secant at 44 and 49 degrees, origin 46.5 N, 3 E.
        t.push_back({"France métropolitaine  (RGF93 / L93)",
                     {SystemKind::lcc,
                      {{"lat0", 46.5}, {"lon0", 3}, {"lat1", 44}, {"lat2", 49}, {"E0", 700000}, {"N0", 6600000}},
                      std::nullopt}});
        t.push_back({"France métropolitaine  (RGF93 / Zone CC)", {SystemKind::cc_zone, {}, std::nullopt}});
        // The presets follow the CC zone in preset order, each under its preset label with a copy
        // of its preset.
        for (const auto& [label, preset] : UTM_PRESET()) t.push_back({label, {SystemKind::utm_preset, {}, preset}});
        t.push_back({"Belgique  (ETRF2000 / Lambert 2008)",
                     {SystemKind::lcc,
                      {{"lat0", 50.797815},
                       {"lon0", 4.35921583333333},  // 4 deg 21 min 33.177 s
                       {"lat1", 49.8333339},
                       {"lat2", 51.1666672},
                       {"E0", 649328.0},
                       {"N0", 665262.0}},
                      std::nullopt}});
        t.push_back({"Nouvelle-Calédonie  (RGNC91-93 / Lambert NC)",
                     {SystemKind::lcc,
                      {{"lat0", -21.5},
                       {"lon0", 166.0},
                       {"lat1", -20.6666666667},
                       {"lat2", -22.3333333333},
                       {"E0", 400000.0},
                       {"N0", 300000.0}},
                      std::nullopt}});
        t.push_back({"Lambert conique conforme", {SystemKind::lcc_custom, {}, std::nullopt}});
        return t;
    }();
    return table;
}

const std::vector<ProjCategory>& PROJ_CATEGORIES() {
    static const std::vector<ProjCategory> table = [] {
        std::vector<ProjCategory> t;
        // Each menu entry pairs the label shown with the PROJ_SYSTEMS label it selects.
        t.push_back({"UTM", {{"UTM", "UTM"}}});
        t.push_back({"Transverse Mercator", {{"Nouvelle projection", "Transverse Mercator"}}});
        t.push_back({"Lambert conique", {{"Nouvelle projection", "Lambert conique conforme"}}});
        t.push_back({"France – métropole",
                     {{"Lambert 93  (RGF93v2b)", "France métropolitaine  (RGF93 / L93)"},
                      {"Coniques Conformes  (RGF93v2b / CC42–50)", "France métropolitaine  (RGF93 / Zone CC)"}}});
        // Overseas: the New Caledonia Lambert, then every UTM preset under its own label.
        ProjCategory overseas{"France – Outre-mer",
                              {{"Nouvelle-Calédonie – Grande Terre et îles Loyauté  (RGNC91-93 / Lambert NC)",
                                "Nouvelle-Calédonie  (RGNC91-93 / Lambert NC)"}}};
        // Each preset's label serves as both the menu label and the system label.
        for (const auto& entry : UTM_PRESET()) overseas.menu.emplace_back(entry.first, entry.first);
        t.push_back(std::move(overseas));
        t.push_back({"Belgique  (ETRF2000 / Lambert 2008)",
                     {{"Belgique  (ETRF2000 / Lambert 2008)", "Belgique  (ETRF2000 / Lambert 2008)"}}});
        return t;
    }();
    return table;
}

const LabelMap<std::string>& CUSTOM_PROJ_CATEGORY_KIND() {
    // Only these two categories map to a custom projection kind; custom_kind_of_category gives
    // nothing for all others.
    static const LabelMap<std::string> table{{"Transverse Mercator", "tm"}, {"Lambert conique", "lcc"}};
    return table;
}

const std::vector<std::string>& ALPHA_SORT_CATEGORIES() {
    // Membership is tested by is_alpha_sorted_category.
    static const std::vector<std::string> table{"France – Outre-mer"};
    return table;
}

const ProjSystem* find_system(std::string_view system_label) { return find_in(PROJ_SYSTEMS(), system_label); }

const ProjCategory* find_category(std::string_view category) {
    for (const auto& c : PROJ_CATEGORIES())
        if (c.category == category) return &c;
    return nullptr;
}

std::optional<std::string> custom_kind_of_category(std::string_view category) {
    if (const auto* kind = find_in(CUSTOM_PROJ_CATEGORY_KIND(), category)) return *kind;
    return std::nullopt;
}

bool is_alpha_sorted_category(std::string_view category) {
    const auto& cats = ALPHA_SORT_CATEGORIES();
    return std::find(cats.begin(), cats.end(), category) != cats.end();
}

// Zone n: n = 44 gives lat0 44, parallels 43.25 and 44.75, E0 1 700 000 and N0 (44 - 41) × 1 000
// 000 + 200 000 = 3 200 000; the cast to long long comes before the multiplication, so it is done
// in 64 bits.
ProjParams _cc_params(int n) {
    const double z = static_cast<double>(n);
    return {{"lat0", z},
            {"lon0", 3.0},
            {"lat1", z - 0.75},
            {"lat2", z + 0.75},
            {"E0", 1700000.0},
            {"N0", static_cast<double>((static_cast<long long>(n) - 41) * 1000000 + 200000)}};
}

// Forwards the zone number unchanged.
ProjParams _cc_params_for(int zone) { return _cc_params(zone); }

}  // namespace kelvora::geodesy
