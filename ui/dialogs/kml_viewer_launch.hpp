// Showing a KML file and its position in the viewer the user picks, every time: the viewer chooser is
// shown at each launch (at most twice: a second time, with a warning, when the chosen program is
// missing), local choices are remembered in the viewer settings, web maps open in the default browser
// and are written to the journal, and a program is started with the file as its only argument, without
// a shell. Failures are reported in error boxes over the main window; nothing reaches the caller.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/dialogs/kml_viewer_chooser.hpp"
#include "ui/tk/services.hpp"

namespace kelvora::ui::dialogs {

// The modes that open a web map; every other mode is a local viewer.
inline constexpr std::string_view KML_WEB_MODES[] = {"osm", "otm", "gew", "url"};
bool is_web_mode(std::string_view mode);

// What the launch needs of the window it runs in.
class ViewerHost {
public:
    virtual ~ViewerHost() = default;
    virtual tk::Interp& interp() = 0;
    virtual tk::Services& services() = 0;
    // The Tk path of the window over which the chooser and the error boxes appear.
    virtual std::string root_window() = 0;
    // Appends a line (it carries its line end) to the journal with a style tag.
    virtual void log_write(std::string_view text, std::string_view tag) = 0;
};

class KmlViewerLauncher {
public:
    // Shows the chooser with these arguments, waits for it and gives its choice (nothing: cancelled).
    using ChooseFn = std::function<std::optional<ViewerPick>(const ChooserArgs&)>;

    // With no `choose`, the real chooser is shown over the host's root window.
    explicit KmlViewerLauncher(ViewerHost& host, ChooseFn choose = {});

    void _launch_kml_viewer(const std::string& kml_path, std::optional<double> lat = std::nullopt,
                            std::optional<double> lon = std::nullopt);
    void _open_web_map(std::string_view provider, double lat, double lon, std::string_view url_template = {});
    void _open_kml_with_system_default(const std::string& kml_path);

private:
    // Shows the error box titled `kml_err_title` with `key` filled with the error's text.
    void error_box(std::string_view key, const std::string& ex);
    // Acts on a choice of the chooser; false when a program choice still has to be started.
    bool act_on_local_or_web(const ViewerPick& pick, const std::string& kml_path, std::optional<double> lat,
                             std::optional<double> lon);
    void start_program(const std::string& program, const std::string& kml_path);

    ViewerHost& host_;
    ChooseFn choose_;
};

}  // namespace kelvora::ui::dialogs
