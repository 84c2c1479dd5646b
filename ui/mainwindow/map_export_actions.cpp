/*
 * Connects the map-export actions to the main window and builds their Locate and Export buttons.
 * WindowMapExportHost forwards each request to the window it wraps: the interpreter and services,
 * the journal, the three position field texts, the marker name, and the message label under the
 * fields. build_map_export_buttons creates one MapExportCommands, which holds a host and the
 * MapExportActions built on it. Each button's command keeps a shared pointer to that object, so
 * the host and actions live as long as those commands do.
 */
#include "ui/mainwindow/map_export_actions.hpp"

#include <memory>
#include <vector>

#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/header_sections.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::mainwindow {

tk::Interp& WindowMapExportHost::interp() { return w_.root(); }
tk::Services& WindowMapExportHost::services() { return w_.services(); }

void WindowMapExportHost::log_write(std::string_view text, std::string_view tag) { w_._log_write(text, tag); }

std::array<std::string, 3> WindowMapExportHost::xyz_texts() {
    auto& p = w_.form().position;
    return {p.x.get(), p.y.get(), p.z.get()};
}

std::string WindowMapExportHost::marker_name() { return w_.form().marker.name.get(); }

void WindowMapExportHost::set_xyz_message(std::string_view text, bool error_colour) {
    auto lbl = w_.widget("_lbl_xyz_err");
    // The message is dropped when no label is registered under that name.
    if (!lbl) return;
    w_.root().call({*lbl, "configure", "-text", std::string(text)});
    // Only an error sets the colour; a plain message leaves the label with the foreground it
    // already has.
    if (error_colour) w_.root().call({*lbl, "configure", "-fg", palette().ERROR});
}

void WindowMapExportHost::_maybe_prompt_donation() {
    // Passes the window to each section's operation_succeeded, in the order for_each_section
    // visits them.
    w_.for_each_section([this](FormSection& s) { s.operation_succeeded(w_); });
}

namespace {

// The window side and the commands of one build: they live as long as the build's buttons.
struct MapExportCommands {
    // Declared before actions, so host is built first and already exists when actions is
    // constructed with it.
    WindowMapExportHost host;
    dialogs::MapExportActions actions;
    MapExportCommands(ZezovUvirazGUI& w, dialogs::KmlViewerLauncher::ChooseFn choose)
        : host(w), actions(host, std::move(choose)) {}
};

}  // namespace

void build_map_export_buttons(ZezovUvirazGUI& w, const std::string& row, dialogs::KmlViewerLauncher::ChooseFn choose) {
    // One shared object serves both buttons; each command lambda holds its own copy of the
    // pointer.
    auto cmds = std::make_shared<MapExportCommands>(w, std::move(choose));
    tk::Owner& o = w.owner();
    struct Button {
        std::string_view leaf, name, text_key;
        std::string command;
    };
    // Packed from the right after the conversion buttons, so the row reads Locate, Export, Convert.
    const Button buttons[] = {
        {"export_kml", "_btn_export_kml", "xyz_btn_export_kml", o.command([cmds] { cmds->actions._on_export_kml(); })},
        {"locate", "_btn_locate_xyz", "xyz_btn_locate", o.command([cmds] { cmds->actions._on_locate_xyz(); })},
    };
    for (const Button& b : buttons) {
        const std::string path = row + "." + std::string(b.leaf);
        w.root().call({"button", path, "-text", settings::T(b.text_key), "-command", b.command, "-font", ui_font(9),
                       "-relief", "flat", "-width", XYZ_CONVERT_BTN_WIDTH, "-cursor", "hand2", "-state", "disabled"});
        // Plain look, to match the disabled state the button is created in.
        _set_btn_prominence(w.root(), path, false);
        w.root().call({"pack", path, "-side", "right", "-padx", std::vector<std::string>{"0", "4"}});
        // Registered by name; later lookups by that name, such as the one that enables the button,
        // rely on it.
        w.set_widget(b.name, path);
    }
}

}  // namespace kelvora::ui::mainwindow
