// The position tools of the main window: the checks run when an X, Y, Z, H, E or N entry is left (or
// takes Return), the four buttons that read the displayed position and follow its plausibility, the
// imports that fill X, Y and Z (a text table, four kinds of processing report, the projected and the
// geographic conversion dialogs) and the two read-only conversion views. Everything runs on the UI
// thread; the dialogs are modal and waited for where they are opened.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::ui::mainwindow {

class ZezovUvirazGUI;

// Builds the position section's buttons in its button row (`section_path` is the section's path) and
// binds the checks of the X, Y and Z entries; the write traces of X, Y and Z come first, so they may run
// before the buttons exist.
void build_position_tools(ZezovUvirazGUI& w, const std::string& section_path);
// The two lines of the button row: the imports, and the buttons that read the position (packed on the
// right, where Locate and Export KML/KMZ go too).
std::string position_import_line(const std::string& section_path);
std::string position_reader_line(const std::string& section_path);
// Binds the checks of the H, E and N entries, once the antenna section is built.
void bind_delta_checks(ZezovUvirazGUI& w);

// Leaving (or Return in) the X (0), Y (1) or Z (2) entry.
void _on_xyz_focusout(ZezovUvirazGUI& w, std::size_t index);
// Enables Locate, Export KML/KMZ, Convert NEH and Convert LLH while a file is loaded and the displayed
// position passes the position check, with the prominent look; disabled and plain otherwise.
void _update_xyz_convert_btns_state(ZezovUvirazGUI& w);
// Leaving (or Return in) the antenna entry of `axis` ('H', 'E' or 'N').
void _on_delta_focusout(ZezovUvirazGUI& w, char axis);

// The Import button: the format chooser, then the chosen importer 50 ms later.
void _import_xyz(ZezovUvirazGUI& w);
// The importer of an import format key ("free", "ign", "ppp", "rtx", "scrs"); another key does nothing.
void run_xyz_import(ZezovUvirazGUI& w, std::string_view key);
// The open-file dialog of an import, starting in the folder remembered for `fmt` (an import folder key)
// and remembering the chosen file's folder in the settings at once. Empty when cancelled.
std::string _pick_xyz_import_file(ZezovUvirazGUI& w, const std::string& title,
                                  const std::vector<std::pair<std::string, std::string>>& filetypes,
                                  std::string_view fmt);
void _import_xyz_free(ZezovUvirazGUI& w);
void _import_xyz_proj(ZezovUvirazGUI& w);
void _import_xyz_geo(ZezovUvirazGUI& w);
void _import_xyz_ign(ZezovUvirazGUI& w);
void _import_xyz_ppp(ZezovUvirazGUI& w);
void _import_xyz_rtx(ZezovUvirazGUI& w);
void _import_xyz_scrs(ZezovUvirazGUI& w);

// The read-only views of the displayed position (a decimal comma read as a point).
void _on_convert_xyz_llh(ZezovUvirazGUI& w);
void _on_convert_xyz(ZezovUvirazGUI& w);

}  // namespace kelvora::ui::mainwindow
