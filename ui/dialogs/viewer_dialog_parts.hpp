// Small pieces shared by the map viewer dialogs (viewer chooser, custom link, program chooser) beside
// those of dialog_common.hpp: the two buttons of their button bars and the tests on program paths.
#pragma once
#include <string>
#include <string_view>

#include "ui/tk/interp.hpp"

namespace kelvora::ui::dialogs {

// A subtle flat button (PANEL_BG, TEXT, pressed BORDER, UI_FONT 10, padx 14, pady 5, hand cursor).
void subtle_button(tk::Interp& in, const std::string& path, std::string_view text, const std::string& command);
// The prominent flat button of Open (ACCENT, white, pressed ACCENT2, UI_FONT 10 bold, padx 16, pady 5).
void prominent_open_button(tk::Interp& in, const std::string& path, std::string_view text, const std::string& command);

// The final component of a path (its file name), "/" and, on Windows, "\" separating components.
std::string last_component(std::string_view path);

// True when `path` is not empty and names an existing regular file (a link to one counts).
bool is_regular_file(std::string_view path);

}  // namespace kelvora::ui::dialogs
