// The ECEF-to-projection dialog: the main window's approximate position (X, Y, Z in metres) shown in a
// map projection the user chooses (Easting, Northing, a height in one of three height modes) and as
// geographic coordinates. A read-only converter: it hands nothing back, its results are read on screen
// or copied.
//
// The main window's position section opens it over its root window with the X, Y, Z of its fields (a
// decimal comma accepted) and waits for it to close:
//   open_ecef_to_proj_dialog(interp, services, ".", x, y, z);
#pragma once
#include <string>

#include "ui/dialogs/projection_dialog.hpp"

namespace kelvora::ui::dialogs {

class ECEFToProjDialog : public ProjectionDialog {
public:
    // Builds and shows the dialog over `parent` (modal, with the input grab) and returns at once; the
    // caller waits (wait()).
    ECEFToProjDialog(tk::Interp& interp, tk::Services& services, const std::string& parent, double x, double y,
                     double z, ProjectionDialogHooks hooks = {})
        : ProjectionDialog(interp, services, parent, Direction::ecef_to_proj, x, y, z, std::move(hooks)) {}
};

// Opens the dialog and waits until it closes.
void open_ecef_to_proj_dialog(tk::Interp& interp, tk::Services& services, const std::string& parent, double x,
                              double y, double z, ProjectionDialogHooks hooks = {});

}  // namespace kelvora::ui::dialogs
