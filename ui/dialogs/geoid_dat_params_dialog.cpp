/*
 * Builds a modal Tk dialog that collects a grid label and three column-layout choices for a ".dat"
 * file. The constructor creates the toplevel, fills it through build, shows it modal and then
 * blocks in wait_window until the window is destroyed, so the window's whole life passes inside
 * construction. Four tk::Var objects, seeded from initial_, are bound to the entry and the radio
 * buttons. Load runs on_ok, which copies them into result_ and destroys the window; Cancel or the
 * close box destroys it with result_ left empty.
 */
#include "ui/dialogs/geoid_dat_params_dialog.hpp"

#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

// initial_ is declared before the four variables, so it is already computed when they are seeded
// from it. The direction flags become "1" or "0" to match the radio values used in build. A radio
// button shows as selected only when its variable holds exactly its -value.
GeoidDatParamsDialog::GeoidDatParamsDialog(tk::Interp& interp, const std::string& parent, const std::string& filename,
                                           const DatParamsDefaults& defaults)
    : interp_(interp), owner_(interp), path_(new_dialog_path(parent, PATH_STEM)),
      initial_(initial_dat_params(filename, defaults)), var_label_(interp, initial_.label),
      var_first_col_(interp, initial_.first_col), var_first_asc_(interp, initial_.first_asc ? "1" : "0"),
      var_second_asc_(interp, initial_.second_asc ? "1" : "0") {
    // The toplevel must exist before prepare_dialog and build, because every widget is created
    // under path_.
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T("dat_dialog_title"));
    build(filename);
    show_modal(interp_, path_, parent);
    // This returns only once path_ is destroyed, by on_ok, by Cancel or by the close box.
    wait_window(interp_, path_);
}

void GeoidDatParamsDialog::build(const std::string& filename) {
    const Palette& p = palette();
    tk::Interp& in = interp_;

    in.call({"label", path_ + ".file", "-text", settings::T("dat_file_lbl", {{"filename", filename}}), "-font",
             ui_font(9, {"bold"}), "-bg", p.DARK_BG, "-fg", p.TEXT, "-anchor", "w"});
    in.call({"pack", path_ + ".file", "-fill", "x", "-padx", 16, "-pady", pad(14, 6)});

    const std::string frm = path_ + ".frm";
    in.call({"frame", frm, "-bg", p.DARK_BG});
    // Only column 1 has weight, so the entry takes any extra width and the caption keeps its fixed
    // 22-character width.
    in.call({"grid", "columnconfigure", frm, 1, "-weight", 1});
    in.call({"pack", frm, "-fill", "x", "-padx", 16});
    in.call({"label", frm + ".cap", "-text", settings::T("dat_label_field"), "-width", 22, "-bg", p.DARK_BG, "-fg",
             p.TEXT_DIM, "-font", ui_font(9), "-anchor", "w"});
    in.call({"grid", frm + ".cap", "-row", 0, "-column", 0, "-sticky", "w", "-pady", 4});
    in.call({"entry", path_ + LABEL_ENTRY, "-textvariable", var_label_.name(), "-width", 28, "-bg", p.ENTRY_BG,
             "-fg", p.TEXT, "-insertbackground", p.TEXT, "-relief", "flat", "-font", ui_font(9),
             "-highlightthickness", 1, "-highlightbackground", p.BORDER});
    in.call({"grid", path_ + LABEL_ENTRY, "-row", 0, "-column", 1, "-sticky", "ew", "-pady", 4});

    auto question = [&](const char* name, const char* key) {
        const std::string l = path_ + "." + name;
        in.call({"label", l, "-text", settings::T(key), "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font", ui_font(9),
                 "-anchor", "w"});
        in.call({"pack", l, "-fill", "x", "-padx", 16, "-pady", pad(10, 0)});
    };
    auto choices = [&](const char* name) {
        const std::string f = path_ + "." + name;
        in.call({"frame", f, "-bg", p.DARK_BG});
        in.call({"pack", f, "-fill", "x", "-padx", 28, "-pady", pad(2, 0)});
    };
    // `path` is a suffix of path_. For example, FIRST_LAT ".rb1.lat" needs path_.rb1, so
    // choices("rb1") must run before the matching radio calls. The first button of a pair gets 20
    // pixels of right padding to separate it from the second.
    auto radio = [&](const char* path, const char* key, const tk::Var& var, const char* value, bool first) {
        const std::string rb = path_ + path;
        in.call({"radiobutton", rb, "-text", settings::T(key), "-variable", var.name(), "-value", value, "-bg",
                 p.DARK_BG, "-activebackground", p.DARK_BG, "-selectcolor", p.ENTRY_BG, "-fg", p.TEXT_DIM,
                 "-activeforeground", p.TEXT, "-font", ui_font(9), "-anchor", "w", "-highlightthickness", 0});
        if (first) {
            in.call({"pack", rb, "-side", "left", "-padx", pad(0, 20)});
        } else {
            in.call({"pack", rb, "-side", "left"});
        }
    };
    question("q1", "dat_first_value");
    choices("rb1");
    radio(FIRST_LAT, "lbl_latitude", var_first_col_, "lat", true);
    radio(FIRST_LON, "lbl_longitude", var_first_col_, "lon", false);
    question("q2", "dat_col1_dir");
    choices("rb2");
    radio(FIRST_ASC, "ascending", var_first_asc_, "1", true);
    radio(FIRST_DESC, "descending", var_first_asc_, "0", false);
    question("q3", "dat_col2_dir");
    choices("rb3");
    radio(SECOND_ASC, "ascending", var_second_asc_, "1", true);
    radio(SECOND_DESC, "descending", var_second_asc_, "0", false);

    const std::string btns = path_ + ".btns";
    in.call({"frame", btns, "-bg", p.DARK_BG});
    in.call({"pack", btns, "-fill", "x", "-padx", 16, "-pady", pad(16, 14)});
    // Cancel only destroys the window, so result_ stays empty and result() reports no choice.
    accent_button(in, path_ + CANCEL_BTN, settings::T("xyz_col_cancel"), ui_font(9), destroy_command(path_),
                  {{"padx", "14"}, {"pady", "6"}});
    in.call({"pack", path_ + CANCEL_BTN, "-side", "right", "-padx", pad(8, 0)});
    // Both buttons pack to the right. Cancel was packed first, so it sits at the far right and
    // Load sits to its left.
    accent_button(in, path_ + LOAD_BTN, settings::T("btn_load"), ui_font(9, {"bold"}),
                  owner_.command([this] { on_ok(); }), {{"padx", "14"}, {"pady", "6"}});
    in.call({"pack", path_ + LOAD_BTN, "-side", "right"});
}

// Reads the values showing at the moment of the click. The direction variables go through
// get_bool, so "1" and "0" become true and false. Destroying the window then lets the
// constructor's wait_window return.
void GeoidDatParamsDialog::on_ok() {
    result_ = confirmed_dat_params(var_label_.get(), var_first_col_.get(), var_first_asc_.get_bool(),
                                   var_second_asc_.get_bool());
    interp_.call({"destroy", path_});
}

}  // namespace kelvora::ui::dialogs
