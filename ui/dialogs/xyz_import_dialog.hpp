// The text-table import dialog: a position (X, Y, Z in metres) taken from a delimited or fixed-width text
// file. It shows the file split with the detected or chosen separator in a preview table, or, in
// fixed-width mode, the lines on a canvas where the user places column rulers with the mouse; the user
// picks the X, Y and Z columns and the data row and sees the values at once. OK hands back the three
// numbers and the separator used ("__fixed__" for rulers); Cancel or the close box hands back nothing.
//
// Opened by the position section's import of a text table ("free" in the format chooser), once the
// file is chosen:
//   try {
//       XYZImportDialog dlg(interp, services, root, path);   // throws when the file cannot be read
//       dlg.wait();
//       if (const auto& r = dlg.result()) { ... r->x, r->y, r->z, dlg.result_sep() ... }
//   } catch (const std::exception& e) { error box "error_title" with e.what() }
#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/dialogs/dialog_common.hpp"
#include "ui/dialogs/xyz_import_model.hpp"
#include "ui/dialogs/xyz_ruler_model.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

class XYZImportDialog {
public:
    XYZImportDialog(tk::Interp& interp, tk::Services& services, const std::string& parent,
                    const std::filesystem::path& file_path);
    ~XYZImportDialog();
    XYZImportDialog(const XYZImportDialog&) = delete;
    XYZImportDialog& operator=(const XYZImportDialog&) = delete;

    const std::string& path() const { return path_; }
    void wait() { window_.wait(); }
    // After a successful OK: the numbers and the separator of the table they came from.
    const std::optional<geodesy::sources::Xyz>& result() const { return result_; }
    const std::optional<std::string>& result_sep() const { return result_sep_; }

    // State, for the tests that drive the dialog.
    const std::optional<XyzTable>& parse() const { return parse_; }
    const std::vector<long long>& rulers() const { return rulers_.rulers; }
    tk::Var& sep_mode() { return sep_mode_; }
    tk::Var& other_sep() { return other_sep_; }
    tk::Var& row_var() { return row_; }
    tk::Var& col_var(Axis a) { return *col_vars_[static_cast<std::size_t>(a)]; }
    int char_w() const { return geom_.char_w; }
    // Canvas x of the start of character n on the ruler view's reference line.
    int char_pixel_x(long long n) const { return geom_.char_pixel_x(n); }

    // Widgets.
    std::string sep_radio(std::string_view mode) const {
        return path_ + (mode == "fixed" ? ".sep.row2.r_" : ".sep.row1.r_") + std::string(mode);
    }
    std::string other_entry() const { return path_ + ".sep.row1.other"; }
    std::string ruler_hint() const { return path_ + ".sep.row2.hint"; }
    std::string table_frame() const { return path_ + ".prev.tbl"; }
    std::string table_canvas() const { return path_ + ".prev.tbl.cv"; }
    std::string table_inner() const { return path_ + ".prev.tbl.cv.inner"; }
    std::string header_label(std::size_t c) const { return table_inner() + ".h" + std::to_string(c); }
    std::string cell_label(std::size_t r, std::size_t c) const {
        return table_inner() + ".r" + std::to_string(r) + "c" + std::to_string(c);
    }
    std::string ruler_frame() const { return path_ + ".prev.ruler"; }
    std::string ruler_status() const { return path_ + ".prev.ruler.top.status"; }
    std::string ruler_reset_btn() const { return path_ + ".prev.ruler.top.reset"; }
    std::string ruler_canvas() const { return path_ + ".prev.ruler.cvf.cv"; }
    std::string col_menu(Axis a) const { return path_ + ".assign.row.cb" + axis_name(a); }
    std::string row_entry() const { return path_ + ".assign.rowsel.entry"; }
    std::string row_up_btn() const { return path_ + ".assign.rowsel.btns.up"; }
    std::string row_down_btn() const { return path_ + ".assign.rowsel.btns.down"; }
    std::string result_label() const { return path_ + ".assign.result"; }
    std::string cancel_btn() const { return path_ + ".btns.cancel"; }
    std::string ok_btn() const { return path_ + ".btns.ok"; }

    // The handlers, as the widgets call them.
    void on_sep_change();
    void on_row_change();
    void row_step(int delta);
    void on_ok();

private:
    static std::string axis_name(Axis a) { return a == Axis::x ? "x" : a == Axis::y ? "y" : "z"; }
    void build();
    void build_separators();
    void build_preview();
    void build_assignment();
    bool is_fixed() { return sep_mode_.get() == "fixed"; }
    void refresh();
    void clear_table(const std::string& msg);
    void rebuild_table();
    void populate_combos();
    void write_choice(const ColumnChoice& c);
    ColumnChoice choice() const;
    void on_col_var_change(Axis a);
    void update_ok_button_state();
    void update_result();
    void show_parse_error(const std::string& text);
    void scroll_table_to_row(std::size_t ri);
    void draw_ruler();
    void ruler_reparse();
    void ruler_event(const std::string& kind, double window_x);
    std::optional<std::size_t> max_data_row() const;

    tk::Interp& interp_;
    tk::Services& services_;
    tk::Owner owner_;
    std::string path_;
    std::string text_;
    std::string auto_sep_;
    tk::Var sep_mode_, other_sep_, row_;
    std::array<std::unique_ptr<tk::Var>, 3> col_vars_;
    std::optional<XyzTable> parse_;
    // False after a parse has failed and until one succeeds: the table on show is not what OK would use.
    bool parse_current_ = false;
    bool cascade_lock_ = false;
    bool table_built_ = false;
    std::size_t table_rows_ = 0, table_cols_ = 0;
    RulerEditor rulers_;
    RulerGeometry geom_;
    std::string mono_font_;   // the named ruler font
    std::optional<geodesy::sources::Xyz> result_;
    std::optional<std::string> result_sep_;
    WindowGuard window_{interp_, path_};   // last: the window goes first
};

}  // namespace kelvora::ui::dialogs
