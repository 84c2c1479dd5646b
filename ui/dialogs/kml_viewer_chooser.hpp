// The viewer chooser: at every showing of a position or a KML file the user picks how to show it, in
// one of three web maps or through their own map link (only when the position is known), in the
// system's program for KML files, or in a program of their choice. The chooser launches nothing and
// remembers no choice; it stores only the custom link's template, as soon as the link dialog returns
// one. After a sub-dialog closes, the chooser takes the input grab back.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"

namespace kelvora::ui::dialogs {

// A viewer choice: "otm", "osm", "gew" (web maps, empty path), "url" (the URL template), "system"
// (empty path) or "custom" (the full path of a program).
struct ViewerPick {
    std::string mode;
    std::string path;
    bool operator==(const ViewerPick&) const = default;
};

// What the opener tells the chooser.
struct ChooserArgs {
    std::string missing_prog;                  // non-empty: the warning band names this program
    std::optional<std::string> last_custom;    // the last program used, offered on the other-program row
    bool allow_web = false;                    // show the web maps and the custom link
    std::optional<double> lat, lon;            // the position, for the custom link
};

// The hint of the custom link row for a stored template and a position, and whether it is dimmed.
struct RowHint {
    std::string text;
    bool dim = false;
};
RowHint custom_url_hint(std::string_view stored, std::optional<double> lat, std::optional<double> lon);
// The hint of the other-program row.
RowHint other_program_hint(const std::optional<std::string>& last_custom);

class KmlViewerChooserDialog {
public:
    // The rows by their mode, in their order on screen.
    static constexpr std::string_view ROWS[] = {"otm", "osm", "gew", "url", "system", "custom"};

    KmlViewerChooserDialog(tk::Interp& interp, tk::Services& services, const std::string& parent, ChooserArgs args);
    KmlViewerChooserDialog(const KmlViewerChooserDialog&) = delete;
    KmlViewerChooserDialog& operator=(const KmlViewerChooserDialog&) = delete;
    ~KmlViewerChooserDialog();

    const std::string& path() const { return path_; }
    // The card of a row ("otm", ..., "custom"); its children are .icon, .text, .text.title, .text.hint.
    std::string row(std::string_view mode) const { return path_ + ".body.row_" + std::string(mode); }
    std::string cancel_button() const { return path_ + ".bar.cancel"; }
    std::string warning_label() const { return path_ + ".warn.msg"; }
    // The choice once a row was chosen; nothing after Cancel, a close of the window or while open.
    const std::optional<ViewerPick>& result() const { return result_; }
    void wait();

    void _choose(std::string_view mode, std::string_view path);
    void _pick_program();
    void _edit_url();

private:
    void _build(std::string_view missing_prog);
    void _section(const std::string& parent, const std::string& name, std::string_view title, bool first);
    void _separator(const std::string& parent);
    void _option_row(const std::string& parent, std::string_view mode, std::string_view icon, std::string_view title,
                     const RowHint& hint, std::function<void()> command);
    void take_grab_back();

    tk::Interp& interp_;
    tk::Services& services_;
    tk::Owner owner_;
    std::string path_;
    std::string parent_;
    ChooserArgs args_;
    std::optional<ViewerPick> result_;
};

}  // namespace kelvora::ui::dialogs
