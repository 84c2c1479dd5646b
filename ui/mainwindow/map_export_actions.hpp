// Locate and Export of the approximate position on the main window: the two buttons of the position
// section's button row and the window side of their commands (the fields, the message line under them,
// the journal, the count of successful operations).
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "ui/dialogs/map_export.hpp"

namespace kelvora::ui::mainwindow {

class ZezovUvirazGUI;

// What Locate and Export reach of the main window.
class WindowMapExportHost : public dialogs::MapExportHost {
public:
    explicit WindowMapExportHost(ZezovUvirazGUI& w) : w_(w) {}
    tk::Interp& interp() override;
    tk::Services& services() override;
    std::string root_window() override { return "."; }
    void log_write(std::string_view text, std::string_view tag) override;
    std::array<std::string, 3> xyz_texts() override;
    std::string marker_name() override;
    void set_xyz_message(std::string_view text, bool error_colour) override;
    // An export counts as a successful operation: every section hears of it.
    void _maybe_prompt_donation() override;

private:
    ZezovUvirazGUI& w_;
};

// Builds "🗺 Locate" (`_btn_locate_xyz`) and "💾 Export KML/KMZ..." (`_btn_export_kml`) at the right end of
// the button row `row`, disabled and plain until a file is loaded; the position's button update enables
// them. `choose` stands in for the viewer chooser (tests); by default the real one is shown.
void build_map_export_buttons(ZezovUvirazGUI& w, const std::string& row,
                              dialogs::KmlViewerLauncher::ChooseFn choose = {});

}  // namespace kelvora::ui::mainwindow
