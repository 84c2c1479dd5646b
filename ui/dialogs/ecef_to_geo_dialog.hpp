// The ECEF-to-geographic conversion dialog: read-only, it shows one ECEF position as latitude, longitude
// and ellipsoidal height on the ellipsoid the user picks, once in DMS with hemisphere letters and once
// in signed decimal degrees, with a button that copies both lines. It hands nothing back.
//
// Opened by the position section's "Convert LLH" button once X, Y and Z read as numbers:
//   ECEFToGeoDialog dlg(interp, services, root, x, y, z);   // shown with its result computed
//   dlg.wait();                                             // nothing to read afterwards
#pragma once
#include <string>

#include "ui/dialogs/dialog_common.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

class ECEFToGeoDialog {
public:
    ECEFToGeoDialog(tk::Interp& interp, tk::Services& services, const std::string& parent, double x, double y,
                    double z);
    ECEFToGeoDialog(const ECEFToGeoDialog&) = delete;
    ECEFToGeoDialog& operator=(const ECEFToGeoDialog&) = delete;

    const std::string& path() const { return path_; }
    void wait() { window_.wait(); }

    // Widgets and variables, for the tests that drive the dialog.
    std::string source_label() const { return path_ + ".src.line"; }
    std::string ellipsoid_menu() const { return path_ + ".frm.ell"; }
    std::string dms_entry() const { return path_ + ".res1.line"; }
    std::string dd_entry() const { return path_ + ".res2.line"; }
    std::string copy_btn() const { return path_ + ".res2.copy"; }
    std::string close_btn() const { return path_ + ".btn.close"; }
    tk::Var& var_ell() { return var_ell_; }
    const tk::Var& var_dms() const { return var_dms_; }
    const tk::Var& var_dd() const { return var_dd_; }

    void copy_all();

private:
    void build();
    void compute();

    tk::Interp& interp_;
    tk::Services& services_;
    tk::Owner owner_;
    std::string path_;
    double in_x_, in_y_, in_z_;
    tk::Var var_ell_, var_dms_, var_dd_;
    WindowGuard window_{interp_, path_};   // last: the window goes first
};

}  // namespace kelvora::ui::dialogs
