/*
 * Builds a modal Tk dialog that lists one constellation's satellites as checkbuttons in a
 * four-column grid, with Check all and Uncheck all buttons, an active-count summary, a colour
 * legend, and Apply and Cancel buttons. The selection model is the one source of tick state. Every
 * click writes into the model, and refresh_btn then reads the model back into the check variables,
 * the summary and the button states. The constructor records the ticks before anything is built.
 * Cancel puts those ticks back, while Apply syncs the selection and fires the applied hook. Both
 * then go through close, which destroys the window and fires the closed hook.
 */
#include "ui/dialogs/satellite_dialog.hpp"

#include <algorithm>

#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/selection_colours.hpp"
#include "ui/mainwindow/signal_catalogue.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

namespace {

// Tk's root window is ".", so a child of the root must be ".kelvora_satdlg" rather than
// "..kelvora_satdlg". For example, parent ".main" gives ".main.kelvora_satdlg".
std::string child_path(const std::string& parent, const std::string& name) {
    return (parent == "." ? std::string() : parent) + "." + name;
}

// Makes a two-element Tcl list for uneven padding, where the first number is the space before and
// the second the space after. For example, pad(0, 8) gives {0 8}.
tk::Word pad(int a, int b) { return tk::Word(std::vector<std::string>{std::to_string(a), std::to_string(b)}); }

}  // namespace

SatelliteDialog::SatelliteDialog(tk::Interp& interp, const std::string& parent, mainwindow::SignalSelection& model,
                                 char system, std::int64_t orig_epoch_count, Hooks hooks)
    : interp_(interp), owner_(interp), path_(child_path(parent, "kelvora_satdlg")), model_(model), system_(system),
      hooks_(std::move(hooks)), summary_(interp) {
    // Returning here leaves opened_ false and creates no window, so the destructor has nothing to
    // do. Checking count first keeps at() from throwing for a system missing from the census.
    if (model_.census().count(system_) == 0 || model_.census().at(system_).empty()) return;
    // The order of rows_ fixes each widget name box(i), and vars_[i] always belongs to rows_[i].
    rows_ = model_.sat_dialog_rows(system_, orig_epoch_count);
    // The ticks of satellites the dialog has just created belong to the state it opened with.
    snapshot_ = model_.sat_snapshot(system_);
    const std::string name = mainwindow::constellation_display_name(system_);
    const std::string title = std::string(1, system_) + " \u2013 " + name;
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, title, true);
    // The window manager's close box goes through cancel, so closing the window undoes the ticks
    // just as Cancel does.
    interp_.call({"wm", "protocol", path_, "WM_DELETE_WINDOW", owner_.command([this] { cancel(); })});
    build();
    // Runs once after build so the summary text and the enabled state of both buttons match the
    // model before the window appears.
    refresh_btn();
    opened_ = true;
    // Processing idle tasks first lets Tk compute the window's requested size, which the centring
    // step needs.
    interp_.call({"update", "idletasks"});
    _center_on_parent(interp_, path_, parent);
    interp_.call({"wm", "deiconify", path_});
    interp_.call({"raise", path_});
    // The grab sends all input in the application to this window until it is destroyed, which
    // makes the dialog modal.
    interp_.call({"grab", "set", path_});
}

// opened_ is still true only when the window was built and neither Apply nor Cancel has closed it.
// The existence check skips windows that were already destroyed some other way.
SatelliteDialog::~SatelliteDialog() {
    if (opened_ && interp_.call({"winfo", "exists", path_}) == "1") interp_.try_call({"destroy", path_});
}

// Packs the sections from top to bottom: the heading, a body holding the buttons row, the
// satellite grid and the legend, and finally the action bar.
void SatelliteDialog::build() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const std::string name = mainwindow::constellation_display_name(system_);
    in.call({"label", path_ + ".head", "-text",
             "  " + std::string(1, system_) + " \u2013 " + name + settings::T("sat_dlg_title_suffix"), "-bg",
             p.DARK_BG, "-fg", p.ACCENT, "-font", ui_font(10, {"bold"}), "-pady", 8});
    in.call({"pack", path_ + ".head", "-fill", "x"});

    const std::string body = path_ + ".body";
    in.call({"frame", body, "-bg", p.CARD_BG, "-padx", 12, "-pady", 8});
    in.call({"pack", body, "-fill", "both", "-expand", 1, "-padx", 12});

    const std::string btns = body + ".btns";
    in.call({"frame", btns, "-bg", p.CARD_BG});
    in.call({"pack", btns, "-fill", "x", "-pady", pad(0, 8)});
    in.call({"button", btns + ".all", "-text", settings::T("btn_check_all"), "-relief", "flat", "-font", ui_font(9),
             "-padx", 8, "-command", owner_.command([this] { select_all(); })});
    in.call({"pack", btns + ".all", "-side", "left"});
    in.call({"button", btns + ".none", "-text", settings::T("btn_uncheck_all"), "-relief", "flat", "-font",
             ui_font(9), "-padx", 8, "-command", owner_.command([this] { select_none(); })});
    in.call({"pack", btns + ".none", "-side", "left", "-padx", pad(4, 0)});
    in.call({"label", btns + ".summary", "-textvariable", summary_.name(), "-bg", p.CARD_BG, "-font", ui_font(8),
             "-anchor", "e"});
    in.call({"pack", btns + ".summary", "-side", "right"});

    const std::string grid = body + ".grid";
    in.call({"frame", grid, "-bg", p.CARD_BG});
    in.call({"pack", grid, "-fill", "x"});
    // One command is shared by every checkbutton. On any click it copies all of the boxes'
    // variables into the model, not only the clicked box, and then refresh_btn reads the model
    // back.
    const std::string on_box = owner_.command([this] {
        for (std::size_t i = 0; i < rows_.size(); ++i) model_.set_sat_ticked(system_, rows_[i].id, vars_[i]->get_bool());
        refresh_btn();
    });
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const auto& row = rows_[i];
        const mainwindow::SatTick* tick = model_.satellite(system_, row.id);
        // A box starts unticked only when the model has an entry for the satellite and that entry
        // is unticked. A satellite the model does not know shows as ticked.
        vars_.push_back(std::make_unique<tk::Var>(in, tick && !tick->ticked ? "0" : "1"));
        const std::string_view colour = mainwindow::palette_colour(row.colour);
        in.call({"checkbutton", box(i), "-text", row.text, "-variable", vars_.back()->name(), "-command", on_box,
                 "-font", fix_font(8), "-anchor", "w", "-bg", p.CARD_BG, "-selectcolor", p.ENTRY_BG,
                 "-activebackground", p.CARD_BG, "-fg", colour, "-activeforeground", colour, "-disabledforeground",
                 p.TEXT_DIM, "-highlightthickness", 0});
        // Fills the grid four per row. For example, i = 9 lands at row 9/4 = 2, column 9%4 = 1.
        in.call({"grid", box(i), "-row", static_cast<int>(i / 4), "-column", static_cast<int>(i % 4), "-sticky", "w",
                 "-padx", 6, "-pady", 2});
    }

    const std::string legend = body + ".legend";
    in.call({"frame", legend, "-bg", p.CARD_BG});
    in.call({"pack", legend, "-fill", "x", "-pady", pad(10, 0)});
    in.call({"label", legend + ".lbl", "-text", settings::T("sat_legend_label"), "-bg", p.CARD_BG, "-fg", p.TEXT_DIM,
             "-font", ui_font(8)});
    in.call({"pack", legend + ".lbl", "-side", "left", "-padx", pad(0, 8)});
    // Each legend entry pairs a palette colour with a translation key. Its widgets are named
    // .d0/.t0, .d1/.t1 and so on, after the counter k.
    const std::pair<std::string_view, const char*> marks[] = {
        {p.SUCCESS, "sat_legend_ok"}, {p.WARNING, "sat_legend_warn"}, {p.ERROR, "sat_legend_bad"}};
    int k = 0;
    for (const auto& [colour, key] : marks) {
        const std::string dot = legend + ".d" + std::to_string(k), text = legend + ".t" + std::to_string(k);
        in.call({"label", dot, "-text", "\u25CF", "-bg", p.CARD_BG, "-fg", colour, "-font", ui_font(9)});
        in.call({"pack", dot, "-side", "left", "-padx", pad(6, 2)});
        in.call({"label", text, "-text", settings::T(key), "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font", ui_font(8)});
        in.call({"pack", text, "-side", "left"});
        ++k;
    }

    const std::string bar = path_ + ".bar";
    in.call({"frame", bar, "-bg", p.DARK_BG, "-pady", 8});
    in.call({"pack", bar, "-fill", "x"});
    // Both action buttons are packed on the right side, so Apply, packed first, sits at the right
    // edge and Cancel sits to its left.
    auto action = [&](const std::string& button, std::string_view text, std::string cmd, tk::Word padx) {
        in.call({"button", bar + "." + button, "-text", text, "-command", cmd, "-relief", "flat", "-bg", p.ACCENT,
                 "-fg", "white", "-activebackground", p.ACCENT2, "-activeforeground", "white", "-font", ui_font(10),
                 "-padx", 12, "-cursor", "hand2"});
        in.call({"pack", bar + "." + button, "-side", "right", "-padx", padx});
    };
    action("apply", settings::T("btn_apply"), owner_.command([this] { apply(); }), pad(12, 12));
    action("cancel", settings::T("xyz_col_cancel"), owner_.command([this] { cancel(); }), pad(4, 4));
}

// Follows the same rule as build: only an entry that exists and is unticked counts as off. For
// example, with 10 rows and 3 unticked, n_active is 7, the summary turns ERROR-coloured and both
// buttons stay enabled.
void SatelliteDialog::refresh_btn() {
    const Palette& p = palette();
    std::size_t n_tot = rows_.size(), n_off = 0;
    for (const auto& row : rows_) {
        const mainwindow::SatTick* tick = model_.satellite(system_, row.id);
        if (tick && !tick->ticked) ++n_off;
    }
    const std::size_t n_active = n_tot - n_off;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const mainwindow::SatTick* tick = model_.satellite(system_, rows_[i].id);
        // Writes the model back into every box. This also resyncs boxes after select_all or
        // select_none, which change only the model.
        vars_[i]->set_bool(!tick || tick->ticked);
    }
    summary_.set(settings::T("lbl_active_summary", {{"n_active", n_active}, {"n_tot", n_tot}}));
    // The summary is shown in SUCCESS colour only when no satellite is off.
    interp_.call({path_ + ".body.btns.summary", "configure", "-fg", n_off == 0 ? p.SUCCESS : p.ERROR});
    auto look = [&](const std::string& btn, bool enabled) {
        if (enabled)
            interp_.call({btn, "configure", "-state", "normal", "-bg", p.ACCENT, "-fg", "white", "-activebackground",
                          p.ACCENT2, "-cursor", "hand2"});
        else
            interp_.call({btn, "configure", "-state", "disabled", "-bg", p.PANEL_BG, "-fg", p.BTN_DISABLED_FG,
                          "-disabledforeground", p.BTN_DISABLED_FG, "-activebackground", p.PANEL_BG, "-cursor",
                          "arrow"});
    };
    // Check all is disabled when nothing is off, and Uncheck all when nothing is active. With 0
    // rows, both end up disabled.
    look(path_ + ".body.btns.all", n_off != 0);
    look(path_ + ".body.btns.none", n_active != 0);
}

void SatelliteDialog::select_all() {
    for (const auto& row : rows_) model_.set_sat_ticked(system_, row.id, true);
    refresh_btn();
}

void SatelliteDialog::select_none() {
    for (const auto& row : rows_) model_.set_sat_ticked(system_, row.id, false);
    refresh_btn();
}

// The applied hook runs before close, so the window and the model's synced selection both exist
// while the hook runs.
void SatelliteDialog::apply() {
    model_.sync_selection(system_, mainwindow::ChangedBy::sat);
    if (hooks_.applied) hooks_.applied();
    close();
}

void SatelliteDialog::cancel() {
    // Only Apply keeps the changed ticks: a save must not remove satellites the user walked away from.
    model_.restore_sats(snapshot_);
    close();
}

// Clearing opened_ stops the destructor from destroying the window a second time. The closed hook
// runs last, after the window is gone.
void SatelliteDialog::close() {
    interp_.try_call({"destroy", path_});
    opened_ = false;
    if (hooks_.closed) hooks_.closed();
}

}  // namespace kelvora::ui::dialogs
