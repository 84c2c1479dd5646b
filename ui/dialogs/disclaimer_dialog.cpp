/*
 * Shows the disclaimer as a modal window with a warning sign, the translated text, a "don't show
 * again" check box, and Refuse and Accept buttons. The constructor builds and shows the window,
 * and wait blocks until it is destroyed. _on_accept and _on_refuse record the outcome before
 * destroying the window. The close box counts as a refusal, and the check box is read only on
 * accept.
 */
#include "ui/dialogs/disclaimer_dialog.hpp"

#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

using settings::T;

DisclaimerDialog::DisclaimerDialog(tk::Interp& interp, const std::string& parent)
    : interp_(interp), owner_(interp), path_(DISCLAIMER_PATH), var_dont_show_(interp, "0") {
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, T("disclaimer_title"));
    _clamp_minsize(interp_, path_, DISCLAIMER_MIN_WIDTH, 0);
    // The close box runs the same handler as Refuse.
    interp_.call({"wm", "protocol", path_, "WM_DELETE_WINDOW", owner_.command([this] { _on_refuse(); })});
    build();
    show_modal(interp_, path_, parent);
}

DisclaimerDialog::~DisclaimerDialog() {
    // The window may already be gone after Accept or Refuse, so it is destroyed only when it still
    // exists.
    if (window_exists(interp_, path_)) interp_.try_call({"destroy", path_});
}

void DisclaimerDialog::wait() {
    // Returns at once when the window is already gone, so calling wait after the dialog closed
    // does not wait on a missing path.
    if (!window_exists(interp_, path_)) return;
    try {
        wait_window(interp_, path_);
    } catch (const std::exception&) {
        // The root window went with the dialog: nothing is left to wait for.
    }
}

void DisclaimerDialog::build() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    const std::string body = path_ + ".body";
    in.call({"frame", body, "-bg", p.DARK_BG, "-padx", 20, "-pady", 16});
    in.call({"pack", body, "-fill", "both", "-expand", 1});
    in.call({"label", body + ".sign", "-text", "⚠", "-font", ui_font(28), "-fg", p.WARNING, "-bg", p.DARK_BG});
    in.call({"pack", body + ".sign", "-anchor", "w"});
    in.call({"label", DISCLAIMER_TEXT, "-text", T("disclaimer_text"), "-bg", p.DARK_BG, "-fg", p.TEXT, "-font",
             ui_font(10), "-justify", "left", "-wraplength", DISCLAIMER_WRAP, "-anchor", "w"});
    in.call({"pack", DISCLAIMER_TEXT, "-fill", "x", "-pady", pad(8, 12)});
    in.call({"checkbutton", DISCLAIMER_DONT_SHOW, "-text", T("disclaimer_dont_show_again"), "-variable",
             var_dont_show_.name(), "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-selectcolor", p.ENTRY_BG,
             "-activebackground", p.DARK_BG, "-activeforeground", p.TEXT, "-font", ui_font(9), "-highlightthickness",
             0, "-bd", 0});
    in.call({"pack", DISCLAIMER_DONT_SHOW, "-anchor", "w"});

    const std::string btns = path_ + ".btn_frm";
    in.call({"frame", btns, "-bg", p.DARK_BG, "-pady", 14});
    in.call({"pack", btns, "-fill", "x", "-padx", 20});
    in.call({"button", DISCLAIMER_REFUSE, "-text", T("disclaimer_refuse"), "-command",
             owner_.command([this] { _on_refuse(); }), "-bg", p.PANEL_BG, "-fg", p.TEXT, "-activebackground", p.BORDER,
             "-relief", "flat", "-font", ui_font(10), "-padx", 16, "-pady", 6, "-cursor", "hand2", "-highlightthickness", 1,
             "-highlightbackground", p.DARK_BG, "-highlightcolor", p.ACCENT});
    in.call({"pack", DISCLAIMER_REFUSE, "-side", "left"});
    in.call({"button", DISCLAIMER_ACCEPT, "-text", T("disclaimer_accept"), "-command",
             owner_.command([this] { _on_accept(); }), "-bg", p.ACCENT, "-fg", "white", "-activebackground",
             p.ACCENT2, "-relief", "flat", "-font", ui_font(10, {"bold"}), "-padx", 16, "-pady", 6, "-cursor",
             "hand2", "-highlightthickness", 1, "-highlightbackground", p.DARK_BG, "-highlightcolor", p.ACCENT});
    in.call({"pack", DISCLAIMER_ACCEPT, "-side", "right"});
}

void DisclaimerDialog::_on_accept() {
    accepted_ = true;
    // The check box is read only here, so a refusal leaves dont_show_again_ unchanged.
    dont_show_again_ = var_dont_show_.get_bool();
    interp_.try_call({"destroy", path_});
}

void DisclaimerDialog::_on_refuse() {
    // Set explicitly, so that Refuse and the close box give the same outcome whatever happened
    // before.
    accepted_ = false;
    interp_.try_call({"destroy", path_});
}

}  // namespace kelvora::ui::dialogs
