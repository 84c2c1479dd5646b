/*
 * Runs a modal dialog for choosing the X, Y and Z columns from a text table file. The file's text
 * is read once, and a separator is guessed from it. In a delimited mode, refresh parses the text
 * with the chosen separator into parse_ and shows it as a grid of labels. In fixed-width mode, a
 * ruler canvas replaces the grid, and the boundaries the user places are parsed into parse_
 * instead. Three read-only comboboxes write col_vars_, and each write cascades through
 * on_col_var_change unless cascade_lock_ is set. parse_current_ decides whether the result line
 * and OK are live, and on_ok stores the accepted position and separator and then destroys the
 * window.
 */
#include "ui/dialogs/xyz_import_dialog.hpp"

#include <cmath>

#include "base/numbers.hpp"
#include "geodesy/sources/separators.hpp"
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

namespace src = geodesy::sources;

namespace {

// The order x, y, z matches the indices of col_vars_ and ColumnChoice, which are reached through
// static_cast<std::size_t>(a).
constexpr Axis AXES[] = {Axis::x, Axis::y, Axis::z};

// Gives each axis one colour, used for its label, its table header and its cells.
std::string_view axis_colour(Axis a) {
    const Palette& p = palette();
    return a == Axis::x ? p.ACCENT : a == Axis::y ? p.SUCCESS : p.WARNING;
}

// Unparsable text becomes 0.0 instead of an error. It is used for coordinates that come back from
// Tk.
double number_of(const std::string& s) { return parse_float(s).value_or(0.0); }

}  // namespace

// The separator mode starts at "auto" and the data row at "1".
XYZImportDialog::XYZImportDialog(tk::Interp& interp, tk::Services& services, const std::string& parent,
                                 const std::filesystem::path& file_path)
    : interp_(interp), services_(services), owner_(interp), path_(new_dialog_path(parent, "xyz_import")),
      text_(read_table_text(file_path)), auto_sep_(src::_detect_separator(text_)), sep_mode_(interp, "auto"),
      other_sep_(interp, ""), row_(interp, "1") {
    // The column variables must exist before build, because the comboboxes and their write traces
    // refer to them.
    for (auto& v : col_vars_) v = std::make_unique<tk::Var>(interp, "");
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T("xyz_col_title"), true);
    // Keeps the window at least 740 by 560.
    _clamp_minsize(interp_, path_, 740, 560);
    build();
    // Runs after build because it fills widgets that build creates: the table, the comboboxes and
    // the result label.
    refresh();
    show_modal(interp_, path_, parent);
}

// mono_font_ is non-empty only when draw_ruler created a named Tk font, which must be deleted
// explicitly.
XYZImportDialog::~XYZImportDialog() {
    if (!mono_font_.empty()) interp_.try_call({"font", "delete", mono_font_});
}

// ---- layout -------------------------------------------------------------------------------------------

void XYZImportDialog::build() {
    // The call order is the pack order, so the separators, preview and assignment sections stack
    // from the top, and the button bar goes at the bottom.
    build_separators();
    build_preview();
    build_assignment();
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const std::string bf = path_ + ".btns";
    in.call({"frame", bf, "-bg", p.DARK_BG, "-pady", 8});
    in.call({"pack", bf, "-fill", "x", "-padx", 12});
    accent_button(in, cancel_btn(), settings::T("xyz_col_cancel"), ui_font(10), destroy_command(path_),
                  {{"padx", "16"}});
    in.call({"pack", cancel_btn(), "-side", "left"});
    in.call({"button", ok_btn(), "-text", settings::T("xyz_col_ok"), "-command", owner_.command([this] { on_ok(); }),
             "-relief", "flat", "-font", ui_font(10, {"bold"}), "-padx", 16, "-highlightthickness", 0});
    in.call({"pack", ok_btn(), "-side", "right"});
    // Gives OK its colours and state as soon as it exists. Later changes come through
    // update_result and show_parse_error.
    update_ok_button_state();
}

void XYZImportDialog::build_separators() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const std::string sep = path_ + ".sep";
    in.call({"labelframe", sep, "-text", "  " + settings::T("xyz_sep_label") + "  ", "-fg", p.TEXT_DIM, "-bg",
             p.DARK_BG, "-font", ui_font(9), "-bd", 1, "-relief", "groove", "-padx", 10, "-pady", 6});
    in.call({"pack", sep, "-fill", "x", "-padx", 12, "-pady", pad(10, 4)});
    const std::string row1 = sep + ".row1", row2 = sep + ".row2";
    in.call({"frame", row1, "-bg", p.DARK_BG});
    in.call({"pack", row1, "-fill", "x"});
    in.call({"frame", row2, "-bg", p.DARK_BG});
    in.call({"pack", row2, "-fill", "x", "-pady", pad(4, 0)});
    const std::string on_change = owner_.command([this] { on_sep_change(); });
    struct Mode {
        const char* value;
        const char* key;
        const std::string* line;
        int gap;
    };
    // The first five modes sit on the first line. The small gap after "other" keeps its entry
    // close to it, and fixed width gets a second line.
    const Mode modes[] = {{"auto", "xyz_sep_auto", &row1, 12},   {"semi", "xyz_sep_semicolon", &row1, 12},
                          {"comma", "xyz_sep_comma", &row1, 12}, {"space", "xyz_sep_space", &row1, 12},
                          {"other", "xyz_sep_other", &row1, 4},  {"fixed", "xyz_sep_fixed", &row2, 0}};
    for (const Mode& m : modes) {
        const std::string rb = sep_radio(m.value);
        in.call({"radiobutton", rb, "-text", settings::T(m.key), "-variable", sep_mode_.name(), "-value", m.value,
                 "-bg", p.DARK_BG, "-fg", p.TEXT, "-selectcolor", p.CARD_BG, "-activebackground", p.DARK_BG,
                 "-activeforeground", p.TEXT, "-font", ui_font(9), "-cursor", "hand2", "-command", on_change,
                 "-highlightthickness", 0});
        in.call({"pack", rb, "-side", "left", "-padx", pad(0, m.gap)});
    }
    // The "other" separator is typed into this four-character entry, and every key release re-runs
    // on_sep_change.
    input_entry(in, other_entry(), other_sep_, 4);
    in.call({"pack", other_entry(), "-side", "left", "-padx", pad(0, 12)});
    in.call({"bind", other_entry(), "<KeyRelease>", on_change});
    // The hint stays empty until fixed-width mode is chosen.
    in.call({"label", ruler_hint(), "-text", "", "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font", ui_font(8), "-padx",
             12});
    in.call({"pack", ruler_hint(), "-side", "left"});
}

void XYZImportDialog::build_preview() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const std::string prev = path_ + ".prev";
    in.call({"labelframe", prev, "-text", "  " + settings::T("xyz_preview_label") + "  ", "-fg", p.TEXT_DIM, "-bg",
             p.DARK_BG, "-font", ui_font(9), "-bd", 1, "-relief", "groove"});
    in.call({"pack", prev, "-fill", "both", "-expand", 1, "-padx", 12, "-pady", 4});
    // Receives the canvas path and the event's %D delta. wheel_units turns the delta into scroll
    // units, and calls with the wrong number of arguments or a non-integer delta do nothing.
    const std::string wheel = owner_.command([this](const tk::Args& a) {
        if (a.size() != 2) return;
        if (auto d = parse_int(a[1])) interp_.call({a[0], "yview", "scroll", wheel_units(static_cast<int>(*d)), "units"});
    });
    // Extra options become "-key value" pairs on the canvas.
    auto scrolled_canvas = [&](const std::string& holder, const std::string& cv, Options extra) {
        const std::string vsb = holder + ".vsb", hsb = holder + ".hsb";
        std::vector<tk::Word> w{"canvas", cv, "-bg", p.ENTRY_BG, "-bd", 0};
        for (auto& [k, v] : extra) {
            w.emplace_back("-" + k);
            w.emplace_back(v);
        }
        in.call(w);
        in.call({"ttk::scrollbar", vsb, "-orient", "vertical", "-command", tk::make_list({cv, "yview"})});
        in.call({"ttk::scrollbar", hsb, "-orient", "horizontal", "-command", tk::make_list({cv, "xview"})});
        in.call({cv, "configure", "-yscrollcommand", tk::make_list({vsb, "set"}), "-xscrollcommand",
                 tk::make_list({hsb, "set"})});
        // The scrollbars are packed before the canvas, so when the window shrinks the packer keeps
        // their space and narrows the canvas.
        in.call({"pack", vsb, "-side", "right", "-fill", "y"});
        in.call({"pack", hsb, "-side", "bottom", "-fill", "x"});
        in.call({"pack", cv, "-side", "left", "-fill", "both", "-expand", 1});
        in.call({"bind", cv, "<MouseWheel>", tk::make_list({wheel, cv, "%D"})});
    };

    in.call({"frame", table_frame(), "-bg", p.DARK_BG});
    in.call({"pack", table_frame(), "-fill", "both", "-expand", 1, "-padx", 4, "-pady", 4});
    scrolled_canvas(table_frame(), table_canvas(), {{"highlightthickness", "0"}, {"height", "160"}});
    in.call({"frame", table_inner(), "-bg", p.ENTRY_BG});
    // The label grid lives in a frame embedded at 0,0 of the canvas, so the grid scrolls with the
    // canvas.
    in.call({table_canvas(), "create", "window", 0, 0, "-window", table_inner(), "-anchor", "nw"});
    // Each time the inner frame's size changes, the scroll region is reset to the bounding box of
    // everything on the canvas, so scrolling covers the whole grid.
    const std::string region = owner_.command([this] {
        interp_.call({table_canvas(), "configure", "-scrollregion", interp_.call({table_canvas(), "bbox", "all"})});
    });
    in.call({"bind", table_inner(), "<Configure>", region});

    in.call({"frame", ruler_frame(), "-bg", p.DARK_BG});   // shown in fixed-width mode only
    const std::string top = ruler_frame() + ".top", cvf = ruler_frame() + ".cvf";
    in.call({"frame", top, "-bg", p.DARK_BG});
    in.call({"pack", top, "-fill", "x", "-padx", 4, "-pady", pad(2, 0)});
    in.call({"label", ruler_status(), "-text", "", "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font", ui_font(8)});
    in.call({"pack", ruler_status(), "-side", "left"});
    // Reset clears the boundaries, then redraws and reparses, in the same order ruler_event uses
    // after a change.
    accent_button(in, ruler_reset_btn(), "\u2715  Reset", ui_font(8), owner_.command([this] {
                      rulers_.reset();
                      draw_ruler();
                      ruler_reparse();
                  }),
                  {{"padx", "6"}});
    in.call({"pack", ruler_reset_btn(), "-side", "right"});
    in.call({"frame", cvf, "-bg", p.DARK_BG});
    in.call({"pack", cvf, "-fill", "both", "-expand", 1, "-padx", 4, "-pady", pad(0, 4)});
    scrolled_canvas(cvf, ruler_canvas(),
                    {{"highlightthickness", "1"}, {"highlightbackground", std::string(p.ACCENT)},
                     {"highlightcolor", std::string(p.ACCENT)}, {"cursor", "crosshair"}});
    // Each binding passes its event name and the window x coordinate %x. Calls with any other
    // argument count are ignored.
    const std::string mouse = owner_.command([this](const tk::Args& a) {
        if (a.size() == 2) ruler_event(a[0], number_of(a[1]));
    });
    for (const char* ev : {"press", "drag", "release", "double"}) {
        // Maps the four names to mouse button 1 press, motion while held, release and double
        // click.
        const char* seq = std::string_view(ev) == "press"     ? "<ButtonPress-1>"
                          : std::string_view(ev) == "drag"    ? "<B1-Motion>"
                          : std::string_view(ev) == "release" ? "<ButtonRelease-1>"
                                                              : "<Double-Button-1>";
        in.call({"bind", ruler_canvas(), seq, tk::make_list({mouse, ev, "%x"})});
    }
    // The ruler is laid out from the canvas size, so it is redrawn on every resize.
    in.call({"bind", ruler_canvas(), "<Configure>", owner_.command([this] { draw_ruler(); })});
}

void XYZImportDialog::build_assignment() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const std::string lf = path_ + ".assign";
    in.call({"labelframe", lf, "-text", "  " + settings::T("xyz_assign_label") + "  ", "-fg", p.TEXT_DIM, "-bg",
             p.DARK_BG, "-font", ui_font(9), "-bd", 1, "-relief", "groove", "-padx", 10, "-pady", 6});
    in.call({"pack", lf, "-fill", "x", "-padx", 12, "-pady", 4});
    const std::string row = lf + ".row";
    in.call({"frame", row, "-bg", p.DARK_BG});
    in.call({"pack", row, "-fill", "x"});
    for (Axis a : AXES) {
        const std::string l = row + ".l" + axis_name(a);
        in.call({"label", l, "-text", settings::T("xyz_col_" + axis_name(a)), "-bg", p.DARK_BG, "-fg", axis_colour(a),
                 "-font", ui_font(10, {"bold"}), "-width", 10});
        in.call({"pack", l, "-side", "left"});
        in.call({"ttk::combobox", col_menu(a), "-textvariable", col_var(a).name(), "-state", "readonly", "-width", 22,
                 "-font", ui_font(9)});
        in.call({"pack", col_menu(a), "-side", "left", "-padx", pad(0, 20)});
        // The trace fires on every write, including writes from populate_combos and ruler_reparse.
        // Writes made inside write_choice are stopped by cascade_lock_.
        owner_.on_write(col_var(a), [this, a] { on_col_var_change(a); });
    }
    const std::string sel = lf + ".rowsel";
    in.call({"frame", sel, "-bg", p.DARK_BG});
    in.call({"pack", sel, "-fill", "x", "-pady", pad(6, 0)});
    in.call({"label", sel + ".lbl", "-text", settings::T("xyz_row_label"), "-bg", p.DARK_BG, "-fg", p.TEXT_DIM,
             "-font", ui_font(9)});
    in.call({"pack", sel + ".lbl", "-side", "left"});
    in.call({"entry", row_entry(), "-textvariable", row_.name(), "-width", 6, "-bg", p.ENTRY_BG, "-fg", p.TEXT,
             "-insertbackground", p.TEXT, "-relief", "flat", "-font", ui_font(9), "-justify", "right",
             "-highlightthickness", 1, "-highlightbackground", p.BORDER, "-highlightcolor", p.ACCENT});
    in.call({"pack", row_entry(), "-side", "left", "-padx", pad(6, 0)});
    // The row is applied only on leaving the entry or pressing Return, not on each key.
    const std::string changed = owner_.command([this] { on_row_change(); });
    in.call({"bind", row_entry(), "<FocusOut>", changed});
    in.call({"bind", row_entry(), "<Return>", changed});
    const std::string btns = sel + ".btns";
    in.call({"frame", btns, "-bg", p.DARK_BG});
    in.call({"pack", btns, "-side", "left", "-padx", pad(2, 0)});
    auto arrow = [&](const std::string& b, const char* text, int delta) {
        in.call({"button", b, "-text", text, "-command", owner_.command([this, delta] { row_step(delta); }), "-bg",
                 p.PANEL_BG, "-fg", p.TEXT, "-activebackground", p.BORDER, "-activeforeground", p.TEXT, "-relief",
                 "flat", "-font", ui_font(7), "-padx", 3, "-pady", 0, "-cursor", "hand2", "-highlightthickness", 0,
                 "-bd", 0});
        in.call({"pack", b, "-side", "top"});
    };
    // Up subtracts one, moving toward row 1, and down adds one. row_step clamps both.
    arrow(row_up_btn(), "\u25B2", -1);
    arrow(row_down_btn(), "\u25BC", 1);
    in.call({"label", result_label(), "-text", "", "-bg", p.DARK_BG, "-fg", p.SUCCESS, "-font", fix_font(10),
             "-anchor", "w", "-justify", "left", "-wraplength", 700});
    in.call({"pack", result_label(), "-fill", "x", "-pady", pad(4, 0)});
}

// ---- separators, parse and table --------------------------------------------------------------------

void XYZImportDialog::on_sep_change() {
    // Unpacks the frame for the other mode and packs the one for this mode, so only the ruler or
    // only the table is shown, then refreshes it.
    const bool fixed = is_fixed();
    interp_.call({ruler_hint(), "configure", "-text", fixed ? settings::T("xyz_ruler_hint") : std::string()});
    interp_.call({"pack", "forget", fixed ? table_frame() : ruler_frame()});
    interp_.call({"pack", fixed ? ruler_frame() : table_frame(), "-fill", "both", "-expand", 1, "-padx", 4, "-pady", 4});
    refresh();
}

// Fixed-width mode reparses from the rulers instead of from a separator.
void XYZImportDialog::refresh() {
    if (is_fixed()) {
        draw_ruler();
        ruler_reparse();
        return;
    }
    // separator_for_mode chooses from the radio value, the detected separator and the typed
    // "other" text.
    const std::string sep = separator_for_mode(sep_mode_.get(), auto_sep_, other_sep_.get());
    try {
        // When a parse fails, parse_ keeps its earlier table, but parse_current_ becomes false, so
        // that table is neither shown nor accepted.
        parse_ = src::_parse_xyz_text(text_, sep, 0);
    } catch (const std::invalid_argument& e) {
        const std::string msg = parse_error_text(e.what());
        clear_table(msg);
        show_parse_error(msg);
        return;
    }
    // The table is rebuilt before the combos are filled. Their writes cascade into update_result,
    // which colours the labels only when table_built_ is true.
    parse_current_ = true;
    rebuild_table();
    populate_combos();
    update_result();
}

void XYZImportDialog::show_parse_error(const std::string& text) {
    // What is on show no longer matches a table: OK stays off until a parse succeeds.
    parse_current_ = false;
    interp_.call({result_label(), "configure", "-text", text, "-fg", palette().ERROR});
    update_ok_button_state();
}

// Destroys every child of the inner frame, including an earlier message label. An empty msg leaves
// the frame blank.
void XYZImportDialog::clear_table(const std::string& msg) {
    for (const auto& c : tk::split_list(interp_.call({"winfo", "children", table_inner()})))
        interp_.call({"destroy", c});
    table_built_ = false;   // the labels are gone: nothing may colour or measure them any more
    if (msg.empty()) return;
    interp_.call({"label", table_inner() + ".msg", "-text", msg, "-bg", palette().ENTRY_BG, "-fg", palette().ERROR,
                  "-font", ui_font(9), "-padx", 8, "-pady", 6});
    interp_.call({"grid", table_inner() + ".msg", "-row", 0, "-column", 0});
}

// The column count is the widest row. For example, rows with 3, 4 and 2 fields give 4 columns, and
// the 2-field row gets two empty cells.
void XYZImportDialog::rebuild_table() {
    clear_table("");
    if (!parse_ || parse_->all_rows_raw.empty()) return;
    std::size_t cols = 0;
    for (const auto& r : parse_->all_rows_raw) cols = std::max(cols, r.size());
    if (cols == 0) return;
    const Palette& p = palette();
    for (std::size_t c = 0; c < cols; ++c) {
        interp_.call({"label", header_label(c), "-text", "  Col " + std::to_string(c + 1) + "  ", "-bg", p.CARD_BG,
                      "-fg", p.TEXT_DIM, "-font", ui_font(8, {"bold"}), "-width", 14, "-relief", "flat", "-bd", 0,
                      "-padx", 2, "-pady", 3, "-anchor", "center"});
        interp_.call({"grid", header_label(c), "-row", 0, "-column", c, "-sticky", "nsew", "-padx", 1, "-pady",
                      pad(0, 1)});
    }
    const auto& rows = parse_->all_rows_raw;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string_view bg = i % 2 == 0 ? p.ENTRY_BG : p.PANEL_BG;
        for (std::size_t c = 0; c < cols; ++c) {
            interp_.call({"label", cell_label(i, c), "-text", c < rows[i].size() ? rows[i][c] : std::string(), "-bg",
                          bg, "-fg", p.TEXT, "-font", fix_font(9), "-width", 14, "-relief", "flat", "-bd", 0, "-padx",
                          4, "-pady", 2, "-anchor", "e"});
            // The header takes grid row 0, so data row i goes in grid row i + 1.
            interp_.call({"grid", cell_label(i, c), "-row", i + 1, "-column", c, "-sticky", "nsew", "-padx", 1});
        }
    }
    table_built_ = true;
    // These sizes bound every later loop over the labels, in update_result and
    // scroll_table_to_row.
    table_rows_ = rows.size();
    table_cols_ = cols;
}

// ---- column assignment ---------------------------------------------------------------------------------

ColumnChoice XYZImportDialog::choice() const {
    // Reads the three variables in x, y, z order. An empty string means no column is chosen for
    // that axis.
    return {col_vars_[0]->get(), col_vars_[1]->get(), col_vars_[2]->get()};
}

// Without a parse there are no labels to offer, and the combos keep what they had.
void XYZImportDialog::populate_combos() {
    if (!parse_) return;
    const auto labels = column_labels(&*parse_);
    for (Axis a : AXES) interp_.call({col_menu(a), "configure", "-values", labels});
    const ColumnChoice presets = preset_choice(labels);
    // Each write fires on_col_var_change, so every preset is passed through the cascade before the
    // next one is written.
    for (Axis a : AXES) col_var(a).set(presets[static_cast<std::size_t>(a)]);   // each write cascades
}

// The lock keeps this method's own writes from cascading again. Only values that differ are
// written, and the lock is released before an exception is rethrown.
void XYZImportDialog::write_choice(const ColumnChoice& c) {
    cascade_lock_ = true;
    try {
        for (Axis a : AXES)
            if (col_var(a).get() != c[static_cast<std::size_t>(a)]) col_var(a).set(c[static_cast<std::size_t>(a)]);
    } catch (...) {
        cascade_lock_ = false;
        throw;
    }
    cascade_lock_ = false;
}

// A choice cleared to empty skips the cascade, but the result line is still updated.
void XYZImportDialog::on_col_var_change(Axis a) {
    if (cascade_lock_) return;
    // After a failed parse the earlier table is no longer on offer: the cascade finds no labels in it.
    const XyzTable* table = parse_ && parse_current_ ? &*parse_ : nullptr;
    if (!col_var(a).get().empty()) write_choice(cascade(column_labels(table), choice(), a));
    update_result();
}

// Returns quietly while the OK button does not exist.
void XYZImportDialog::update_ok_button_state() {
    if (interp_.call({"winfo", "exists", ok_btn()}) != "1") return;
    const Palette& p = palette();
    // OK is on only for a current parse with all three columns chosen and no column used twice.
    const bool on = parse_current_ && choice_complete_and_distinct(choice());
    interp_.call({ok_btn(), "configure", "-state", on ? "normal" : "disabled", "-bg", on ? p.ACCENT : p.PANEL_BG, "-fg",
                  on ? std::string_view("white") : p.BTN_DISABLED_FG, "-activebackground", on ? p.ACCENT2 : p.PANEL_BG,
                  "-cursor", on ? "hand2" : "arrow", "-disabledforeground", p.BTN_DISABLED_FG});
}

// ---- data row ------------------------------------------------------------------------------------------

std::optional<std::size_t> XYZImportDialog::max_data_row() const {
    // The number of data rows is the upper bound for clamp_row. There is no bound until something
    // has been parsed.
    if (!parse_) return std::nullopt;
    return parse_->data_rows.size();
}

// For example, at row 1 with delta -1, clamp_row gets 0 and keeps the row in range, and
// on_row_change then moves the highlight.
void XYZImportDialog::row_step(int delta) {
    const long long cur = row_or_first(row_.get());
    row_.set(std::to_string(clamp_row(cur + delta, max_data_row())));
    on_row_change();
}

// An out-of-range entry is written back as its clamped value before anything else uses it.
void XYZImportDialog::on_row_change() {
    const long long cur = row_or_first(row_.get());
    const long long clamped = clamp_row(cur, max_data_row());
    if (clamped != cur) row_.set(std::to_string(clamped));
    if (is_fixed()) {
        draw_ruler();
    } else {
        const std::size_t ri = active_row_index(parse_ ? &*parse_ : nullptr, clamped);
        // Scrolling is deferred to the event loop so the table has its final layout when the label
        // heights are read.
        owner_.after(0, [this, ri] { scroll_table_to_row(ri); });
    }
    update_result();
}

// Because this runs later, from the event loop, it re-checks that the table still exists, the row
// is in range and the window is still open.
void XYZImportDialog::scroll_table_to_row(std::size_t ri) {
    if (!table_built_ || ri >= table_rows_ || !window_.exists()) return;
    // Finishes pending layout so the heights and y positions read below are real. A value that
    // cannot be parsed reads as 0.
    interp_.call({"update", "idletasks"});
    auto num = [&](std::initializer_list<tk::Word> w) { return static_cast<int>(parse_int(interp_.call(w)).value_or(0)); };
    const std::string lbl = cell_label(ri, 0);
    if (interp_.call({"winfo", "exists", lbl}) != "1") return;
    const int canvas_h = num({"winfo", "height", table_canvas()});
    const int total_h = num({"winfo", "height", table_inner()});
    // table_scroll_fraction may return nothing, in which case the view is left where it is.
    const auto frac = table_scroll_fraction(total_h, canvas_h, num({"winfo", "y", lbl}), num({"winfo", "height", lbl}));
    if (frac) interp_.call({table_canvas(), "yview", "moveto", *frac});
}

// ---- live result ---------------------------------------------------------------------------------------

void XYZImportDialog::update_result() {
    // OK's state is set first, so it changes even when the method returns early below for a
    // missing or stale parse.
    update_ok_button_state();
    if (!parse_ || !parse_current_) return;
    const ColumnChoice c = choice();
    const Palette& p = palette();
    if (!is_fixed() && table_built_) {
        // axis_of maps a table column to the axis that chose it. For example, if X picks the label
        // of the second column, index 1 maps to Axis::x, and columns no axis picks stay empty.
        std::vector<std::optional<Axis>> axis_of(table_cols_);
        for (Axis a : AXES)
            if (auto i = col_label_to_index(&*parse_, c[static_cast<std::size_t>(a)]); i && *i < table_cols_)
                axis_of[*i] = a;
        for (std::size_t col = 0; col < table_cols_; ++col) {
            if (axis_of[col])
                interp_.call({header_label(col), "configure", "-bg", axis_colour(*axis_of[col]), "-fg", "white"});
            else
                interp_.call({header_label(col), "configure", "-bg", p.CARD_BG, "-fg", p.TEXT_DIM});
        }
        const std::size_t sel = active_row_index(&*parse_, row_or_first(row_.get()));
        for (std::size_t ri = 0; ri < table_rows_; ++ri) {
            const bool active = ri == sel;
            // The active row uses CARD_BG, and the other rows keep the same stripes rebuild_table
            // gives them.
            const std::string_view row_bg = active ? p.CARD_BG : ri % 2 == 0 ? p.ENTRY_BG : p.PANEL_BG;
            for (std::size_t col = 0; col < table_cols_; ++col) {
                std::string bg(row_bg), fg(p.TEXT);
                if (axis_of[col]) {
                    const std::string_view colour = axis_colour(*axis_of[col]);
                    // In a chosen column, the active cell is filled with the axis colour and white
                    // text. Other cells get a 0.2 tint of that colour over ENTRY_BG with text in
                    // the axis colour.
                    bg = active ? std::string(colour) : _tint_color(colour, p.ENTRY_BG, 0.2);
                    fg = active ? "white" : std::string(colour);
                }
                interp_.call({cell_label(ri, col), "configure", "-bg", bg, "-fg", fg, "-relief",
                              active ? "solid" : "flat", "-bd", active ? 1 : 0});
            }
        }
    }
    // The result line is built from the parse, the choice and the raw row text, and is coloured by
    // its error flag.
    const ResultLine line = result_line(*parse_, c, row_.get());
    interp_.call({result_label(), "configure", "-text", line.text, "-fg", line.error ? p.ERROR : p.SUCCESS});
}

// ---- fixed width ---------------------------------------------------------------------------------------

void XYZImportDialog::draw_ruler() {
    // Deletes and redraws every canvas item on each call.
    const std::string cv = ruler_canvas();
    interp_.call({cv, "delete", "all"});
    const auto lines = nonblank_lines(text_);
    if (lines.empty()) return;
    // Reuses the named font while Tk still knows it, otherwise creates it again from fix_font(10).
    // A failure leaves mono_font_ empty.
    if (mono_font_.empty() || !interp_.try_call({"font", "configure", mono_font_})) {
        mono_font_.clear();
        std::vector<tk::Word> w{"font", "create"};
        for (const auto& part : std::vector<std::string>{"-family", fix_font(10).family, "-size",
                                                          std::to_string(fix_font(10).size)}) {
            w.emplace_back(part);
        }
        try {
            mono_font_ = interp_.call(w);
        } catch (const tk::TclError&) {
        }
    }
    // Starts from the fixed RULER_CHAR_W and no measurer. The font's measurer replaces them only
    // when it reports a positive width for "M".
    geom_.measure = nullptr;
    geom_.char_w = RULER_CHAR_W;
    if (!mono_font_.empty()) {
        const std::string font = mono_font_, win = cv;
        tk::Interp* in = &interp_;
        // Captures the interpreter pointer, font name and window by value, so geom_.measure still
        // works after draw_ruler returns. It returns nothing when Tcl fails or the reply is not an
        // integer.
        TextMeasure m = [in, font, win](std::string_view s) -> std::optional<int> {
            try {
                if (auto v = parse_int(in->call({"font", "measure", font, "-displayof", win, s})))
                    return static_cast<int>(*v);
            } catch (const tk::TclError&) {
            }
            return std::nullopt;
        };
        // The width of "M" becomes the character width for the ruler's layout.
        if (auto mw = m("M"); mw && *mw > 0) {
            geom_.measure = m;
            geom_.char_w = *mw;
        }
    }
    const Palette& p = palette();
    RulerViewInput in;
    in.lines = lines;
    in.active = active_row_index(parse_ ? &*parse_ : nullptr, row_or_first(row_.get()));
    in.rulers = rulers_.rulers;
    in.measure = geom_.measure;
    in.char_w = geom_.char_w;
    // A size that cannot be parsed reads as 1.
    auto num = [&](std::initializer_list<tk::Word> w) { return static_cast<int>(parse_int(interp_.call(w)).value_or(1)); };
    in.cv_w = num({"winfo", "width", cv});
    in.cv_h = num({"winfo", "height", cv});
    in.colours = {std::string(p.ENTRY_BG), std::string(p.CARD_BG), std::string(p.TEXT), std::string(p.TEXT_DIM),
                  std::string(p.SUCCESS),  std::string(p.ACCENT),  std::string(p.BORDER), std::string(p.WARNING)};
    in.mono = fix_font(10);
    in.tick_font = ui_font(7);
    in.col_font_bold = ui_font(8, {"bold"});
    in.col_font = ui_font(8, {"normal"});
    const RulerView v = ruler_view(in);
    // The reference line is kept in geom_, which ruler_event passes to the ruler's press, drag and
    // double-click methods.
    geom_.ref = v.ref_line;
    interp_.call({cv, "configure", "-scrollregion", std::vector<std::string>{"0", "0", std::to_string(v.total_w),
                                                                              std::to_string(v.total_h)}});
    // Rectangles are drawn without an outline and lines get an optional tag. Any other item kind
    // is created as text.
    for (const CanvasItem& it : v.items) {
        std::vector<tk::Word> w{cv, "create", it.kind};
        for (int c : it.coords) w.emplace_back(c);
        if (it.kind == "rectangle") {
            w.insert(w.end(), {"-fill", it.fill, "-outline", ""});
        } else if (it.kind == "line") {
            w.insert(w.end(), {"-fill", it.fill, "-width", it.width});
            if (!it.tag.empty()) w.insert(w.end(), {"-tags", it.tag});
        } else {
            w.insert(w.end(), {"-text", it.text, "-anchor", it.anchor, "-font", it.font, "-fill", it.fill});
        }
        interp_.call(w);
    }
    interp_.call({ruler_status(), "configure", "-text", settings::T("xyz_ruler_cols", {{"n", v.columns}})});
    // Scrolling to the active line waits for the event loop, so the canvas height it reads
    // reflects the layout just drawn.
    if (v.active_visible) {
        const std::size_t li = in.active;
        const int content_h = v.content_h;
        owner_.after(0, [this, li, content_h] {
            if (!window_.exists()) return;   // closed before the loop came back
            const int h = static_cast<int>(parse_int(interp_.call({"winfo", "height", ruler_canvas()})).value_or(1));
            if (auto f = ruler_scroll_fraction(li, RULER_ROW_H, content_h, h))
                interp_.call({ruler_canvas(), "yview", "moveto", *f});
        });
    }
}

// With no lines there is nothing to parse, and the current parse is kept.
void XYZImportDialog::ruler_reparse() {
    FixedParse fp = dialogs::ruler_reparse(text_, rulers_.rulers);
    if (fp.no_lines) return;
    if (!fp.table) {
        for (Axis a : AXES) {
            interp_.call({col_menu(a), "configure", "-values", std::vector<std::string>{}});
            col_var(a).set("");
        }
        // Written after the choices are cleared, whose handlers write the result line too.
        show_parse_error(settings::T("xyz_err_no_numeric_fixed", {{"n", fp.columns}}));
        return;
    }
    // A successful reparse replaces the table, and the choices are cleared rather than preset,
    // unlike after a delimited parse.
    parse_ = std::move(*fp.table);
    parse_current_ = true;
    const auto labels = column_labels(&*parse_);
    for (Axis a : AXES) interp_.call({col_menu(a), "configure", "-values", labels});
    // Each clearing write still fires the trace, which updates the result line.
    for (Axis a : AXES) col_var(a).set("");
    update_result();
}

// canvasx turns the window x into a canvas x, so boundaries land correctly when the ruler is
// scrolled sideways.
void XYZImportDialog::ruler_event(const std::string& kind, double window_x) {
    const double cx = number_of(interp_.call({ruler_canvas(), "canvasx", window_x}));
    bool changed = false;
    if (kind == "press") changed = rulers_.press(geom_, cx);
    else if (kind == "drag") changed = rulers_.drag_to(geom_, cx);
    else if (kind == "release") rulers_.release();
    else if (kind == "double") changed = rulers_.double_click(geom_, cx);
    // A release never reports a change, so only a change from press, drag or double click redraws
    // and reparses.
    if (!changed) return;
    draw_ruler();
    ruler_reparse();
}

// ---- acceptance ----------------------------------------------------------------------------------------

void XYZImportDialog::on_ok() {
    // Refuses a stale or missing parse, the same condition that keeps OK disabled.
    if (!parse_ || !parse_current_) return;
    const Acceptance a = accept_choice(&*parse_, choice(), row_.get());
    if (a.xyz) {
        result_ = a.xyz;
        // The separator of the accepted parse is kept beside the position.
        result_sep_ = parse_->separator;
        interp_.call({"destroy", path_});
        return;
    }
    // A refusal with no message closes nothing and shows nothing. Otherwise the message box is
    // parented to the dialog.
    if (a.error.empty()) return;
    tk::Message box;
    box.icon = tk::MessageIcon::error;
    box.title = settings::T("error_title");
    box.text = a.error;
    box.parent = path_;
    services_.message(box);
}

}  // namespace kelvora::ui::dialogs
