// The viewer program chooser: the user picks the local program that is to open the KML file. The
// program shows by its file name alone (the full path is in the field's tooltip); Open is enabled only
// while the selected path names an existing regular file. The dialog only chooses, it starts nothing.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

class ProgramChooserDialog {
public:
    // Builds the dialog as a child of `parent` with `current` (the last program used) selected, shows it
    // and takes the input grab, then returns. The file dialog of Browse goes through `services`.
    ProgramChooserDialog(tk::Interp& interp, tk::Services& services, const std::string& parent,
                         std::string_view current = {});
    ProgramChooserDialog(const ProgramChooserDialog&) = delete;
    ProgramChooserDialog& operator=(const ProgramChooserDialog&) = delete;
    ~ProgramChooserDialog();

    const std::string& path() const { return path_; }
    std::string field() const { return path_ + ".body.field"; }
    std::string open_button() const { return path_ + ".bar.open"; }
    std::string browse_button() const { return path_ + ".bar.browse"; }
    std::string cancel_button() const { return path_ + ".bar.cancel"; }
    // The full path of the chosen program after Open; nothing after a cancel or while open.
    const std::optional<std::string>& result() const { return result_; }
    // The program selected now, and the text of the field's tooltip.
    const std::string& selected() const { return selected_; }
    std::string tooltip_text() const;
    void wait();

    void _refresh();
    void _browse();
    void _ok();
    void _cancel();

private:
    tk::Interp& interp_;
    tk::Services& services_;
    tk::Owner owner_;
    std::string path_;
    std::string selected_;   // `_path`
    tk::Var var_;
    std::optional<std::string> result_;
};

}  // namespace kelvora::ui::dialogs
