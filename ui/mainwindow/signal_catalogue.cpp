/*
 * Holds the per-constellation code lists and the band and attribute tables, and answers lookups
 * over them by linear search. catalogue_codes goes through catalogue_index. The tooltip text
 * combines signal_band_name and signal_attr_key with translated strings, and falls back to raw
 * text wherever a table has no entry.
 */
#include "ui/mainwindow/signal_catalogue.hpp"

#include "engine/constellation_names.hpp"
#include "settings/i18n.hpp"

namespace kelvora::ui::mainwindow {

namespace {

using namespace std::string_view_literals;

// Each list's order is the panel's display order. CONSTELLATION_SIGNALS keeps only spans over
// these arrays, so their static storage is what keeps those spans valid.
constexpr std::array GPS{"L1C"sv, "L1P"sv, "L1W"sv, "L1S"sv, "L1L"sv, "L1X"sv, "L2C"sv, "L2D"sv,
                         "L2S"sv, "L2L"sv, "L2X"sv, "L2P"sv, "L2W"sv, "L5I"sv, "L5Q"sv, "L5X"sv};
constexpr std::array GLO{"L1C"sv, "L1P"sv, "L2C"sv, "L2P"sv, "L3I"sv, "L3Q"sv, "L3X"sv,
                         "L4A"sv, "L4B"sv, "L4X"sv, "L6A"sv, "L6B"sv, "L6X"sv};
constexpr std::array GAL{"L1A"sv, "L1B"sv, "L1C"sv, "L1X"sv, "L1Z"sv, "L5I"sv, "L5Q"sv, "L5X"sv, "L7I"sv, "L7Q"sv,
                         "L7X"sv, "L8I"sv, "L8Q"sv, "L8X"sv, "L6A"sv, "L6B"sv, "L6C"sv, "L6X"sv, "L6Z"sv};
constexpr std::array BDS{"L1D"sv, "L1P"sv, "L1X"sv, "L1S"sv, "L1L"sv, "L1Z"sv, "L2I"sv, "L2Q"sv,
                         "L2X"sv, "L5D"sv, "L5P"sv, "L5X"sv, "L6I"sv, "L6Q"sv, "L6X"sv, "L7I"sv,
                         "L7Q"sv, "L7X"sv, "L7D"sv, "L7P"sv, "L7Z"sv, "L8D"sv, "L8P"sv, "L8X"sv};
constexpr std::array QZS{"L1C"sv, "L1S"sv, "L1L"sv, "L1X"sv, "L1Z"sv, "L2S"sv, "L2L"sv, "L2X"sv, "L5I"sv,
                         "L5Q"sv, "L5X"sv, "L5D"sv, "L5P"sv, "L5Z"sv, "L6S"sv, "L6L"sv, "L6X"sv};
constexpr std::array SBS{"L1C"sv, "L5I"sv, "L5Q"sv, "L5X"sv};
constexpr std::array IRN{"L5A"sv, "L5B"sv, "L5C"sv, "L5X"sv, "L9A"sv, "L9B"sv, "L9C"sv, "L9X"sv};

// One label per system and band digit pair. signal_band_name returns the first match, so a
// repeated pair would never be reached.
struct Band {
    char system;
    char band;
    std::string_view label;
};
constexpr std::array BANDS{
    Band{'G', '1', "L1 (1575.42 MHz)"},          Band{'G', '2', "L2 (1227.60 MHz)"},
    Band{'G', '5', "L5 (1176.45 MHz)"},          Band{'R', '1', "G1 (~1602 MHz, FDMA)"},
    Band{'R', '2', "G2 (~1246 MHz, FDMA)"},      Band{'R', '3', "G3 (1202.025 MHz, CDMA)"},
    Band{'R', '4', "G1a (1600.995 MHz, CDMA)"},  Band{'R', '6', "G2a (1248.06 MHz, CDMA)"},
    Band{'E', '1', "E1 (1575.42 MHz)"},          Band{'E', '5', "E5a (1176.45 MHz)"},
    Band{'E', '7', "E5b (1207.14 MHz)"},         Band{'E', '8', "E5 a+b (1191.795 MHz)"},
    Band{'E', '6', "E6 (1278.75 MHz)"},          Band{'C', '1', "B1C (1575.42 MHz)"},
    Band{'C', '2', "B1I (1561.098 MHz)"},        Band{'C', '5', "B2a (1176.45 MHz)"},
    Band{'C', '6', "B3I (1268.52 MHz)"},         Band{'C', '7', "B2b (1207.14 MHz)"},
    Band{'C', '8', "B2 a+b (1191.795 MHz)"},     Band{'J', '1', "L1 (1575.42 MHz)"},
    Band{'J', '2', "L2C (1227.60 MHz)"},         Band{'J', '5', "L5 (1176.45 MHz)"},
    Band{'J', '6', "L6 / LEX (1278.75 MHz)"},    Band{'S', '1', "L1 (1575.42 MHz)"},
    Band{'S', '5', "L5 (1176.45 MHz)"},          Band{'I', '5', "L5 (1176.45 MHz)"},
    Band{'I', '9', "S (2492.028 MHz)"},
};

// Attribute letters of the bands listed, each with its key: one row per (system, bands sharing a table).
struct AttrRow {
    char system;
    std::string_view bands;   // the band digits this row serves
    std::string_view letters;
    // keys runs parallel to letters: a letter's position in letters indexes keys. Seven slots fit
    // the longest letter string ("CDSLXPW" on GPS band 2), and shorter rows leave their trailing
    // slots empty.
    std::array<std::string_view, 7> keys;
};
// Rows are searched in order, and only the first row matching both system and band is used, so
// each band digit should appear in one row per system. Keys repeat across rows and even within
// one: on BeiDou band 1 both 'D' and 'S' map to sig_data.
constexpr std::array ATTRS{
    AttrRow{'G', "1", "CPWSLX", {"sig_ca", "sig_py_direct", "sig_py_z", "sig_data", "sig_pilot", "sig_combined"}},
    AttrRow{'G', "2", "CDSLXPW",
            {"sig_ca", "sig_l2_cross", "sig_l2c_m", "sig_l2c_l", "sig_l2c_ml", "sig_py_direct", "sig_py_z"}},
    AttrRow{'G', "5", "IQX", {"sig_data", "sig_pilot", "sig_combined"}},
    AttrRow{'R', "12", "CP", {"sig_ca", "sig_p_precision"}},
    AttrRow{'R', "3", "IQX", {"sig_data", "sig_pilot", "sig_combined"}},
    AttrRow{'R', "46", "ABX", {"sig_data", "sig_pilot", "sig_combined"}},
    AttrRow{'E', "16", "ABCXZ", {"sig_prs", "sig_data", "sig_pilot", "sig_combined", "sig_combined3"}},
    AttrRow{'E', "578", "IQX", {"sig_data", "sig_pilot", "sig_combined"}},
    AttrRow{'C', "1", "DPXSLZ", {"sig_data", "sig_pilot", "sig_combined", "sig_data", "sig_pilot", "sig_combined3"}},
    AttrRow{'C', "26", "IQX", {"sig_data", "sig_pilot", "sig_combined"}},
    AttrRow{'C', "58", "DPX", {"sig_data", "sig_pilot", "sig_combined"}},
    AttrRow{'C', "7", "IQXDPZ", {"sig_data", "sig_pilot", "sig_combined", "sig_data", "sig_pilot", "sig_combined3"}},
    AttrRow{'J', "1", "CSLXZ", {"sig_ca", "sig_data", "sig_pilot", "sig_combined", "sig_saif"}},
    AttrRow{'J', "2", "SLX", {"sig_l2c_m", "sig_l2c_l", "sig_l2c_ml"}},
    AttrRow{'J', "5", "IQXDPZ", {"sig_data", "sig_pilot", "sig_combined", "sig_data", "sig_pilot", "sig_combined3"}},
    AttrRow{'J', "6", "SLX", {"sig_l6d", "sig_l6e", "sig_combined"}},
    AttrRow{'S', "1", "C", {"sig_ca"}},
    AttrRow{'S', "5", "IQX", {"sig_data", "sig_pilot", "sig_combined"}},
    AttrRow{'I', "59", "ABCX", {"sig_sps", "sig_data", "sig_pilot", "sig_combined"}},
};

}  // namespace

// The entry order here is the panel order and the index catalogue_index returns. The array size of
// 7 must match the number of entries.
const std::array<ConstellationSignals, 7> CONSTELLATION_SIGNALS{{
    {'G', GPS},
    {'R', GLO},
    {'E', GAL},
    {'C', BDS},
    {'J', QZS},
    {'S', SBS},
    {'I', IRN},
}};

// The comparison is exact: 'E' gives 2, while a lowercase 'g' gives -1.
int catalogue_index(char system) noexcept {
    for (std::size_t i = 0; i < CONSTELLATION_SIGNALS.size(); ++i)
        if (CONSTELLATION_SIGNALS[i].system == system) return static_cast<int>(i);
    return -1;
}

std::span<const std::string_view> catalogue_codes(char system) noexcept {
    int i = catalogue_index(system);
    // The sign is checked before the cast, so -1 never turns into a huge size_t index.
    return i < 0 ? std::span<const std::string_view>{} : CONSTELLATION_SIGNALS[static_cast<std::size_t>(i)].codes;
}

std::string_view signal_band_name(char system, char band) noexcept {
    for (const Band& b : BANDS)
        if (b.system == system && b.band == band) return b.label;
    return {};
}

std::string_view signal_attr_key(char system, char band, char attr) noexcept {
    for (const AttrRow& row : ATTRS) {
        // A row serves a band when its digit string contains that band: for system 'E' and band
        // '5', the row "578" matches.
        if (row.system != system || row.bands.find(band) == std::string_view::npos) continue;
        auto at = row.letters.find(attr);
        // The first matching row decides even when its letters lack attr, and no later row is
        // tried. Example: G, '1', 'W' finds 'W' at position 2 of "CPWSLX", which gives "sig_py_z".
        return at == std::string_view::npos ? std::string_view{} : row.keys[at];
    }
    return {};
}

std::string _signal_tooltip_text(std::string_view sys_char, std::string_view sig) {
    // Characters past the third are never read, so a longer code is looked up only by its band and
    // attribute.
    if (sig.size() < 3) return std::string(sig);
    // A system "letter" of any other length than one matches no table entry.
    char system = sys_char.size() == 1 ? sys_char[0] : '\0';
    // sig[0] is not checked against 'L'; only the band and attribute positions are used.
    char band = sig[1];
    char attr = sig[2];
    std::string band_label(signal_band_name(system, band));
    // This fallback is a literal, not a translation: band '9' on 'G' gives "Bande 9".
    if (band_label.empty()) band_label = std::string("Bande ") + band;
    std::string_view key = signal_attr_key(system, band, attr);
    // Only a found key is translated. Otherwise the raw code fills the component line; for
    // example, "L1Q" on GPS finds no 'Q' in "CPWSLX" and shows "L1Q".
    std::string component = key.empty() ? std::string(sig) : settings::T(key);
    // Both pieces go into the translated format under the placeholder names "band" and
    // "component".
    return settings::T("sig_tooltip_fmt", {{"band", band_label}, {"component", component}});
}

std::string constellation_display_name(char system) {
    std::string_view name = engine::constellation_name(system);
    // An empty name from the engine table falls back to the one-letter string, so the result is
    // never empty.
    return name.empty() ? std::string(1, system) : std::string(name);
}

}  // namespace kelvora::ui::mainwindow
