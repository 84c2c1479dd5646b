// The channel priority dialog: the eleven RINEX 2 channel letters in a list that the user reorders with
// "Move up" / "Move down" (or a double click) and can put back to the default; Save hands the order back,
// Cancel and the close box hand back nothing. The dialog writes no file: the caller stores a result in
// the settings file that conversions to RINEX 2 read (store_channel_priority).
#pragma once
#include <optional>
#include <string>

#include "settings/config.hpp"
#include "ui/dialogs/channel_priority_model.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

class ChannelPriorityDialog {
public:
    // Builds the dialog over `parent` on the stored priority, shows it centred and grabs the input.
    ChannelPriorityDialog(tk::Interp& interp, const std::string& parent);
    ~ChannelPriorityDialog();
    ChannelPriorityDialog(const ChannelPriorityDialog&) = delete;
    ChannelPriorityDialog& operator=(const ChannelPriorityDialog&) = delete;

    const std::string& path() const { return path_; }
    std::string list() const { return path_ + ".body.mid.lst"; }
    // The order after Save (eleven letters); none after Cancel or the close box.
    const std::optional<std::string>& result() const { return result_; }
    const ChannelPriorityModel& model() const { return model_; }
    // Runs the loop until the dialog is closed.
    void wait();

    // The buttons' actions.
    void move(int delta);
    void on_reset();
    void on_save();
    void on_cancel();
    // The tooltip text: the row under the pointer when it is cut off by the list's width, else "".
    std::string hover_full_text();

private:
    void build();
    void refresh();
    void on_hover(int y);
    tk::Interp& interp_;
    tk::Owner owner_;
    std::string path_;
    ChannelPriorityModel model_;
    tk::Var current_;
    std::optional<int> hover_row_;
    std::optional<std::string> result_;
};

// Opens the dialog and waits for it. When it gave an order, the window's settings record takes it (no
// longer flagged invalid) and the settings file is written from the record. Returns the stored order, or
// none when the dialog was cancelled (nothing changes then).
std::optional<std::string> edit_channel_priority(tk::Interp& interp, const std::string& parent,
                                                settings::AppSettings& record);

}  // namespace kelvora::ui::dialogs
