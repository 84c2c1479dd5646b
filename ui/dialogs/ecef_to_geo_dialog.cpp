/*
 * Builds a modal window that shows one fixed ECEF position as geographic coordinates on an
 * ellipsoid the user picks. The constructor creates the toplevel, lays out the widgets, shows it
 * modal and fills both result lines at once. After that the only input that changes is var_ell_:
 * build ties its writes to compute, so each new pick reruns the conversion on the same x, y, z.
 * Copy All reads the two result variables back and puts them on the clipboard through the services
 * object.
 */
#include "ui/dialogs/ecef_to_geo_dialog.hpp"

#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/dialogs/geo_ecef_texts.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

// The result variables start as the placeholder, so a conversion that fails leaves the placeholder
// showing and copy_all does nothing; var_ell_ starts at the ellipsoid table's first entry.
ECEFToGeoDialog::ECEFToGeoDialog(tk::Interp& interp, tk::Services& services, const std::string& parent, double x,
                                 double y, double z)
    : interp_(interp), services_(services), owner_(interp), path_(new_dialog_path(parent, "ecef_geo")), in_x_(x),
      in_y_(y), in_z_(z), var_ell_(interp, geodesy::ELLIPSOIDS.front().name), var_dms_(interp, RESULT_PLACEHOLDER),
      var_dd_(interp, RESULT_PLACEHOLDER) {
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T("xyz_ecef_geo_title"));
    _clamp_minsize(interp_, path_, 560, 0);
    build();
    show_modal(interp_, path_, parent);
    // The write trace set up in build fires only on later changes to var_ell_, so the first result
    // has to be computed here, after the widgets exist.
    compute();
}


void ECEFToGeoDialog::build() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    // Creates a frame inside the dialog with the given inner padding and packs it full width, 12
    // px from each side, with the given vertical padding; the caller gets the frame's path to put
    // a caption and a line inside.
    auto block = [&](const char* name, std::string_view bg, int padx, int pady, const tk::Word& outer_pady) {
        const std::string f = path_ + "." + name;
        in.call({"frame", f, "-bg", bg, "-padx", padx, "-pady", pady});
        in.call({"pack", f, "-fill", "x", "-padx", 12, "-pady", outer_pady});
        return f;
    };
    auto caption = [&](const std::string& path, const char* key) {
        in.call({"label", path, "-text", settings::T(key), "-bg", p.ENTRY_BG, "-fg", p.TEXT_DIM, "-font", ui_font(8)});
        in.call({"pack", path, "-anchor", "w"});
    };

    const std::string src = block("src", p.ENTRY_BG, 16, 8, pad(12, 4));
    caption(src + ".cap", "xyz_ecef_source_lbl");
    in.call({"label", source_label(), "-text", ecef_source_line(in_x_, in_y_, in_z_), "-bg", p.ENTRY_BG, "-fg",
             p.TEXT, "-font", fix_font(10)});
    in.call({"pack", source_label(), "-anchor", "w"});

    // Column 1 takes the spare width, so the ellipsoid menu stretches while the name label keeps
    // its fixed 24-character width in column 0.
    const std::string frm = block("frm", p.CARD_BG, 16, 10, pad(0, 4));
    in.call({"grid", "columnconfigure", frm, 1, "-weight", 1});
    in.call({"label", frm + ".ell_name", "-text", settings::T("xyz_geo_ref"), "-bg", p.CARD_BG, "-fg", p.TEXT_DIM,
             "-font", ui_font(9), "-anchor", "w", "-width", 24});
    in.call({"grid", frm + ".ell_name", "-row", 0, "-column", 0, "-sticky", "w"});
    dialogs::ellipsoid_menu(in, ellipsoid_menu(), var_ell_, 30);
    in.call({"grid", ellipsoid_menu(), "-row", 0, "-column", 1, "-sticky", "ew", "-padx", pad(8, 0)});

    const std::string res1 = block("res1", p.ENTRY_BG, 16, 8, pad(4, 4));
    caption(res1 + ".cap", "xyz_geo_result_dms");
    result_line(in, dms_entry(), var_dms_, fix_font(10));
    in.call({"pack", dms_entry(), "-fill", "x"});

    const std::string res2 = block("res2", p.ENTRY_BG, 16, 8, pad(0, 4));
    caption(res2 + ".cap", "xyz_geo_result_dd");
    result_line(in, dd_entry(), var_dd_, fix_font(10));
    in.call({"pack", dd_entry(), "-fill", "x"});
    // copy_btn() names ".res2.copy", so the button packs inside the second result block, under the
    // decimal-degree line.
    copy_button(in, copy_btn(), settings::T("btn_copy_all"), owner_.command([this] { copy_all(); }));
    in.call({"pack", copy_btn(), "-anchor", "e", "-pady", pad(2, 0)});

    button_bar(in, path_ + ".btn");
    accent_button(in, close_btn(), settings::T("btn_close"), ui_font(10, {"bold"}), destroy_command(path_),
                  {{"padx", "16"}});
    in.call({"pack", close_btn(), "-side", "right"});

    // Each write to the ellipsoid variable, such as a pick from the menu, reruns compute with the
    // unchanged x, y, z.
    owner_.on_write(var_ell_, [this] { compute(); });
}

void ECEFToGeoDialog::compute() {
    // The caller hands finite numbers; a position that cannot be converted keeps the placeholders.
    auto lines = ecef_to_geo_lines(in_x_, in_y_, in_z_, var_ell_.get());
    // Both lines come from the same optional, so they show either two results or two placeholders,
    // never one of each.
    var_dms_.set(lines ? lines->dms : std::string(RESULT_PLACEHOLDER));
    var_dd_.set(lines ? lines->dd : std::string(RESULT_PLACEHOLDER));
}

void ECEFToGeoDialog::copy_all() {
    const std::string dms = var_dms_.get(), dd = var_dd_.get();
    // Checking only the DMS line is enough because compute sets both lines together.
    if (dms == RESULT_PLACEHOLDER) return;   // nothing computed: the clipboard keeps its content
    services_.clipboard_set(geo_lines_clipboard(dms, dd));
}

}  // namespace kelvora::ui::dialogs
