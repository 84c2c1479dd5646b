/*
 * Builds the projection dialog shared by both directions and keeps it in step with a
 * ProjectionModel. The constructor creates one tk::Var per Field plus variables for the menus and
 * result lines, builds every widget, runs sync and then shows the dialog modally. Each user edit
 * reaches the model through watch or a button command. sync then copies the whole model state back
 * into the variables and widget options, with syncing_ set so that its own writes change nothing.
 * closed_, set when the toplevel is destroyed, stops later syncs and cancels a pending geoid
 * browse. The geoid and saved-projection commands use services_ for message boxes and file
 * dialogs, and they call sync after changing the model.
 */
#include "ui/dialogs/projection_dialog.hpp"

#include <algorithm>
#include <filesystem>
#include <span>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "geodesy/ellipsoid.hpp"
#include "settings/i18n.hpp"
#include "ui/dialogs/dat_params.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/dialogs/geoid_dat_params_dialog.hpp"
#include "ui/fonts.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

using settings::T;

namespace {

// Maps a model tone to a palette colour; text_dim leaves the switch and gets TEXT_DIM, as does any
// value no case returns for.
std::string_view tone_colour(Tone t) {
    const Palette& p = palette();
    switch (t) {
        case Tone::success: return p.SUCCESS;
        case Tone::warning: return p.WARNING;
        case Tone::error: return p.ERROR;
        case Tone::text_dim: break;
    }
    return p.TEXT_DIM;
}

// The look of the geoid Save and Delete buttons for their state.
void geoid_button_look(tk::Interp& in, const std::string& b, bool enabled) {
    const Palette& p = palette();
    // Enabled buttons take the accent colours and a hand cursor. Disabled ones take the panel
    // colours, so state and look always change together in one configure call.
    if (enabled) {
        in.call({b, "configure", "-state", "normal", "-bg", p.ACCENT, "-fg", "white", "-activebackground", p.ACCENT2,
                 "-cursor", "hand2"});
    } else {
        in.call({b, "configure", "-state", "disabled", "-bg", p.PANEL_BG, "-fg", p.BTN_DISABLED_FG,
                 "-disabledforeground", p.BTN_DISABLED_FG, "-activebackground", p.PANEL_BG, "-cursor", "arrow"});
    }
}

// key is the parameter name passed to custom_proj_field to find the Field; caption is the
// translation key of the row's label.
struct CustomRow {
    std::string_view key, caption;
};

}  // namespace

// Each variable starts with the model's text, so the widgets show the model's state from creation;
// var_hgt_mode_ starts at "0" until sync writes the model's height mode.
ProjectionDialog::ProjectionDialog(tk::Interp& interp, tk::Services& services, const std::string& parent,
                                   Direction direction, double x, double y, double z, ProjectionDialogHooks hooks)
    : interp_(interp), services_(services), hooks_(std::move(hooks)), parent_(parent),
      path_(new_dialog_path(parent, "kelvora_proj")),
      model_(direction, x, y, z), var_cat_(interp, model_.zone_text()),
      var_subsys_(interp, model_.projection_text()), var_lcc_type_(interp, model_.lcc_type()),
      var_hgt_mode_(interp, "0"), var_grid_(interp, model_.grid_text()), var_geo_(interp), var_geo_dd_(interp),
      var_hae_disp_(interp), var_xyz_(interp, model_.result_line().text), owner_(interp) {
    // Variables are indexed by the Field's integer value from 0 to FIELD_COUNT-1, and sync copies
    // model_.field(i) into fields_[i] by the same index. Each variable is kept on the heap, so the
    // references captured by watch stay valid as the vector grows.
    for (int i = 0; i < FIELD_COUNT; ++i)
        fields_.push_back(std::make_unique<tk::Var>(interp, model_.field(static_cast<Field>(i))));
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, T(model_.traits().title_key));
    _clamp_minsize(interp_, path_, 640, 0);
    // build must come before sync, because sync configures widgets that build creates.
    build();
    sync();
    // A binding on a toplevel also fires for the destruction of each child widget; %W passes the
    // destroyed widget's path, so only the dialog's own destruction sets closed_.
    interp_.call({"bind", path_, "<Destroy>", tk::make_list({owner_.command([this](const tk::Args& a) {
                                                                  if (!a.empty() && a[0] == path_) {
                                                                      closed_ = true;
                                                                      // Cancelling the pending timer keeps browse_geoid
                                                                      // from running after the dialog is gone.
                                                                      if (browse_timer_) owner_.cancel(*browse_timer_);
                                                                  }
                                                              }),
                                                              "%W"})});
    // The modal grab is taken last, once all widgets exist and show the model's state.
    show_modal(interp_, path_, parent);
}

ProjectionDialog::~ProjectionDialog() {
    // When closed_ is set the window is already destroyed; otherwise it is destroyed only if Tk
    // still reports it.
    if (!closed_ && interp_.call({"winfo", "exists", path_}) == "1") interp_.try_call({"destroy", path_});
}

void ProjectionDialog::wait() { wait_window(interp_, path_); }

// Every write of a watched variable goes to the model and the model's new state back to the widgets; the
// writes of that copy run nothing (so the computation never re-triggers itself).
void ProjectionDialog::watch(tk::Var& v, std::function<void(const std::string&)> apply) {
    // The Var is captured by reference, so it must outlive this trace. The field variables live in
    // fields_ and the others are members, so they are destroyed together with owner_'s traces.
    owner_.on_write(v, [this, &v, apply = std::move(apply)] {
        if (syncing_ || closed_) return;
        apply(v.get());
        sync();
    });
}

// Creates every widget once. Which parameter frame is packed, and which geoid-row widgets are
// gridded, is decided later by sync_frame and show_in_grid, not here.
void ProjectionDialog::build() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const DialogTraits& tr = model_.traits();
    auto caption = [&](const std::string& w, std::string_view text, std::string_view bg, int width = 0) {
        in.call({"label", w, "-text", text, "-bg", bg, "-fg", p.TEXT_DIM, "-font", ui_font(9), "-anchor", "w"});
        if (width) in.call({w, "configure", "-width", width});
    };
    auto combo = [&](const std::string& w, const tk::Var& v, const std::vector<std::string>& values, int width,
                     const tk::Font& font) {
        in.call({"ttk::combobox", w, "-textvariable", v.name(), "-values", tk::Word(values), "-state", "readonly",
                 "-width", width, "-font", font, "-style", themed_combobox_style(in)});
    };
    auto input = [&](const std::string& w, const tk::Var& v, int width, const tk::Font& font) {
        input_entry(in, w, v, width,
                    {{"font", font.tcl()}, {"highlightcolor", std::string(p.ACCENT)},
                     {"disabledbackground", std::string(p.PANEL_BG)}, {"readonlybackground", std::string(p.ENTRY_BG)}});
    };

    // The ECEF source card exists only in the ecef_to_proj direction; its line is the model's
    // source_line() at build time, and sync never updates it.
    if (tr.direction == Direction::ecef_to_proj) {
        const std::string src = widget(".src");
        in.call({"frame", src, "-bg", p.ENTRY_BG, "-padx", 16, "-pady", 8});
        in.call({"pack", src, "-fill", "x", "-padx", 12, "-pady", pad(12, 4)});
        in.call({"label", src + ".cap", "-text", T("xyz_ecef_source_lbl"), "-bg", p.ENTRY_BG, "-fg", p.TEXT_DIM,
                 "-font", ui_font(8)});
        in.call({"label", src + ".line", "-text", model_.source_line(), "-bg", p.ENTRY_BG, "-fg", p.TEXT, "-font",
                 fix_font(10)});
        in.call({"pack", src + ".cap", src + ".line", "-anchor", "w"});
    }

    // Zone and Projection menus.
    const std::string top = widget(".top");
    in.call({"frame", top, "-bg", p.DARK_BG, "-padx", 16, "-pady", 10});
    in.call({"pack", top, "-fill", "x"});
    in.call({"grid", "columnconfigure", top, 1, "-weight", 1});
    caption(top + ".cat_lbl", T("xyz_proj_category"), p.DARK_BG);
    in.call({"grid", top + ".cat_lbl", "-row", 0, "-column", 0, "-sticky", "w", "-padx", pad(0, 8)});
    // Choosing a zone goes to model_.select_zone; the following sync refills the Projection menu
    // from the model.
    combo(widget(PATH_ZONE), var_cat_, model_.zone_labels(), 40, ui_font(9));
    in.call({"grid", widget(PATH_ZONE), "-row", 0, "-column", 1, "-sticky", "ew"});
    watch(var_cat_, [this](const std::string& t) { model_.select_zone(t); });
    const std::string row = top + ".row";
    in.call({"frame", row, "-bg", p.DARK_BG});
    in.call({"grid", row, "-row", 1, "-column", 0, "-columnspan", 2, "-sticky", "ew", "-pady", pad(4, 0)});
    in.call({"grid", "columnconfigure", row, 1, "-weight", 1});
    caption(row + ".lbl", T("xyz_proj_system"), p.DARK_BG);
    in.call({"grid", row + ".lbl", "-row", 0, "-column", 0, "-sticky", "w", "-padx", pad(0, 8)});
    // The Projection menu starts with no values; each sync sets its -values from
    // projection_labels() and makes it disabled when the model says it is not enabled.
    combo(widget(PATH_PROJECTION), var_subsys_, {}, 68, ui_font(9));
    in.call({"grid", widget(PATH_PROJECTION), "-row", 0, "-column", 1, "-sticky", "ew"});
    watch(var_subsys_, [this](const std::string& t) { model_.select_projection(t); });

    // UTM frame.
    const std::string utm = widget(PATH_UTM);
    // The UTM frame is created but not packed here; sync_frame packs it when the model's frame is
    // utm.
    in.call({"frame", utm, "-bg", p.DARK_BG, "-padx", 16});
    caption(utm + ".zone_lbl", T("xyz_proj_zone"), p.DARK_BG, 20);
    in.call({"grid", utm + ".zone_lbl", "-row", 0, "-column", 0, "-sticky", "w"});
    input(widget(PATH_UTM_ZONE), var(Field::zone), 6, ui_font(10));
    in.call({"grid", widget(PATH_UTM_ZONE), "-row", 0, "-column", 1, "-sticky", "w", "-padx", pad(4, 20)});
    caption(utm + ".hemi_lbl", T("xyz_proj_hemi"), p.DARK_BG);
    in.call({"grid", utm + ".hemi_lbl", "-row", 0, "-column", 2, "-sticky", "w"});
    combo(widget(PATH_UTM_NORTH), var(Field::north), {T("xyz_proj_north"), T("xyz_proj_south")}, 10, ui_font(9));
    in.call({"grid", widget(PATH_UTM_NORTH), "-row", 0, "-column", 3, "-sticky", "w", "-padx", pad(4, 16)});
    caption(utm + ".ell_lbl", T("xyz_geo_ref"), p.DARK_BG);
    in.call({"grid", utm + ".ell_lbl", "-row", 0, "-column", 4, "-sticky", "w"});
    ellipsoid_menu(in, utm + ".ell", var(Field::utm_ell), 10);
    in.call({utm + ".ell", "configure", "-style", themed_combobox_style(in)});
    in.call({"grid", utm + ".ell", "-row", 0, "-column", 5, "-sticky", "w", "-padx", pad(4, 0)});

    // Conic zone frame.
    const std::string cc = widget(PATH_CC);
    in.call({"frame", cc, "-bg", p.DARK_BG, "-padx", 16});
    caption(cc + ".lbl", T("xyz_proj_cc_zone"), p.DARK_BG, 20);
    in.call({"grid", cc + ".lbl", "-row", 0, "-column", 0, "-sticky", "w"});
    std::vector<std::string> zones;
    // The conic zone menu offers the nine values 42 to 50 as text, which reach the model through
    // set_field(Field::cc).
    for (int n = 42; n <= 50; ++n) zones.push_back(std::to_string(n));
    combo(widget(PATH_CC_ZONE), var(Field::cc), zones, 6, ui_font(9));
    in.call({"grid", widget(PATH_CC_ZONE), "-row", 0, "-column", 1, "-sticky", "w", "-padx", pad(4, 0)});
    // These four variables report edits to the model through set_field, keyed by the same Field
    // their variable was created for.
    for (Field fl : {Field::zone, Field::north, Field::utm_ell, Field::cc})
        watch(var(fl), [this, fl](const std::string& t) { model_.set_field(fl, t); });

    // The LCC and TM frames share one builder and, like the UTM and conic frames, are packed only
    // by sync_frame.
    build_custom_frame("lcc");
    build_custom_frame("tm");

    in.call({"label", widget(PATH_PRESET), "-text", " ", "-bg", p.DARK_BG, "-fg", p.SUCCESS, "-font", ui_font(9),
             "-padx", 16, "-anchor", "w"});

    // Coordinate card.
    const std::string coord = widget(".coord");
    in.call({"frame", coord, "-bg", p.CARD_BG, "-padx", 16, "-pady", 10});
    in.call({"pack", coord, "-fill", "x", "-padx", 12, "-pady", 4});
    in.call({"grid", "columnconfigure", coord, 1, "-weight", 1});
    // pack -before needs the coordinate card to be packed already, which is why the preset label
    // is packed only here. sync_frame places the parameter frames before .coord in the same way,
    // so they also sit above the card.
    in.call({"pack", widget(PATH_PRESET), "-before", coord, "-fill", "x", "-pady", pad(0, 4)});
    auto coord_entry = [&](const std::string& w, tk::Var& v) {
        input(w, v, 28, fix_font(10));
        // In the direction where E, N and height are computed instead of typed, their entries are
        // read-only and shown in the success colour.
        if (!tr.coords_typed) in.call({w, "configure", "-state", "readonly", "-fg", p.SUCCESS});
    };
    // Each coordinate takes grid row 2i for its entry and 2i+1 for its error message: E uses rows
    // 0 and 1, N rows 2 and 3, so the height frame goes in row 4.
    const std::pair<const char*, Field> rows[] = {{"xyz_proj_easting", Field::E}, {"xyz_proj_northing", Field::N}};
    for (int i = 0; i < 2; ++i) {
        const std::string name = i == 0 ? "E" : "N";
        caption(coord + ".l_" + name, T(rows[i].first), p.CARD_BG, 24);
        in.call({"grid", coord + ".l_" + name, "-row", 2 * i, "-column", 0, "-sticky", "w", "-pady", pad(6, 0)});
        coord_entry(coord + ".e_" + name, var(rows[i].second));
        in.call({"grid", coord + ".e_" + name, "-row", 2 * i, "-column", 1, "-sticky", "ew", "-padx", pad(8, 0),
                 "-pady", pad(6, 0)});
        field_message(in, coord + ".err_" + name, p.CARD_BG);
        in.call({"grid", coord + ".err_" + name, "-row", 2 * i + 1, "-column", 0, "-columnspan", 2, "-sticky", "ew"});
    }
    const std::string hae = coord + ".hae";
    in.call({"frame", hae, "-bg", p.CARD_BG});
    in.call({"grid", hae, "-row", 4, "-column", 0, "-columnspan", 2, "-sticky", "ew", "-pady", pad(6, 0)});
    in.call({"grid", "columnconfigure", hae, 1, "-weight", 1});
    caption(hae + ".lbl", T("xyz_proj_hae"), p.CARD_BG, 24);
    in.call({"grid", hae + ".lbl", "-row", 0, "-column", 0, "-sticky", "w"});
    coord_entry(widget(PATH_HAE), var(Field::hae));
    in.call({"grid", widget(PATH_HAE), "-row", 0, "-column", 1, "-sticky", "ew", "-padx", pad(8, 0)});
    // Only typed coordinates report edits to the model; otherwise these entries only display what
    // sync writes.
    if (tr.coords_typed)
        for (Field fl : {Field::E, Field::N, Field::hae})
            watch(var(fl), [this, fl](const std::string& t) { model_.set_field(fl, t); });

    // Height modes and the geoid row.
    const std::string geo = coord + ".geoid";
    in.call({"frame", geo, "-bg", p.CARD_BG, "-pady", 4});
    in.call({"grid", geo, "-row", 5, "-column", 0, "-columnspan", 2, "-sticky", "ew"});
    // The spare width goes to a last, empty column, so the N entry and its unit stay side by side.
    in.call({"grid", "columnconfigure", geo, 5, "-weight", 1});
    in.call({"grid", "columnconfigure", geo, 1, "-minsize", 110});
    const std::string mode_cmd = owner_.command([this] { on_hgt_mode(); });
    const char* mode_keys[] = {"hgt_mode_hae", "hgt_mode_geoid", "lbl_const_n"};
    // Row 2 is left free for the grid description label, which spans under the geoid row; the
    // constant-N entry shares row 3 with its radio button.
    const int mode_rows[] = {0, 1, 3};
    for (int m = 0; m < 3; ++m) {
        const std::string rb = widget(PATH_HGT_MODE) + std::to_string(m);
        in.call({"radiobutton", rb, "-text", T(mode_keys[m]), "-variable", var_hgt_mode_.name(), "-value", m, "-bg",
                 p.CARD_BG, "-activebackground", p.CARD_BG, "-selectcolor", p.ENTRY_BG, "-fg", p.TEXT_DIM,
                 "-activeforeground", p.TEXT, "-font", ui_font(8), "-anchor", "w", "-command", mode_cmd,
                 "-highlightthickness", 0});
        in.call({"grid", rb, "-row", mode_rows[m], "-column", 0, "-sticky", "w"});
        // The first mode button spans three columns, since nothing else sits in row 0.
        if (m == 0) in.call({"grid", rb, "-columnspan", 3});
    }
    combo(widget(PATH_GRID_MENU), var_grid_, model_.grid_names(), 20, fix_font(8));
    watch(var_grid_, [this](const std::string& t) { model_.select_grid(t); });
    accent_button(in, widget(PATH_BROWSE), "Parcourir\u2026", ui_font(8), owner_.command([this] { browse_geoid(); }),
                  {{"padx", "6"}});
    // Save and Delete of the default geoid change the model and then sync. Their enabled look is
    // set on every sync by geoid_button_look from save_grid_enabled and delete_grid_enabled.
    in.call({"button", widget(PATH_SAVE_GRID), "-text", T("btn_save_default_geoid"), "-relief", "flat", "-font",
             ui_font(8), "-padx", 6, "-highlightthickness", 0, "-command", owner_.command([this] {
                 model_.save_default_grid();
                 sync();
             })});
    in.call({"button", widget(PATH_DELETE_GRID), "-text", T("btn_delete_default_geoid"), "-relief", "flat", "-font",
             ui_font(8), "-padx", 6, "-highlightthickness", 0, "-command", owner_.command([this] {
                 model_.delete_default_grid();
                 sync();
             })});
    in.call({"label", widget(PATH_GRID_DESC), "-text", "", "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font",
             ui_font(9, {"italic"}), "-anchor", "w", "-justify", "left"});
    input(widget(PATH_CONST_N), var(Field::hgt_const), 10, fix_font(10));
    watch(var(Field::hgt_const), [this](const std::string& t) { model_.set_field(Field::hgt_const, t); });
    in.call({"label", geo + ".m", "-text", "m", "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font", ui_font(9)});
    in.call({"grid", geo + ".m", "-row", 3, "-column", 2, "-sticky", "w", "-padx", pad(2, 0)});
    // The cells the height modes show these widgets in; they start hidden.
    struct Cell {
        const char* name;
        int row, col, span;
        const char* sticky;
        int padx;
    };
    // Each widget is gridded once to record its cell and then removed. grid remove keeps the cell
    // options, so show_in_grid can bring a widget back with a plain "grid configure". Each entry
    // in gridded_ starts as hidden.
    for (const Cell& c : {Cell{PATH_GRID_MENU, 1, 1, 1, "w", 8}, Cell{PATH_BROWSE, 1, 2, 1, "w", 6},
                          Cell{PATH_SAVE_GRID, 1, 3, 1, "w", 6}, Cell{PATH_DELETE_GRID, 1, 4, 1, "w", 6},
                          Cell{PATH_GRID_DESC, 2, 0, 5, "ew", 20}, Cell{PATH_CONST_N, 3, 1, 1, "w", 8}}) {
        in.call({"grid", widget(c.name), "-row", c.row, "-column", c.col, "-columnspan", c.span, "-sticky", c.sticky,
                 "-padx", pad(c.padx, 0)});
        in.call({"grid", "remove", widget(c.name)});
        gridded_.emplace_back(widget(c.name), false);
    }
    in.call({"label", widget(PATH_HEIGHT_LINE), "-text", "", "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font",
             ui_font(8), "-anchor", "w", "-justify", "left"});
    // The height line (row 6) and the height error (row 7) come after the geoid frame in row 5.
    in.call({"grid", widget(PATH_HEIGHT_LINE), "-row", 6, "-column", 0, "-columnspan", 2, "-sticky", "ew"});
    field_message(in, coord + ".err_hae", p.CARD_BG);
    in.call({"grid", coord + ".err_hae", "-row", 7, "-column", 0, "-columnspan", 2, "-sticky", "ew"});

    // Results.
    const std::string res = widget(".res");
    in.call({"frame", res, "-bg", p.ENTRY_BG, "-padx", 16, "-pady", 8});
    in.call({"pack", res, "-fill", "x", "-padx", 12, "-pady", 4});
    auto res_caption = [&](const std::string& w, std::string_view text) {
        in.call({"label", w, "-text", text, "-bg", p.ENTRY_BG, "-fg", p.TEXT_DIM, "-font", ui_font(8)});
    };
    auto res_line = [&](const std::string& w, const tk::Var& v, std::string_view fg, int size) {
        result_line(in, w, v, fix_font(size), fg);
    };
    res_caption(res + ".cap1", T("xyz_geo_coords_lbl"));
    in.call({"pack", res + ".cap1", "-anchor", "w"});
    res_line(widget(PATH_GEO), var_geo_, p.TEXT_DIM, 9);
    res_line(widget(PATH_GEO_DD), var_geo_dd_, p.TEXT_DIM, 9);
    res_line(widget(PATH_HAE_LINE), var_hae_disp_, p.TEXT_DIM, 9);
    in.call({"pack", widget(PATH_GEO), widget(PATH_GEO_DD), widget(PATH_HAE_LINE), "-fill", "x"});
    res_caption(res + ".cap2", T(tr.result_caption_key));
    in.call({"pack", res + ".cap2", "-anchor", "w", "-pady", pad(6, 0)});
    res_line(widget(PATH_RESULT), var_xyz_, p.SUCCESS, 10);
    in.call({"pack", widget(PATH_RESULT), "-fill", "x"});
    // Copy goes through copy_all, which writes to the clipboard only when the model returns text.
    copy_button(in, widget(PATH_COPY), T("btn_copy_all"), owner_.command([this] { copy_all(); }));
    in.call({"pack", widget(PATH_COPY), "-anchor", "e", "-pady", pad(2, 0)});

    // Buttons.
    button_bar(in, widget(".btns"));
    // Dialogs with ok_cancel get Cancel, which destroys the window without setting result_, and
    // OK, which starts disabled until sync sees model_.ok_enabled(). The others get a single Close
    // button.
    if (tr.ok_cancel) {
        accent_button(in, widget(PATH_CANCEL), T("xyz_col_cancel"), ui_font(10), destroy_command(path_), {{"padx", "16"}});
        in.call({"pack", widget(PATH_CANCEL), "-side", "left"});
        in.call({"button", widget(PATH_OK), "-text", T("xyz_col_ok"), "-command", owner_.command([this] { on_ok(); }),
                 "-relief", "flat", "-font", ui_font(10, {"bold"}), "-padx", 16, "-cursor", "hand2",
                 "-highlightthickness", 0, "-state", "disabled"});
        _set_btn_prominence(in, widget(PATH_OK), false);
        in.call({"pack", widget(PATH_OK), "-side", "right"});
    } else {
        accent_button(in, widget(PATH_CLOSE), T("btn_close"), ui_font(10, {"bold"}), destroy_command(path_),
                      {{"padx", "16"}});
        in.call({"pack", widget(PATH_CLOSE), "-side", "right"});
    }
}

// Any kind other than "lcc" is built as the TM frame. The widget names inside the frame use the
// parameter keys, which sync relies on (for example ".l_lat1" and ".e_lat2" of the LCC frame).
void ProjectionDialog::build_custom_frame(std::string_view kind) {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const bool lcc = kind == "lcc";
    const std::string frm = widget(lcc ? PATH_LCC : PATH_TM);
    in.call({"frame", frm, "-bg", p.DARK_BG, "-padx", 16, "-pady", 4});
    in.call({"grid", "columnconfigure", frm, 1, "-weight", 1});
    int row = 0;
    if (lcc) {
        const std::string sw = frm + ".sw";
        in.call({"frame", sw, "-bg", p.DARK_BG});
        in.call({"grid", sw, "-row", 0, "-column", 0, "-columnspan", 2, "-sticky", "w", "-pady", pad(0, 6)});
        // The secant and tangent buttons pass var_lcc_type_ to the model through their command
        // rather than through watch, then sync.
        const std::string cmd = owner_.command([this] {
            model_.set_lcc_type(var_lcc_type_.get());
            sync();
        });
        for (const char* type : {"secant", "tangent"}) {
            const std::string rb = sw + "." + type;
            in.call({"radiobutton", rb, "-text", T(std::string("lcc_") + type), "-variable", var_lcc_type_.name(),
                     "-value", type, "-bg", p.DARK_BG, "-activebackground", p.DARK_BG, "-selectcolor", p.ENTRY_BG,
                     "-fg", p.TEXT_DIM, "-activeforeground", p.TEXT, "-font", ui_font(8), "-anchor", "w", "-command",
                     cmd, "-highlightthickness", 0});
            in.call({"pack", rb, "-side", "left", "-padx", std::string_view(type) == "secant" ? pad(0, 14) : pad(0, 0)});
        }
        // The radio buttons take row 0 of the LCC frame, so its parameter rows start at 1; TM rows
        // start at 0.
        row = 1;
    }
    // LCC has seven parameter rows (two standard parallels); TM has five.
    static constexpr CustomRow LCC_ROWS[] = {{"lat0", "geo_lat_origin"},    {"lon0", "geo_lon_origin"},
                                             {"lat1", "lcc_std_parallel1"}, {"lat2", "lcc_std_parallel2"},
                                             {"k0", "geo_k0"},              {"E0", "geo_e0"},
                                             {"N0", "geo_n0"}};
    static constexpr CustomRow TM_ROWS[] = {{"lat0", "geo_lat_origin"}, {"lon0", "geo_lon_origin"}, {"k0", "geo_k0"},
                                            {"E0", "geo_e0"},           {"N0", "geo_n0"}};
    const std::span<const CustomRow> rows = lcc ? std::span<const CustomRow>(LCC_ROWS) : std::span<const CustomRow>(TM_ROWS);
    for (const CustomRow& r : rows) {
        const std::string l = frm + ".l_" + std::string(r.key), e = frm + ".e_" + std::string(r.key);
        in.call({"label", l, "-text", T(r.caption), "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font", ui_font(9),
                 "-width", 26, "-anchor", "w"});
        in.call({"grid", l, "-row", row, "-column", 0, "-sticky", "w", "-pady", 2});
        // The dereference requires custom_proj_field to know every key in these two tables for its
        // kind, so the tables and that mapping must change together.
        const Field fl = *custom_proj_field(kind, r.key);
        in.call({"entry", e, "-textvariable", var(fl).name(), "-width", 18, "-bg", p.ENTRY_BG, "-fg", p.TEXT,
                 "-insertbackground", p.TEXT, "-relief", "flat", "-font", fix_font(10), "-highlightthickness", 1,
                 "-highlightbackground", p.BORDER, "-highlightcolor", p.ACCENT});
        in.call({"grid", e, "-row", row, "-column", 1, "-sticky", "w", "-padx", pad(8, 0), "-pady", 2});
        watch(var(fl), [this, fl](const std::string& t) { model_.set_field(fl, t); });
        ++row;
    }
    const Field ell = lcc ? Field::lcc_ell : Field::tm_ell;
    in.call({"label", frm + ".ell_lbl", "-text", T("lcc_ellipsoid_lbl"), "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font",
             ui_font(9), "-width", 26, "-anchor", "w"});
    in.call({"grid", frm + ".ell_lbl", "-row", row, "-column", 0, "-sticky", "w", "-pady", pad(6, 2)});
    ellipsoid_menu(in, frm + ".ell", var(ell), 12);
    in.call({frm + ".ell", "configure", "-style", themed_combobox_style(in)});
    in.call({"grid", frm + ".ell", "-row", row, "-column", 1, "-sticky", "w", "-padx", pad(8, 0), "-pady", pad(6, 2)});
    watch(var(ell), [this, ell](const std::string& t) { model_.set_field(ell, t); });
    ++row;
    const std::string b = frm + ".btns";
    in.call({"frame", b, "-bg", p.DARK_BG});
    in.call({"grid", b, "-row", row, "-column", 0, "-columnspan", 2, "-sticky", "w", "-pady", pad(10, 0)});
    // kind is copied into a std::string because the button commands outlive this call, while the
    // string_view argument need not.
    const std::string k(kind);
    in.call({"button", frm + PATH_SAVE_AS, "-text", T("btn_save_as"), "-relief", "flat", "-font", ui_font(8), "-padx",
             8, "-pady", 3, "-cursor", "hand2", "-highlightthickness", 0, "-command",
             owner_.command([this, k] { save_projection_as(k); })});
    in.call({"pack", frm + PATH_SAVE_AS, "-side", "left", "-padx", pad(0, 6)});
    _set_btn_prominence(in, frm + PATH_SAVE_AS, true);
    // Delete starts disabled; each sync enables it only when
    // model_.delete_projection_enabled(kind).
    in.call({"button", frm + PATH_DELETE_PROJ, "-text", T("btn_delete_proj"), "-relief", "flat", "-font", ui_font(8),
             "-padx", 8, "-pady", 3, "-cursor", "hand2", "-highlightthickness", 0, "-state", "disabled", "-command",
             owner_.command([this, k] { delete_saved_projection(k); })});
    in.call({"pack", frm + PATH_DELETE_PROJ, "-side", "left"});
    _set_btn_prominence(in, frm + PATH_DELETE_PROJ, false);
}

// Tk is called only when the wanted state differs from the recorded one, so repeated syncs do no
// layout work; a path that build did not record is ignored.
void ProjectionDialog::show_in_grid(const std::string& w, bool shown) {
    for (auto& [path, state] : gridded_) {
        if (path != w) continue;
        if (state != shown) interp_.call({"grid", shown ? "configure" : "remove", w});
        state = shown;
        return;
    }
}

void ProjectionDialog::sync_frame() {
    // Repacking happens only on the first call or when the model's frame changed. For example, a
    // change from utm to lcc_custom forgets all four frames and packs the LCC frame above the
    // coordinate card; ParamFrame::none leaves none packed.
    if (frame_packed_ && shown_frame_ == model_.frame()) return;
    for (const char* f : {PATH_UTM, PATH_CC, PATH_LCC, PATH_TM}) interp_.call({"pack", "forget", widget(f)});
    shown_frame_ = model_.frame();
    frame_packed_ = true;
    const char* f = nullptr;
    switch (shown_frame_) {
        case ParamFrame::utm: f = PATH_UTM; break;
        case ParamFrame::cc_zone: f = PATH_CC; break;
        case ParamFrame::lcc_custom: f = PATH_LCC; break;
        case ParamFrame::tm_custom: f = PATH_TM; break;
        case ParamFrame::none: break;
    }
    if (f) interp_.call({"pack", widget(f), "-before", widget(".coord"), "-fill", "x", "-pady", pad(0, 4)});
}

// The Reset guard clears syncing_ on every way out, including an exception from a Tcl call, so
// watched variables never stay muted.
void ProjectionDialog::sync() {
    if (closed_) return;
    syncing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{syncing_};
    tk::Interp& in = interp_;
    const Palette& p = palette();
    const ProjectionModel& m = model_;
    // Writing only changed text means unchanged variables fire no write traces during a sync.
    auto put = [](tk::Var& v, const std::string& text) {
        if (v.get() != text) v.set(text);
    };
    put(var_cat_, m.zone_text());
    put(var_subsys_, m.projection_text());
    for (int i = 0; i < FIELD_COUNT; ++i) put(*fields_[i], m.field(static_cast<Field>(i)));
    put(var_lcc_type_, m.lcc_type());
    put(var_hgt_mode_, std::to_string(m.height_mode()));
    put(var_grid_, m.grid_text());
    put(var_geo_, m.geo_line().text);
    put(var_geo_dd_, m.geo_dd_line().text);
    put(var_hae_disp_, m.hae_line().text);
    put(var_xyz_, m.result_line().text);

    // The Projection values are refreshed on every sync because they depend on the selected zone.
    in.call({widget(PATH_PROJECTION), "configure", "-values", tk::Word(m.projection_labels()), "-state",
             m.projection_menu_enabled() ? "readonly" : "disabled"});
    sync_frame();
    in.call({widget(PATH_PRESET), "configure", "-text", m.preset_info()});
    for (const char* kind : {"lcc", "tm"}) {
        const std::string b = widget(std::string_view(kind) == "lcc" ? PATH_LCC : PATH_TM) + PATH_DELETE_PROJ;
        const bool on = m.delete_projection_enabled(kind);
        in.call({b, "configure", "-state", on ? "normal" : "disabled"});
        _set_btn_prominence(in, b, on);
    }
    const std::string lcc = widget(PATH_LCC);
    // In the tangent layout the first parallel's label names the tangency latitude, and the second
    // parallel's label and entry are removed from the grid. The secant layout brings them back
    // with grid configure, which reuses their remembered cell.
    in.call({lcc + ".l_lat1", "configure", "-text", T(m.lcc_tangent_layout() ? "lcc_tangency_lat" : "lcc_std_parallel1")});
    in.call({"grid", m.lcc_tangent_layout() ? "remove" : "configure", lcc + ".l_lat2", lcc + ".e_lat2"});

    in.call({widget(".coord.hae.lbl"), "configure", "-text", T(m.height_caption_key()), "-fg",
             tone_colour(m.height_caption_tone())});
    in.call({widget(PATH_GRID_MENU), "configure", "-values", tk::Word(m.grid_names())});
    // The grid menu and the rest of the geoid row are shown separately, so the menu can be visible
    // while Browse, Save, Delete and the description are hidden.
    show_in_grid(widget(PATH_GRID_MENU), m.grid_menu_shown());
    for (const char* w : {PATH_BROWSE, PATH_SAVE_GRID, PATH_DELETE_GRID, PATH_GRID_DESC})
        show_in_grid(widget(w), m.grid_row_shown());
    in.call({widget(PATH_GRID_DESC), "configure", "-text", m.grid_description_text()});
    geoid_button_look(in, widget(PATH_SAVE_GRID), m.save_grid_enabled());
    geoid_button_look(in, widget(PATH_DELETE_GRID), m.delete_grid_enabled());
    show_in_grid(widget(PATH_CONST_N), m.const_entry_shown());
    // normal and readonly map to the Tk states of the same name; any other value disables the
    // entry.
    const EntryState cs = m.const_entry_state();
    in.call({widget(PATH_CONST_N), "configure", "-state",
             cs == EntryState::normal ? "normal" : cs == EntryState::readonly ? "readonly" : "disabled"});

    in.call({widget(PATH_ERR_E), "configure", "-text", m.err_E()});
    in.call({widget(PATH_ERR_N), "configure", "-text", m.err_N()});
    in.call({widget(".coord.err_hae"), "configure", "-text", m.err_hae()});
    in.call({widget(PATH_HEIGHT_LINE), "configure", "-text", m.height_line().text, "-fg",
             tone_colour(m.height_line().tone)});
    const std::pair<const char*, const ToneText*> lines[] = {{PATH_GEO, &m.geo_line()},
                                                             {PATH_GEO_DD, &m.geo_dd_line()},
                                                             {PATH_HAE_LINE, &m.hae_line()},
                                                             {PATH_RESULT, &m.result_line()}};
    // The width is at least 20. For example, with result texts of 35 and 12 characters, all four
    // lines get width 36, one more than the longest.
    std::size_t longest = 20;
    for (const auto& [w, t] : lines) longest = std::max(longest, utf8_length(t->text) + 1);
    for (const auto& [w, t] : lines) {
        const std::string_view c = tone_colour(t->tone);
        // Wide enough for the longest line, so that a warning in front of a result is never cut off.
        in.call({widget(w), "configure", "-fg", c, "-insertbackground", c, "-width", static_cast<int>(longest)});
    }
    // The OK look is set again on every sync so that it follows model_.ok_enabled(); dialogs
    // without OK skip this.
    if (m.traits().ok_cancel) {
        if (m.ok_enabled()) {
            in.call({widget(PATH_OK), "configure", "-state", "normal", "-bg", p.ACCENT, "-fg", "white",
                     "-activebackground", p.ACCENT2});
        } else {
            in.call({widget(PATH_OK), "configure", "-state", "disabled", "-bg", p.PANEL_BG, "-fg", p.BTN_DISABLED_FG,
                     "-disabledforeground", p.BTN_DISABLED_FG, "-activebackground", p.PANEL_BG});
        }
    }
}

void ProjectionDialog::on_hgt_mode() {
    if (closed_) return;
    // Text that does not parse as an integer falls back to mode 0. The model's answer tells
    // whether the new mode needs a geoid file to be chosen.
    const bool browse = model_.set_height_mode(static_cast<int>(parse_int(var_hgt_mode_.get()).value_or(0)));
    sync();
    if (browse) {
        // The browse runs 50 ms later from the event loop, after the radio command and its sync
        // have returned. browse_timer_ is kept so that the <Destroy> binding can cancel it.
        browse_timer_ = owner_.after(50, [this] {
            browse_timer_.reset();
            if (!closed_) browse_geoid();
        });
    }
}

void ProjectionDialog::copy_all() {
    // Nothing is copied when the model has no text to offer.
    if (auto text = model_.copy_all_text()) services_.clipboard_set(*text);
}

void ProjectionDialog::on_ok() {
    // model_.accept gives nothing while the input is not acceptable, and OK then leaves the dialog
    // open. On success the result is stored before the window is destroyed, so wait() returns with
    // result() set.
    if (auto r = model_.accept()) {
        result_ = r;
        interp_.call({"destroy", path_});
    }
}

// Runs a nested modal prompt and blocks in wait_window until it closes. The OK command captures
// locals by reference, which stay valid because this function does not return before the prompt is
// destroyed. The answer is trimmed; a blank name shows an error and keeps the prompt open; Cancel
// or the close box return nothing.
std::optional<std::string> ProjectionDialog::ask_projection_name(const std::string& initial) {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const std::string w = widget(PATH_NAME_PROMPT);
    tk::Owner owner(in);
    tk::Var name(in, initial);
    std::optional<std::string> accepted;
    in.call({"toplevel", w});
    prepare_dialog(in, w, path_, T("prompt_proj_name_title"));
    in.call({"label", w + ".msg", "-text", T("prompt_proj_name_msg"), "-bg", p.DARK_BG, "-fg", p.TEXT, "-font",
             ui_font(9), "-wraplength", 320, "-justify", "left"});
    in.call({"pack", w + ".msg", "-padx", 16, "-pady", pad(16, 8), "-anchor", "w"});
    in.call({"entry", w + ".entry", "-textvariable", name.name(), "-width", 36, "-bg", p.ENTRY_BG, "-fg", p.TEXT,
             "-insertbackground", p.TEXT, "-relief", "flat", "-font", ui_font(10), "-highlightthickness", 1,
             "-highlightbackground", p.BORDER, "-highlightcolor", p.ACCENT});
    in.call({"pack", w + ".entry", "-padx", 16, "-pady", pad(0, 4), "-fill", "x"});
    in.call({"label", w + ".err", "-text", "", "-bg", p.DARK_BG, "-fg", p.ERROR, "-font", ui_font(8)});
    in.call({"pack", w + ".err", "-padx", 16, "-anchor", "w"});
    const std::string ok = owner.command([&] {
        const std::string t(trim(name.get()));
        if (t.empty()) {
            in.call({w + ".err", "configure", "-text", T("err_proj_name_empty")});
            return;
        }
        accepted = t;
        in.call({"destroy", w});
    });
    in.call({"frame", w + ".btns", "-bg", p.DARK_BG, "-pady", 10});
    in.call({"pack", w + ".btns", "-fill", "x"});
    accent_button(in, w + ".btns.cancel", T("xyz_col_cancel"), ui_font(9), destroy_command(w),
                  {{"padx", "14"}, {"pady", "6"}});
    in.call({"pack", w + ".btns.cancel", "-side", "right", "-padx", pad(8, 16)});
    accent_button(in, w + ".btns.ok", T("xyz_col_ok"), ui_font(9, {"bold"}), ok, {{"padx", "14"}, {"pady", "6"}});
    in.call({"pack", w + ".btns.ok", "-side", "right"});
    // Return in the entry runs the same command as OK, including the blank-name check.
    in.call({"bind", w + ".entry", "<Return>", ok});
    show_modal(in, w, path_);
    in.call({"focus", w + ".entry"});
    wait_window(in, w);
    // Back to this dialog's grab once the prompt has gone.
    if (!closed_ && in.call({"winfo", "exists", path_}) == "1") in.try_call({"grab", "set", path_});
    return accepted;
}

void ProjectionDialog::save_projection_as(std::string_view kind) {
    // read_custom_params holds either the parameters or the text that is not a number. In that
    // case the error box is shown and no name is asked for.
    const auto params = model_.read_custom_params(kind);
    if (const auto* bad = std::get_if<std::string>(&params)) {
        services_.message({tk::MessageIcon::error, T("invalid_grid_title"), T("err_not_a_number", {{"s", *bad}}),
                           tk::MessageButtons::ok, path_});
        return;
    }
    const auto name = ask_projection_name();
    // closed_ is checked again because the dialog may have been destroyed during the nested
    // prompt.
    if (!name || closed_) return;
    if (model_.saved_name_exists(kind, *name)) {
        const tk::Answer a = services_.message({tk::MessageIcon::question, T("confirm_overwrite_proj_title"),
                                                T("confirm_overwrite_proj_msg", {{"name", *name}}),
                                                tk::MessageButtons::yes_no, path_});
        if (a != tk::Answer::yes) return;
    }
    // std::get is reached only when the variant holds ProjParams, since the string case returned
    // above.
    model_.save_projection(kind, *name, std::get<geodesy::ProjParams>(params));
    sync();
}

void ProjectionDialog::delete_saved_projection(std::string_view kind) {
    // Without a selected saved projection an info box is shown; otherwise deletion still needs a
    // yes to the confirmation.
    const auto name = model_.selected_saved_projection(kind);
    if (!name) {
        services_.message({tk::MessageIcon::info, T("invalid_grid_title"), T("err_no_proj_selected"),
                           tk::MessageButtons::ok, path_});
        return;
    }
    const tk::Answer a = services_.message({tk::MessageIcon::question, T("confirm_delete_proj_title"),
                                            T("confirm_delete_proj_msg", {{"name", *name}}),
                                            tk::MessageButtons::yes_no, path_});
    if (a != tk::Answer::yes) return;
    model_.delete_projection(kind, *name);
    sync();
}

void ProjectionDialog::browse_geoid() {
    // A program path from the hooks takes precedence over Tcl's "info nameofexecutable"; the model
    // derives the file dialog's initial folder from it.
    const std::string program = hooks_.program_path ? *hooks_.program_path : interp_.call({"info", "nameofexecutable"});
    tk::FileDialog fd;
    fd.title = T("geoid_filedialog_title");
    fd.initial_dir = model_.browse_initial_dir(program);
    fd.filetypes = geoid_filetypes();
    fd.parent = path_;
    const auto chosen = services_.open_file(fd);
    // closed_ is checked after each blocking dialog, because the window may have been destroyed
    // while it was open.
    if (!chosen || closed_) return;
    // The folder is remembered as soon as a file is chosen, even if the file then proves
    // unsupported or fails to load.
    model_.remember_browse_folder(*chosen);
    const std::string fname = std::filesystem::path(*chosen).filename().string();
    const GridFileKind kind = grid_file_kind(fname);
    geodesy::GeoidGridPtr grid;
    if (kind == GridFileKind::unsupported) {
        services_.message({tk::MessageIcon::error, T("invalid_grid_title"), T("err_unsupported_ext", {{"fname", fname}}),
                           tk::MessageButtons::ok, path_});
        return;
    }
    // A .dat file needs reading parameters. The proposal is the last layout used, labelled with
    // the file's stem; the hook, when set, replaces GeoidDatParamsDialog. The chosen layout is
    // remembered for the next .dat file.
    if (kind == GridFileKind::dat) {
        DatParamsDefaults proposed = last_dat_layout_;
        proposed.label = file_stem(fname);
        std::optional<DatReadingParams> chosen_params;
        if (hooks_.ask_dat_params) {
            chosen_params = hooks_.ask_dat_params(interp_, path_, fname, proposed);
        } else {
            chosen_params = GeoidDatParamsDialog(interp_, path_, fname, proposed).result();
        }
        if (!chosen_params || closed_) return;
        last_dat_layout_ = remembered_layout(*chosen_params);
        grid = std::make_shared<const geodesy::IGNGeoidGrid>(*chosen, grid_options(*chosen_params));
    } else {
        grid = std::make_shared<const geodesy::IGNGeoidGrid>(*chosen);
    }
    // A grid that fails to load is reported with its own load error, and the model is left
    // unchanged.
    if (!grid->available()) {
        services_.message({tk::MessageIcon::error, T("invalid_grid_title"),
                           T("err_grid_load_failed", {{"fname", fname}, {"err", grid->load_error()}}),
                           tk::MessageButtons::ok, path_});
        return;
    }
    // For a self-describing file with non-empty header information, a summary box is shown before
    // the grid is added.
    if (kind == GridFileKind::self_describing && grid->header_info() && !grid->header_info()->empty()) {
        services_.message({tk::MessageIcon::info, std::string(HEADER_SUMMARY_TITLE),
                           header_summary(fname, *grid->header_info()), tk::MessageButtons::ok, path_});
        if (closed_) return;
    }
    // The grid is moved into the model, and the sync that follows shows it in the grid menu.
    model_.add_browsed_grid(std::move(grid));
    sync();
}

}  // namespace kelvora::ui::dialogs

#include "ui/dialogs/ecef_to_proj_dialog.hpp"
#include "ui/dialogs/proj_to_ecef_dialog.hpp"

namespace kelvora::ui::dialogs {

std::optional<ProjToEcefResult> open_proj_to_ecef_dialog(tk::Interp& interp, tk::Services& services,
                                                         const std::string& parent, ProjectionDialogHooks hooks) {
    // The result is copied out of the dialog before dlg goes out of scope; the copy is nothing
    // after Cancel or the close box.
    ProjToECEFDialog dlg(interp, services, parent, std::move(hooks));
    dlg.wait();
    return dlg.result();
}

void open_ecef_to_proj_dialog(tk::Interp& interp, tk::Services& services, const std::string& parent, double x,
                              double y, double z, ProjectionDialogHooks hooks) {
    // This direction has no result; the call only blocks until the dialog closes.
    ECEFToProjDialog dlg(interp, services, parent, x, y, z, std::move(hooks));
    dlg.wait();
}

}  // namespace kelvora::ui::dialogs
