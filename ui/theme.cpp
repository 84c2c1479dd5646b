/*
 * Keeps the palette that palette() returns; _apply_theme swaps it by name and hands the name to
 * settings.
 */
#include "ui/theme.hpp"

#include "settings/current_theme.hpp"

namespace kelvora::ui {

namespace {
Palette current = DARK_PALETTE;
}

const Palette& palette() { return current; }

void _apply_theme(std::string_view name) {
    // Reset first so an unknown name leaves dark.
    current = DARK_PALETTE;
    for (const auto& [theme, colours] : THEMES) {
        if (theme == name) current = colours;
    }
    settings::set_current_theme(name);
}

std::string current_theme() { return settings::current_theme(); }

}  // namespace kelvora::ui
