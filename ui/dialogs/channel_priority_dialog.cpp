/*
 * A modal dialog for reordering the channel priority list. The model, loaded from the saved
 * settings, is the single source of truth: every action changes the model and then refresh redraws
 * the listbox and the label below it from the model. Save copies the model's order into result_
 * and destroys the window; Cancel and the window manager's close button clear it. wait blocks
 * until the window is gone. edit_channel_priority writes a saved order into the settings record
 * and stores the configuration.
 */
#include "ui/dialogs/channel_priority_dialog.hpp"

#include <fmt/format.h>

#include <atomic>

#include "base/numbers.hpp"
#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/tooltip.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

namespace {

// Each dialog gets a numbered path, so a new one never clashes with an earlier one that is still
// alive; the counter is atomic.
std::atomic<int> next_dialog{1};

std::string child_path(const std::string& parent, const std::string& name) {
    // With the root "." as parent, the child path is "." plus the name rather than ".." plus the
    // name, which Tk would reject.
    return (parent == "." ? std::string() : parent) + "." + name;
}

// Gives a two-element Tcl list such as "14 4", used as separate top and bottom padding.
tk::Word pad(int a, int b) { return tk::Word(std::vector<std::string>{std::to_string(a), std::to_string(b)}); }

int to_int(const std::string& s) {
    auto v = parse_int(s);
    // Text that does not parse counts as 0.
    return v ? static_cast<int>(*v) : 0;
}

}  // namespace

ChannelPriorityDialog::ChannelPriorityDialog(tk::Interp& interp, const std::string& parent)
    : interp_(interp), owner_(interp), path_(child_path(parent, "kelvora_chanprio" + std::to_string(next_dialog++))),
      model_(settings::_rnx_channel_priority()), current_(interp) {
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T("chan_prio_title"));
    _clamp_minsize(interp_, path_, 600, 0);
    // Closing from the window manager is routed to on_cancel, so it leaves no result.
    interp_.call({"wm", "protocol", path_, "WM_DELETE_WINDOW", owner_.command([this] { on_cancel(); })});
    build();
    // The list is filled from the model before the grab is taken.
    refresh();
    show_modal(interp_, path_, parent);
}

ChannelPriorityDialog::~ChannelPriorityDialog() {
    if (interp_.call({"winfo", "exists", path_}) == "1") interp_.try_call({"destroy", path_});
}

void ChannelPriorityDialog::wait() { wait_window(interp_, path_); }

void ChannelPriorityDialog::build() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const std::string body = path_ + ".body";
    in.call({"frame", body, "-bg", p.DARK_BG, "-padx", 20, "-pady", 16});
    in.call({"pack", body, "-fill", "both", "-expand", 1});
    in.call({"label", body + ".intro", "-text", settings::T("chan_prio_intro"), "-bg", p.DARK_BG, "-fg", p.TEXT,
             "-font", ui_font(9), "-justify", "left", "-wraplength", 560, "-anchor", "w"});
    in.call({"pack", body + ".intro", "-fill", "x"});
    in.call({"label", body + ".note", "-text", settings::T("chan_prio_note"), "-bg", p.DARK_BG, "-fg", p.TEXT_DIM,
             "-font", ui_font(9, {"italic"}), "-justify", "left", "-wraplength", 560, "-anchor", "w"});
    in.call({"pack", body + ".note", "-fill", "x", "-pady", pad(4, 10)});

    const std::string mid = body + ".mid";
    in.call({"frame", mid, "-bg", p.DARK_BG});
    in.call({"pack", mid, "-fill", "both", "-expand", 1});
    const std::string lst = list();
    // With -exportselection 0, the row selection survives when text is selected in another widget.
    in.call({"listbox", lst, "-height", 11, "-width", model_.list_width(), "-activestyle", "none", "-font",
             mono_font(10), "-bg", p.ENTRY_BG, "-fg", p.TEXT, "-selectbackground", p.ACCENT, "-selectforeground",
             "white", "-highlightthickness", 1, "-highlightbackground", p.BORDER, "-highlightcolor", p.ACCENT,
             "-relief", "flat", "-exportselection", 0});
    in.call({"pack", lst, "-side", "left", "-fill", "both", "-expand", 1});
    const std::string side = mid + ".side";
    in.call({"frame", side, "-bg", p.DARK_BG, "-padx", 10});
    in.call({"pack", side, "-side", "left", "-fill", "y"});
    auto sidebtn = [&](const std::string& name, std::string_view text, std::string cmd, tk::Word pady) {
        in.call({"button", side + "." + name, "-text", text, "-command", cmd, "-bg", p.PANEL_BG, "-fg", p.TEXT,
                 "-activebackground", p.BORDER, "-relief", "flat", "-font", ui_font(9), "-width", 14, "-pady", 5,
                 "-cursor", "hand2"});
        in.call({"pack", side + "." + name, "-pady", pady});
    };
    sidebtn("up", settings::T("chan_prio_up"), owner_.command([this] { move(-1); }), pad(14, 4));
    sidebtn("down", settings::T("chan_prio_down"), owner_.command([this] { move(1); }), pad(0, 14));
    sidebtn("reset", settings::T("chan_prio_reset"), owner_.command([this] { on_reset(); }), pad(0, 0));
    // The label is bound to current_, so refresh updates it by setting the variable alone.
    in.call({"label", body + ".current", "-textvariable", current_.name(), "-bg", p.DARK_BG, "-fg", p.TEXT_DIM,
             "-font", mono_font(9), "-anchor", "w"});
    in.call({"pack", body + ".current", "-fill", "x", "-pady", pad(10, 0)});

    const std::string bar = path_ + ".bar";
    in.call({"frame", bar, "-bg", p.DARK_BG, "-pady", 14});
    in.call({"pack", bar, "-fill", "x", "-padx", 20});
    in.call({"button", bar + ".cancel", "-text", settings::T("chan_prio_cancel"), "-command",
             owner_.command([this] { on_cancel(); }), "-bg", p.PANEL_BG, "-fg", p.TEXT, "-activebackground", p.BORDER,
             "-relief", "flat", "-font", ui_font(10), "-padx", 16, "-pady", 6, "-cursor", "hand2"});
    in.call({"pack", bar + ".cancel", "-side", "left"});
    in.call({"button", bar + ".save", "-text", settings::T("chan_prio_save"), "-command",
             owner_.command([this] { on_save(); }), "-bg", p.ACCENT, "-fg", "white", "-activebackground", p.ACCENT2,
             "-relief", "flat", "-font", ui_font(10, {"bold"}), "-padx", 16, "-pady", 6, "-cursor", "hand2"});
    in.call({"pack", bar + ".save", "-side", "right"});

    // A double click has selected the row under the pointer with its first press: it moves that row up.
    in.call({"bind", lst, "<Double-Button-1>", owner_.command([this] { move(-1); })});
    // The "+" prefix adds this binding next to any existing Motion binding instead of replacing
    // it; %y passes the pointer's y position inside the listbox as the only argument.
    in.call({"bind", lst, "<Motion>",
             fmt::format("+{}", tk::make_list({owner_.command([this](const tk::Args& a) {
                                                    if (a.size() == 1) on_hover(to_int(a[0]));
                                                }),
                                                "%y"}))});
    // The tooltip text is asked for each time the tooltip is shown, so it follows hover_row_.
    attach_tooltip(owner_, lst, [this] { return hover_full_text(); });
}

void ChannelPriorityDialog::refresh() {
    const std::string lst = list();
    // Deleting all rows also clears the listbox selection, so it is set again from the model
    // afterwards.
    interp_.call({lst, "delete", 0, "end"});
    for (const auto& row : model_.rows()) interp_.call({lst, "insert", "end", row});
    if (auto sel = model_.selected()) {
        interp_.call({lst, "selection", "clear", 0, "end"});
        interp_.call({lst, "selection", "set", *sel});
        interp_.call({lst, "activate", *sel});
        interp_.call({lst, "see", *sel});
    }
    current_.set(model_.current_line());
}

void ChannelPriorityDialog::move(int delta) {
    // The list's own selection is what the user clicked: the model follows it, then the model redraws.
    auto sel = tk::split_list(interp_.call({list(), "curselection"}));
    // Without a selected row, the buttons and the double click do nothing.
    if (sel.empty()) return;
    model_.select(to_int(sel.front()));
    model_.move(delta);
    refresh();
}

void ChannelPriorityDialog::on_reset() {
    model_.reset();
    refresh();
}

void ChannelPriorityDialog::on_save() {
    // result_ is set before the window is destroyed, so it is ready when wait returns.
    result_ = model_.order();
    interp_.try_call({"destroy", path_});
}

void ChannelPriorityDialog::on_cancel() {
    result_.reset();
    interp_.try_call({"destroy", path_});
}

void ChannelPriorityDialog::on_hover(int y) {
    auto row = parse_int(interp_.call({list(), "nearest", y}));
    // Motion within the same row returns early, so the tooltip is re-armed only when the pointer
    // crosses into another row.
    if (!row || (hover_row_ && *hover_row_ == *row)) return;
    hover_row_ = static_cast<int>(*row);
    // Re-arm the tooltip for the new row.
    interp_.try_call({"event", "generate", list(), "<Leave>"});
    interp_.try_call({"event", "generate", list(), "<Enter>"});
}

std::string ChannelPriorityDialog::hover_full_text() {
    try {
        const std::string lst = list();
        int rows = to_int(interp_.call({lst, "size"}));
        // With no hovered row, or a row past the end after the list changed, the text is empty.
        if (!hover_row_ || *hover_row_ < 0 || *hover_row_ >= rows) return {};
        std::string text = interp_.call({lst, "get", *hover_row_});
        int width = to_int(interp_.call({"font", "measure", interp_.call({lst, "cget", "-font"}), text}));
        int visible = to_int(interp_.call({"winfo", "width", lst}));
        // Only rows too wide to see get a tooltip. Example: a row 540 px wide in a 540 px listbox
        // is longer than 540 − 8 = 532, so its full text is returned.
        return width <= visible - 8 ? std::string() : text;
    } catch (const std::exception&) {
        return {};
    }
}

std::optional<std::string> edit_channel_priority(tk::Interp& interp, const std::string& parent,
                                                settings::AppSettings& record) {
    ChannelPriorityDialog dlg(interp, parent);
    dlg.wait();
    // Cancel leaves the settings record and the stored configuration untouched.
    if (!dlg.result()) return std::nullopt;
    record.rnx_channel_priority = *dlg.result();
    // A newly chosen order clears the flag that marked the stored one as invalid.
    record.rnx_channel_priority_was_invalid = false;
    settings::_save_config(settings::as_update(record));
    return dlg.result();
}

}  // namespace kelvora::ui::dialogs
