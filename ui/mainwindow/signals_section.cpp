// The "Observed signals" panel: one row per constellation of the catalogue (box, name, satellite-list
// link, expand button), its signal boxes in lines of ten, the options and "Re-enable all". Every widget
// mirrors the selection model; a click hands the new tick to the model and the panel redraws from it.
#include <fmt/format.h>

#include <thread>

#include "engine/satellite_census.hpp"
#include "engine/time_filter.hpp"
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/form_values.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/selection_colours.hpp"
#include "ui/mainwindow/selection_sections.hpp"
#include "ui/mainwindow/signal_catalogue.hpp"
#include "ui/theme.hpp"
#include "ui/tooltip.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::mainwindow {

namespace {

using settings::T;

// Signal boxes wrap into lines of ten. build creates the line frames ".l0", ".l1", … with this
// width and sig_box recomputes a code's line with it, so both must use the same value: with ten
// per line, the code at index 13 lives in ".l1".
constexpr std::size_t SIGNALS_PER_LINE = 10;

// Used as the index into sys_vars_. build pushes one variable per catalogue row in catalogue
// order, so the two orders must stay the same.
std::size_t sys_index(char letter) { return static_cast<std::size_t>(catalogue_index(letter)); }

// Flat position of a code across all constellations, counted in catalogue order, which is the
// order build pushes sig_vars_. If the first constellation has 5 codes, the second one's first
// code gets index 5. A pair that is not found returns the total number of codes.
std::size_t sig_index(char letter, std::string_view code) {
    std::size_t i = 0;
    for (const auto& c : CONSTELLATION_SIGNALS) {
        for (std::string_view s : c.codes) {
            if (c.system == letter && s == code) return i;
            ++i;
        }
    }
    return i;
}

}  // namespace

// These path builders must give the same names build creates under "<path>.body.row<letter>".
// mirror and the command callbacks find the widgets only through them.
std::string SignalsSection::sys_box(char letter) const { return fmt::format("{}.body.row{}.cb", path_, letter); }
std::string SignalsSection::link(char letter) const { return fmt::format("{}.body.row{}.link", path_, letter); }
std::string SignalsSection::expand_button(char letter) const {
    return fmt::format("{}.body.row{}.expand", path_, letter);
}
std::string SignalsSection::signal_frame(char letter) const { return fmt::format("{}.body.sig{}", path_, letter); }
// Finds the code's position among its constellation's codes and picks the line frame position /
// SIGNALS_PER_LINE. For example, position 11 gives "<frame>.l1.s<code>".
std::string SignalsSection::sig_box(char letter, std::string_view code) const {
    auto codes = catalogue_codes(letter);
    std::size_t i = 0;
    while (i < codes.size() && codes[i] != code) ++i;
    return fmt::format("{}.l{}.s{}", signal_frame(letter), i / SIGNALS_PER_LINE, code);
}

// Builds the whole panel from scratch and ends with one mirror. Because the shown snapshots are
// cleared here, that mirror configures every widget from the model's build state.
void SignalsSection::build(ZezovUvirazGUI& w, const std::string& path) {
    tk::Interp& in = w.root();
    tk::Owner& own = w.owner();
    const Palette& p = palette();
    path_ = path;
    // Nothing of an earlier selection survives a build of the window.
    sat_dialog_.reset();
    model_ = SignalSelection();
    // mirror treats an empty shown_rows_ as a first draw. Clearing it forces a full
    // reconfiguration instead of comparing against widgets that no longer exist.
    shown_rows_.clear();
    shown_sigs_.clear();
    shown_purge_enabled_.reset();

    in.call({"frame", path_, "-bg", p.CARD_BG, "-highlightthickness", 1, "-highlightbackground", p.BORDER,
             "-highlightcolor", p.BORDER});
    in.call({"pack", path_, "-fill", "x", "-padx", 8, "-pady", 4});
    const std::string title = path_ + ".title";
    in.call({"frame", title, "-bg", p.CARD_BG});
    // Two values give 6 px of padding above the title and 2 px below it.
    in.call({"pack", title, "-fill", "x", "-padx", 12, "-pady", tk::Word(std::vector<std::string>{"6", "2"})});
    in.call({"label", title + ".lbl", "-text", "  " + T("sec_phase") + "  ", "-font", ui_font(10, {"bold"}), "-fg",
             p.ACCENT, "-bg", p.CARD_BG});
    in.call({"pack", title + ".lbl", "-side", "left"});

    // The two options stand in a row of their own under the title: beside the title and the button they
    // would be cut off in the left column's width.
    const std::string options = path_ + ".options";
    in.call({"frame", options, "-bg", p.CARD_BG});
    in.call({"pack", options, "-fill", "x", "-padx", 12});
    // The option boxes write into these Tk variables. Their commands run after Tk has flipped the
    // variable, so reading it there gives the new tick to hand to the model.
    aberrant_var_ = std::make_unique<tk::Var>(in, "0");
    purge_var_ = std::make_unique<tk::Var>(in, "0");
    // The button starts disabled; loaded enables it once a file is in. Its prominence is set
    // separately by update_reactivate_style.
    in.call({"button", reactivate_button(), "-text", T("reactivate_all"), "-command",
             own.command([this, &w] { on_reactivate_all(w); }), "-bg", p.PANEL_BG, "-fg", p.TEXT_DIM,
             "-activebackground", p.BORDER, "-disabledforeground", p.TEXT_DIM, "-font", action_btn_font(), "-relief",
             "flat", "-width", ACTION_BTN_WIDTH, "-padx", ACTION_BTN_PADX, "-pady", ACTION_BTN_PADY, "-cursor",
             "hand2", "-state", "disabled"});
    in.call({"pack", reactivate_button(), "-side", "right", "-padx", tk::Word(std::vector<std::string>{"0", "6"})});
    // Only creates the checkbutton. Where it is placed is left to lay_out_options, which packs and
    // repacks both options.
    auto option = [&](const std::string& box, std::string_view text, const tk::Var& var, std::string cmd) {
        in.call({"checkbutton", box, "-text", text, "-variable", var.name(), "-command", cmd, "-bg", p.CARD_BG, "-fg",
                 p.TEXT_DIM, "-selectcolor", p.ENTRY_BG, "-activebackground", p.CARD_BG, "-activeforeground", p.TEXT,
                 "-font", ui_font(8), "-highlightthickness", 0});
    };
    // The model refreshes availability on every write of this option, so the panel redraws and the
    // reactivate button's prominence is re-evaluated.
    option(aberrant_box(), T("remove_aberrant"), *aberrant_var_, own.command([this, &w] {
        model_.set_remove_aberrant(aberrant_var_->get_bool());
        mirror(w);
        update_reactivate_style(w);
    }));
    option(purge_box(), T("purge_unavailable"), *purge_var_, own.command([this, &w] {
        model_.set_purge_ticked(purge_var_->get_bool());
        mirror(w);
    }));
    // The purge option stays disabled until the model reports purge_enabled. mirror then switches
    // its state.
    in.call({purge_box(), "configure", "-state", "disabled"});
    // Side by side (purge left of the aberrant option) while both fit the column's width, else one under
    // the other at the right edge; decided again at every change of width.
    const auto lay_out_options = [&in, options, aberrant = aberrant_box(), purge = purge_box()] {
        const auto px = [&](std::initializer_list<tk::Word> words) { return std::stoi(in.call(words)); };
        // The extra 10 px matches the gap packed to the right of the purge box. For example, 180 +
        // 150 + 10 = 340 against a 300 px frame chooses the stacked layout.
        const int need = px({"winfo", "reqwidth", aberrant}) + px({"winfo", "reqwidth", purge}) + 10;
        const bool lines = need > px({"winfo", "width", options});
        const bool packed = in.call({"winfo", "manager", purge}) == "pack";
        // When the purge box is already packed and its side ("top" means stacked) already matches
        // the decision, nothing is repacked. A resize that does not flip the decision leaves the
        // layout alone.
        if (packed && (in.call({"dict", "get", in.call({"pack", "info", purge}), "-side"}) == "top") == lines) return;
        // Both boxes are forgotten first, so the repack below sets their order afresh.
        in.call({"pack", "forget", aberrant, purge});
        if (lines) {
            in.call({"pack", purge, "-side", "top", "-anchor", "e"});
            in.call({"pack", aberrant, "-side", "top", "-anchor", "e"});
        } else {
            // Packing right-to-left puts the aberrant option at the right edge and the purge
            // option to its left. When stacked, the purge option comes first, on top.
            in.call({"pack", aberrant, "-side", "right"});
            in.call({"pack", purge, "-side", "right", "-padx", tk::Word(std::vector<std::string>{"0", "10"})});
        }
    };
    lay_out_options();
    in.call({"bind", options, "<Configure>", own.command(lay_out_options)});

    const std::string body = path_ + ".body";
    in.call({"frame", body, "-bg", p.CARD_BG, "-padx", 12, "-pady", 4});
    in.call({"pack", body, "-fill", "x"});
    // Both variable lists are refilled in catalogue order. mirror pairs sys_vars_[i] with
    // model_.systems()[i] and sig_vars_[i] with model_.signals()[i], so the model's vectors are
    // taken to follow the same order.
    sys_vars_.clear();
    sig_vars_.clear();
    for (const auto& c : CONSTELLATION_SIGNALS) {
        const char letter = c.system;
        const std::string row = fmt::format("{}.row{}", body, letter);
        in.call({"frame", row, "-bg", p.CARD_BG});
        in.call({"pack", row, "-fill", "x", "-pady", tk::Word(std::vector<std::string>{"3", "0"})});
        sys_vars_.push_back(std::make_unique<tk::Var>(in, "0"));
        // Starts disabled. Its command reads the variable after Tk toggled it and hands that value
        // to on_sys_toggle.
        in.call({"checkbutton", sys_box(letter), "-variable", sys_vars_.back()->name(), "-state", "disabled", "-bg",
                 p.CARD_BG, "-fg", p.TEXT_DIM, "-disabledforeground", p.TEXT_DIM, "-selectcolor", p.ENTRY_BG,
                 "-activebackground", p.CARD_BG, "-highlightthickness", 0, "-command",
                 own.command([this, &w, letter] { on_sys_toggle(w, letter); })});
        in.call({"pack", sys_box(letter), "-side", "left"});
        // The label reads the letter, an en dash, then the constellation's display name, at a
        // fixed width of 16 characters so the links line up.
        in.call({"label", row + ".name", "-text", fmt::format("{} \u2013 {}", letter, constellation_display_name(letter)),
                 "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font", ui_font(9, {"bold"}), "-anchor", "w", "-width", 16});
        in.call({"pack", row + ".name", "-side", "left"});
        // The link starts dimmed and without bindings. mirror installs the click and hover
        // bindings from the model's SatLink.
        in.call({"label", link(letter), "-text", LINK_TEXT, "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font",
                 ui_font(8, {"underline"}), "-cursor", "hand2"});
        in.call({"pack", link(letter), "-side", "left", "-padx", tk::Word(std::vector<std::string>{"6", "0"})});
        // The expand button starts with no text and disabled; mirror supplies both. A click only
        // changes the model's expansion, so nothing is marked unsaved.
        in.call({"button", expand_button(letter), "-text", "", "-bg", p.CARD_BG, "-fg", p.TEXT_DIM,
                 "-disabledforeground", p.TEXT_DIM, "-activebackground", p.CARD_BG, "-relief", "flat", "-font",
                 ui_font(11, {"bold"}), "-padx", 4, "-cursor", "hand2", "-highlightthickness", 0, "-command",
                 own.command([this, &w, letter] {
                     toggle_signals(letter);
                     mirror(w);
                 }),
                 "-state", "disabled"});
        in.call({"pack", expand_button(letter), "-side", "right", "-padx", tk::Word(std::vector<std::string>{"0", "4"})});
        // The signal frame is created but not packed. mirror packs it under its row only while the
        // row is expanded.
        const std::string sig = signal_frame(letter);
        in.call({"frame", sig, "-bg", p.CARD_BG});
        for (std::size_t first = 0; first < c.codes.size(); first += SIGNALS_PER_LINE) {
            const std::string line = fmt::format("{}.l{}", sig, first / SIGNALS_PER_LINE);
            in.call({"frame", line, "-bg", p.CARD_BG});
            in.call({"pack", line, "-fill", "x", "-pady", 0});
            // This empty 4-character label indents each line of signal boxes under the
            // constellation name.
            in.call({"label", line + ".indent", "-text", "", "-width", 4, "-bg", p.CARD_BG});
            in.call({"pack", line + ".indent", "-side", "left"});
            for (std::size_t k = first; k < std::min(first + SIGNALS_PER_LINE, c.codes.size()); ++k) {
                const std::string code(c.codes[k]);
                const std::string box = sig_box(letter, code);
                // Signal variables are pushed in the same nested catalogue order that sig_index
                // counts.
                sig_vars_.push_back(std::make_unique<tk::Var>(in, "0"));
                in.call({"checkbutton", box, "-text", code, "-variable", sig_vars_.back()->name(), "-state",
                         "disabled", "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-disabledforeground", p.TEXT_DIM,
                         "-selectcolor", p.ENTRY_BG, "-activebackground", p.CARD_BG, "-font", fix_font(8),
                         "-highlightthickness", 0, "-command",
                         own.command([this, &w, letter, code] { on_sig_toggle(w, letter, code); })});
                in.call({"pack", box, "-side", "left"});
                attach_tooltip(own, box, [letter, code] { return _signal_tooltip_text(std::string(1, letter), code); });
            }
        }
        // A 1 px separator in the border colour closes each constellation block.
        in.call({"frame", fmt::format("{}.sep{}", body, letter), "-bg", p.BORDER, "-height", 1});
        in.call({"pack", fmt::format("{}.sep{}", body, letter), "-fill", "x",
                 "-pady", tk::Word(std::vector<std::string>{"3", "0"})});
    }
    // Registers the button under "_btn_reactivate" so the window can look it up by that name.
    w.set_widget("_btn_reactivate", reactivate_button());
    mirror(w);
}

// Redraws by difference. Each model row and box is compared with the copy taken at the end of the
// previous call, and only the widgets whose look changed are reconfigured; with no copy yet,
// everything is.
void SignalsSection::mirror(ZezovUvirazGUI& w) {
    tk::Interp& in = w.root();
    tk::Owner& own = w.owner();
    const Palette& p = palette();
    const bool first = shown_rows_.empty();
    for (std::size_t i = 0; i < model_.systems().size(); ++i) {
        const ConstellationRow& r = model_.systems()[i];
        const ConstellationRow* before = first ? nullptr : &shown_rows_[i];
        const char letter = r.system;
        // Tick variables are set on every call, whatever the snapshot says. A variable flipped by
        // the user's click then always ends at the model's value, even when the model changed that
        // tick.
        sys_vars_[i]->set_bool(r.ticked);
        if (!before || before->enabled != r.enabled || before->fg != r.fg)
            in.call({sys_box(letter), "configure", "-state", r.enabled ? "normal" : "disabled", "-fg",
                     palette_colour(r.fg)});
        if (!before || before->name_fg != r.name_fg)
            in.call({fmt::format("{}.body.row{}.name", path_, letter), "configure", "-fg", palette_colour(r.name_fg)});
        if (!before || before->expand_text != r.expand_text || before->expand_enabled != r.expand_enabled ||
            before->expand_fg != r.expand_fg)
            in.call({expand_button(letter), "configure", "-text", r.expand_text, "-state",
                     r.expand_enabled ? "normal" : "disabled", "-fg", palette_colour(r.expand_fg)});
        // Packing with -after keeps the signal frame directly under its own row. Without it, the
        // frame would land below the separators at the end of the body.
        if (!before || before->expanded != r.expanded) {
            if (r.expanded)
                in.call({"pack", signal_frame(letter), "-after", fmt::format("{}.body.row{}", path_, letter), "-fill",
                         "x"});
            else
                in.call({"pack", "forget", signal_frame(letter)});
        }
        // The link is compared field by field, because SatLink declares no equality operator.
        if (!before || !(before->link.text == r.link.text && before->link.fg == r.link.fg &&
                         before->link.underline == r.link.underline && before->link.clickable == r.link.clickable &&
                         before->link.hover == r.link.hover)) {
            const std::string l = link(letter);
            in.call({l, "configure", "-text",
                     r.link.text == LinkText::liste ? std::string(LINK_TEXT) : T("lbl_not_available"), "-fg",
                     palette_colour(r.link.fg), "-font", ui_font(8, {r.link.underline ? "underline" : "normal"})});
            // Each binding is replaced on every change; an empty script removes it. An inert link
            // therefore neither opens the dialog nor reacts to hover.
            in.call({"bind", l, "<Button-1>",
                     r.link.clickable ? own.command([this, &w, letter] { open_sat_dialog(w, letter); }) : ""});
            // With hover on, entering shows ACCENT2 and leaving restores ACCENT, whatever colour
            // the model gave the link.
            in.call({"bind", l, "<Enter>", r.link.hover ? tk::make_list({l, "configure", "-fg", std::string(p.ACCENT2)}) : ""});
            in.call({"bind", l, "<Leave>", r.link.hover ? tk::make_list({l, "configure", "-fg", std::string(p.ACCENT)}) : ""});
        }
    }
    for (std::size_t i = 0; i < model_.signals().size(); ++i) {
        const SignalBox& b = model_.signals()[i];
        sig_vars_[i]->set_bool(b.ticked);
        const SignalBox* before = first ? nullptr : &shown_sigs_[i];
        if (!before || before->enabled != b.enabled || before->text != b.text || before->fg != b.fg ||
            before->disabled_fg != b.disabled_fg)
            in.call({sig_box(b.system, b.code), "configure", "-state", b.enabled ? "normal" : "disabled", "-text",
                     b.text, "-fg", palette_colour(b.fg), "-disabledforeground", palette_colour(b.disabled_fg)});
    }
    aberrant_var_->set_bool(model_.remove_aberrant());
    purge_var_->set_bool(model_.purge_ticked());
    // shown_purge_enabled_ is empty after build. An empty optional compares unequal to any bool,
    // so the first mirror always sets the option's state.
    if (shown_purge_enabled_ != model_.purge_enabled())
        in.call({purge_box(), "configure", "-state", model_.purge_enabled() ? "normal" : "disabled"});
    shown_purge_enabled_ = model_.purge_enabled();
    // These copies are the baseline the next mirror compares against.
    shown_rows_ = model_.systems();
    shown_sigs_ = model_.signals();
}

// ----------------------------------------------------------------------------------- the load

void SignalsSection::load_started(ZezovUvirazGUI& w) {
    // A refresh still out belongs to the file being replaced.
    purge_pending_.reset();
    // The button stays disabled while the new file loads; loaded turns it back on.
    w.root().call({reactivate_button(), "configure", "-state", "disabled"});
}

// Closes the satellite dialog and brings the model back to the "file loaded, scan pending" state.
// The journal's last-logged sets are reset for the new file.
void SignalsSection::fill(ZezovUvirazGUI& w, const LoadedFile&) {
    sat_dialog_.reset();
    // The option goes off with every load; its refresh still sees the previous file's census.
    model_.set_remove_aberrant(false);
    model_.reset(true);
    model_.reset_last_logged();
    mirror(w);
}

// Shows the scan as running in the warning colour and starts the signal scan on a detached worker.
// The result comes back through the poster bound to this load's generation.
void SignalsSection::loaded(ZezovUvirazGUI& w, const LoadedFile& file) {
    w.root().call({reactivate_button(), "configure", "-state", "normal"});
    update_reactivate_style(w);
    w.form().file.info.set(T("scan_running"));
    if (auto l = w.widget("_info_lbl")) w.root().call({*l, "configure", "-fg", palette().WARNING});
    // The scan works on the load's shared lines and hands its result back with the load's number: a
    // result that comes after another load is dropped, so it can grey nothing of the new file.
    LoadedFilePtr shared = w.loaded();
    const std::uint64_t generation = file.generation;
    std::thread([this, &w, shared, post = load_poster(w, generation)] {
        try {
            // The result is held in a shared_ptr, so the posted callable holds it by copy.
            auto result = std::make_shared<SignalScanResult>(
                run_signal_scan(shared->file.header_lines, shared->file.data_lines, shared->version()));
            post([this, &w, result] { apply_scan(w, *result); });
        } catch (const std::exception& e) {
            // The message is copied out of the exception before posting, because the exception
            // object does not outlive the catch block.
            std::string message = e.what();
            post([this, &w, message] { scan_failed(w, message); });
        }
    }).detach();
}

// Puts the file's summary back in place of "Scanning". The model then applies presence and counts,
// and the panel and button follow.
void SignalsSection::apply_scan(ZezovUvirazGUI& w, const SignalScanResult& result) {
    if (w.loaded()) {
        w.form().file.info.set(file_info_line(*w.loaded()));
        if (auto l = w.widget("_info_lbl")) w.root().call({*l, "configure", "-fg", palette().WARNING});
    }
    model_.apply_scan(result.presence, result.counts, result.obs_type_map);
    mirror(w);
    update_reactivate_style(w);
}

// Only the information line and the journal change. The boxes keep the disabled state that the
// reset left them in.
void SignalsSection::scan_failed(ZezovUvirazGUI& w, const std::string& message) {
    // The information line gets its summary back rather than saying "Scanning" for ever.
    if (w.loaded()) w.form().file.info.set(file_info_line(*w.loaded()));
    w.journal().write(T("err_generic", {{"ex", message}}) + "\n", "error");
}

void SignalsSection::collect(ZezovUvirazGUI& w, CollectedCfg& cfg) {
    // A purge refresh still in flight is worked out here, synchronously. Otherwise the save could
    // read purge eligibility computed for an older window.
    settle_purge_eligible(w);
    RemovalSets sets = model_.removal_sets_for_save();
    cfg.cfg.phase_disabled_sys = std::move(sets.systems);
    cfg.cfg.phase_disabled_sigs = std::move(sets.signals);
    cfg.cfg.phase_disabled_sats = std::move(sets.satellites);
}

// ----------------------------------------------------------------------------------- commands

void SignalsSection::on_sys_toggle(ZezovUvirazGUI& w, char letter) {
    model_.click_system(letter, sys_vars_[sys_index(letter)]->get_bool());
    // A constellation's removal can drop epochs, so the epoch preview is refreshed; the signal
    // path passes false instead.
    after_change(w, true, true);
}

void SignalsSection::on_sig_toggle(ZezovUvirazGUI& w, char letter, const std::string& code) {
    model_.click_signal(letter, code, sig_vars_[sig_index(letter, code)]->get_bool());
    after_change(w, false, true);   // signals never remove epochs: no preview
}

// mirror runs first so the widgets match the model before the follow-ups. The journal comes last
// and logs only the sets that changed since its previous call.
void SignalsSection::after_change(ZezovUvirazGUI& w, bool preview, bool mark_unsaved) {
    mirror(w);
    update_filesize(w);
    if (preview && time_) time_->update_epoch_preview(w);
    if (mark_unsaved) w._disable_save();
    update_reactivate_style(w);
    write_journal(w);
}

void SignalsSection::on_reactivate_all(ZezovUvirazGUI& w) {
    // The file counts as changed only when the selection was modified and a file is loaded. Only
    // then is saving disabled.
    const bool was_dirty = model_.reactivate_all() && w.has_file();
    mirror(w);
    update_filesize(w);
    if (time_) time_->update_epoch_preview(w);
    write_journal(w);
    if (was_dirty) w._disable_save();
    update_reactivate_style(w);
}

void SignalsSection::toggle_signals(char letter) { model_.toggle_expanded(letter); }

void SignalsSection::open_sat_dialog(ZezovUvirazGUI& w, char letter) {
    // Only one satellite dialog at a time; a click while one is open does nothing.
    if (sat_dialog_ && sat_dialog_->opened()) return;
    // Without a load the base is 0, and the model then takes percentages of 1.
    const std::int64_t base = w.loaded() ? w.loaded()->epoch_count : 0;
    dialogs::SatelliteDialog::Hooks hooks;
    // Applying the dialog has the same follow-ups as a constellation click, including the epoch
    // preview, since removed satellites can remove epochs.
    hooks.applied = [this, &w] {
        mirror(w);
        update_filesize(w);
        if (time_) time_->update_epoch_preview(w);
        w._disable_save();
        update_reactivate_style(w);
        write_journal(w);
    };
    hooks.closed = [this, &w] {
        // Dropped from the next event, never from within the dialog's own command.
        w.owner().after(0, [this] {
            if (sat_dialog_ && !sat_dialog_->opened()) sat_dialog_.reset();
        });
    };
    sat_dialog_ = std::make_unique<dialogs::SatelliteDialog>(w.root(), ".", model_, letter, base, std::move(hooks));
}

void SignalsSection::write_journal(ZezovUvirazGUI& w) {
    // Nothing is journalled without a file. Each changed set is written with its translated label
    // and its old and new text.
    if (!w.has_file()) return;
    for (const SelectionChange& c : model_.log_state_if_changed())
        log_field_change(w, T(c.label_key), c.old_text, c.new_text);
}

void SignalsSection::update_reactivate_style(ZezovUvirazGUI& w) {
    // The button is shown prominent exactly when the model holds a change for the current has_file
    // state.
    _set_btn_prominence(w.root(), reactivate_button(), dirty(w));
}

bool SignalsSection::dirty(ZezovUvirazGUI& w) const { return model_.is_dirty(w.has_file()); }

// ------------------------------------------------------------------------------ other sections

void SignalsSection::display_qc(ZezovUvirazGUI& w, const engine::QualityScanResult& result) {
    // The model stores the census and issues and creates ticks for new census satellites.
    // Availability may change, so the panel and button are redrawn.
    model_.display_qc(result.sat_counts, result.issues);
    mirror(w);
    update_reactivate_style(w);
}

namespace {
// The constellations that keep data in the body the time window and the interval keep: a walk over the
// whole body, so it runs on a worker. Nothing when the body cannot be read that way.
std::optional<std::set<char>> constellations_with_data(const LoadedFile& f, std::optional<double> interval,
                                                       const std::optional<DateTime>& t1,
                                                       const std::optional<DateTime>& t2) noexcept {
    // Filters the body by window and interval, then keeps each constellation that still has at
    // least one satellite.
    try {
        engine::Lines kept = engine::filter_data(f.file.data_lines, f.version(), interval, t1, t2);
        std::set<char> with_data;
        for (const auto& [letter, sats] : engine::collect_satellites_by_constellation(kept, f.version()))
            if (!sats.empty()) with_data.insert(letter);
        return with_data;
    } catch (const std::exception&) {
        // Any failure yields nothing, and apply_purge_answer then leaves purge eligibility
        // untouched.
        return std::nullopt;
    }
}
}  // namespace

void SignalsSection::refresh_purge_eligible(ZezovUvirazGUI& w) {
    const LoadedFilePtr f = w.loaded();
    // Every call takes a new request number, so an answer from an earlier call finds a different
    // number and is ignored.
    const std::uint64_t request = ++purge_request_;
    purge_pending_.reset();
    // With no load, no data lines or no time section, nothing is pending. settle_purge_eligible
    // then has nothing to work out.
    if (!f || f->file.data_lines.empty() || !time_) return;
    std::optional<double> interval;
    try {
        interval = time_->interval_value(w);
    } catch (const std::exception&) {
        return;  // a window that cannot be worked out changes nothing
    }
    // Asked on every interval key and calendar pick: the walk runs on a worker and the answer is taken
    // only while it is still the last asked. A save that starts before it arrives works it out itself.
    purge_pending_ = PurgeAsk{interval, time_->bound(true), time_->bound(false)};
    ZezovUvirazGUI* window = &w;
    // The worker holds its own copy of the load pointer and of the ask. Its answer is posted with
    // the load's generation, so a newer load drops it.
    std::thread([this, f, window, request, ask = *purge_pending_, post = load_poster(w, f->generation)] {
        std::optional<std::set<char>> with_data = constellations_with_data(*f, ask.interval, ask.t1, ask.t2);
        post([this, window, request, with_data = std::move(with_data)] {
            // The answer is taken only when it is still the latest request and still pending. A
            // save's settle, or load_started, clears the pending ask first, so a late answer is
            // discarded.
            if (request == purge_request_ && purge_pending_) apply_purge_answer(*window, with_data);
        });
    }).detach();
}

// Does the same walk as the worker, but synchronously on the calling thread, so the save sees an
// up-to-date answer.
void SignalsSection::settle_purge_eligible(ZezovUvirazGUI& w) {
    if (!purge_pending_) return;
    const LoadedFilePtr f = w.loaded();
    const PurgeAsk ask = *purge_pending_;
    // Without a load the answer is empty, which clears the pending ask and changes nothing else.
    apply_purge_answer(w, f ? constellations_with_data(*f, ask.interval, ask.t1, ask.t2) : std::nullopt);
}

void SignalsSection::apply_purge_answer(ZezovUvirazGUI& w, const std::optional<std::set<char>>& with_data) {
    purge_pending_.reset();
    // The model returns false while no declared constellation is known, and then the panel is not
    // redrawn.
    if (with_data && model_.refresh_purge_eligible(*with_data)) mirror(w);
}

}  // namespace kelvora::ui::mainwindow
