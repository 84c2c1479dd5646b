// The projection catalogue offered by the projection dialogs: the systems, the UTM presets, the menu
// categories with their menu labels, and the French conic conformal zones CC42 to CC50.
//
// Category, system and menu labels are French texts used as keys, exact to the character (two spaces
// before most opening parentheses, en dash U+2013 and em dash U+2014). They are stored and compared
// untranslated; only the display functions of projection_labels.hpp translate them.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "geodesy/proj_params.hpp"

namespace kelvora::geodesy {

enum class SystemKind {
    utm,         // UTM, the user types the zone and picks the hemisphere
    utm_preset,  // a fixed UTM zone and hemisphere
    tm_custom,   // a free Transverse Mercator
    lcc,         // a fixed Lambert conformal conic
    cc_zone,     // a French conic zone CCn, n from 42 to 50
    lcc_custom,  // a free Lambert conformal conic
};

// "utm", "utm_preset", "tm_custom", "lcc", "cc_zone", "lcc_custom".
std::string_view kind_name(SystemKind kind) noexcept;

struct UtmPreset {
    int zone = 0;
    bool north = true;
    std::string ellipsoid;  // a name of ELLIPSOIDS
};

struct ProjSystem {
    SystemKind kind = SystemKind::utm;
    ProjParams params;                // the parameter set of a fixed Lambert system, else empty
    std::optional<UtmPreset> preset;  // for utm_preset only
};

template <class V>
using LabelMap = std::vector<std::pair<std::string, V>>;  // ordered by insertion, looked up by exact label

struct ProjCategory {
    std::string category;
    LabelMap<std::string> menu;  // menu label -> system label, in menu order
};

// The twelve UTM presets, in menu order.
const LabelMap<UtmPreset>& UTM_PRESET();
// The 19 systems, in order: UTM, Transverse Mercator, Lambert 93, Zone CC, the presets, Belgium, New
// Caledonia, the custom Lambert.
const LabelMap<ProjSystem>& PROJ_SYSTEMS();
// The six categories in menu order.
const std::vector<ProjCategory>& PROJ_CATEGORIES();
// Category -> kind key of the saved custom projections ("Transverse Mercator" -> "tm",
// "Lambert conique" -> "lcc").
const LabelMap<std::string>& CUSTOM_PROJ_CATEGORY_KIND();
// Categories whose system menu is sorted by the sort key of the displayed labels.
const std::vector<std::string>& ALPHA_SORT_CATEGORIES();

// Lookups by exact label; nothing when the label is not in the table.
const ProjSystem* find_system(std::string_view system_label);
const ProjCategory* find_category(std::string_view category);
std::optional<std::string> custom_kind_of_category(std::string_view category);
bool is_alpha_sorted_category(std::string_view category);

// Parameter set of the French conic zone CCn (RGF93): lat0 n, lon0 3, lat1 n - 0.75, lat2 n + 0.75,
// E0 1 700 000, N0 (n - 41) 1 000 000 + 200 000; GRS80 and k0 1 by default. n is not checked.
ProjParams _cc_params(int n);
ProjParams _cc_params_for(int zone);

}  // namespace kelvora::geodesy
