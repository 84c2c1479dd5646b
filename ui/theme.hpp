// The two colour themes and the palette of fourteen colour roles that every widget reads when it is
// created. Applying a theme changes only the palette: widgets keep the colours they were built with,
// so a change of theme shows through a rebuild of the window. UI thread only.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace kelvora::ui {

struct Palette {
    std::string_view DARK_BG;          // root window and dialog backgrounds
    std::string_view PANEL_BG;         // header bar, subtle buttons
    std::string_view CARD_BG;          // sections and their labels, menus, tooltips
    std::string_view ACCENT;           // prominent buttons, section titles, entry focus ring, "info"
    std::string_view ACCENT2;          // pressed prominent buttons
    std::string_view TEXT;             // normal text
    std::string_view TEXT_DIM;         // dimmed text, subtle buttons, "dim"
    std::string_view SUCCESS;          // results, "ok"
    std::string_view WARNING;          // warnings, "warn"
    std::string_view ERROR;            // errors, "error"
    std::string_view ENTRY_BG;         // entries, text panes, the date display
    std::string_view BORDER;           // outlines; pressed subtle buttons
    std::string_view T_SEP_COL;        // the "T" between date and time
    std::string_view BTN_DISABLED_FG;  // text of a disabled prominent button
    bool operator==(const Palette&) const = default;
};

inline constexpr Palette DARK_PALETTE{"#1e2130", "#252840", "#2e3250", "#4f7cff", "#7c4fff", "#e8eaf6", "#8890b8",
                                      "#43d982", "#ffb84f", "#ff5c72", "#1a1d2e", "#3a3f6e", "#ffe066", "#aab3e0"};
inline constexpr Palette LIGHT_PALETTE{"#f4f5fa", "#e9ebf5", "#ffffff", "#3b63e0", "#6a3fd6", "#20223a", "#5b6088",
                                       "#1f9d5c", "#c97a12", "#d1324a", "#ffffff", "#c7cbe6", "#8a6400", "#c7cef5"};

// The theme table, in its order.
inline constexpr std::array<std::pair<std::string_view, Palette>, 2> THEMES{{
    {"dark", DARK_PALETTE},
    {"light", LIGHT_PALETTE},
}};

// The colours of the theme last applied ("dark" until then).
const Palette& palette();

// Makes `name`'s colours the palette ("dark"'s when the table has no such name, compared exactly) and
// records `name` itself as the current theme. Touches no widget and writes no settings.
void _apply_theme(std::string_view name);

// The name last given to _apply_theme ("dark" at start).
std::string current_theme();

}  // namespace kelvora::ui
