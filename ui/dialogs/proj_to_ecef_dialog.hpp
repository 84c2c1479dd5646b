// The projection-to-ECEF dialog: a point typed in a map projection (Easting, Northing, a height read in
// one of three height modes) becomes geographic coordinates and ECEF X, Y, Z, which OK hands back.
//
// The main window opens it from the position section's import from projected coordinates and from its
// Control-Shift-P shortcut, over its root window, and writes X, Y, Z (".4f") into the approximate
// position when a result comes back:
//   if (auto r = open_proj_to_ecef_dialog(interp, services, ".")) { ... r->x, r->y, r->z, r->system_word }
#pragma once
#include <optional>
#include <string>

#include "ui/dialogs/projection_dialog.hpp"

namespace kelvora::ui::dialogs {

class ProjToECEFDialog : public ProjectionDialog {
public:
    // Builds and shows the dialog over `parent` (modal, with the input grab) and returns at once; the
    // caller waits (wait()) and then reads result().
    ProjToECEFDialog(tk::Interp& interp, tk::Services& services, const std::string& parent,
                     ProjectionDialogHooks hooks = {})
        : ProjectionDialog(interp, services, parent, Direction::proj_to_ecef, 0.0, 0.0, 0.0, std::move(hooks)) {}
    // (X, Y, Z, system word) after OK; nothing after Cancel or the close box.
    const std::optional<ProjToEcefResult>& result() const { return result_; }
    using ProjectionDialog::on_ok;
};

// Opens the dialog, waits until it closes and returns its result (nothing when cancelled).
std::optional<ProjToEcefResult> open_proj_to_ecef_dialog(tk::Interp& interp, tk::Services& services,
                                                         const std::string& parent, ProjectionDialogHooks hooks = {});

}  // namespace kelvora::ui::dialogs
