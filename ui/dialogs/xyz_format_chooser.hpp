// The chooser of the source an approximate position is imported from: one clickable row per import
// format, in a fixed order. A click highlights the row, records its key and closes the dialog 80 ms
// later; Cancel or the close box leaves the result empty.
//
// Opened by the position section's import action, before any file is picked:
//   XYZFormatChooser chooser(interp, root);
//   chooser.wait();
//   if (const auto& key = chooser.result()) owner.after(50, [..] { start the import of *key; });
// The keys: "free" (text table, through the column import dialog), "ign", "ppp", "rtx", "scrs" (the
// reports, through the reference-frame chooser when a report holds two or more positions).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "ui/dialogs/dialog_common.hpp"
#include "ui/tk/owner.hpp"

namespace kelvora::ui::dialogs {

struct ImportFormat {
    std::string_view key;         // canonical, never translated
    std::string_view label_key;   // translation key of its label
    std::string_view icon;
    bool enabled;
};

class XYZFormatChooser {
public:
    // The import formats in display order.
    static constexpr std::array<ImportFormat, 5> FORMATS{{
        {"free", "xyz_fmt_free", "\U0001F4C4", true},
        {"ign", "xyz_fmt_ign", "\U0001F4D0", true},
        {"ppp", "xyz_fmt_ppp", "\U0001F4E1", true},
        {"rtx", "xyz_fmt_rtx", "\U0001F6F0", true},
        {"scrs", "xyz_fmt_scrs", "\U0001F341", true},
    }};
    static constexpr int CLOSE_DELAY_MS = 80;

    XYZFormatChooser(tk::Interp& interp, const std::string& parent);
    XYZFormatChooser(const XYZFormatChooser&) = delete;
    XYZFormatChooser& operator=(const XYZFormatChooser&) = delete;

    const std::string& path() const { return path_; }
    void wait() { window_.wait(); }
    // The key of the clicked row; nothing until a row is clicked (never reset afterwards).
    const std::optional<std::string>& result() const { return result_; }

    // The widgets of row `i` (of FORMATS): the row frame, its icon and its text label.
    std::string row(std::size_t i) const { return path_ + ".row" + std::to_string(i); }
    std::string row_icon(std::size_t i) const { return row(i) + ".icon"; }
    std::string row_text(std::size_t i) const { return row(i) + ".text"; }
    std::string cancel_btn() const { return path_ + ".cancel"; }

    // What a click on an enabled row does.
    void select(std::size_t i);

private:
    void build();
    tk::Interp& interp_;
    tk::Owner owner_;
    std::string path_;
    std::optional<std::string> result_;
    WindowGuard window_{interp_, path_};   // last: the window goes first
};

}  // namespace kelvora::ui::dialogs
