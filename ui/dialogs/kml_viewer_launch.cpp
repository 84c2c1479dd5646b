/*
 * Runs one viewer launch. _launch_kml_viewer fills ChooserArgs and asks choose_, which is either
 * the real chooser or an injected function. act_on_local_or_web handles web and system picks, and
 * start_program runs a chosen program file. When the picked program path is not a regular file,
 * the chooser is asked once more with missing_prog set. Any failure to open or start something is
 * shown through error_box as a message box over the host's root window.
 */
#include "ui/dialogs/kml_viewer_launch.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "mapexport/viewer_settings.hpp"
#include "mapexport/web_map.hpp"
#include "settings/i18n.hpp"
#include "ui/dialogs/viewer_dialog_parts.hpp"

namespace kelvora::ui::dialogs {

// A linear search of the four web modes.
bool is_web_mode(std::string_view mode) {
    return std::find(std::begin(KML_WEB_MODES), std::end(KML_WEB_MODES), mode) != std::end(KML_WEB_MODES);
}

KmlViewerLauncher::KmlViewerLauncher(ViewerHost& host, ChooseFn choose) : host_(host), choose_(std::move(choose)) {
    if (!choose_) {
        // The default chooser reads interp, services and root window from host_ on each call, so
        // host_ must outlive this launcher.
        choose_ = [this](const ChooserArgs& args) {
            KmlViewerChooserDialog dlg(host_.interp(), host_.services(), host_.root_window(), args);
            dlg.wait();
            return dlg.result();
        };
    }
}

void KmlViewerLauncher::error_box(std::string_view key, const std::string& ex) {
    tk::Message m;
    m.icon = tk::MessageIcon::error;
    m.title = settings::T("kml_err_title");
    m.text = settings::T(key, {{"ex", ex}});
    m.parent = host_.root_window();
    host_.services().message(m);
}

void KmlViewerLauncher::_launch_kml_viewer(const std::string& kml_path, std::optional<double> lat,
                                           std::optional<double> lon) {
    ChooserArgs args;
    // Web maps and the custom link are offered only when both coordinates are known.
    args.allow_web = lat.has_value() && lon.has_value();
    args.lat = lat;
    args.lon = lon;
    // The last program is offered only when the remembered mode is "custom" and its path is still
    // a regular file.
    if (auto remembered = mapexport::_load_kml_viewer_config();
        remembered && remembered->mode == "custom" && is_regular_file(remembered->path))
        args.last_custom = remembered->path;

    std::optional<ViewerPick> pick = choose_(args);
    if (!pick) return;
    if (act_on_local_or_web(*pick, kml_path, lat, lon)) return;
    if (!is_regular_file(pick->path)) {
        ChooserArgs again;
        // An empty path is shown as "?" so that the warning band always names something.
        again.missing_prog = pick->path.empty() ? std::string("?") : pick->path;
        again.allow_web = args.allow_web;
        again.lat = lat;
        again.lon = lon;
        // The second answer is not tested again with is_regular_file. A program pick goes straight
        // to start_program.
        pick = choose_(again);
        if (!pick) return;
        if (act_on_local_or_web(*pick, kml_path, lat, lon)) return;
    }
    start_program(pick->path, kml_path);
}

bool KmlViewerLauncher::act_on_local_or_web(const ViewerPick& pick, const std::string& kml_path,
                                            std::optional<double> lat, std::optional<double> lon) {
    // A web pick always returns true, so no program is ever started for it. The map opens only
    // when both coordinates are known. For "url", pick.path holds the template.
    if (is_web_mode(pick.mode)) {
        if (lat && lon) _open_web_map(pick.mode, *lat, *lon, pick.path);
        return true;
    }
    // A local choice is remembered before anything opens, whatever happens next.
    mapexport::_save_kml_viewer_config(pick.mode, pick.path);
    // At this point "system" has been saved and is opened. A "custom" pick has also been saved,
    // even if its program file is missing, and returns false.
    if (pick.mode == "system") {
        _open_kml_with_system_default(kml_path);
        return true;
    }
    return false;
}

void KmlViewerLauncher::start_program(const std::string& program, const std::string& kml_path) {
    // A bare name would be looked up on PATH and run some other program: start the file that was chosen.
    std::string exe = program;
    // Only names without '/' are made absolute, relative to the current working directory. For
    // example, "viewer" becomes <cwd>/viewer. If absolute fails, the name is kept as it is.
    if (program.find('/') == std::string::npos) {
        std::error_code ec;
        const auto abs = std::filesystem::absolute(program, ec);
        if (!ec) exe = abs.string();
    }
    if (auto why = host_.services().start_program({exe, kml_path}, true)) error_box("kml_err_launch", *why);
}

void KmlViewerLauncher::_open_web_map(std::string_view provider, double lat, double lon,
                                      std::string_view url_template) {
    std::string link;
    if (provider == "url") {
        // A "url" pick with an empty template returns without opening anything, showing an error
        // or writing to the journal.
        if (url_template.empty()) return;
        link = mapexport::_custom_map_url(url_template, lat, lon);
    } else {
        link = mapexport::_web_map_url(provider, lat, lon);
    }
    if (auto why = host_.services().open_with_system_why(link)) {
        error_box("kml_err_browser", *why);
        return;
    }
    // Only a link that opened successfully is written to the journal.
    host_.log_write(settings::T("kml_web_opened", {{"url", link}}) + "\n", "info");
}

void KmlViewerLauncher::_open_kml_with_system_default(const std::string& kml_path) {
    if (auto why = host_.services().open_with_system_why(kml_path)) error_box("kml_err_launch", *why);
}

}  // namespace kelvora::ui::dialogs
