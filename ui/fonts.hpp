// The three font roles (interface text, monospace fields, fixed-pitch data) and the screen scaling.
// Each role starts as the platform's default family and is settled once, after the root window exists
// and before any window is built, from the families installed on the display. Widgets combine a role
// with their own size and style when they are built. UI thread only.
#pragma once
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/tk/font.hpp"

namespace kelvora::ui {

namespace tk {
class Interp;
}

inline constexpr std::array<std::string_view, 8> UI_FONT_CANDIDATES{
    "Segoe UI", "SF Pro Text", "Helvetica Neue", "Cantarell", "Ubuntu", "Noto Sans", "DejaVu Sans", "Liberation Sans"};
inline constexpr std::array<std::string_view, 7> MONO_FONT_CANDIDATES{
    "Consolas", "SF Mono", "Menlo", "Ubuntu Mono", "Noto Sans Mono", "DejaVu Sans Mono", "Liberation Mono"};
inline constexpr std::array<std::string_view, 5> FIX_FONT_CANDIDATES{
    "Courier New", "Liberation Mono", "DejaVu Sans Mono", "Noto Sans Mono", "Nimbus Mono PS"};

struct FontRoles {
    std::string UI_FONT;
    std::string MONO_FONT;
    std::string FIX_FONT;
    bool operator==(const FontRoles&) const = default;
};

// The platform's defaults, used until the roles are resolved (and kept when they cannot be).
FontRoles default_font_roles();
// The roles in force.
const FontRoles& font_roles();
// A font of a role: (family, size, styles...).
tk::Font ui_font(int size, std::vector<std::string> styles = {});
tk::Font mono_font(int size, std::vector<std::string> styles = {});
tk::Font fix_font(int size, std::vector<std::string> styles = {});
// Fonts derived from the roles: the main window's action buttons, the XYZ import preview.
tk::Font action_btn_font();   // (UI_FONT, 8, "bold")
tk::Font xyz_mono_font();     // (FIX_FONT, 10)

// The first candidate installed (compared without case, given as installed; of two installed names
// that differ only in case the later wins), else `fallback`.
std::string _pick_font(std::span<const std::string_view> candidates, const std::vector<std::string>& available,
                       std::string_view fallback);

// Settles the roles from the display's families ("TkDefaultFont"/"TkFixedFont" when no candidate is
// installed). When the families cannot be listed the roles stay as they are.
void _resolve_fonts(tk::Interp& interp);

// True when the toolkit's factor should become `wanted` pixels per point: wanted > 0 and more than
// 10 % away from `current`.
bool scaling_should_change(double wanted, double current);
// On Linux, sets Tk's scaling to the screen's real pixels per point when it is more than 10 % off.
// Best effort: any error leaves the scaling as it was.
void _apply_hidpi_scaling(tk::Interp& interp);

}  // namespace kelvora::ui
