/*
 * The font roles live in one file-level object that starts from the platform defaults. The font
 * helpers read it when called, so fonts built before _resolve_fonts carry the default families.
 * _resolve_fonts replaces all three roles from the families Tk lists. _apply_hidpi_scaling adjusts
 * Tk's scaling, except on Windows and macOS.
 */
#include "ui/fonts.hpp"

#include "base/numbers.hpp"
#include "base/platform.hpp"
#include "base/text.hpp"
#include "ui/tk/interp.hpp"

#include <algorithm>
#include <cmath>
#include <map>

namespace kelvora::ui {

namespace {

// Only _resolve_fonts changes this object after static initialization.
FontRoles roles = default_font_roles();

tk::Font make(const std::string& family, int size, std::vector<std::string> styles) {
    return tk::Font{family, size, std::move(styles)};
}

}  // namespace

FontRoles default_font_roles() {
    // The branch is chosen at compile time from the platform constants.
    if constexpr (IS_WINDOWS) return {"Segoe UI", "Consolas", "Courier New"};
    if constexpr (IS_MACOS) return {"Helvetica Neue", "Menlo", "Courier New"};
    return {"DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono"};
}

const FontRoles& font_roles() { return roles; }

tk::Font ui_font(int size, std::vector<std::string> styles) { return make(roles.UI_FONT, size, std::move(styles)); }
tk::Font mono_font(int size, std::vector<std::string> styles) { return make(roles.MONO_FONT, size, std::move(styles)); }
tk::Font fix_font(int size, std::vector<std::string> styles) { return make(roles.FIX_FONT, size, std::move(styles)); }
tk::Font action_btn_font() { return ui_font(8, {"bold"}); }
tk::Font xyz_mono_font() { return fix_font(10); }

std::string _pick_font(std::span<const std::string_view> candidates, const std::vector<std::string>& available,
                       std::string_view fallback) {
    std::map<std::string, std::string> installed;
    // Keyed by the lower-cased name, so candidates match regardless of case. A later installed
    // name differing only in case overwrites an earlier one.
    for (const auto& name : available) installed[ascii_lower(name)] = name;
    for (std::string_view c : candidates) {
        auto it = installed.find(ascii_lower(c));
        if (it != installed.end()) return it->second;
    }
    return std::string(fallback);
}

void _resolve_fonts(tk::Interp& interp) {
    std::vector<std::string> available;
    try {
        available = tk::split_list(interp.call({"font", "families"}));
    } catch (const std::exception&) {
        // Returning before any assignment leaves all three roles as they were together.
        return;
    }
    roles.UI_FONT = _pick_font(UI_FONT_CANDIDATES, available, "TkDefaultFont");
    roles.MONO_FONT = _pick_font(MONO_FONT_CANDIDATES, available, "TkFixedFont");
    roles.FIX_FONT = _pick_font(FIX_FONT_CANDIDATES, available, "TkFixedFont");
}

bool scaling_should_change(double wanted, double current) {
    // Relative difference against current, with current floored at 0.01 to avoid dividing by zero.
    // Example: wanted 1.5 against 1.33 is about 12.8 % off, so it changes.
    return wanted > 0 && std::fabs(wanted - current) / std::max(current, 0.01) > 0.1;
}

void _apply_hidpi_scaling(tk::Interp& interp) {
    if constexpr (IS_WINDOWS || IS_MACOS) return;
    try {
        auto wanted = parse_float(interp.call({"winfo", "fpixels", ".", "1i"}));
        auto current = parse_float(interp.call({"tk", "scaling"}));
        if (!wanted || !current) return;
        // The screen's pixels per inch divided by 72 points per inch: 144 px per inch gives 2.0.
        double per_point = *wanted / 72.0;
        if (scaling_should_change(per_point, *current)) interp.call({"tk", "scaling", per_point});
    } catch (const std::exception&) {
        // The toolkit keeps its own factor.
    }
}

}  // namespace kelvora::ui
