// The output section of the right column: the destination (shown, never typed) with its Modify button,
// the size estimate with its Refresh button and an optional note line, the static-file option, the
// conversion option with its target list, and the channel-priority reminder of conversions to RINEX 2.
// Every value lives in the form's variables (FormState::Output); the handlers below keep the widgets in
// step with them and propose the output path.
#include "ui/mainwindow/output_section.hpp"

#include "base/text.hpp"
#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/output_options.hpp"
#include "ui/mainwindow/save_pipeline.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"
#include "ui/tooltip.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::mainwindow {

namespace {

using settings::T;
using Pad = std::vector<std::string>;

// One FormSection for the output part of the form. build creates its widgets and bindings once,
// fill resets the options for each loaded file, and save_starting copies the option values into
// the save's start record. The widgets show the FormState::Output variables through -textvariable
// and -variable, so a handler that sets a variable also updates its widget.
class OutputSection : public FormSection {
public:
    // Builds the destination, size, option and priority rows plus a note label, registers each
    // widget by name, and hooks writes of the source path and the output path. The commands
    // capture the window by reference, so the window must outlive them.
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        tk::Interp& in = w.root();
        tk::Owner& o = w.owner();
        FormState::Output& out = w.form().output;
        const Palette& p = palette();
        make_section(in, path, T("sec_output"));
        in.call({"pack", path, "-fill", "x", "-padx", 8, "-pady", Pad{"2", "0"}});
        in.call({path, "configure", "-pady", 5});

        // Destination: shown, never typed; the mouse can still select it.
        const std::string row = path + ".row";
        in.call({"frame", row, "-bg", p.CARD_BG});
        in.call({"pack", row, "-fill", "x"});
        const std::string entry = row + ".entry";
        in.call({"entry", entry, "-textvariable", out.path.name(), "-width", 48, "-bg", p.PANEL_BG, "-fg", p.TEXT_DIM,
                 "-insertbackground", p.TEXT, "-relief", "flat", "-font", ui_font(10), "-highlightthickness", 1,
                 "-highlightbackground", p.BORDER, "-highlightcolor", p.BORDER, "-cursor", "arrow"});
        // Returning break from the widget's own <Key> binding skips the Entry class bindings, so
        // typing and key deletion do nothing while mouse selection still works.
        in.call({"bind", entry, "<Key>", "break"});
        // The right button is swallowed the same way, so any later binding for it is skipped.
        in.call({"bind", entry, "<Button-3>", "break"});
        in.call({"pack", entry, "-side", "left", "-fill", "x", "-expand", 1, "-padx", Pad{"0", "8"}});
        _attach_path_tooltip(o, entry, out.path);
        const std::string choose = row + ".choose";
        // Created disabled; sync_choose at the end of build sets its state from the source path.
        in.call({"button", choose, "-text", T("choose"), "-command", o.command([&w] { w._browse_output(); }), "-bg",
                 p.PANEL_BG, "-fg", p.TEXT_DIM, "-activebackground", p.BORDER, "-disabledforeground", p.TEXT_DIM,
                 "-font", action_btn_font(), "-relief", "flat", "-padx", ACTION_BTN_PADX, "-pady", ACTION_BTN_PADY,
                 "-cursor", "hand2", "-state", "disabled"});
        in.call({"pack", choose, "-side", "left"});

        // Size estimate.
        const std::string row_size = path + ".size";
        in.call({"frame", row_size, "-bg", p.CARD_BG});
        in.call({"pack", row_size, "-fill", "x", "-pady", Pad{"4", "0"}});
        const std::string size_lbl = row_size + ".lbl";
        // Shows out.filesize, which the estimate sets to the size line, to an error line, or to
        // empty while no output path or file is there.
        in.call({"label", size_lbl, "-textvariable", out.filesize.name(), "-bg", p.CARD_BG, "-fg", p.WARNING, "-width",
                 32, "-font", ui_font(10, {"bold"}), "-anchor", "w"});
        in.call({"pack", size_lbl, "-side", "left"});
        const std::string refresh = row_size + ".refresh";
        // A click asks for the same estimate that a write of the output path asks for, so it
        // re-reads the form as it stands.
        in.call({"button", refresh, "-text", "\U0001F504 " + T("btn_refresh_size"), "-command",
                 o.command([&w] { w._update_filesize(); }), "-bg", p.PANEL_BG, "-fg", p.TEXT_DIM, "-activebackground",
                 p.BORDER, "-font", action_btn_font(), "-relief", "flat", "-padx", ACTION_BTN_PADX, "-pady",
                 ACTION_BTN_PADY, "-cursor", "hand2"});
        in.call({"pack", refresh, "-side", "left", "-padx", Pad{"6", "0"}});

        // The note line: a child of the section itself, placed only while it has a text.
        const std::string note = path + ".note";
        // Not packed here. _set_filesize_note packs it when a note appears, after every row below
        // has been built, so it lands under the priority row.
        in.call({"label", note, "-textvariable", out.filesize_note.name(), "-bg", p.CARD_BG, "-fg", p.TEXT_DIM,
                 "-font", ui_font(9), "-anchor", "w"});

        // Options.
        const std::string row_static = path + ".opts";
        in.call({"frame", row_static, "-bg", p.CARD_BG});
        in.call({"pack", row_static, "-fill", "x", "-pady", Pad{"4", "0"}});
        // Shared look of the two checkbuttons; -variable ties each one to its form variable, so
        // ticking it sets that variable.
        auto check = [&](const std::string& cb, const std::string& text, const tk::Var& var) {
            in.call({"checkbutton", cb, "-text", text, "-variable", var.name(), "-bg", p.CARD_BG, "-fg", p.TEXT,
                     "-selectcolor", p.ENTRY_BG, "-activebackground", p.CARD_BG, "-activeforeground", p.TEXT, "-font",
                     ui_font(9), "-highlightthickness", 0});
        };
        const std::string to_static = row_static + ".static";
        check(to_static, T("to_static"), out.to_static);
        in.call({"pack", to_static, "-side", "left"});
        const std::string convert = row_static + ".convert";
        check(convert, T("rnx_convert"), out.rnx_convert);
        // The toggle handler refreshes the combobox state, the proposed output name and the
        // priority reminder. The checkbox stays disabled until _update_rnx_target_choices finds
        // targets for a loaded file.
        in.call({convert, "configure", "-command", o.command([&w] { w._on_rnx_convert_toggle(); }), "-state",
                 "disabled"});
        in.call({"pack", convert, "-side", "left", "-padx", Pad{"16", "4"}});
        const std::string target = row_static + ".target";
        // The values start empty; _update_rnx_target_choices fills them from the loaded version,
        // and the handler bound below reads out.rnx_target, which this widget writes.
        in.call({"ttk::combobox", target, "-textvariable", out.rnx_target.name(), "-state", "disabled", "-width", 6,
                 "-font", ui_font(9), "-values", "", "-style", themed_combobox_style(in)});
        in.call({"pack", target, "-side", "left"});
        in.call({"bind", target, "<<ComboboxSelected>>", o.command([&w] { w._on_rnx_convert_toggle(); })});

        // The channel-priority reminder, against the section's right edge.
        const std::string row_prio = path + ".prio";
        in.call({"frame", row_prio, "-bg", p.CARD_BG});
        in.call({"pack", row_prio, "-fill", "x", "-pady", Pad{"2", "0"}});
        const std::string right = row_prio + ".right";
        in.call({"frame", right, "-bg", p.CARD_BG});
        // The inner frame packed to the right keeps the reminder and its help icon together
        // against the section's right edge.
        in.call({"pack", right, "-side", "right"});
        const std::string prio = right + ".lbl";
        in.call({"label", prio, "-textvariable", out.rnx_priority.name(), "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font",
                 ui_font(9), "-wraplength", 340, "-justify", "right", "-anchor", "e"});
        in.call({"pack", prio, "-side", "left"});
        const std::string help = right + ".help";
        // The help icon is not packed here; _update_rnx_priority_label packs it next to the
        // reminder only in the RINEX 2 case.
        in.call({"label", help, "-text", "\u2753", "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font", ui_font(8)});
        attach_tooltip(o, help, [] { return T("rnx_priority_tooltip"); });

        // The window's handlers, such as _set_filesize_note and _update_rnx_target_choices, find
        // these widgets by these names; renaming one breaks every lookup that uses it.
        w.set_widget("_sec_output", path);
        w.set_widget("_entry_output", entry);
        w.set_widget("_btn_choose_output", choose);
        w.set_widget("_lbl_filesize", size_lbl);
        w.set_widget("_btn_refresh_size", refresh);
        w.set_widget("_lbl_filesize_note", note);
        w.set_widget("_chk_to_static", to_static);
        w.set_widget("_chk_rnx_convert", convert);
        w.set_widget("_cb_rnx_target", target);
        w.set_widget("_row_rnx_priority", row_prio);
        w.set_widget("_lbl_rnx_priority", prio);
        w.set_widget("_lbl_rnx_priority_help", help);

        // The Modify button follows the source path; every write of the output path re-estimates the size.
        auto sync_choose = [&w, &in, choose] {
            const bool present = !trim(w.form().file.input.get()).empty();
            in.call({choose, "configure", "-state", present ? "normal" : "disabled"});
            _set_btn_prominence(in, choose, present);
        };
        // Runs once now, so the button matches a source path set before build, and again on each
        // later write of the source path.
        o.on_write(w.form().file.input, sync_choose);
        sync_choose();
        // Each write only requests an estimate; _update_filesize defers the actual work until the
        // event has run.
        o.on_write(out.path, [&w] { w._update_filesize(); });
    }

    // Resets the options for a new file: static and conversion unticked, update_time ticked.
    // _update_rnx_target_choices then rebuilds the target list from the new version, which can
    // disable the conversion checkbox, and through _on_rnx_convert_toggle it proposes a new output
    // path.
    void fill(ZezovUvirazGUI& w, const LoadedFile&) override {
        FormState::Output& out = w.form().output;
        out.to_static.set_bool(false);
        out.rnx_convert.set_bool(false);
        out.update_time.set_bool(true);
        w._update_rnx_target_choices();
    }

    // The form is filled: the estimate follows the bounds and the interval of the new file.
    void loaded(ZezovUvirazGUI& w, const LoadedFile&) override { w._update_filesize(); }

    // Copies the values as they stand when the save starts; the target text is copied even when
    // conversion is unticked.
    void save_starting(ZezovUvirazGUI& w, SaveStart& start) override {
        const FormState::Output& out = w.form().output;
        start.to_static = out.to_static.get_bool();
        start.update_time = out.update_time.get_bool();
        start.rnx_convert = out.rnx_convert.get_bool();
        start.rnx_target = out.rnx_target.get();
    }
};

}  // namespace

// OutputSection is local to this file; this factory is how the window obtains it.
std::unique_ptr<FormSection> make_output_section() { return std::make_unique<OutputSection>(); }

// ----- the window's output handlers -----------------------------------------------------------------

void ZezovUvirazGUI::_set_filesize_note(std::string_view text) {
    // Stores the note, then matches the label's packing to it. winfo ismapped says whether the
    // label is already shown, so a repeated call with the same kind of text neither packs nor
    // unpacks it again.
    form_->output.filesize_note.set(text);
    if (auto note = widget("_lbl_filesize_note")) {
        const bool mapped = root_.call({"winfo", "ismapped", *note}) == "1";
        // Packed last, so the note is the section's last line; unpacked, it takes no height.
        if (!text.empty() && !mapped) root_.call({"pack", *note, "-fill", "x"});
        if (text.empty() && mapped) root_.call({"pack", "forget", *note});
    }
    // Deferred until after the current event, so the frames of the right column are realigned once
    // the section's new height applies.
    build_owner_->after(0, [this] { _align_right_column_frames(); });
}

void ZezovUvirazGUI::_update_rnx_target_choices() {
    FormState::Output& out = form_->output;
    const std::optional<double> version = file_ ? std::optional<double>(file_->version()) : std::nullopt;
    // No file gives no version and so an empty list.
    const std::vector<std::string> choices = rnx_target_choices(version);
    if (auto cb = widget("_cb_rnx_target")) root_.call({*cb, "configure", "-values", tk::Word(choices)});
    if (auto chk = widget("_chk_rnx_convert"))
        root_.call({*chk, "configure", "-state", choices.empty() ? "disabled" : "normal"});
    // An empty list also unticks the conversion and disables its checkbox. Otherwise the previous
    // target stays if the list still offers it; if not, the first choice replaces it.
    if (choices.empty()) out.rnx_convert.set_bool(false);
    const std::string kept = kept_rnx_target(choices, out.rnx_target.get());
    if (kept != out.rnx_target.get()) out.rnx_target.set(kept);
    // Ends with the toggle handler, so the combobox state, the output name and the reminder follow
    // the new list even when neither variable changed.
    _on_rnx_convert_toggle();
}

void ZezovUvirazGUI::_on_rnx_convert_toggle() {
    FormState::Output& out = form_->output;
    if (auto cb = widget("_cb_rnx_target")) {
        // The combobox becomes readonly (choosable but not typeable) only while conversion is
        // ticked and its values are not empty. The values are read back from the widget, so they
        // depend on what _update_rnx_target_choices last set.
        const bool usable = out.rnx_convert.get_bool() && !tk::split_list(root_.call({*cb, "cget", "-values"})).empty();
        root_.call({*cb, "configure", "-state", usable ? "readonly" : "disabled"});
    }
    _update_output_name_for_rnx();
    _update_rnx_priority_label();
}

void ZezovUvirazGUI::_update_rnx_priority_label() {
    FormState::Output& out = form_->output;
    const std::optional<double> version = file_ ? std::optional<double>(file_->version()) : std::nullopt;
    auto lbl = widget("_lbl_rnx_priority");
    auto help = widget("_lbl_rnx_priority_help");
    // Example: with conversion ticked, a target of 2.11 and a file at 3.04, the reminder is shown;
    // with a target of 3.03 it is cleared and the help icon unpacked, while the empty label stays
    // packed.
    if (!rinex2_case(out.rnx_convert.get_bool(), out.rnx_target.get(), version)) {
        out.rnx_priority.set("");
        if (help) root_.call({"pack", "forget", *help});
        return;
    }
    // The priority status is read from the settings on every call. was_invalid selects both the
    // colour and the text key, and the priority fills the val placeholder.
    const settings::ChannelPriorityStatus st = settings::_rnx_channel_priority_status();
    const Palette& p = palette();
    if (lbl) root_.call({*lbl, "configure", "-fg", st.was_invalid ? p.WARNING : p.TEXT_DIM});
    out.rnx_priority.set(T(st.was_invalid ? "rnx_priority_label_invalid" : "rnx_priority_label", {{"val", st.priority}}));
    if (help) root_.call({"pack", *help, "-side", "left", "-padx", std::vector<std::string>{"3", "0"}});
}

// input, target and marker are kept in locals because OutputNameInput holds string_views into
// them; these strings must outlive the call to proposed_output_name.
void ZezovUvirazGUI::_update_output_name_for_rnx() {
    FormState::Output& out = form_->output;
    OutputNameInput req;
    const std::string input = form_->file.input.get();
    const std::string target = out.rnx_target.get();
    const std::string marker = form_->marker.name.get();
    req.input_path = input;
    req.convert = out.rnx_convert.get_bool();
    req.target = target;
    if (file_) req.version = file_->version();
    req.marker_name = marker;
    std::optional<DateTime> first;
    // When the form provides shown_first_bound, the bound currently on screen is used.
    if (form_->shown_first_bound) first = form_->shown_first_bound();
    // Without a time section the first bound shown is the one the load would put there.
    else if (file_) first = file_->orig.data_first ? file_->orig.data_first : file_->orig.header.time_first;
    // With neither that function nor a loaded file, the current local time is used.
    req.first_bound = first ? *first : local_now();
    auto name = proposed_output_name(req);
    // A blank input path gives no name, so the output path is left as it is and this call requests
    // no estimate.
    if (!name) return;
    // This write fires the on_write hook set in build, which requests a new size estimate.
    out.path.set((settings::_data_dir() / *name).string());
}

}  // namespace kelvora::ui::mainwindow
