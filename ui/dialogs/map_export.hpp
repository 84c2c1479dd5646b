// The main window's Locate and Export commands for the displayed position: Locate writes a preview
// placemark into the data folder and hands it to the viewer launch; Export asks for a file name and
// writes a KML text file, or a KMZ archive when the name ends in ".kmz" (any case), then journals and
// counts the export. Both read the X, Y, Z fields as displayed and change only the message label
// under them. The rules (reading the fields, names, formats) are plain functions; the window is reached
// through MapExportHost.
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "mapexport/kml_document.hpp"
#include "ui/dialogs/kml_viewer_launch.hpp"

namespace kelvora::ui::dialogs {

// The stem of the file names when MARKER NAME gives none, in every language.
inline constexpr std::string_view KML_STEM_FALLBACK = "Kelvora_position";
// Locate's preview file is "<stem>_locate.kml": a name of its own, so a preview never replaces a file
// the user exported under the proposed name "<stem>.kml".
inline constexpr std::string_view LOCATE_SUFFIX = "_locate";

// X, Y, Z as typed (a decimal comma allowed, white space around); nothing unless all three are finite
// numbers ("nan", "inf" and overflowing values such as "1e400" are refused).
std::optional<std::array<double, 3>> read_xyz_texts(const std::array<std::string, 3>& texts);
// The placemark for an ECEF position on GRS80 named after MARKER NAME (trimmed; the current
// language's "kml_default_marker_name" when empty).
mapexport::KmlPoint placemark_of(const std::array<double, 3>& xyz, std::string_view marker_name);
// The file-name stem of MARKER NAME: trimmed, made safe for a file name, the fallback when nothing remains.
std::string kml_stem(std::string_view marker_name);
// True when the last component of `path` has the extension ".kmz", without regard to case (an
// extension starts at its last full stop, which must be neither the first nor the last character).
bool is_kmz_path(std::string_view path);
// "<data folder>/<stem>_locate.kml".
std::filesystem::path locate_file_path(const std::filesystem::path& data_dir, std::string_view marker_name);

// What the two commands need of the main window, beside what the viewer launch needs.
class MapExportHost : public ViewerHost {
public:
    // The texts of the X, Y and Z fields and of MARKER NAME, as displayed.
    virtual std::array<std::string, 3> xyz_texts() = 0;
    virtual std::string marker_name() = 0;
    // Sets the message label under X, Y, Z; with `error_colour` its colour becomes ERROR, otherwise the
    // colour is left as it is.
    virtual void set_xyz_message(std::string_view text, bool error_colour) = 0;
    // Counts a successful operation towards the donation reminder.
    virtual void _maybe_prompt_donation() = 0;
};

class MapExportActions {
public:
    // `launcher` shows Locate's file; by default one over the host's root window.
    explicit MapExportActions(MapExportHost& host, KmlViewerLauncher::ChooseFn choose = {});

    void _on_locate_xyz();
    void _on_export_kml();

private:
    std::optional<std::array<double, 3>> read_position();
    // Writes with `write`; false after showing the error box.
    template <class Write>
    bool write_or_report(Write&& write);

    MapExportHost& host_;
    KmlViewerLauncher launcher_;
};

}  // namespace kelvora::ui::dialogs
