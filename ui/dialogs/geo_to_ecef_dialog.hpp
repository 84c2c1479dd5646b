// The geographic-to-ECEF conversion dialog: the user types a latitude and a longitude (decimal degrees
// or "D M S") and an ellipsoidal height, picks an ellipsoid, and sees X, Y, Z computed on every
// keystroke. OK hands (X, Y, Z, ellipsoid name) back; Cancel or the window's close box hands nothing.
//
// Opened by the position section's "LLH (°)" button; the dialog starts empty every time:
//   GeoToECEFDialog dlg(interp, services, root);   // shown, centred, holding the grab
//   dlg.wait();                                    // until the window is destroyed
//   if (const auto& r = dlg.result()) { ... r->x, r->y, r->z, r->ellipsoid ... }
#pragma once
#include <map>
#include <optional>
#include <string>

#include "ui/dialogs/geo_ecef_texts.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

class GeoToECEFDialog {
public:
    struct Result {
        double x = 0.0, y = 0.0, z = 0.0;   // metres
        std::string ellipsoid;              // "GRS80" or "WGS84"
        bool operator==(const Result&) const = default;
    };

    GeoToECEFDialog(tk::Interp& interp, tk::Services& services, const std::string& parent);
    GeoToECEFDialog(const GeoToECEFDialog&) = delete;
    GeoToECEFDialog& operator=(const GeoToECEFDialog&) = delete;

    const std::string& path() const { return path_; }
    // Runs the loop until the window is destroyed.
    void wait() { window_.wait(); }
    // Set by OK only; nothing after Cancel or the close box.
    const std::optional<Result>& result() const { return result_; }

    // Widgets and variables, for the tests that drive the dialog.
    std::string entry(GeoField f) const;
    std::string message_label(GeoField f) const;
    std::string ellipsoid_menu() const { return path_ + ".frm.ell"; }
    std::string result_entry() const { return path_ + ".res.xyz"; }
    std::string copy_btn() const { return path_ + ".res.copy"; }
    std::string cancel_btn() const { return path_ + ".btns.cancel"; }
    std::string ok_btn() const { return path_ + ".btns.ok"; }
    tk::Var& var(GeoField f);
    tk::Var& var_ell() { return var_ell_; }
    tk::Var& var_xyz() { return var_xyz_; }

    // The buttons' actions.
    void on_ok();
    void copy_xyz();

private:
    void build();
    void on_change(GeoField f);
    void compute();

    tk::Interp& interp_;
    tk::Services& services_;
    tk::Owner owner_;
    std::string path_;
    tk::Var var_lat_, var_lon_, var_hae_, var_ell_, var_xyz_;
    std::optional<geodesy::Ecef> xyz_;   // the computed position while a result is shown
    std::optional<Result> result_;
    WindowGuard window_{interp_, path_};   // last: the window goes first
};

}  // namespace kelvora::ui::dialogs
