// The signal catalogue of the selection panel: the RINEX 3/4 signal codes the window knows for each
// constellation, in display order, and the two tables that turn a code into its tooltip (the band with
// its frequency, never translated, over the translated meaning of the tracking attribute).
//
// A signal code is "L", a band digit and an attribute letter ("L1C", "L7Q"). The catalogue decides which
// signal boxes the panel builds and under which constellation; a signal a file holds that the catalogue
// lacks never gets a box.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>

namespace kelvora::ui::mainwindow {

struct ConstellationSignals {
    char system;                                 // one letter: G R E C J S I
    std::span<const std::string_view> codes;    // display order (not alphabetical)
};

// Seven constellations, 101 codes, in panel order.
extern const std::array<ConstellationSignals, 7> CONSTELLATION_SIGNALS;

// The codes of `system`, empty for a letter outside the catalogue.
std::span<const std::string_view> catalogue_codes(char system) noexcept;
// The index of `system` in the catalogue, or -1.
int catalogue_index(char system) noexcept;

// The band label of a band digit ("L1 (1575.42 MHz)"), empty when the tables lack it.
std::string_view signal_band_name(char system, char band) noexcept;
// The translation key of an attribute letter on a band ("sig_ca"), empty when the tables lack it.
std::string_view signal_attr_key(char system, char band, char attr) noexcept;

// The tooltip of a signal box: the band line, a line break, the component line, in the current
// language. Never fails: a code shorter than 3 characters comes back as it is; an unknown band reads
// "Bande " and the digit; an unknown attribute shows the whole code. Only the 2nd and 3rd characters
// are looked up.
std::string _signal_tooltip_text(std::string_view sys_char, std::string_view sig);

// The display name of a constellation letter, the letter itself when the name table lacks it.
std::string constellation_display_name(char system);

}  // namespace kelvora::ui::mainwindow
