// The disclaimer shown over the main window at start-up: the program comes without warranty and the user
// checks its conversions and output files by other means. Accept lets the user work (with the box ticked
// the caller stores the acceptance for good); Decline and the close box end the application, which the
// caller does. The dialog itself stores nothing.
#pragma once
#include <string>

#include "ui/tk/owner.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

// The dialog's widget path (one per run) and its widgets.
inline constexpr const char* DISCLAIMER_PATH = ".disclaimer";
inline constexpr const char* DISCLAIMER_TEXT = ".disclaimer.body.text";
inline constexpr const char* DISCLAIMER_DONT_SHOW = ".disclaimer.body.dont_show";
inline constexpr const char* DISCLAIMER_REFUSE = ".disclaimer.btn_frm.refuse";
inline constexpr const char* DISCLAIMER_ACCEPT = ".disclaimer.btn_frm.accept";
inline constexpr int DISCLAIMER_MIN_WIDTH = 480;
inline constexpr int DISCLAIMER_WRAP = 440;

class DisclaimerDialog {
public:
    // Builds the dialog over `parent`, shows it centred and takes the input grab; returns at once.
    DisclaimerDialog(tk::Interp& interp, const std::string& parent);
    ~DisclaimerDialog();
    DisclaimerDialog(const DisclaimerDialog&) = delete;
    DisclaimerDialog& operator=(const DisclaimerDialog&) = delete;

    const std::string& path() const { return path_; }
    // Runs the loop until the dialog is destroyed (by its buttons, its close box or the root window).
    void wait();
    // True once Accept was pressed; false after Decline, the close box or the window's end.
    bool accepted() const { return accepted_; }
    // After Accept: whether the don't-show-again box was ticked.
    bool dont_show_again() const { return dont_show_again_; }

    void _on_accept();
    void _on_refuse();

private:
    void build();
    tk::Interp& interp_;
    tk::Owner owner_;
    std::string path_;
    bool accepted_ = false;
    bool dont_show_again_ = false;
    tk::Var var_dont_show_;
};

}  // namespace kelvora::ui::dialogs
