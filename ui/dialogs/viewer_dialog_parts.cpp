/*
 * Builds the two button styles used by the viewer dialogs' button bars, plus two path tests.
 * subtle_button configures a flat Tk button directly from the palette. prominent_open_button hands
 * a bold font and its padding to accent_button.
 */
#include "ui/dialogs/viewer_dialog_parts.hpp"

#include <filesystem>
#include <system_error>

#include "base/platform.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"

namespace kelvora::ui::dialogs {

void subtle_button(tk::Interp& in, const std::string& path, std::string_view text, const std::string& command) {
    const Palette& p = palette();
    in.call({"button", path, "-text", text, "-command", command, "-bg", p.PANEL_BG, "-fg", p.TEXT,
             "-activebackground", p.BORDER, "-activeforeground", p.TEXT, "-relief", "flat", "-font", ui_font(10),
             "-padx", 14, "-pady", 5, "-cursor", "hand2", "-highlightthickness", 0, "-bd", 0});
}

void prominent_open_button(tk::Interp& in, const std::string& path, std::string_view text, const std::string& command) {
    accent_button(in, path, text, ui_font(10, {"bold"}), command,
                  {{"padx", "16"}, {"pady", "5"}});
}

std::string last_component(std::string_view path) {
    // On Windows either separator ends a component. For example, "C:\bin/app.exe" gives "app.exe".
    // A path with no separator comes back whole, and one ending in a separator gives an empty
    // string.
    const std::size_t cut = path.find_last_of(IS_WINDOWS ? "/\\" : "/");
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool is_regular_file(std::string_view path) {
    if (path.empty()) return false;
    std::error_code ec;
    // The error_code overload makes a missing or unreadable path return false instead of throwing.
    return std::filesystem::is_regular_file(std::filesystem::path(std::string(path)), ec);
}

}  // namespace kelvora::ui::dialogs
